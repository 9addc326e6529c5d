/*
 * Checks that a ModifiedLabel paints its text through its own look, which holds the font, colour
 * and justification, and that the text stays transparent until a colour is set. It also checks
 * that the look hides the label's own text while the inline editor is open and shows it again once
 * editing ends, whether the edit is kept or discarded. Each test gets a fixture label of 120 x 24
 * reading "Group 1". A derived fixture puts that label inside a host component. The helper
 * measures only what drawLabel paints, so the child text editor never counts.
 */
#include <gtest/gtest.h>

#include "editor/controls/modified_label.h"
#include "tests/editor/support/message_pump.h"
#include "tests/editor/support/mouse_driver.h"
#include "tests/editor/support/snapshot.h"

namespace {

// The most opaque pixel drawn by the label itself (its text editor, a child, is left out).
int largestAlphaOfOwnPaint(ModifiedLabel& label)
{
    // The image starts cleared to transparent, so any non-zero alpha can only come from drawLabel.
    juce::Image image(juce::Image::ARGB, label.getWidth(), label.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        // Calling drawLabel directly, instead of rendering the component, leaves out children such
        // as an open text editor; the inner scope ends the Graphics before the pixels are read.
        label.getLookAndFeel().drawLabel(g, label);
    }
    // Starting at 0 means a paint that draws nothing returns 0.
    int largest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            largest = std::max(largest, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
    return largest;
}

class ModifiedLabelTest : public testing::Test {
protected:
    void SetUp() override
    {
        label.setBounds(0, 0, 120, 24);
        label.setText("Group 1", juce::dontSendNotification);
    }

    ModifiedLabel label;
};

TEST_F(ModifiedLabelTest, DrawsThroughItsOwnLook)
{
    // The label's own look is installed as its LookAndFeel, so both getters must return the same
    // object.
    EXPECT_EQ(&label.getLookAndFeel(), &label.getLook());
    EXPECT_EQ(label.getLook().getTextJustification(), juce::Justification::centred);
    EXPECT_EQ(label.getLook().getFont().getHeight(), 14.0f);
}

TEST_F(ModifiedLabelTest, TextIsTransparentUntilAColourIsSet)
{
    EXPECT_EQ(largestAlphaOfOwnPaint(label), 0);
    label.setColour(0xFFFFFFFFu);
    // Above 200 rather than 255 because antialiased glyph edges never reach full alpha everywhere.
    EXPECT_GT(largestAlphaOfOwnPaint(label), 200);
}

TEST_F(ModifiedLabelTest, SetTextWithFontStylesAndMakesAPlainDisplay)
{
    // Editing is switched on for both click kinds first, so the checks below show that
    // setTextWithFont turns it off again.
    label.setEditable(true, true, true);
    label.setTextWithFont(juce::Font(13.0f), 0xFF102030u, juce::Justification::centredLeft, "Kick");
    EXPECT_EQ(label.getText(), "Kick");
    EXPECT_EQ(label.getLook().getTextColour(), 0xFF102030u);
    EXPECT_EQ(label.getLook().getTextJustification(), juce::Justification::centredLeft);
    EXPECT_EQ(label.getLook().getFont().getHeight(), 13.0f);
    EXPECT_FALSE(label.isEditableOnSingleClick());
    EXPECT_FALSE(label.isEditableOnDoubleClick());
    // Both flags start true so the test also fails if getInterceptsMouseClicks leaves them
    // untouched.
    bool clicks = true;
    bool childClicks = true;
    label.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(childClicks);
}

TEST_F(ModifiedLabelTest, SetTextWithFontWithAnEmptyTextKeepsTheText)
{
    // An empty text argument leaves "Group 1" in place, but the colour is still applied, so the
    // paint becomes visible.
    label.setTextWithFont(juce::Font(13.0f), 0xFFFFFFFFu, juce::Justification::centred, {});
    EXPECT_EQ(label.getText(), "Group 1");
    EXPECT_GT(largestAlphaOfOwnPaint(label), 200);
}

TEST_F(ModifiedLabelTest, ADiscardedEditKeepsTheOldText)
{
    label.setColour(0xFFFFFFFFu);
    label.showEditor();
    ASSERT_NE(label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText("Thrown away", true);
    // Passing true discards the editor's text, so the label keeps "Group 1" and the look shows its
    // text again.
    label.hideEditor(true);
    EXPECT_FALSE(label.getLook().isHidden());
    EXPECT_EQ(label.getText(), "Group 1");
}

TEST(ModifiedLabelLifetime, LeavesNoLookBehindOnItsParentsChildren)
{
    // Destroyed while its editor is open: the look must come off before it dies.
    juce::Component parent;
    {
        ModifiedLabel label;
        parent.addAndMakeVisible(label);
        label.setBounds(0, 0, 50, 20);
        label.showEditor();
    }
    // Zero children proves that nothing the open editor added to the parent outlives the label.
    EXPECT_EQ(parent.getNumChildComponents(), 0);
}

// Editing needs keyboard focus, which only a shown window has: without it the label closes its
// editor at the first change.
class WindowModifiedLabel : public ModifiedLabelTest {
protected:
    void SetUp() override
    {
        ModifiedLabelTest::SetUp();
        host.setBounds(100, 100, 200, 60);
        // The label is re-parented into the host and moved to 10, 10 inside it.
        host.addAndMakeVisible(label);
        label.setBounds(10, 10, 120, 24);
    }

    juce::Component host;
};

TEST_F(WindowModifiedLabel, OwnTextIsHiddenWhileEditingAndShownAgainAfter)
{
    tromvelix::test::MouseDriver window(host);
    // The empty text keeps "Group 1"; the editor checks below expect this font, colour and
    // justification to be carried into the editor.
    label.setTextWithFont(juce::Font(15.0f), 0xFFFF8000u, juce::Justification::centredRight, {});
    std::vector<juce::String> edits;
    label.textEdited = [&edits](const juce::String& text) { edits.push_back(text); };

    label.showEditor();
    // Messages queued by showEditor must run before the editor and the look are inspected.
    tromvelix::test::pumpPendingMessages();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(label.getLook().isHidden());
    EXPECT_EQ(largestAlphaOfOwnPaint(label), 0);
    EXPECT_EQ(editor->getText(), "Group 1");
    EXPECT_EQ(editor->getFont().getHeight(), 15.0f);
    EXPECT_EQ(editor->getJustificationType(), juce::Justification(juce::Justification::centredRight));
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightedTextColourId), juce::Colour(0xFFFF8000u));
    // The highlight is the text colour at half alpha: 0xFFFF8000 becomes 0x80FF8000.
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightColourId), juce::Colour(0x80FF8000u));
    EXPECT_EQ(editor->findColour(juce::TextEditor::focusedOutlineColourId).getAlpha(), 0);
    EXPECT_EQ(editor->findColour(juce::TextEditor::shadowColourId).getAlpha(), 0);

    editor->setText("Snares", true);
    // The editor announces the change through its message queue.
    tromvelix::test::pumpPendingMessages();
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.back(), "Snares");

    // Passing false keeps the typed text, which is the opposite of the discard case above.
    label.hideEditor(false);
    EXPECT_FALSE(label.getLook().isHidden());
    EXPECT_EQ(label.getText(), "Snares");
    EXPECT_GT(largestAlphaOfOwnPaint(label), 200);
}

} // namespace
