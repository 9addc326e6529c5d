/*
 * Tests the window manager, which shows one pop-up at a time on a shared layer, together with the
 * frame helpers for placing a drawable and the button's click and paint behaviour. Each call to
 * show() deletes the window shown before, even when it is of the same kind. It then builds a
 * window for kinds 1 to 5 that covers the layer, and builds nothing for kind 0 or for kinds
 * outside that range. Destroying the manager deletes its current window. Deletion is observed
 * through SafePointer, which turns null when its component is deleted.
 */
#include "tests/editor/popups/popup_fixture.h"

#include "editor/popups/browser/window_preset_browser.h"
#include "editor/popups/frame/window_button.h"
#include "editor/popups/frame/window_colours.h"
#include "editor/popups/save/window_preset_overwrite.h"
#include "editor/popups/save/window_preset_save.h"
#include "editor/popups/settings/window_credits.h"
#include "editor/popups/settings/window_settings.h"
#include "tests/editor/support/snapshot.h"

namespace tromvelix::test {
namespace {

using PopupManagerTest = PopupFixture;

TEST_F(PopupManagerTest, BuildsEachKindCoveringTheLayerAndNothingForOtherKinds)
{
    struct Case {
        int kind;
        // A null title marks kinds for which no window may appear; isOfKind checks the window's
        // dynamic type.
        const char* title; // nullptr: no window
        std::function<bool(Window*)> isOfKind;
    };
    const Case cases[] = {
        {0, nullptr, nullptr},
        {1, "Select Preset", [](Window* w) { return dynamic_cast<WindowPresetBrowser*>(w) != nullptr; }},
        {2, "Save Preset", [](Window* w) { return dynamic_cast<WindowPresetSave*>(w) != nullptr; }},
        {3, "Overwrite Preset", [](Window* w) { return dynamic_cast<WindowPresetOverwrite*>(w) != nullptr; }},
        {4, "Settings", [](Window* w) { return dynamic_cast<WindowSettings*>(w) != nullptr; }},
        {5, "Credits", [](Window* w) { return dynamic_cast<WindowCredits*>(w) != nullptr; }},
        {6, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    layer.setVisible(true);
    // A sibling filling the whole layer lets the hit test at (200, 300) prove that the window lies
    // above the other children, not merely inside the layer.
    juce::Component beneath;
    layer.addAndMakeVisible(beneath);
    beneath.setBounds(layer.getLocalBounds());
    for (const auto& c : cases) {
        // Showing kind 4 first means every case replaces an existing window, so the no-window
        // cases also prove that the previous window is removed.
        manager->show(4); // something to replace
        manager->show(c.kind);
        auto* window = manager->getCurrentWindow();
        if (c.title == nullptr) {
            EXPECT_EQ(window, nullptr) << c.kind;
            // The one remaining child is `beneath`.
            EXPECT_EQ(layer.getNumChildComponents(), 1) << c.kind;
            continue;
        }
        ASSERT_NE(window, nullptr) << c.kind;
        EXPECT_TRUE(c.isOfKind(window)) << c.kind;
        EXPECT_EQ(window->getTitle(), c.title);
        EXPECT_EQ(window->getParentComponent(), &layer);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->getBounds(), layer.getLocalBounds());
        auto* hit = layer.getComponentAt(200, 300);
        EXPECT_TRUE(hit == window || window->isParentOf(hit)) << "above the rest, kind " << c.kind;
        // The two children are `beneath` and the new window, so the replaced window is gone.
        EXPECT_EQ(layer.getNumChildComponents(), 2) << c.kind;
    }
}

TEST_F(PopupManagerTest, ShowingDeletesTheWindowShownBeforeAlsoForTheSameKind)
{
    manager->show(0);
    EXPECT_EQ(manager->getCurrentWindow(), nullptr);

    manager->show(4);
    // The SafePointer lets the test see the deletion without touching freed memory.
    juce::Component::SafePointer<Window> first(manager->getCurrentWindow());
    manager->show(4);
    EXPECT_EQ(first.getComponent(), nullptr);
    juce::Component::SafePointer<Window> second(manager->getCurrentWindow());
    ASSERT_NE(second.getComponent(), nullptr);

    manager->show(5);
    EXPECT_EQ(second.getComponent(), nullptr);
    juce::Component::SafePointer<Window> third(manager->getCurrentWindow());
    // Destroying the manager must delete its last window. `beneath` is never added in this test,
    // so the layer ends with no children.
    manager.reset();
    EXPECT_EQ(third.getComponent(), nullptr);
    EXPECT_EQ(layer.getNumChildComponents(), 0);
}

// The title line's right end holds ink only on the settings window (its version).
TEST_F(PopupManagerTest, VersionIsDrawnOnTheSettingsTitleOnly)
{
    // Shows the kind, replacing any window, and counts the pixels in the 48x24 rectangle at (320,
    // 88) that differ from the window fill colour.
    const auto inkAtRightOfTitle = [this](int kind) {
        manager->show(kind);
        const auto image = renderComponent(*manager->getCurrentWindow());
        int inked = 0;
        for (int y = 88; y < 112; ++y)
            for (int x = 320; x < 368; ++x)
                inked += image.getPixelAt(x, y) != juce::Colour(WindowColours::fill) ? 1 : 0;
        return inked;
    };
    // Kind 4 (Settings) must have more than 20 such pixels, while kind 2 (Save Preset) must have
    // none.
    EXPECT_GT(inkAtRightOfTitle(4), 20);
    EXPECT_EQ(inkAtRightOfTitle(2), 0);
}

TEST(PopupFramePlacement, ScalesUniformlyIntoTheBoxCorner)
{
    juce::DrawableRectangle wide;
    // The drawable's bounds are 1024x256, a 4:1 ratio, starting at (10, 20).
    wide.setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(10.0f, 20.0f, 1024.0f, 256.0f)));
    // The box 192x48 has the same 4:1 ratio, so both axes scale by 192/1024 = 0.1875. The corner
    // (10, 20) lands on (42, 40), and the far corner (1034, 276) lands on (42+192, 40+48) = (234,
    // 88).
    const auto t = Window::placementInBox(wide, {42.0f, 40.0f, 192.0f, 48.0f});
    const auto corner = juce::Point<float>(10.0f, 20.0f).transformedBy(t);
    const auto far = juce::Point<float>(1034.0f, 276.0f).transformedBy(t);
    EXPECT_NEAR(corner.x, 42.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 40.0f, 1e-3f);
    EXPECT_NEAR(far.x, 234.0f, 1e-3f);
    EXPECT_NEAR(far.y, 88.0f, 1e-3f);

    juce::DrawableRectangle empty;
    // A drawable with empty bounds yields the identity transform.
    EXPECT_TRUE(Window::placementInBox(empty, {0.0f, 0.0f, 10.0f, 10.0f}).isIdentity());
}

TEST(PopupButtonClick, RunsItsCallbackOnReleaseAndSurvivesBeingDeletedByIt)
{
    auto button = std::make_unique<WindowButton>("cancel");
    button->setBounds(0, 0, 96, 32);
    int clicks = 0;
    // The callback destroys the very button whose mouseUp is running, and the test expects mouseUp
    // to return normally afterwards.
    button->onClick = [&] {
        ++clicks;
        button.reset();
    };
    const auto event = mouseEventOn(*button, {10.0f, 10.0f});
    button->mouseDown(event);
    // A press alone does not click; the callback runs on release.
    EXPECT_EQ(clicks, 0);
    button->mouseUp(event);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button, nullptr);

    // A button with no onClick set must accept a release without calling anything.
    WindowButton unset("ok");
    unset.setBounds(0, 0, 96, 32);
    unset.mouseUp(mouseEventOn(unset, {10.0f, 10.0f}));
}

TEST(PopupButtonPaint, FillsWithTheInkOnlyWhileSelected)
{
    WindowButton button("dark");
    button.setBounds(0, 0, 96, 32);
    // The point (4, 28) lies inside the 96x32 bounds, near the lower-left corner.
    const juce::Point<int> inside{4, 28};
    EXPECT_EQ(renderComponent(button).getPixelAt(inside.x, inside.y).getAlpha(), 0);
    button.selected = true;
    const auto filled = renderComponent(button).getPixelAt(inside.x, inside.y);
    // While selected, that point is filled at alpha 0x80 with a brightness of at least 0.97.
    EXPECT_EQ(filled.getAlpha(), 0x80);
    EXPECT_GE(filled.getBrightness(), 0.97f);
}

} // namespace
} // namespace tromvelix::test
