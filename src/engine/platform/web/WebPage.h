#pragma once

#include <glm/vec2.hpp>
#include <string>

namespace td::engine {

class Window;

// Resumes every audio context of the page. Browsers start them suspended and allow a resume
// only while the player is touching, clicking or typing, so input handlers call this.
void ResumePageAudio();

// Sizes the canvas's drawing buffer to its size on the page times the device pixel ratio, so
// the picture is sharp on high-density phone screens; the window (and through it Screen) follows.
// Returns the buffer size.
glm::ivec2 FitCanvasToPage(Window& window, const char* canvasSelector = "#canvas");

// The value of ?name=value in the page's address; empty when absent. A parameter given more
// than once or holding a NUL byte has no one meaning: it reads as empty, with `refused` set.
std::string PageQueryParameter(const std::string& name, bool* refused = nullptr);

}  // namespace td::engine
