/*
 * Builds the invisible toggle: a click flips the button's own state, and an attachment ties that
 * state to the named parameter only when the processor has it.
 */
#include "editor/controls/parameter_toggle_button.h"

#include "processor/plugin/custom_audio_processor.h"

ParameterToggleButton::ParameterToggleButton(CustomAudioProcessor& processor, const juce::String& parameterId)
    : juce::Button(parameterId)
{
    setClickingTogglesState(true);
    auto& state = processor.getValueTreeState();
    if (auto* parameter = state.getParameter(parameterId))
        attachment = std::make_unique<LockFreeButtonAttachment>(*parameter, *this, state.undoManager);
}

ParameterToggleButton::~ParameterToggleButton()
{
    attachment.reset();
}
