# The X display a test sees. Without a virtual X server of its own (EXPECT=none), DISPLAY must name
# no server, so that nothing a test starts can reach one of the machine's displays; under xvfb-run
# (EXPECT=own), DISPLAY must name the server that xvfb-run started, which answers.
#
#   cmake -DEXPECT=none|own -DNO_DISPLAY=<value> [-DXPROP=<xprop>] -P display_check.cmake

set(display "$ENV{DISPLAY}")
if(EXPECT STREQUAL "none")
  if(NOT display STREQUAL NO_DISPLAY)
    message(FATAL_ERROR "DISPLAY is \"${display}\", not \"${NO_DISPLAY}\": "
                        "a test without a display of its own would reach the machine's X server")
  endif()
elseif(EXPECT STREQUAL "own")
  if(display STREQUAL "" OR display STREQUAL NO_DISPLAY)
    message(FATAL_ERROR "DISPLAY is \"${display}\" under xvfb-run: the test environment hides the virtual server")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be none or own")
endif()

# An X client asked for the root window's properties: it must fail without a server, and succeed
# with the virtual one.
if(XPROP)
  execute_process(COMMAND ${XPROP} -root RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 60)
  if(EXPECT STREQUAL "none" AND rc EQUAL 0)
    message(FATAL_ERROR "an X client reached a server through DISPLAY=\"${display}\"")
  elseif(EXPECT STREQUAL "own" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the virtual server at DISPLAY=\"${display}\" did not answer: ${err}")
  endif()
endif()
message(STATUS "DISPLAY=\"${display}\" as expected (${EXPECT})")
