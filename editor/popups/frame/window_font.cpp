/*
 * Builds the pop-up font from the embedded typeface and computes the downward shift that centres
 * capitals.
 */
#include "editor/popups/frame/window_font.h"

#include "editor/resources/editor_resources.h"

juce::Font windowFont(float height, float kerning)
{
    const auto typeface = EditorResources::typeface();
    juce::Font font = typeface != nullptr ? juce::Font(typeface) : juce::Font();
    return font.withHeight(height).withExtraKerningFactor(kerning);
}

int textDrop(const juce::Font& font, int boxHeight)
{
    // Half the spare height, truncated and clamped to 0 to 4. A 20 px font in a 32 px box gives 6,
    // clamped to 4; in a 24 px box it gives 2.
    const int room = static_cast<int>((static_cast<float>(boxHeight) - font.getHeight()) * 0.5f);
    return juce::jlimit(0, 4, room);
}
