/*
 * Builds the credits window: a header, the thank-you text from the processor's constants and a
 * Back button that reopens the settings window, which destroys this one. The picture is fetched
 * once in the constructor and drawn faded under everything in paintBackground.
 */
#include "editor/popups/settings/window_credits.h"

#include "processor/constants/credits_text.h"

#include "editor/popups/window_manager.h"
#include "editor/resources/editor_resources.h"

WindowCredits::WindowCredits(WindowManager& owner)
    : Window(owner, "Credits"),
      picture(EditorResources::creditsPicture())
{
    list.setText(creditsThankYouText);
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        // Two lines high: the sentence is too long for one line of the window's width.
        {&header, {48, 176, 320, 48}},
        {&list, {48, 240, 320, 176}},
        {&back, {240, 496, 128, 32}},
    };
    for (const auto& [component, bounds] : layout) {
        addAndMakeVisible(*component);
        component->setBounds(bounds);
    }
    back.onClick = [&owner] { owner.show(WindowManager::settings); };
}

void WindowCredits::paintBackground(juce::Graphics& g)
{
    // An image that failed to decode is invalid, and nothing is drawn for it.
    if (!picture.isValid())
        return;
    // A quarter opacity keeps the text readable over the picture; the opacity is set back to full
    // afterwards so that anything drawn later with g is not faded.
    g.setOpacity(0.25f);
    // stretchToFit fills the whole window and ignores the picture's aspect ratio.
    g.drawImage(picture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    g.setOpacity(1.0f);
}
