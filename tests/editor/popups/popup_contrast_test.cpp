#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/popups/browser/preset_item.h"
#include "editor/popups/frame/window_button.h"
#include "editor/popups/save/window_preset_save.h"
#include "editor/popups/settings/window_settings.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/mouse_driver.h"
#include "tests/editor/support/snapshot.h"

namespace {

using tromvelix::test::EditorRig;

// Relative luminance of an sRGB colour, as the accessibility guidelines define it.
double luminance(juce::Colour c)
{
    const auto channel = [](juce::uint8 v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

double contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast a highlighted control's text reaches against its fill, read off the editor's
// picture: the fill is taken just inside the outline, the text's ink as the pixel of the text
// area that stands out most from it (the cores of the strokes, not their smoothed edges).
double textContrastIn(const juce::Image& editorPicture, juce::Rectangle<int> area)
{
    const auto fill = editorPicture.getPixelAt(area.getX() + 3, area.getY() + 3);
    double best = 1.0;
    for (int y = area.getY() + 4; y < area.getBottom() - 2; ++y)
        for (int x = area.getX() + 4; x < area.getRight() - 4; ++x)
            best = std::max(best, contrast(fill, editorPicture.getPixelAt(x, y)));
    return best;
}

template <typename Type>
Type* findChild(juce::Component& root, const std::function<bool(Type&)>& matches)
{
    for (auto* child : root.getChildren()) {
        if (auto* typed = dynamic_cast<Type*>(child); typed != nullptr && matches(*typed))
            return typed;
        if (auto* deeper = findChild<Type>(*child, matches))
            return deeper;
    }
    return nullptr;
}

juce::Rectangle<int> boundsInEditor(juce::Component& component, juce::Component& editor)
{
    return editor.getLocalArea(&component, component.getLocalBounds());
}

// Selected rows and hovered, pressed or selected buttons keep their text readable: at least 4.5:1
// against the highlight, in both themes.
TEST(PopupContrast, HighlightedTextStandsOutFromItsFill)
{
    for (const bool bright : {false, true}) {
        EditorRig rig;
        rig.settingsTree().setProperty("theme", bright, nullptr);
        auto& editor = rig.openEditor();
        auto& manager = editor.getWindowManager();
        const juce::String theme = bright ? "bright" : "dark";

        manager.show(WindowManager::settings);
        auto* selected = findChild<WindowButton>(editor, [](WindowButton& b) { return b.selected; });
        ASSERT_NE(selected, nullptr);
        EXPECT_GE(textContrastIn(tromvelix::test::renderComponent(editor), boundsInEditor(*selected, editor)), 4.5)
            << theme << ": selected " << selected->getText();

        manager.show(WindowManager::presetSave);
        auto* save = dynamic_cast<WindowPresetSave*>(manager.getCurrentWindow());
        ASSERT_NE(save, nullptr);
        auto& confirm = save->getConfirmButton();
        const auto at = tromvelix::test::mouseEventOn(confirm, confirm.getLocalBounds().getCentre().toFloat());
        confirm.mouseEnter(at);
        EXPECT_GE(textContrastIn(tromvelix::test::renderComponent(editor), boundsInEditor(confirm, editor)), 4.5)
            << theme << ": hovered CONFIRM";

        manager.show(WindowManager::presetBrowser);
        auto* row = findChild<PresetItem>(editor, [](PresetItem& item) { return item.isSelected(); });
        ASSERT_NE(row, nullptr);
        EXPECT_GE(textContrastIn(tromvelix::test::renderComponent(editor), boundsInEditor(*row, editor)), 4.5)
            << theme << ": selected row " << row->getPath().getFileName();

        auto* other = findChild<PresetItem>(editor, [](PresetItem& item) { return !item.isSelected(); });
        ASSERT_NE(other, nullptr);
        other->mouseEnter(tromvelix::test::mouseEventOn(*other, {10.0f, 10.0f}));
        EXPECT_GE(textContrastIn(tromvelix::test::renderComponent(editor), boundsInEditor(*other, editor)), 4.5)
            << theme << ": hovered row " << other->getPath().getFileName();
    }
}

} // namespace
