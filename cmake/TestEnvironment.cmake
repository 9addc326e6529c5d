# Every test runs in an environment of the build's own making rather than the machine's:
# - a home folder of its own under test-home/ (the plug-in's settings, user presets and the
#   framework's temporary files land there, never in the real user's folders);
# - the C locale with UTF-8 and UTC, so that formatting and time stamps do not follow the machine;
# - the fonts of tests/environment/fonts.conf only, for the framework (which reads its font
#   folders from JUCE_FONT_PATH) and for anything else that asks fontconfig (Wine, ImageMagick);
# - no X display: see TROMVELIX_TEST_NO_DISPLAY below.
# A test that sets one of these variables itself keeps its own value. The XDG folder variables
# are removed, so that the folders follow the home folder.
set(TROMVELIX_TEST_ENVIRONMENT_MODIFICATION
  XDG_CONFIG_HOME=unset: XDG_DATA_HOME=unset: XDG_CACHE_HOME=unset:)

# The framework opens ":0" when DISPLAY is unset, so a test without a display of its own would use
# whatever X server sits there on the machine, and die when that server goes away. A display name
# without a colon names no server at all: Xlib refuses it before it tries any connection, so the
# framework runs without a display, as on a machine that has none. The tests that need a display
# start their own (xvfb-run, or Xvfb in the xdotool scripts), which sets DISPLAY for what it runs
# and so overrides this value.
set(TROMVELIX_TEST_NO_DISPLAY no-display)

set(TROMVELIX_TEST_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(TROMVELIX_TEST_FONT_CACHE ${CMAKE_BINARY_DIR}/test-fonts/cache)
configure_file(${PROJECT_SOURCE_DIR}/tests/environment/fonts.conf.in ${CMAKE_BINARY_DIR}/test-fonts/fonts.conf @ONLY)
if(NOT CMAKE_CROSSCOMPILING AND NOT EXISTS ${TROMVELIX_TEST_FONT_DIR}/DejaVuSans.ttf)
  message(WARNING "${TROMVELIX_TEST_FONT_DIR} holds no DejaVu Sans (Debian package 'fonts-dejavu-core'): "
                  "tests that draw text will not match their references")
endif()

# Each configure starts the home folders afresh, so that nothing an earlier run left there (a
# settings file, presets) decides a test's outcome.
function(tromvelix_fresh_test_home home)
  file(REMOVE_RECURSE ${home})
  file(MAKE_DIRECTORY ${home})
endfunction()

function(tromvelix_test_environment out home)
  set(${out}
    HOME=${home}
    LANG=C.UTF-8
    LC_ALL=C.UTF-8
    TZ=UTC
    FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/test-fonts/fonts.conf
    JUCE_FONT_PATH=${TROMVELIX_TEST_FONT_DIR}
    DISPLAY=${TROMVELIX_TEST_NO_DISPLAY}
    PARENT_SCOPE)
endfunction()

# Applies the environment to the tests of the current directory once it has added all of them.
# Called at the top of every CMakeLists.txt that adds tests.
function(tromvelix_test_environment_for_this_directory)
  cmake_language(DEFER CALL tromvelix_apply_test_environment_here)
endfunction()

function(tromvelix_apply_test_environment_here)
  set(home_root ${CMAKE_BINARY_DIR}/test-home)

  # Tests added with add_test: the environment goes first so that a test's own entries win.
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    tromvelix_fresh_test_home(${home_root}/${test})
    tromvelix_test_environment(environment ${home_root}/${test})
    get_property(own TEST ${test} PROPERTY ENVIRONMENT)
    set_property(TEST ${test} PROPERTY ENVIRONMENT ${environment} ${own})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${TROMVELIX_TEST_ENVIRONMENT_MODIFICATION})
  endforeach()

  # Tests that GoogleTest discovers when CTest runs exist only then: a CTest script included after
  # the discovery gives them the environment, one home folder per test executable. The discovery
  # leaves the names in <target>_TESTS.
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(includes)
    get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
    set(script "")
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        tromvelix_fresh_test_home(${home_root}/${target})
        tromvelix_test_environment(environment ${home_root}/${target})
        string(APPEND script
          "if(DEFINED ${target}_TESTS)\n"
          "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==]\n"
          "    ENVIRONMENT_MODIFICATION [==[${TROMVELIX_TEST_ENVIRONMENT_MODIFICATION}]==])\n"
          "endif()\n")
      endif()
    endforeach()
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/test_environment.cmake "${script}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/test_environment.cmake)
  endif()
endfunction()
