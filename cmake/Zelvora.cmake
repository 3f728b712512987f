# Shared helpers for the project's targets.

# Test programs that measure or draw text, or show views, need an application: this main makes one.
set(ZELVORA_GUI_TEST_MAIN ${CMAKE_SOURCE_DIR}/ZelvoraDrawing/tests/support/GuiTestMain.cpp)

# zelvora_add_tests(<target> SOURCES ... LIBRARIES ... [WORKING_DIRECTORY dir])
# One GoogleTest executable per module, registered with ctest case by case.
function(zelvora_add_tests target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
    PROPERTIES ENVIRONMENT "ZELVORA_BIN=${CMAKE_BINARY_DIR}/bin;QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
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
