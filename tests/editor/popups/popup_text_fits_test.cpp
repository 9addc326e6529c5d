#include "tests/editor/popups/popup_fixture.h"

#include "editor/popups/browser/window_preset_browser.h"
#include "editor/popups/frame/window_button.h"
#include "editor/popups/frame/window_colours.h"
#include "editor/popups/frame/window_font.h"
#include "editor/popups/frame/window_label.h"
#include "editor/popups/save/window_preset_overwrite.h"
#include "tests/editor/support/snapshot.h"

namespace tromvelix::test {
namespace {

constexpr int margin = 16;

// A control painted without the clip of its own bounds, with room around it: whatever it draws
// outside its box shows in the margin.
juce::Image paintUnclipped(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth() + 2 * margin, component.getHeight() + 2 * margin, true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setOrigin(margin, margin);
    component.paint(g);
    return image;
}

int inkOutsideTheBox(const juce::Image& image, juce::Rectangle<int> box)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (!box.contains(x, y) && image.getPixelAt(x, y).getAlpha() > 0x10)
                ++count;
    return count;
}

std::vector<juce::Component*> allControls(juce::Component& window)
{
    std::vector<juce::Component*> found;
    std::function<void(juce::Component&)> walk = [&](juce::Component& parent) {
        for (auto* child : parent.getChildren()) {
            if (dynamic_cast<WindowButton*>(child) != nullptr || dynamic_cast<WindowLabel*>(child) != nullptr)
                found.push_back(child);
            walk(*child);
        }
    };
    walk(window);
    return found;
}

class PopupTextFits : public PopupFixture {};

// Every button and label of every pop-up shows its whole text inside its box: nothing runs past
// the edges (the browser's 16-pixel "up" button included) and no text is cut to an ellipsis.
TEST_F(PopupTextFits, ButtonsAndLabelsShowTheirWholeText)
{
    const auto font = windowFont(20.0f);
    for (int kind = 1; kind <= 5; ++kind) {
        manager->show(kind);
        auto* window = manager->getCurrentWindow();
        ASSERT_NE(window, nullptr);
        for (auto* control : allControls(*window)) {
            juce::String text;
            if (auto* button = dynamic_cast<WindowButton*>(control))
                text = button->getText().toUpperCase();
            else if (auto* label = dynamic_cast<WindowLabel*>(control))
                text = label->getText().toUpperCase();
            const auto where = "kind " + juce::String(kind) + " \"" + text + "\"";

            const auto image = paintUnclipped(*control);
            EXPECT_EQ(inkOutsideTheBox(image, {margin, margin, control->getWidth(), control->getHeight()}), 0) << where;

            // The lines the text needs at the control's width, against the lines its height holds.
            juce::GlyphArrangement layout;
            layout.addJustifiedText(font, text, 0.0f, 0.0f, static_cast<float>(control->getWidth()),
                                    juce::Justification::left);
            int lines = 0;
            float lastBaseline = -1.0f;
            for (int i = 0; i < layout.getNumGlyphs(); ++i)
                if (layout.getGlyph(i).getBaselineY() != lastBaseline) {
                    lastBaseline = layout.getGlyph(i).getBaselineY();
                    ++lines;
                }
            const int room = std::max(1, static_cast<int>(static_cast<float>(control->getHeight()) / font.getHeight()));
            EXPECT_LE(lines, room) << where;
        }
    }
}

// The browser's path line keeps its letters, descenders included, inside its box and off its rule.
TEST_F(PopupTextFits, ThePathLineKeepsItsLettersOffItsRule)
{
    makePreset(factory.getChildFile("Gypsy Jazz.preset"));
    manager->show(WindowManager::presetBrowser);
    auto* browser = dynamic_cast<WindowPresetBrowser*>(manager->getCurrentWindow());
    ASSERT_NE(browser, nullptr);
    auto& line = browser->getBrowser().getPathLine();
    line.setPath(factory.getChildFile("Gypsy Jazz.preset"));
    const auto image = paintUnclipped(line);
    EXPECT_EQ(inkOutsideTheBox(image, {margin, margin, line.getWidth(), line.getHeight()}), 0);
    const auto rule = image.getPixelAt(margin, margin + line.getHeight() - 1);
    int letterPixelsOnTheRule = 0;
    for (int x = margin; x < margin + line.getWidth(); ++x)
        letterPixelsOnTheRule += image.getPixelAt(x, margin + line.getHeight() - 1) != rule ? 1 : 0;
    EXPECT_EQ(letterPixelsOnTheRule, 0);
}

// The title rule runs under the title, not through its letters (descenders included).
TEST_F(PopupTextFits, TheTitleRuleCrossesNoLetter)
{
    for (int kind = 1; kind <= 4; ++kind) {
        manager->show(kind);
        auto* window = manager->getCurrentWindow();
        ASSERT_NE(window, nullptr);
        const auto image = renderComponent(*window);
        const juce::Colour fill(WindowColours::fill);
        int inkNearTheRule = 0, inkAbove = 0;
        for (int x = 48; x < 368; ++x) {
            for (const int y : {111, 113})
                inkNearTheRule += image.getPixelAt(x, y) != fill ? 1 : 0;
            for (int y = 80; y < 110; ++y)
                inkAbove += image.getPixelAt(x, y) != fill ? 1 : 0;
        }
        EXPECT_EQ(inkNearTheRule, 0) << "kind " << kind;
        EXPECT_GT(inkAbove, 0) << "kind " << kind << ": the title is drawn";
    }
}

} // namespace
} // namespace tromvelix::test
