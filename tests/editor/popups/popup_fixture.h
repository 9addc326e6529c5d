#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/popups/window_manager.h"
#include "platform/shell_folders.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/mouse_driver.h"
#include "tests/plugin/presets/preset_rig.h"

namespace tromvelix::test {

// What the pop-up tests share: user and factory preset folders in a fresh temporary folder (the
// shell folders point there too, so the settings file is a test's own), a preset controller over a
// small parameter tree, a 416 x 576 pop-up layer and the manager that shows windows on it. No web
// page is ever opened: the opener only records the address.
class PopupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = juce::File::createTempFile("popups");
        ASSERT_TRUE(root.createDirectory());
        factory = root.getChildFile("machine").getChildFile("Tromvelix").getChildFile("Factory Presets");
        user = root.getChildFile("user").getChildFile("Tromvelix").getChildFile("User Presets");
        ASSERT_TRUE(factory.createDirectory());
        ASSERT_TRUE(user.createDirectory());
        overrideShellFoldersForTests(root.getChildFile("user"), root.getChildFile("machine"));
        rig = std::make_unique<PresetRig>(user, factory);
        layer.setBounds(0, 0, 416, 576);
        manager = std::make_unique<WindowManager>(*rig, layer);
        manager->setWebPageOpener([this](const juce::URL& url) { openedPages.add(url.toString(false)); });
    }

    void TearDown() override
    {
        manager.reset();
        pumpPendingMessages();
        rig.reset();
        clearShellFolderOverridesForTests();
        root.deleteRecursively();
    }

    // Writes a preset file with the rig's current state (its "Gain" set first when given).
    juce::File makePreset(const juce::File& file, float gain = 0.0f)
    {
        setGain(gain);
        EXPECT_TRUE(file.getParentDirectory().createDirectory());
        EXPECT_TRUE(rig->savePreset(file));
        return file;
    }

    void setGain(float decibels)
    {
        auto* gain = rig->processor.parameters.getParameter("Gain");
        gain->setValueNotifyingHost(gain->convertTo0to1(decibels));
    }

    float gain() const { return *rig->processor.parameters.getRawParameterValue("Gain"); }

    template <typename WindowType>
    WindowType* current() const
    {
        return dynamic_cast<WindowType*>(manager->getCurrentWindow());
    }

    // A click (press and release) delivered straight to a component's handlers.
    static void click(juce::Component& component)
    {
        const auto event = mouseEventOn(component, component.getLocalBounds().getCentre().toFloat());
        component.mouseDown(event);
        component.mouseUp(event);
    }

    juce::File root, factory, user;
    std::unique_ptr<PresetRig> rig;
    juce::Component layer;
    std::unique_ptr<WindowManager> manager;
    juce::StringArray openedPages;
};

} // namespace tromvelix::test
