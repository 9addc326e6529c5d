# The editor's art and typeface, embedded in the plug-in as the binary-data library
# TromvelixResources (header TromvelixResources.h, namespace TromvelixResources). The files are made
# by tools/art/render.sh and kept in resources/, so the build needs no renderer; the typeface's
# licence lies beside it and is not embedded. The data tool is the framework's host-side juceaide,
# which also serves the Windows cross build.

set(TROMVELIX_RESOURCE_FILES
  background_dark.png background_bright.png
  overlay_dark.svg overlay_bright.svg
  knob_1.png knob_2.png knob_3.png knob_4.png
  thumb_fader.png thumb_spread.png thumb_gain.png
  led_small.png led_big.png
  logo_a.svg logo_b.svg
  credits.png
  typeface.ttf)
list(TRANSFORM TROMVELIX_RESOURCE_FILES PREPEND ${PROJECT_SOURCE_DIR}/resources/)

juce_add_binary_data(TromvelixResources
  HEADER_NAME TromvelixResources.h
  NAMESPACE TromvelixResources
  SOURCES ${TROMVELIX_RESOURCE_FILES})

# The framework's rule depends only on the list of file names; a changed picture must rebuild too.
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TromvelixResources/JuceLibraryCode/BinaryData1.cpp
  APPEND
  DEPENDS ${TROMVELIX_RESOURCE_FILES})

set_target_properties(TromvelixResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Tromvelix PRIVATE TromvelixResources)
