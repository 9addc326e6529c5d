# The screenshot command takes the theme from its command line and leaves the user's settings file
# alone: not rewritten, not even for the length of the run. The user's file asks for the other theme
# each time, so a screenshot in the right theme shows that the command line won. It asks for no
# playing time at all: the picture is still the painted window, whenever the window system shows it.
# -DHOST -DPLUGIN -DWORK_DIR -DIDENTIFY (ImageMagick's identify); runs under a virtual X server.
file(REMOVE_RECURSE "${WORK_DIR}")
set(home "${WORK_DIR}/home")
set(settings "${home}/.config/Glorvantide/Tromvelix/settings.xml")
set(ENV{HOME} "${home}")

foreach(theme dark bright)
  if(theme STREQUAL "dark")
    set(user_theme 1)
  else()
    set(user_theme 0)
  endif()
  set(user_settings "<SETTINGS theme=\"${user_theme}\" windowWidth=\"624\" windowHeight=\"864\"/>\n")
  file(WRITE "${settings}" "${user_settings}")
  file(TIMESTAMP "${settings}" stamp_before "%s")
  # A rewrite within the same second as the file was written would keep its time stamp.
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)

  execute_process(
    COMMAND "${HOST}" screenshot "${PLUGIN}" --out "${WORK_DIR}/${theme}.png"
            --width 416 --height 576 --theme ${theme} --seconds 0
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "screenshot (${theme}) failed: ${result}\n${output}")
  endif()

  file(READ "${settings}" after)
  file(TIMESTAMP "${settings}" stamp_after "%s")
  if(NOT after STREQUAL user_settings)
    message(FATAL_ERROR "the user's settings file changed:\n${after}")
  endif()
  if(NOT stamp_after STREQUAL stamp_before)
    message(FATAL_ERROR "the user's settings file was written during the run (${stamp_before} -> ${stamp_after})")
  endif()
  file(GLOB leftovers "${home}/.config/Glorvantide/Tromvelix/*")
  if(NOT leftovers STREQUAL "${settings}")
    message(FATAL_ERROR "the run left files beside the user's settings: ${leftovers}")
  endif()

  execute_process(COMMAND "${IDENTIFY}" -format "%[fx:mean]" "${WORK_DIR}/${theme}.png"
    RESULT_VARIABLE result OUTPUT_VARIABLE mean_${theme} ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot measure ${theme}.png: ${error}")
  endif()
endforeach()

# The bright theme is the lighter picture, whatever the user's file asked for.
if(NOT mean_bright GREATER mean_dark)
  message(FATAL_ERROR "the themes did not follow the command line: mean brightness dark ${mean_dark}, bright ${mean_bright}")
endif()
