#pragma once

#include "editor/controls/common_button.h"

// An invisible CommonButton: a hit area over a button printed in the background art. It draws
// nothing in any state but hovers, presses and clicks like any CommonButton.
// Message thread only.
class CommonButtonTransparent : public CommonButton {
public:
    CommonButtonTransparent();

    void paint(juce::Graphics& g) override;
};
