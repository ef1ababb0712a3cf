# The browser build (included from CMakeLists.txt when the toolchain is Emscripten's): the game
# with the window backends of the desktop (GLFW, the GL renderer, OpenAL), on Emscripten's GLFW,
# WebGL 2 and OpenAL, plus the web platform pieces. Emits td.js, td.wasm, td.data (data/ and the
# font) and our page, index.html.
file(GLOB_RECURSE TD_WEB_SOURCES CONFIGURE_DEPENDS
  ${TD_WINDOW_BACKEND_GLOBS} src/engine/platform/web/*.cpp src/app/web/*.cpp)
add_executable(td ${TD_WEB_SOURCES})
target_precompile_headers(td PRIVATE ${TD_PRECOMPILED_HEADERS})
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
# The page preloads DejaVu cut down to the characters the game draws (ASCII and Latin-1, all that
# engine/render/Font bakes): a few hundred glyphs instead of thousands keep the first download
# small. Cut at build time from Debian's files, never kept in the repository.
find_program(TD_PYFTSUBSET pyftsubset)
if(NOT TD_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: install fonttools")
endif()
set(TD_WEB_FONT_DIR "${CMAKE_BINARY_DIR}/web-fonts")
set(TD_WEB_FONTS "")
function(td_subset_font source name)
  set(output "${TD_WEB_FONT_DIR}/${name}")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TD_WEB_FONT_DIR}"
    COMMAND ${TD_PYFTSUBSET} "${source}" --unicodes=U+0020-007E,U+00A0-00FF --layout-features=
            --no-hinting --drop-tables+=FFTM "--output-file=${output}"
    DEPENDS "${source}" VERBATIM)
  target_link_options(td PRIVATE "--preload-file=${output}@/fonts/${name}")
  set(TD_WEB_FONTS ${TD_WEB_FONTS} "${output}" PARENT_SCOPE)
endfunction()
td_subset_font("${TD_FONT_FILE}" DejaVuSans.ttf)
# <B> text draws with the bold face when the system has it, as on the desktop.
set(TD_BOLD_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(EXISTS "${TD_BOLD_FONT_FILE}")
  td_subset_font("${TD_BOLD_FONT_FILE}" DejaVuSans-Bold.ttf)
endif()
add_custom_target(td_web_fonts DEPENDS ${TD_WEB_FONTS})
add_dependencies(td td_web_fonts)
target_link_options(td PRIVATE
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_td_state,_td_look_probe,_td_test_end_level,_td_test_open,_td_autosave,_td_prefs_get_string,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  "--preload-file=${CMAKE_SOURCE_DIR}/data@/data")
# A changed data file packs td.data again; a changed page is copied again.
file(GLOB_RECURSE TD_WEB_DATA_FILES CONFIGURE_DEPENDS data/*)
set(TD_WEB_PAGE_FILES "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest"
    "${CMAKE_SOURCE_DIR}/web/sw.js.in" "${CMAKE_SOURCE_DIR}/web/make-icons.mjs")
set_property(TARGET td APPEND PROPERTY LINK_DEPENDS ${TD_WEB_DATA_FILES} ${TD_WEB_FONTS} ${TD_WEB_PAGE_FILES})

# Our page, which loads td.js (and with it td.wasm and td.data), with what makes it an installable
# web app: its manifest, icons painted by a script, and a service worker versioned by the build.
find_program(TD_NODE NAMES node nodejs)
if(NOT TD_NODE)
  message(FATAL_ERROR "node is missing: install nodejs (Emscripten needs it too)")
endif()
add_custom_command(TARGET td POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_BINARY_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${CMAKE_BINARY_DIR}/"
  COMMAND ${TD_NODE} "${CMAKE_SOURCE_DIR}/web/make-icons.mjs" "${CMAKE_BINARY_DIR}"
  COMMAND ${CMAKE_COMMAND} "-DOUT=${CMAKE_BINARY_DIR}" "-DIN=${CMAKE_SOURCE_DIR}/web/sw.js.in"
          -P "${CMAKE_SOURCE_DIR}/web/ServiceWorker.cmake")
