/*
 * Tests the preset browser window over the fixture's temporary user and factory folders. They
 * cover what its two columns list and highlight on opening, how a row click loads a preset at
 * once, how cancel and confirm treat that load, how folders open and the up button walks back,
 * folders that vanish, wheel and scroll-bar movement, and the path-text helpers. A processor-time
 * budget is also set for a 5000-file folder. The helpers find rows by file name and act on them
 * through their handlers.
 */
#include "tests/editor/popups/popup_fixture.h"

#include "editor/popups/browser/preset_paths.h"
#include "editor/popups/browser/window_preset_browser.h"
#include "tests/editor/support/snapshot.h"
#include "tests/support/sanitizer_build.h"

#include <ctime>

namespace tromvelix::test {
namespace {

class PresetBrowserTest : public PopupFixture {
protected:
    // Shows the browser window and hands back the browser inside it, so each test starts from the
    // window's opening state.
    PresetBrowser& open()
    {
        manager->show(WindowManager::presetBrowser);
        return current<WindowPresetBrowser>()->getBrowser();
    }

    // Names are returned in row order, so comparisons with a StringArray check the order too.
    static juce::StringArray rowNames(PresetFileViewer& column)
    {
        juce::StringArray names;
        for (const auto& item : column.getItems())
            names.add(item->getPath().getFileName());
        return names;
    }

    // Returns the first highlighted row's name, or an empty string when no row is highlighted. The
    // tests compare with "" to mean nothing is selected.
    static juce::String selectedName(PresetFileViewer& column)
    {
        for (const auto& item : column.getItems())
            if (item->isSelected())
                return item->getPath().getFileName();
        return {};
    }

    // Only a release is sent, which is enough for a row to act. A missing name records a failure
    // without stopping the test.
    static void clickRow(PresetFileViewer& column, const juce::String& name)
    {
        for (const auto& item : column.getItems())
            if (item->getPath().getFileName() == name) {
                item->mouseUp(mouseEventOn(*item, {4.0f, 4.0f}));
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }
};

// Neither the empty c.PRESET nor notes.txt appears, and A.preset sorts before b.preset regardless
// of case.
TEST_F(PresetBrowserTest, OpensOnTheFactoryRootWithoutACurrentPreset)
{
    makePreset(factory.getChildFile("b.preset"));
    makePreset(factory.getChildFile("A.preset"));
    ASSERT_TRUE(factory.getChildFile("Drums").createDirectory());
    ASSERT_TRUE(factory.getChildFile("c.PRESET").create().wasOk());
    ASSERT_TRUE(factory.getChildFile("notes.txt").create().wasOk());

    auto& browser = open();
    auto& left = browser.getColumn(0);
    auto& right = browser.getColumn(1);
    // The two columns are each 144 by 336, placed side by side at x 48 and x 224.
    EXPECT_EQ(left.getBounds(), juce::Rectangle<int>(48, 144, 144, 336));
    EXPECT_EQ(right.getBounds(), juce::Rectangle<int>(224, 144, 144, 336));
    EXPECT_EQ(rowNames(left), juce::StringArray("Factory Presets", "User Presets"));
    EXPECT_EQ(selectedName(left), "Factory Presets");
    EXPECT_EQ(rowNames(right), juce::StringArray("A.preset", "b.preset", "Drums"));
    EXPECT_EQ(selectedName(right), "");
    // The path line shows only the last two components of the folder's path.
    EXPECT_EQ(browser.getPathLine().getDisplayText(),
              "Tromvelix" + juce::File::getSeparatorString() + "Factory Presets");
}

// With p12 current, the browser opens inside Kits rather than at the factory root.
TEST_F(PresetBrowserTest, OpensOnTheCurrentPresetsFolderScrolledToIt)
{
    for (int i = 0; i < 14; ++i)
        makePreset(user.getChildFile("Kits").getChildFile("p" + juce::String(i).paddedLeft('0', 2) + ".preset"));
    const auto chosen = user.getChildFile("Kits").getChildFile("p12.preset");
    rig->selectPreset(chosen);

    auto& browser = open();
    auto& left = browser.getColumn(0);
    auto& right = browser.getColumn(1);
    // The left column lists the user folder, whose only entry is Kits, and highlights it.
    EXPECT_EQ(rowNames(left), juce::StringArray("Kits"));
    EXPECT_EQ(selectedName(left), "Kits");
    EXPECT_EQ(selectedName(right), "p12.preset");
    // 14 rows of 32 px in 336: scrolled to the end, p12 as high as the list allows.
    EXPECT_EQ(right.getContainer().getY(), 336 - 14 * 32);
    EXPECT_TRUE(right.getScroller().isVisible());
    // The visible scroller takes 10 px of the column's width from the rows.
    EXPECT_EQ(right.getContainer().getWidth(), 144 - 10);
}

// The opening state is preset A plus an unsaved edit (gain -5). Loading B discards that edit, and
// cancel must bring it back, dirty flag included.
TEST_F(PresetBrowserTest, ClickingLoadsAtOnceAndCancelPutsBackTheOpeningState)
{
    const auto a = makePreset(user.getChildFile("A.preset"), -10.0f);
    makePreset(user.getChildFile("B.preset"), -20.0f);
    rig->selectPreset(a);
    setGain(-5.0f);
    // The dirty flag arrives through posted messages, so the test waits for it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig->isDirty(); }));

    auto& browser = open();
    clickRow(browser.getColumn(1), "B.preset");
    EXPECT_FLOAT_EQ(gain(), -20.0f);
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(user.getChildFile("B.preset")));
    EXPECT_FALSE(rig->isDirty());
    EXPECT_EQ(selectedName(browser.getColumn(1)), "B.preset");

    click(browser.getCancelButton());
    EXPECT_EQ(manager->getCurrentWindow(), nullptr);
    EXPECT_FLOAT_EQ(gain(), -5.0f);
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(a));
    EXPECT_TRUE(rig->isDirty());
}

// Confirm closes the window and keeps B's state, unlike cancel.
TEST_F(PresetBrowserTest, ConfirmKeepsWhatWasLoaded)
{
    makePreset(user.getChildFile("B.preset"), -20.0f);
    setGain(0.0f);
    auto& browser = open();
    clickRow(browser.getColumn(0), "User Presets");
    clickRow(browser.getColumn(1), "B.preset");
    click(browser.getConfirmButton());
    EXPECT_EQ(manager->getCurrentWindow(), nullptr);
    EXPECT_FLOAT_EQ(gain(), -20.0f);
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(user.getChildFile("B.preset")));
}

// Opening a folder from the right column moves its parent's listing into the left column with the
// folder highlighted there, and fills the right column with the folder's contents.
TEST_F(PresetBrowserTest, FoldersOpenIntoTheRightColumnAndUpWalksBackToTheRoots)
{
    const auto deep = makePreset(user.getChildFile("Kits").getChildFile("Room").getChildFile("x.preset"));
    auto& browser = open();
    auto& left = browser.getColumn(0);
    auto& right = browser.getColumn(1);

    clickRow(left, "User Presets");
    EXPECT_EQ(rowNames(right), juce::StringArray("Kits"));
    clickRow(right, "Kits");
    EXPECT_EQ(rowNames(left), juce::StringArray("Kits"));
    EXPECT_EQ(selectedName(left), "Kits");
    EXPECT_EQ(rowNames(right), juce::StringArray("Room"));
    clickRow(right, "Room");
    clickRow(right, "x.preset");
    EXPECT_EQ(rig->getCurrentPreset(), std::optional<juce::File>(deep));
    // After x.preset is loaded, the path line names the file and its folder.
    EXPECT_EQ(browser.getPathLine().getDisplayText(), "Room" + juce::File::getSeparatorString() + "x.preset");

    click(browser.getUpButton()); // to Room: no preset current any more
    EXPECT_FALSE(rig->getCurrentPreset().has_value());
    EXPECT_EQ(selectedName(left), "Room");
    EXPECT_EQ(selectedName(right), "");
    click(browser.getUpButton()); // Kits
    // At the root, the left column shows the two roots again.
    click(browser.getUpButton()); // the user root: the roots come back, nothing highlighted
    EXPECT_EQ(rowNames(left), juce::StringArray("Factory Presets", "User Presets"));
    EXPECT_EQ(selectedName(left), "");
    EXPECT_EQ(rowNames(right), juce::StringArray("Kits"));
    EXPECT_EQ(selectedName(right), "");
    click(browser.getUpButton()); // at a root: nothing
    // The path stays at the user root, so up went no further.
    EXPECT_EQ(browser.getPathLine().getPath(), user);
}

// The current preset's folder is deleted after the browser has listed it.
TEST_F(PresetBrowserTest, FoldersThatVanishOrCannotBeListedShowNoFiles)
{
    const auto doomed = makePreset(user.getChildFile("Doomed").getChildFile("d.preset"));
    rig->selectPreset(doomed);
    auto& browser = open();
    ASSERT_TRUE(user.getChildFile("Doomed").deleteRecursively());

    // Clicking the stale row loads nothing, clears the current preset and empties the column.
    clickRow(browser.getColumn(1), "d.preset"); // a file that no longer exists
    EXPECT_FALSE(rig->getCurrentPreset().has_value());
    EXPECT_TRUE(browser.getColumn(1).getItems().empty());

    const auto image = renderComponent(browser.getColumn(1));
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    // The empty column still draws something, which the streamed text calls "no files to show".
    EXPECT_GT(inked, 0) << "\"no files to show\"";
    // Both a missing folder and a path that is a file in a deleted folder list nothing.
    EXPECT_TRUE(PresetFileViewer::listFolder(user.getChildFile("missing"), ".preset").isEmpty());
    EXPECT_TRUE(PresetFileViewer::listFolder(doomed, ".preset").isEmpty());
}

// 20 rows of 32 px make 640 px in a 336 px view, so the lowest container position is 336 - 640 =
// -304.
TEST_F(PresetBrowserTest, WheelAndScrollBarMoveALongColumnAndStopAtItsEnds)
{
    for (int i = 0; i < 20; ++i)
        makePreset(factory.getChildFile("p" + juce::String(i).paddedLeft('0', 2) + ".preset"));
    auto& column = open().getColumn(1);
    auto& container = column.getContainer();
    ASSERT_EQ(container.getHeight(), 640);
    const int bottom = 336 - 640;

    struct Step {
        float delta;
        int y;
    };
    // Any nonzero delta moves exactly one 32 px row in the direction of its sign, and a zero delta
    // moves nothing. From the top, +1 stays at 0, -1 goes to -32, -0.1 still goes to -64, 0 stays,
    // and +0.5 goes back to -32.
    const Step steps[] = {{1.0f, 0}, {-1.0f, -32}, {-0.1f, -64}, {0.0f, -64}, {0.5f, -32}};
    for (const auto& s : steps) {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = s.delta;
        column.mouseWheelMove(mouseEventOn(column, {10.0f, 10.0f}), wheel);
        EXPECT_EQ(container.getY(), s.y) << s.delta;
    }
    // A wheel event on a row reaches the column.
    juce::MouseWheelDetails down{};
    down.deltaY = -1.0f;
    // Twenty steps down from -32 are more than enough to reach the end, which proves the scrolling
    // stops at -304.
    for (int i = 0; i < 20; ++i)
        column.getItems().front()->mouseWheelMove(mouseEventOn(*column.getItems().front(), {4.0f, 4.0f}), down);
    EXPECT_EQ(container.getY(), bottom);

    auto& bar = column.getScroller();
    // The 10 px bar sits on the column's right edge, from x 134 to 144.
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(134, 0, 10, 336));
    // The thumb is 336 / 640 * 336 = 176.4 px high, truncated to 176. At the bottom its position
    // is 336 - 176 = 160.
    EXPECT_EQ(bar.getThumbHeight(), static_cast<int>(336.0f / 640.0f * 336.0f));
    EXPECT_FLOAT_EQ(bar.getThumbPosition(), static_cast<float>(336 - bar.getThumbHeight()));

    // Pressing above the thumb puts it there and drags from it: to the top.
    const auto press = mouseEventOn(bar, {5.0f, 0.0f});
    bar.mouseDown(press);
    bar.mouseUp(press);
    EXPECT_EQ(container.getY(), 0);
    EXPECT_FLOAT_EQ(bar.getThumbPosition(), 0.0f);
}

// A single row fits, so there is no scroller, the rows get the full 144 px, and the wheel leaves
// the container at 0.
TEST_F(PresetBrowserTest, AShortListHasNoScrollBarAndIgnoresTheWheel)
{
    makePreset(factory.getChildFile("only.preset"));
    auto& column = open().getColumn(1);
    EXPECT_FALSE(column.getScroller().isVisible());
    EXPECT_EQ(column.getContainer().getWidth(), 144);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -1.0f;
    column.mouseWheelMove(mouseEventOn(column, {10.0f, 10.0f}), wheel);
    EXPECT_EQ(column.getContainer().getY(), 0);
}

// lastTwoComponents joins the final two path parts with the platform separator. The test expects
// sameFile to ignore letter case on every platform.
TEST(PresetPathsText, LastTwoComponentsAndCaseBlindSameness)
{
    const auto s = juce::File::getSeparatorString();
    const auto base = juce::File::getSpecialLocation(juce::File::tempDirectory);
    EXPECT_EQ(PresetPaths::lastTwoComponents(base.getChildFile("Tromvelix").getChildFile("User Presets")),
              "Tromvelix" + s + "User Presets");
    EXPECT_EQ(PresetPaths::lastTwoComponents(base.getChildFile("a").getChildFile("b.preset")), "a" + s + "b.preset");
    EXPECT_TRUE(PresetPaths::sameFile(base.getChildFile("ABC"), base.getChildFile("abc")));
    EXPECT_FALSE(PresetPaths::sameFile(base.getChildFile("abc"), base.getChildFile("abd")));
}

// The processor time the calling thread has used, in milliseconds: the work it did, however long
// a busy machine kept it waiting for a core.
double threadProcessorMs()
{
    // Uses POSIX clock_gettime with the calling thread's CPU clock. For example, 2 s and 500000 ns
    // gives 2000 + 0.5 = 2000.5 ms.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// Thousands of presets in one folder: opening it lists and lays out every row well inside what a
// user would notice as a pause on a machine that has a core for it. The budget is of the work done
// (the thread's processor time), which other programs on the machine do not stretch.
TEST_F(PresetBrowserTest, FiveThousandPresetsOpenQuickly)
{
    // The 250 ms budget is scaled by slowBuildTimeScale from the sanitizer-build support header.
    constexpr double budgetMs = 250.0 * tromvelix::test::slowBuildTimeScale;
    const auto big = factory.getChildFile("Big");
    ASSERT_TRUE(big.createDirectory());
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(big.getChildFile("preset " + juce::String(i).paddedLeft('0', 4) + ".preset").create().wasOk());
    auto& browser = open();
    const auto start = threadProcessorMs();
    browser.showPath(big, false);
    const auto used = threadProcessorMs() - start;
    EXPECT_EQ(browser.getColumn(1).getItems().size(), 5000u);
    // The printed line copies the layout of the test framework's own output, so it lines up with
    // the surrounding report.
    std::cout << "[          ] listing 5000 presets took " << used << " ms of processor time" << std::endl;
    EXPECT_LT(used, budgetMs);

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -1.0f;
    // The wheel step and repaint are only measured and printed. No limit is checked on them.
    const auto paintStart = threadProcessorMs();
    browser.getColumn(1).mouseWheelMove(mouseEventOn(browser.getColumn(1), {10.0f, 10.0f}), wheel);
    renderComponent(browser);
    std::cout << "[          ] a wheel step and a paint took " << threadProcessorMs() - paintStart
              << " ms of processor time" << std::endl;
}

} // namespace
} // namespace tromvelix::test
