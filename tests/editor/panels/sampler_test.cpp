#include <gtest/gtest.h>

#include <thread>

#include "editor/panels/sampler.h"
#include "tests/editor/support/editor_rig.h"
#include "tests/editor/support/message_pump.h"

namespace {

using tromvelix::test::EditorRig;
using tromvelix::test::pumpPendingMessages;

juce::StringArray labelTexts(const Sampler& panel)
{
    juce::StringArray texts;
    for (int i = 0; i < Sampler::numGroups; ++i)
        texts.add(panel.getLabel(i)->getText());
    return texts;
}

// A kit library with two kits; the processor scans it when built.
struct KitRig {
    EditorRig rig;
    KitRecord first;
    KitRecord second;

    KitRig()
    {
        rig.writeKit("Kit01", "Morrowcast", {"Kick", "Snare"});
        rig.writeKit("Kit02", "Morrowcast", {"Hats", "Toms", "Perc", "Shaker", "Clap", "Rim", "Ride", "Crash"});
        rig.rebuildProcessor();
        auto& kits = rig.processor->getKitManager();
        first = *kits.findKit("Morrowcast", "Kit01");
        second = *kits.findKit("Morrowcast", "Kit02");
    }
};

TEST(Sampler, LabelsShowTheKitsGroupNames)
{
    KitRig kits;
    juce::Component parent;
    Sampler panel(*kits.rig.processor, parent);
    panel.buildGroupControls(kits.first);
    EXPECT_EQ(labelTexts(panel), juce::StringArray({"KICK", "SNARE", "", "", "", "", "", ""}));
    // Upright (in the unplaced 500-pixel panel): the text runs from the bottom up.
    EXPECT_EQ(panel.getLabel(0)->getTransform(), juce::AffineTransform::rotation(-1.5707964f, 12.0f, 500.0f));

    // An unreadable kit file: eight empty labels.
    panel.buildGroupControls({"Nobody", "Nothing", "/no/such/kit.xml"});
    EXPECT_EQ(labelTexts(panel), juce::StringArray({"", "", "", "", "", "", "", ""}));
}

TEST(Sampler, ColumnsStartAtTheOriginUntilThePanelIsPlaced)
{
    EditorRig rig;
    juce::Component parent;
    Sampler panel(*rig.processor, parent);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(panel.getFilter(k)->getBounds(), juce::Rectangle<int>(40 * k, 0, 24, 24)) << k;
    panel.setBounds(32, 72, 312, 192);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(panel.getFilter(k)->getBounds(), juce::Rectangle<int>(32 + 40 * k, 72, 24, 24)) << k;
    // Labels, knobs and gains with their thumbs: 8 x (1 + 2 + 2 + 2) children.
    EXPECT_EQ(parent.getNumChildComponents(), 56);
}

TEST(Sampler, AKitRequestRebuildsThePanelWithTheNewNames)
{
    KitRig kits;
    auto& editor = kits.rig.openEditor();
    auto& panel = editor.getKitPanel();
    const int children = editor.getContentLayer().getNumChildComponents();
    auto* oldGain = panel.getGain(0);
    kits.rig.settingsTree().setProperty("theme", true, nullptr);

    kits.rig.processor->getKitManager().loadKit(kits.second);
    // Only queued on the requesting thread.
    EXPECT_EQ(panel.getGain(0), oldGain);
    pumpPendingMessages();
    EXPECT_EQ(labelTexts(panel), juce::StringArray({"HATS", "TOMS", "PERC", "SHAKER", "CLAP", "RIM", "RIDE", "CRASH"}));
    EXPECT_NE(panel.getGain(0), oldGain);
    // The old widgets left; the new ones are laid out and carry the theme's ink.
    EXPECT_EQ(editor.getContentLayer().getNumChildComponents(), children);
    EXPECT_EQ(panel.getGain(7)->getBounds(), juce::Rectangle<int>(312, 160, 24, 112));
    EXPECT_EQ(panel.getLabel(3)->getLook().getTextColour(), 0x80000000u);

    // From the kit worker's side of things: another thread requests, the message thread rebuilds.
    std::thread requester([&] { kits.rig.processor->getKitManager().loadKit(kits.first); });
    requester.join();
    pumpPendingMessages();
    EXPECT_EQ(labelTexts(panel)[0], "KICK");
}

TEST(Sampler, ARebuildQueuedJustBeforeClosingFindsThePanelGone)
{
    KitRig kits;
    juce::Component parent;
    {
        Sampler panel(*kits.rig.processor, parent);
        parent.removeAllChildren();
        kits.rig.processor->getKitManager().loadKit(kits.second);
    }
    pumpPendingMessages();
    // The queued rebuild ran after the panel was destroyed and added nothing.
    EXPECT_EQ(parent.getNumChildComponents(), 0);

    // The same through a whole editor.
    kits.rig.openEditor();
    kits.rig.processor->getKitManager().loadKit(kits.first);
    kits.rig.closeEditor();
    pumpPendingMessages();
}

} // namespace
