# The plug-in in both formats from one shared-code library, and the command-line test host.
# JUCE comes from its CMake package: the system's by default, or the one named by JUCE_DIR
# (a cross build points JUCE_DIR at its own copy).

find_package(JUCE CONFIG REQUIRED)

# The VST 2.4 interface headers are the project's own, written from the binary interface.
juce_set_vst2_sdk_path(${PROJECT_SOURCE_DIR}/platform/vst2)

juce_add_plugin(Tromvelix
  PRODUCT_NAME "Tromvelix"
  COMPANY_NAME "GLORVANTIDE"
  PLUGIN_MANUFACTURER_CODE Zelp
  PLUGIN_CODE Trvx
  VERSION 1.0.2
  IS_SYNTH TRUE
  NEEDS_MIDI_INPUT TRUE
  NEEDS_MIDI_OUTPUT TRUE
  IS_MIDI_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS FALSE
  VST3_CATEGORIES Instrument Synth
  VST2_CATEGORY kPlugCategSynth
  COPY_PLUGIN_AFTER_BUILD FALSE
  FORMATS VST3 VST)

# processor/ and editor/ are foldered by topic; every source below them belongs to the plug-in.
file(GLOB_RECURSE TROMVELIX_PLUGIN_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/processor/*.cpp
  ${PROJECT_SOURCE_DIR}/editor/*.cpp)
file(GLOB TROMVELIX_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.cpp)
target_sources(Tromvelix PRIVATE ${TROMVELIX_PLUGIN_SOURCES} ${TROMVELIX_PLATFORM_SOURCES})
target_include_directories(Tromvelix PUBLIC ${PROJECT_SOURCE_DIR})

# Every source of the plug-in parses the framework's headers, which costs more than compiling most
# of them: parsed once into a precompiled header, the plug-in builds in about half the time. The
# framework's own module sources set options before they include those headers, so they compile
# without it. The cross build keeps plain compiles.
# The framework's module sources are batches of their own already, so they stay out of the unity
# batches too.
file(GLOB TROMVELIX_FRAMEWORK_MODULE_SOURCES ${JUCE_MODULES_DIR}/*/*.cpp ${JUCE_MODULES_DIR}/*/*.mm)
set_source_files_properties(${TROMVELIX_FRAMEWORK_MODULE_SOURCES} PROPERTIES
  SKIP_PRECOMPILE_HEADERS ON
  SKIP_UNITY_BUILD_INCLUSION ON)
if(NOT CMAKE_CROSSCOMPILING)
  target_precompile_headers(Tromvelix PRIVATE
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_gui_basics/juce_gui_basics.h>)
endif()

# The patch description is embedded as text, generated from the JSON file whenever that changes.
set(TROMVELIX_DESCRIPTION_JSON ${PROJECT_SOURCE_DIR}/resources/patch_description.json)
set(TROMVELIX_DESCRIPTION_CPP ${CMAKE_BINARY_DIR}/generated/patcher_description_text.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TROMVELIX_DESCRIPTION_JSON})
file(READ ${TROMVELIX_DESCRIPTION_JSON} TROMVELIX_DESCRIPTION_TEXT)
file(CONFIGURE OUTPUT ${TROMVELIX_DESCRIPTION_CPP} @ONLY CONTENT
  "#include \"processor/constants/patcher_description.h\"\n\nconst char* const patcherDescriptionText = R\"tromvelix(@TROMVELIX_DESCRIPTION_TEXT@)tromvelix\";\n")
target_sources(Tromvelix PRIVATE ${TROMVELIX_DESCRIPTION_CPP})

# nlohmann-json is header-only; a copy of just its headers keeps a cross build away from the
# host's other system headers.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/third_party)
target_include_directories(Tromvelix SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/third_party)

# The editor's art and typeface, embedded (cmake/Resources.cmake defines the binary-data target).
include(${PROJECT_SOURCE_DIR}/cmake/Resources.cmake OPTIONAL)

# Nothing here browses the web or talks HTTP; leaving these on would drag in WebKit and curl.
# The VST3 build does not pose as the VST 2.4 one: both are delivered side by side. The instrument
# reads only notes from its MIDI input, so the VST3 build does not publish 2048 hidden controller
# parameters for hosts that map MIDI controllers onto parameters.
set(TROMVELIX_JUCE_OPTIONS
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0)
target_compile_definitions(Tromvelix PUBLIC ${TROMVELIX_JUCE_OPTIONS})

target_link_libraries(Tromvelix
  PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_formats
  PUBLIC
    tromvelix_patch
    tromvelix_runtime
    juce::juce_recommended_config_flags)

# A VST 2.4 plug-in is found by its file name, which carries no library prefix.
set_target_properties(Tromvelix_VST PROPERTIES PREFIX "")

if(WIN32)
  target_link_libraries(Tromvelix PRIVATE shell32)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # Debian's JUCE leaves the FLAC and Ogg Vorbis sources out and expects the system libraries.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TROMVELIX_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
  target_link_libraries(Tromvelix PRIVATE PkgConfig::TROMVELIX_CODECS)
  # A symbol left unresolved in a plug-in only shows when a host loads it; fail the link instead.
  foreach(format_target Tromvelix_VST3 Tromvelix_VST)
    target_link_options(${format_target} PRIVATE
      LINKER:--no-undefined
      LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/plugin_exports.map)
    set_property(TARGET ${format_target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/plugin_exports.map)
  endforeach()
endif()

# The test host: the framework's own hosting, for both formats. It compiles the framework a second
# time because hosting support must not end up inside the plug-in binaries.
juce_add_console_app(tromvelix_test_host PRODUCT_NAME "Tromvelix Test Host")
file(GLOB TROMVELIX_TEST_HOST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*.cpp)
# The screenshot command reads windows back, gives the plug-in a home folder of its own and finds
# the plug-in's settings file there as the plug-in does.
target_sources(tromvelix_test_host PRIVATE ${TROMVELIX_TEST_HOST_SOURCES}
  ${PROJECT_SOURCE_DIR}/platform/capture/window_capture.cpp
  ${PROJECT_SOURCE_DIR}/platform/host/process_home.cpp
  ${PROJECT_SOURCE_DIR}/platform/shell_folders.cpp)
target_include_directories(tromvelix_test_host PRIVATE
  ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/platform/vst2)
# The host writes WAV only.
target_compile_definitions(tromvelix_test_host PRIVATE
  ${TROMVELIX_JUCE_OPTIONS}
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_PLUGINHOST_VST3=1
  JUCE_PLUGINHOST_VST=1)
# The host only drives the plug-in, which brings its own optimised code; unoptimised, its copy of
# the framework compiles in less than half the time (the framework's recommended flags would
# force -O3 back on, so they are left out here). For Windows it is optimised lightly: unoptimised
# objects carry every inline function in a section of its own, ten times as many sections, and
# MinGW's linker then spends minutes on the host; -O1 compiles as fast as -O0 there.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  if(WIN32)
    target_compile_options(tromvelix_test_host PRIVATE -O1)
  else()
    target_compile_options(tromvelix_test_host PRIVATE -O0)
  endif()
endif()
target_link_libraries(tromvelix_test_host
  PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_formats)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(X11 REQUIRED)
  target_link_libraries(tromvelix_test_host PRIVATE X11::X11)
elseif(WIN32)
  target_link_libraries(tromvelix_test_host PRIVATE shell32 gdi32)
endif()

if(TROMVELIX_TESTS)
  enable_testing()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/plugin ${CMAKE_BINARY_DIR}/tests/plugin)
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/editor/CMakeLists.txt)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/editor ${CMAKE_BINARY_DIR}/tests/editor)
  endif()
endif()

if(WIN32)
  include(${PROJECT_SOURCE_DIR}/cmake/PluginWindows.cmake)
endif()
