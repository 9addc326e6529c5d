#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/controls/common_button_transparent.h"
#include "editor/controls/custom_rotary.h"
#include "editor/controls/custom_slider.h"
#include "editor/controls/parameter_toggle_button.h"
#include "editor/displays/led_big_parameter.h"
#include "editor/displays/led_small.h"
#include "editor/displays/led_small_parameter.h"
#include "editor/displays/slider_markings.h"
#include "editor/displays/trig_points_controls.h"
#include "editor/panels/sampler.h"
#include "editor/popups/window_manager.h"
#include "editor/presets/preset_selector.h"
#include "processor/plugin/custom_audio_processor.h"

// The plug-in's window. Every control lies on a fixed 416 x 576 canvas (the content layer) that is
// scaled uniformly to the window; a theme bitmap and a vector overlay behind it print the panel.
// It turns the patch's "Trig" and "GroupRms" messages into LED flashes and levels, shows a hint
// while a quantize grid is chosen and the host is stopped, follows the settings' "theme", stores
// its size in the settings; the processor turns the host's eight quantize switches into a
// "Quantize" choice.
// A pop-up layer on top of the content carries the pop-up windows.
// Message thread only. The editor is no listener of the processor: the framework walks that list
// on the audio thread without the lock that guards adding and removing listeners.
class CustomAudioEditor : public juce::AudioProcessorEditor,
                          public juce::ValueTree::Listener,
                          public PatchAudioProcessor::MessageListener,
                          private juce::Timer {
public:
    static constexpr int canvasWidth = 416;
    static constexpr int canvasHeight = 576;
    static constexpr int maximumWidth = 832;
    static constexpr int maximumHeight = 1152;
    static constexpr int hintIntervalMs = 300;

    struct ThemeColours {
        juce::uint32 led;
        juce::uint32 ink;
    };
    static constexpr ThemeColours darkColours{0xff1cffcdu, 0xffffffffu};
    static constexpr ThemeColours brightColours{0xff00d6ccu, 0xff000000u};

    explicit CustomAudioEditor(CustomAudioProcessor& processor);
    ~CustomAudioEditor() override;

    // The size the window opens at for a stored width and height (settings values, any type):
    // 416 x 576 for a missing or non-numeric size, else the stored size brought into the resize
    // limits on the canvas's aspect.
    static juce::Rectangle<int> openingSize(const juce::var& storedWidth, const juce::var& storedHeight);

    void paint(juce::Graphics& g) override;
    void resized() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void handlePatchMessage(const patchrt::MessageEvent& event) override;

    void applyTheme(bool dark);
    // Applies a theme with the given art: an invalid bitmap is not drawn, a null overlay keeps the
    // overlay shown before.
    void applyTheme(bool dark, const juce::Image& background, std::unique_ptr<juce::Drawable> overlay);

    bool isDarkTheme() const { return darkTheme; }
    juce::Component& getContentLayer() { return contentLayer; }
    juce::Component& getPopupLayer() { return popupLayer; }
    const juce::AffineTransform& getScaleTransform() const { return scaleTransform; }
    Sampler& getKitPanel() { return kitPanel; }
    juce::Label& getHintLabel() { return hintLabel; }
    CommonButtonTransparent& getSettingsButton() { return settingsButton; }
    WindowManager& getWindowManager() { return windowManager; }
    PresetSelector& getPresetSelector() { return presetSelector; }
    // A control on the content layer by its component id (see initialiseLayout).
    juce::Component* findControl(const juce::String& componentId);

private:
    void timerCallback() override;
    void initialiseLayout();
    juce::RangedAudioParameter& parameter(const juce::String& id);
    template <typename Function>
    void forEachLed(Function&& function);

    juce::SharedResourcePointer<PluginSettings> settings;
    CustomAudioProcessor& processor;
    bool sizeReady = false;
    juce::Component contentLayer;
    juce::Component popupLayer;
    // The pop-up windows live on popupLayer; the manager goes before the layer, the bar before it.
    WindowManager windowManager{processor, popupLayer};
    PresetSelector presetSelector{windowManager};

    CustomSlider fader;
    std::vector<std::unique_ptr<ParameterToggleButton>> laneToggles;
    std::vector<std::unique_ptr<LedBigParameter>> laneLeds;
    std::array<LedSmall, 16> firingLeds;
    TrigPointsControls trigPoints;
    std::map<int, LedSmall*> triggerLeds;
    std::map<int, LedSmall*> levelLedTable;
    CustomRotary shaker;
    ParameterToggleButton shakeLeftToggle;
    ParameterToggleButton shakeRightToggle;
    LedBigParameter shakeLeftLed;
    LedBigParameter shakeRightLed;
    LedSmall shakeLeftFiring;
    LedSmall shakeRightFiring;
    CustomSlider spread;
    CustomRotary skew;
    ParameterToggleButton invertToggle;
    LedBigParameter invertLed;
    Sampler kitPanel;
    std::array<LedSmall, 9> levelLeds;
    std::array<SliderMarkings, 9> gainScales;
    CustomRotary globalPitch;
    CustomSlider globalGain;
    CustomRotary quantize;
    std::vector<std::unique_ptr<LedSmallParameter>> quantizeLeds;
    CustomRotary looperBars;
    ParameterToggleButton looperToggle;
    LedBigParameter looperLed;
    std::vector<std::unique_ptr<LedSmallParameter>> looperBarsLeds;
    bool darkTheme = true;
    std::unique_ptr<juce::Drawable> overlayDrawable;
    juce::Image backgroundImage;
    juce::AffineTransform scaleTransform;
    CommonButtonTransparent settingsButton;
    juce::Label hintLabel;
    juce::RangedAudioParameter* quantizeParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomAudioEditor)
};
