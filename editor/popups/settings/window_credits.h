#pragma once

#include "editor/popups/frame/window.h"
#include "editor/popups/frame/window_button.h"
#include "editor/popups/frame/window_label.h"
#include "editor/popups/frame/window_multi_line.h"

// Pop-up "Credits": thanks the open-source projects and fonts the plug-in is built on, over a faint
// picture stretched to the whole window; "Back" returns to the settings.
// Message thread only.
class WindowCredits : public Window {
public:
    explicit WindowCredits(WindowManager& manager);

    void paintBackground(juce::Graphics& g) override;

    WindowButton& getBackButton() { return back; }
    const WindowMultiLine& getList() const { return list; }

private:
    WindowLabel header{"GLORVANTIDE & MORROWCAST would like to thank:", juce::Justification::centred};
    WindowMultiLine list{false};
    WindowButton back{"Back"};
    juce::Image picture;
};
