# Shared helpers for the project's targets.
include(ZelvoraUnityGroups)

# The entry points of the Qt test programs, each compiled once for all of them (the object
# libraries are made beside their sources, in ZelvoraDrawing and ZelvoraAppCore). Programs that
# measure or draw text need an application: the first makes one, offscreen. Programs that show
# views make one on an X display of their own (Xvfb), where users run them: the second. Programs
# that drive coroutines need a QCoreApplication for its event loop: the third.
set(ZELVORA_GUI_TEST_MAIN $<TARGET_OBJECTS:zelvora_gui_test_main>)
set(ZELVORA_VIEW_TEST_MAIN $<TARGET_OBJECTS:zelvora_view_test_main>)
set(ZELVORA_QT_TEST_MAIN $<TARGET_OBJECTS:zelvora_qt_test_main>)
set(ZELVORA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZelvoraTestSuites.cmake)

# zelvora_add_tests(<target> SOURCES ... LIBRARIES ... [WORKING_DIRECTORY dir] [ON_X_DISPLAY]
#                   [PER_CASE LABEL label CASE_COST seconds KNOWN_FAILURES Suite.Case ...])
# One GoogleTest executable per module, registered with ctest suite by suite ("<target>.<Suite>",
# see ZelvoraTestSuites.cmake): the list is written each time the program is built. A program of
# views (ON_X_DISPLAY, with ZELVORA_VIEW_TEST_MAIN) picks its platform itself: xcb on an Xvfb
# server of its own; the others run offscreen. A program of long cases (PER_CASE) is registered
# case by case, with a label of its own, and its known failures are expected to fail.
function(zelvora_add_tests target)
  cmake_parse_arguments(ARG "ON_X_DISPLAY;PER_CASE" "WORKING_DIRECTORY;LABEL;CASE_COST" "SOURCES;LIBRARIES;KNOWN_FAILURES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # A test program starts once a suite. Linked at a fixed address it is spared the millions of
  # relocations a position-independent program of its size (sanitizers, debug information) applies
  # at each start, about half its start-up time.
  target_link_options(${target} PRIVATE -no-pie)
  # The sanitizers watch the code under test: the libraries and programs a test links or starts
  # are instrumented, the test's own sources are not. Their assertions, fixtures and mocks are a
  # third of the debug build's code generation, and instrumented they take half as long again to
  # compile. What is given up: the linker keeps one copy of each inline function and template
  # instance, and the test's own objects come first, so library code in a test program runs the
  # uninstrumented copy of whatever inline code it shares with the test's sources (a load through
  # a returned reference is still checked in the caller). The programs the acceptance cases start
  # are wholly instrumented.
  if(ZELVORA_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  string(REPLACE ";" "," known_failures "${ARG_KNOWN_FAILURES}")
  if(NOT ARG_CASE_COST)
    set(ARG_CASE_COST 1)
  endif()
  if(ARG_ON_X_DISPLAY)
    set(platform "")
  else()
    set(platform ",QT_QPA_PLATFORM=offscreen")
  endif()
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${suites_file}
    COMMAND ${CMAKE_COMMAND}
            -D TEST_TARGET=${target}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
            -D TEST_WORKING_DIR=${ARG_WORKING_DIRECTORY}
            "-DTEST_ENVIRONMENT=ZELVORA_BIN=${CMAKE_BINARY_DIR}/bin${platform}"
            "-DTEST_COSTS=$<JOIN:$<TARGET_PROPERTY:${target},ZELVORA_SUITE_COSTS>,,>"
            "-DTEST_SCALES=$<JOIN:$<TARGET_PROPERTY:${target},ZELVORA_SUITE_SCALES>,,>"
            -D CTEST_FILE=${suites_file}
            -D TEST_PER_CASE=${ARG_PER_CASE}
            -D TEST_LABEL=${ARG_LABEL}
            -D TEST_CASE_COST=${ARG_CASE_COST}
            "-DTEST_KNOWN_FAILURES=${known_failures}"
            -P ${ZELVORA_TEST_SUITES_SCRIPT}
    VERBATIM)
  # Until the program is built there is nothing to list: ctest then says so.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${suites_file}\")\n"
    "  include(\"${suites_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# zelvora_suite_costs(<target> <Suite>=<seconds> ...)
# Suites known to take long (seconds on an idle core, under the sanitizers), so that ctest starts
# them first.
function(zelvora_suite_costs target)
  set_property(TARGET ${target} APPEND PROPERTY ZELVORA_SUITE_COSTS ${ARGN})
endfunction()

# zelvora_suite_scales(<target> <Suite>=<scale> ...)
# Suites run a second time on a display of that many device pixels a point (QT_SCALE_FACTOR), as
# "<target>.<Suite>@<scale>": a fractional scale puts views between device pixels, which the
# default scale of 2 never does.
function(zelvora_suite_scales target)
  set_property(TARGET ${target} APPEND PROPERTY ZELVORA_SUITE_SCALES ${ARGN})
endfunction()

# zelvora_add_benchmark(<target> SOURCES ... LIBRARIES ...)
function(zelvora_add_benchmark target)
  if(NOT ZELVORA_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# zelvora_unity_build(<target>...)
# Compiles a target's sources in batches of up to ZELVORA_UNITY_BATCH_SIZE files, each batch one
# translation unit, so the headers they share are read and their inline code generated once a
# batch. The batches are formed at each configuration so that no two sources of one batch declare
# the same name (ZelvoraUnityGroups.cmake): a new source, or a new helper, joins a batch it does
# not clash with. A source that still cannot share a translation unit is left out with its
# SKIP_UNITY_BUILD_INCLUSION property, set before this call.
function(zelvora_unity_build)
  if(NOT ZELVORA_UNITY_BUILD)
    return()
  endif()
  foreach(target ${ARGN})
    zelvora_unity_groups(${target} ${ZELVORA_UNITY_BATCH_SIZE})
    # The merged sources are included files to GCC, so their local types inside templates of the
    # headers draw its warning for types of a header with internal linkage.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endforeach()
endfunction()
