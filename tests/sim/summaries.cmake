# A seeded headless run must give the kept summary: every field of
# `td sim LEVEL --bot basic --seed SEED --json` except the wall time. The kept summaries are
# tests/data/sim/LEVEL.jsonl, line N for seed N.
#
# Check one seed:   cmake -DTD=path/to/td -DLEVEL=Demo_Linear -DSEED=3 -P summaries.cmake
# Rewrite a level's file after a change that moves results on purpose (say which and why in the
# commit):         cmake -DTD=build/release/td -DLEVEL=Demo_Linear -DUPDATE=ON -P summaries.cmake
cmake_minimum_required(VERSION 3.25)

set(kept_file "${CMAKE_CURRENT_LIST_DIR}/../data/sim/${LEVEL}.jsonl")
set(seed_count 20)

# The run's summary without its wall time, as one line of JSON text.
function(run_summary seed out_var)
  execute_process(COMMAND "${TD}" sim "${LEVEL}" --bot basic --seed "${seed}" --json
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "td sim ${LEVEL} --seed ${seed} exited with ${rc}")
  endif()
  string(JSON ignored ERROR_VARIABLE json_error LENGTH "${out}")
  if(json_error)
    message(FATAL_ERROR "td sim ${LEVEL} --seed ${seed}: not a JSON summary: ${json_error}")
  endif()
  # Cut the text rather than edit the JSON, so the kept line is td's own output.
  string(REGEX REPLACE ",\"wallSeconds\":[^,}]*" "" out "${out}")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

if(UPDATE)
  set(lines "")
  foreach(seed RANGE 1 ${seed_count})
    run_summary(${seed} summary)
    string(APPEND lines "${summary}\n")
  endforeach()
  file(WRITE "${kept_file}" "${lines}")
  message(STATUS "wrote ${kept_file}")
  return()
endif()

if(NOT EXISTS "${kept_file}")
  message(FATAL_ERROR "no kept summaries for ${LEVEL}: ${kept_file}")
endif()
file(STRINGS "${kept_file}" kept_lines)
math(EXPR index "${SEED} - 1")
list(LENGTH kept_lines kept_count)
if(index LESS 0 OR index GREATER_EQUAL kept_count)
  message(FATAL_ERROR "${kept_file} has no line for seed ${SEED}")
endif()
list(GET kept_lines ${index} kept)
run_summary(${SEED} actual)

# Name every field that differs, in both directions, so a moved result says what moved.
set(differences "")
foreach(pair IN ITEMS "kept;actual" "actual;kept")
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(JSON count LENGTH "${${from}}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON key MEMBER "${${from}}" ${i})
    string(JSON from_value GET "${${from}}" ${key})
    string(JSON to_value ERROR_VARIABLE missing GET "${${to}}" ${key})
    string(REGEX REPLACE "\n *" " " from_value "${from_value}")
    string(REGEX REPLACE "\n *" " " to_value "${to_value}")
    if(missing)
      list(APPEND differences "${key}: only in the ${from} summary")
    elseif(from STREQUAL "kept" AND NOT from_value STREQUAL to_value)
      list(APPEND differences "${key}: kept ${from_value}, now ${to_value}")
    endif()
  endforeach()
endforeach()

if(differences)
  list(JOIN differences "\n  " text)
  message(FATAL_ERROR "td sim ${LEVEL} --bot basic --seed ${SEED} no longer gives the kept summary:\n  ${text}\n"
                      "If the change is meant, rewrite the kept file (see the top of ${CMAKE_CURRENT_LIST_FILE}).")
endif()
