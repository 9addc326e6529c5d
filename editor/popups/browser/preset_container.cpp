/*
 * Stacks the preset rows from the top of the container and sizes the container to hold them all.
 * Its y offset inside the parent column serves as the scroll position. Layout reruns whenever the
 * parent or the children change, except during a batch, and each row's click is rewired to select
 * that row and report it.
 */
#include "editor/popups/browser/preset_container.h"

#include <algorithm>

#include "editor/popups/browser/preset_item.h"

template <typename Function>
void PresetContainer::forEachItem(Function&& function)
{
    for (auto* child : getChildren())
        if (auto* item = dynamic_cast<PresetItem*>(child))
            function(*item);
}

void PresetContainer::layoutItems()
{
    auto* column = getParentComponent();
    if (column == nullptr)
        return;
    const int columnHeight = column->getHeight();
    const int total = rowHeight * getNumChildComponents();
    const int width = column->getWidth() - (total > columnHeight ? scrollBarRoom : 0);
    int y = 0;
    // Example: for a column 320 high holding 12 rows (384 px), a y below -64 is clamped up to -64;
    // with 9 rows (288 px), y is 0.
    if (total >= columnHeight)
        y = std::max(getY(), columnHeight - total);
    setBounds(0, y, width, total);
    int index = 0;
    forEachItem([&](PresetItem& item) { item.setBounds(0, rowHeight * index++, width, rowHeight); });
}

void PresetContainer::setSelectedItem(PresetItem* selected, bool notify)
{
    forEachItem([selected](PresetItem& item) { item.setSelected(&item == selected); });
    if (notify && selected != nullptr) {
        const auto select = onSelect;
        select(*selected);
    }
}

void PresetContainer::endBatch()
{
    batching = false;
    childrenChanged();
}

void PresetContainer::parentHierarchyChanged()
{
    layoutItems();
}
void PresetContainer::parentSizeChanged()
{
    layoutItems();
}

void PresetContainer::childrenChanged()
{
    if (batching)
        return;
    forEachItem(
        [this](PresetItem& item) { item.onClick = [this](PresetItem& clicked) { setSelectedItem(&clicked, true); }; });
    layoutItems();
}
