#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class PresetItem;

// The rows of one preset browser column, stacked 32 px apart and as wide as the column (10 px less
// when they overflow it, leaving room for the scroll bar). Its y is the column's scroll position:
// 0 while the rows fit, never leaving empty space under the last row. A click on a row selects it
// and then reports it through onSelect.
// Message thread only.
class PresetContainer : public juce::Component {
public:
    static constexpr int rowHeight = 32;
    static constexpr int scrollBarRoom = 10;

    void layoutItems();
    // Marks one row selected (none for nullptr) and, with notify, reports it.
    void setSelectedItem(PresetItem* item, bool notify);
    // Adds rows without laying out after each; the rows are laid out once when the batch ends.
    void beginBatch() { batching = true; }
    void endBatch();

    void parentHierarchyChanged() override;
    void childrenChanged() override;
    void parentSizeChanged() override;

    std::function<void(PresetItem&)> onSelect = [](PresetItem&) {};

private:
    template <typename Function>
    void forEachItem(Function&& function);

    bool batching = false;
};
