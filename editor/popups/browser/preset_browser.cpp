/*
 * Keeps two folder columns showing the chain of folders from a preset root down to the current
 * path. showPath builds that chain by walking up through parents, then fills the columns from the
 * chain's deep end, right to left. Opening an entry in a column calls showPath with loading. The
 * state snapshot taken at construction is what cancel restores.
 */
#include "editor/popups/browser/preset_browser.h"

#include <algorithm>

#include "editor/popups/browser/preset_paths.h"
#include "processor/presets/preset_ui_controller.h"

namespace {
// One step of the chain: a folder, and the entry selected in it, which is empty when there is
// none.
struct Link {
    juce::File folder;
    juce::File selected;
};
} // namespace

PresetBrowser::PresetBrowser(PresetUiController& presetController) : controller(presetController)
{
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        {&pathLine, {48, 120, 272, 16}},
        {&up, {336, 120, 32, 16}},
        {&cancel, {160, 496, 96, 32}},
        {&confirm, {272, 496, 96, 32}},
    };
    for (const auto& [component, bounds] : layout) {
        addAndMakeVisible(*component);
        component->setBounds(bounds);
    }

    for (int i = 0; i < numColumns; ++i) {
        columns.push_back(std::make_unique<PresetFileViewer>(controller));
        auto& column = *columns.back();
        column.onOpen = [this](const juce::File& path) { showPath(path, true); };
        addAndMakeVisible(column);
    }
    // The columns' places do not depend on the browser's size; taking them now lets the first
    // path scroll its columns.
    resized();
    showRootsInFirstColumn();

    up.onClick = [this] { goUp(); };
    cancel.onClick = [this] {
        const auto close = onClose;
        controller.restoreSnapshot();
        close();
    };
    confirm.onClick = [this] {
        const auto close = onClose;
        close();
    };

    const auto current = controller.getCurrentPreset();
    showPath(current.has_value() ? *current : controller.getFactoryFolder(), false);
    // The snapshot is taken after the initial showPath, which does not load, so it records the
    // state from when the browser opened.
    controller.takeSnapshot();
}

PresetBrowser::~PresetBrowser() = default;

bool PresetBrowser::isRoot(const juce::File& folder) const
{
    return PresetPaths::sameFile(folder, controller.getFactoryFolder()) ||
           PresetPaths::sameFile(folder, controller.getUserFolder());
}

void PresetBrowser::showRootsInFirstColumn()
{
    auto& first = *columns.front();
    first.setEntries({controller.getFactoryFolder(), controller.getUserFolder()});
    first.rebuildItems();
}

void PresetBrowser::resized()
{
    const int n = static_cast<int>(columns.size());
    if (n == 0)
        return;
    // Example: two columns give (11 - 2) * 32 / 2 = 144 px each, and 144 + 32 + 144 fills the 320
    // px span exactly.
    const int width = ((11 - n) * 32) / n;
    int x = 48;
    int remaining = 320;
    for (auto& column : columns) {
        const int w = std::min(remaining, width);
        column->setBounds(x, 144, w, 336);
        remaining -= w;
        const int gap = std::min(remaining, 32);
        remaining -= gap;
        x += w + gap;
    }
}

void PresetBrowser::showPath(const juce::File& path, bool load)
{
    pathLine.setPath(path);

    std::vector<Link> chain;
    chain.push_back(path.isDirectory() ? Link{path, {}} : Link{path.getParentDirectory(), path});
    // Walks upward, putting each parent first with its child as the selection, and stops after
    // adding a root or at the file system's top.
    for (auto f = chain.front().folder;;) {
        const auto p = f.getParentDirectory();
        if (PresetPaths::sameFile(p, f))
            break;
        chain.insert(chain.begin(), Link{p, f});
        if (isRoot(f))
            break;
        f = p;
    }

    int pairsLeft = static_cast<int>(chain.size());
    for (int c = static_cast<int>(columns.size()) - 1; c >= 0; --c) {
        auto& column = *columns[static_cast<size_t>(c)];
        // Columns beyond the chain are emptied. With a chain of three links, column 1 gets the
        // last link and column 0 the one before it; with a single link, column 0 shows it and
        // column 1 is emptied.
        if (pairsLeft < c + 1) {
            column.setFolder({});
            column.rebuildItems();
            continue;
        }
        const auto& link = chain[static_cast<size_t>(--pairsLeft)];
        // An unchanged folder only moves the selection, so the column keeps its scroll position.
        if (!PresetPaths::sameFile(column.getFolder(), link.folder)) {
            column.setFolder(link.folder);
            column.rebuildItems();
            column.selectPath(link.selected);
            column.scrollToPath(link.selected);
        } else {
            column.selectPath(link.selected);
        }
    }

    if (load)
        controller.selectPreset(path);
}

void PresetBrowser::goUp()
{
    const auto path = pathLine.getPath();
    const auto parent = path.getParentDirectory();
    // Nothing happens at the top of the file system or at a root.
    if (PresetPaths::sameFile(parent, path) || isRoot(path))
        return;
    showPath(parent, true);
    // Reaching a root brings the roots list back into the first column.
    if (isRoot(parent))
        showRootsInFirstColumn();
}
