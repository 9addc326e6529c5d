/*
 * Tests the settings window and the credits window reached from it. The fixture listens to the
 * shared settings tree and counts changes of the theme property, which shows whether a click
 * actually wrote a new value. The theme buttons take their selected state from the tree when a
 * window is built and write the choice back on a click. The stored choice reaches the settings
 * file once the last shared holder of the settings is gone.
 */
#include "tests/editor/popups/popup_fixture.h"

#include "processor/constants/credits_text.h"
#include "editor/popups/settings/window_credits.h"
#include "editor/popups/settings/window_settings.h"
#include "processor/constants/ids.h"

namespace tromvelix::test {
namespace {

class PopupSettingsTest : public PopupFixture, protected juce::ValueTree::Listener {
protected:
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property) override
    {
        // Only theme changes are counted; changes to other properties are ignored.
        if (property == Ids::theme)
            ++themeChanges;
    }

    WindowSettings& open()
    {
        manager->show(WindowManager::settings);
        return *current<WindowSettings>();
    }

    int themeChanges = 0;
};

TEST_F(PopupSettingsTest, ThemeButtonsFollowAndSetTheSettingsTree)
{
    // SharedResourcePointer gives the one instance shared with every other holder while any of
    // them exists.
    juce::SharedResourcePointer<PluginSettings> settings;
    auto tree = settings->getTree();
    // The theme starts unset, and the window then shows dark as the selected button.
    ASSERT_FALSE(tree.hasProperty(Ids::theme));
    tree.addListener(this);

    auto& window = open();
    EXPECT_FALSE(window.getBrightButton().selected);
    EXPECT_TRUE(window.getDarkButton().selected);

    click(window.getBrightButton());
    EXPECT_TRUE(window.getBrightButton().selected);
    EXPECT_FALSE(window.getDarkButton().selected);
    // The bright choice is stored as true.
    EXPECT_EQ(tree.getProperty(Ids::theme), juce::var(true));
    click(window.getBrightButton());
    // A second click on the same button leaves the count at 1.
    EXPECT_EQ(themeChanges, 1) << "the same choice again changes nothing";

    // A new window starts from the stored choice.
    auto& again = open();
    // The new window replaces the old one and reads the stored true.
    EXPECT_TRUE(again.getBrightButton().selected);
    click(again.getDarkButton());
    EXPECT_EQ(tree.getProperty(Ids::theme), juce::var(false));
    EXPECT_EQ(themeChanges, 2);
    tree.removeListener(this);
}

TEST_F(PopupSettingsTest, TheChoiceIsInTheSettingsFileAfterTheLastShareGoes)
{
    click(open().getBrightButton());
    // Showing no window deletes the settings window and, with it, the test's last share of the
    // settings.
    manager->show(WindowManager::none); // the window held the only share
    const auto file = PluginSettings::getSettingsFile();
    ASSERT_TRUE(file.existsAsFile());
    // The stored true appears in the file as theme="1".
    EXPECT_TRUE(file.loadFileAsString().contains("theme=\"1\"")) << file.loadFileAsString();
}

TEST_F(PopupSettingsTest, ButtonsLeadToTheWebPageCreditsAndClose)
{
    click(open().getWebPageButton());
    // The web-page button hands exactly one address to the fixture's record of opened pages and
    // leaves the window open.
    EXPECT_EQ(openedPages, juce::StringArray("https://www.glorvantide.com"));
    ASSERT_NE(current<WindowSettings>(), nullptr);

    click(current<WindowSettings>()->getCreditsButton());
    auto* credits = current<WindowCredits>();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->getList().getText(), creditsThankYouText);

    // Back returns to a settings window, whose close button leaves no window shown.
    click(credits->getBackButton());
    ASSERT_NE(current<WindowSettings>(), nullptr);
    click(current<WindowSettings>()->getCloseButton());
    EXPECT_EQ(manager->getCurrentWindow(), nullptr);
}

} // namespace
} // namespace tromvelix::test
