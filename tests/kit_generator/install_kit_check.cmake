# Installs the default kit twice into a fresh kit library that already holds another kit, with the
# generator of this build: the kit lands where the plug-in scans, a second install replaces it in
# place, and the other kit stays as it was.
#   cmake -DSCRIPT=... -DBUILD_DIR=... -DWORK_DIR=... -P install_kit_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(kits ${WORK_DIR}/Kits)
file(WRITE ${kits}/Morrowcast/Other.xml "<KIT provider=\"Morrowcast\" name=\"Other\"/>")
file(WRITE ${kits}/Morrowcast/Other/TRIG_01L.wav "not touched")

foreach(run 1 2)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env BUILD_DIR=${BUILD_DIR} bash ${SCRIPT} ${kits}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "install run ${run} failed (${status}): ${output}${errors}")
  endif()
endforeach()

file(GLOB samples RELATIVE ${kits}/Morrowcast/Kit01 ${kits}/Morrowcast/Kit01/*)
list(LENGTH samples count)
if(NOT count EQUAL 28)
  message(FATAL_ERROR "expected 28 samples, found ${count}: ${samples}")
endif()
if(NOT EXISTS ${kits}/Morrowcast/Kit01.xml)
  message(FATAL_ERROR "no Kit01.xml")
endif()
file(GLOB leftovers ${kits}/Morrowcast/.*)
if(leftovers)
  message(FATAL_ERROR "staging files left behind: ${leftovers}")
endif()
file(READ ${kits}/Morrowcast/Other/TRIG_01L.wav other)
if(NOT other STREQUAL "not touched" OR NOT EXISTS ${kits}/Morrowcast/Other.xml)
  message(FATAL_ERROR "the other kit was changed")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
