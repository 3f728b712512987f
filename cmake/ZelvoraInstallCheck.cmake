# Installs the build into a fresh prefix and checks that the installed program folder holds all
# that lies beside the programs in the build's bin folder: the programs find their resources and
# engines beside themselves, so a folder left out works only while the build folder is there.
#
# Inputs (-D): BUILD_DIR (the build tree), PREFIX (a folder to install into, emptied first),
# PROGRAM_FOLDER (the programs' folder under the prefix).

cmake_policy(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed (${installed})")
endif()
file(GLOB beside RELATIVE "${BUILD_DIR}/bin" "${BUILD_DIR}/bin/*")
set(missing)
foreach(entry IN LISTS beside)
  if(NOT EXISTS "${PREFIX}/${PROGRAM_FOLDER}/${entry}")
    list(APPEND missing "${entry}")
  endif()
endforeach()
foreach(file share/applications/Zelvora.desktop share/icons/hicolor/scalable/apps/Zelvora.svg)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
message(STATUS "the installed program folder holds all that lies beside the programs")
