#pragma once

// The web build compiles the GL renderer and window against WebGL 2 (OpenGL ES 3.0) as
// Emscripten provides it. This header stands in for libepoxy on that build only: the same GL
// declarations, and the two questions the desktop code asks of the context.
#include <GLES3/gl3.h>

inline int epoxy_gl_version() {
    return 30;
}
inline bool epoxy_is_desktop_gl() {
    return false;
}
