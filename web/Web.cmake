# The browser build (included from CMakeLists.txt when the toolchain is Emscripten's): the game
# with the GLFW window, the GL renderer and OpenAL of the desktop, on Emscripten's GLFW, WebGL 2
# and OpenAL, plus the web platform pieces. Emits td.js, td.wasm, td.data (data/ and the font) and
# our page, index.html.
file(GLOB_RECURSE TD_WEB_SOURCES CONFIGURE_DEPENDS
  src/engine/platform/desktop/*.cpp src/engine/platform/web/*.cpp src/app/web/*.cpp)
add_executable(td ${TD_WEB_SOURCES})
# libepoxy's header, answered by WebGL 2 (see the header).
target_include_directories(td PRIVATE src/engine/platform/web/compat)
target_compile_definitions(td PRIVATE TD_HAS_WINDOW=1)
target_link_libraries(td PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,td_game>")
target_compile_definitions(td_engine PUBLIC TD_FONT_DIR="/fonts")
set_target_properties(td PROPERTIES SUFFIX ".js")

set(TD_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS "${TD_FONT_FILE}")
  message(FATAL_ERROR "${TD_FONT_FILE} is missing: install fonts-dejavu-core")
endif()
target_link_options(td PRIVATE
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_td_state,_td_look_probe,_td_test_end_level,_td_autosave,_td_prefs_get_string,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  "--preload-file=${CMAKE_SOURCE_DIR}/data@/data"
  "--preload-file=${TD_FONT_FILE}@/fonts/DejaVuSans.ttf")
# <B> text draws with the bold face when the system has it, as on the desktop.
set(TD_BOLD_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(EXISTS "${TD_BOLD_FONT_FILE}")
  target_link_options(td PRIVATE "--preload-file=${TD_BOLD_FONT_FILE}@/fonts/DejaVuSans-Bold.ttf")
endif()
# A changed data file packs td.data again; a changed page is copied again.
file(GLOB_RECURSE TD_WEB_DATA_FILES CONFIGURE_DEPENDS data/*)
set_property(TARGET td APPEND PROPERTY LINK_DEPENDS ${TD_WEB_DATA_FILES} "${CMAKE_SOURCE_DIR}/web/shell.html")

# Our page, which loads td.js (and with it td.wasm and td.data).
add_custom_command(TARGET td POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_BINARY_DIR}/index.html")
