# Run after a test program is built (cmake -P): lists its tests with the source file of each
# and writes CTest's tests for it, one a source file, each running that file's tests in one
# process through GoogleTest's filter.
# In: PROGRAM, NAME (the tests' names start with it), SUFFIX (ends them), WORKING_DIRECTORY,
# OUT (the file written), LABELS, ENVIRONMENT, ENVIRONMENT_MODIFICATION, EXCLUDE (GoogleTest
# patterns of tests left out, joined by ':'). A file's cost, by which CTest orders the tests
# while it has no times of its own (the longest first), is its number of tests.

cmake_minimum_required(VERSION 3.25)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(listing "${OUT}.json")
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_output=json:${listing}"
  WORKING_DIRECTORY "${WORKING_DIRECTORY}" TIMEOUT 60
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS "${listing}")
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${output}")
endif()
file(READ "${listing}" json)
file(REMOVE "${listing}")

# Each source file's filter: "Suite.*" for a suite that lies wholly in it, the tests by name
# for one that spreads over several files.
set(files "")
string(JSON suite_count LENGTH "${json}" testsuites)
if(suite_count GREATER 0)
  math(EXPR last_suite "${suite_count} - 1")
  foreach(s RANGE ${last_suite})
    string(JSON suite GET "${json}" testsuites ${s})
    string(JSON suite_name GET "${suite}" name)
    string(JSON test_count LENGTH "${suite}" testsuite)
    math(EXPR last_test "${test_count} - 1")
    set(suite_files "")
    foreach(t RANGE ${last_test})
      string(JSON test_name GET "${suite}" testsuite ${t} name)
      string(JSON test_file GET "${suite}" testsuite ${t} file)
      string(MAKE_C_IDENTIFIER "${test_file}" key)
      if(NOT key IN_LIST files)
        list(APPEND files ${key})
        set(path_${key} "${test_file}")
        set(filter_${key} "")
      endif()
      list(APPEND suite_files ${key})
      list(APPEND tests_${key} "${suite_name}.${test_name}")
    endforeach()
    list(REMOVE_DUPLICATES suite_files)
    list(LENGTH suite_files spread)
    foreach(key IN LISTS suite_files)
      if(spread EQUAL 1)
        list(APPEND filter_${key} "${suite_name}.*")
      else()
        foreach(test IN LISTS tests_${key})
          if(test MATCHES "^${suite_name}\\.")
            list(APPEND filter_${key} "${test}")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endif()

set(script "")
foreach(key IN LISTS files)
  get_filename_component(stem "${path_${key}}" NAME_WE)
  set(test "${NAME}/${stem}${SUFFIX}")
  list(JOIN filter_${key} ":" filter)
  if(NOT EXCLUDE STREQUAL "")
    string(APPEND filter "-${EXCLUDE}")
  endif()
  list(LENGTH tests_${key} cost)
  string(APPEND script
    "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " LABELS [==[${LABELS}]==] ENVIRONMENT [==[${ENVIRONMENT}]==]"
    " ENVIRONMENT_MODIFICATION [==[${ENVIRONMENT_MODIFICATION}]==] COST ${cost})\n")
endforeach()
if(script STREQUAL "")
  set(script "message(WARNING [==[${PROGRAM} has no tests]==])\n")
endif()
file(WRITE "${OUT}" "${script}")
