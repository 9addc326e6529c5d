/*
 * Gives the invisible hit-area button a placeholder text that is never drawn.
 */
#include "editor/controls/common_button_transparent.h"

CommonButtonTransparent::CommonButtonTransparent() : CommonButton("null")
{
}

void CommonButtonTransparent::paint(juce::Graphics&)
{
}
