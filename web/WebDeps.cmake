# Header-only libraries of the browser build, taken from the Debian packages. /usr/include itself
# must not reach the compiler (its C library headers are not Emscripten's), so each library's
# folder is linked into a folder of its own in the build.
set(TD_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${TD_WEB_INCLUDE}")
foreach(lib IN ITEMS nlohmann glm)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing: install nlohmann-json3-dev and libglm-dev")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${TD_WEB_INCLUDE}/${lib}" SYMBOLIC)
endforeach()
# /usr/include/stb holds nothing but the stb headers.
set(TD_STB_INCLUDE_DIR /usr/include/stb)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${TD_WEB_INCLUDE}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${TD_WEB_INCLUDE}")

# Paths as the page's virtual file system has them (preloaded by Web.cmake).
set(TD_DATA_DIR "/data")

# CMake knows no whole-archive linking for Emscripten; its linker takes the usual flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Nested routines hand control straight to each other (symmetric transfer), which clang compiles
# to guaranteed tail calls: WebAssembly's tail-call feature (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# clang 14's libc++ has only <experimental/coroutine> (engine/routine/Coroutine.h picks it) and
# says so at every co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)
