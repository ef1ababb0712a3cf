# Fuzz targets (included from CMakeLists.txt when configured with -DTD_FUZZ=ON and clang; `./td
# fuzz` does that in build/fuzz): one libFuzzer program per fuzz/*.cpp, on the engine and game
# built with AddressSanitizer, UBSan and coverage for the fuzzer.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TD_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
endif()
target_compile_definitions(td_engine PUBLIC TD_FONT_DIR="${CMAKE_BINARY_DIR}/fonts")
file(GLOB TD_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(fuzz_source IN LISTS TD_FUZZ_SOURCES)
  get_filename_component(fuzz_name "${fuzz_source}" NAME_WE)
  add_executable(td_fuzz_${fuzz_name} ${fuzz_source})
  target_link_libraries(td_fuzz_${fuzz_name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,td_game>" CLI11::CLI11)
  target_link_options(td_fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
  target_precompile_headers(td_fuzz_${fuzz_name} REUSE_FROM td_engine)
endforeach()
# The command line is checked by td's own subcommands.
target_sources(td_fuzz_cmdline PRIVATE src/app/SimCommand.cpp src/app/PlayCommand.cpp src/app/CommandLine.cpp)
