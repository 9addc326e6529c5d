#include "editor/popups/frame/window_font.h"

#include "editor/resources/editor_resources.h"

juce::Font windowFont(float height, float kerning)
{
    const auto typeface = EditorResources::typeface();
    juce::Font font = typeface != nullptr ? juce::Font(typeface) : juce::Font();
    return font.withHeight(height).withExtraKerningFactor(kerning);
}
