#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/popups/browser/preset_container.h"
#include "editor/popups/browser/preset_item.h"
#include "editor/popups/browser/preset_scroller.h"

// One column of the preset browser: a row per entry in a container that scrolls under a thin scroll
// bar, by dragging the bar or by the wheel (32 px a step, stopping at both ends). A click on a row
// selects it and reports it through onItemClicked. Shows "no files to show" while it has no rows.
// Message thread only.
class PresetViewer : public juce::Component {
public:
    static constexpr int wheelStep = 32;

    PresetViewer();
    ~PresetViewer() override;

    // Replaces the rows with one per entry, none selected.
    void rebuildItems();
    // Scrolls the row of the path to the top as far as the list allows, or to the top of the list.
    void scrollToPath(const juce::File& path);

    void setEntries(juce::Array<juce::File> newEntries) { entries = std::move(newEntries); }
    const juce::Array<juce::File>& getEntries() const { return entries; }
    const std::vector<std::unique_ptr<PresetItem>>& getItems() const { return items; }
    PresetItem* findItem(const juce::File& path) const;
    PresetContainer& getContainer() { return container; }
    PresetScroller& getScroller() { return scroller; }

    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    std::function<void(PresetItem&)> onItemClicked = [](PresetItem&) {};

protected:
    juce::Array<juce::File> entries;

private:
    void scrollTo(int y);

    PresetContainer container;
    PresetScroller scroller{container};
    std::vector<std::unique_ptr<PresetItem>> items;
    juce::Font itemFont;
};
