#pragma once

#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/custom_rotary.h"
#include "editor/controls/custom_slider.h"
#include "editor/controls/modified_label.h"
#include "processor/kits/kit_manager.h"

class CustomAudioProcessor;

// The kit-group panel: for each of the kit's eight groups a filter knob, a pitch knob and a gain
// slider in a column, with the group's name from the kit file written upward along it. It is not a
// component itself: it owns the 32 widgets, adds them to the parent it was given (the editor's
// content layer) and lays them out inside its panel rectangle. Every kit request rebuilds them, so
// the names follow the kit; the rectangle and the ink survive rebuilds.
// kitChanged: any thread (it only queues the rebuild). Everything else: message thread.
class Sampler : private KitManager::Listener {
public:
    static constexpr int numGroups = 8;

    Sampler(CustomAudioProcessor& processor, juce::Component& parent);
    ~Sampler() override;

    void buildGroupControls(const KitRecord& record);
    void layoutGroups();
    void setBounds(juce::Rectangle<int> bounds);
    void setBounds(int x, int y, int width, int height);
    // The ink; the labels show it at half alpha.
    void setColour(juce::uint32 argb);

    juce::Rectangle<int> getBounds() const { return panel; }
    ModifiedLabel* getLabel(int group) const;
    CustomRotary* getFilter(int group) const;
    CustomRotary* getPitch(int group) const;
    CustomSlider* getGain(int group) const;

    void kitChanged(const KitRecord& record) override;

private:
    bool isComplete() const;

    juce::Typeface::Ptr typeface;
    juce::Font font;
    juce::uint32 colour = 0;
    juce::Rectangle<int> panel{0, 0, 500, 500};
    juce::Component& parent;
    CustomAudioProcessor& processor;
    std::map<int, std::unique_ptr<ModifiedLabel>> labels;
    std::map<int, std::unique_ptr<CustomRotary>> filters;
    std::map<int, std::unique_ptr<CustomRotary>> pitches;
    std::map<int, std::unique_ptr<CustomSlider>> gains;
    // A rebuild queued from another thread holds a weak reference to this and finds it expired
    // when the panel is gone before the message thread gets to it.
    std::shared_ptr<Sampler*> liveness = std::make_shared<Sampler*>(this);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Sampler)
};
