# Registers a GoogleTest program's suites with ctest, one test a suite: run after the program is
# built (cmake -P), it lists the program's tests and writes CTEST_FILE, which ctest includes.
#
# A suite runs as one process with --gtest_filter=<suite>.*, so the program, the sanitizer runtime
# and Qt start once a suite rather than once a case; a failing case is named by GoogleTest's own
# "[  FAILED  ] Suite.Case" lines in the suite's output, and a crash fails its suite only.
#
# A program registered case by case (TEST_PER_CASE, the acceptance suite) has one test a case,
# "<target>.<Suite>.<Case>", each with a label of the program's and TEST_LABEL; a case whose name
# (without its parameter's "/...", or with it for one desktop's fault) is in TEST_KNOWN_FAILURES is
# expected to fail (WILL_FAIL).
#
# Inputs (-D): TEST_TARGET, TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_ENVIRONMENT (comma-separated),
# TEST_COSTS (suite=seconds, comma-separated), TEST_SCALES (suite=scale, comma-separated: the suite
# also runs at that display scale), CTEST_FILE; TEST_PER_CASE, TEST_LABEL,
# TEST_KNOWN_FAILURES (Suite.Case, comma-separated), TEST_CASE_COST (seconds).

cmake_policy(VERSION 3.25)

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}\n${errors}")
endif()

# A suite's line is its name and a dot (typed suites add "  # TypeParam = ..."); its cases follow,
# indented.
# (Brackets and semicolons in a case's parameter text would upset the list: they go first.)
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} 0)
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)")
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
    list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

string(REPLACE "," ";" TEST_ENVIRONMENT "${TEST_ENVIRONMENT}")
string(REPLACE "," ";" TEST_COSTS "${TEST_COSTS}")
foreach(entry IN LISTS TEST_COSTS)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 seconds)
  set(cost_${name} ${seconds})
endforeach()
string(REPLACE "," ";" TEST_SCALES "${TEST_SCALES}")
foreach(entry IN LISTS TEST_SCALES)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 scale)
  list(APPEND scales_${name} ${scale})
endforeach()

set(script "# Written by ZelvoraTestSuites.cmake from ${TEST_EXECUTABLE} --gtest_list_tests.\n")
if(TEST_PER_CASE)
  string(REPLACE "," ";" TEST_KNOWN_FAILURES "${TEST_KNOWN_FAILURES}")
  # Each case drives the real program on a desktop of its own, timed as a person would be: no more
  # than two run at once, however many cores ctest is given, so that a busy machine slows the
  # program down no further than a 2-core one does. The cases take turns at two locks.
  set(lane 0)
  foreach(case IN LISTS cases)
    set(name "${TEST_TARGET}.${case}")
    # A parameterised case's name without its parameter: "Suite/Prefix.Case/param" -> "Suite.Case".
    string(REGEX REPLACE "^([A-Za-z0-9_]+/)?([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)(/.*)?$" "\\2.\\3" plain "${case}")
    # And with it, for a fault one desktop shows: "Suite.Case/param".
    string(REGEX REPLACE "^[A-Za-z0-9_]+/([A-Za-z0-9_]+\\.)" "\\1" on_param "${case}")
    set(will_fail FALSE)
    if(plain IN_LIST TEST_KNOWN_FAILURES OR on_param IN_LIST TEST_KNOWN_FAILURES)
      set(will_fail TRUE)
    endif()
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${case}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
      " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] COST ${TEST_CASE_COST} WILL_FAIL ${will_fail}"
      " LABELS [==[${TEST_TARGET};${TEST_LABEL}]==] RESOURCE_LOCK [==[${TEST_TARGET}.desktop${lane}]==])\n")
    math(EXPR lane "1 - ${lane}")
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
  return()
endif()
foreach(suite IN LISTS suites)
  # ctest starts the costliest tests first (until it has timed them itself): a suite known to be
  # long says how long, the others a second for every ten cases (what a case takes on an idle core),
  # so the long suites never start last and form the tail.
  if(DEFINED cost_${suite})
    set(cost ${cost_${suite}})
  else()
    math(EXPR cost "(${cases_${suite}} + 9) / 10")
  endif()
  set(name "${TEST_TARGET}.${suite}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] COST ${cost} LABELS [==[${TEST_TARGET}]==])\n")
  foreach(scale IN LISTS scales_${suite})
    string(APPEND script
      "add_test([==[${name}@${scale}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}@${scale}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
      " ENVIRONMENT [==[${TEST_ENVIRONMENT};QT_SCALE_FACTOR=${scale}]==] COST ${cost} LABELS [==[${TEST_TARGET}]==])\n")
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
