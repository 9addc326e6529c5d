/*
 * Hands a slider the parameter's range, text conversions and double-click default, then keeps the
 * two in step through LockFreeParameterAttachment. A parameter change moves the slider with
 * ignoreCallbacks set; a slider change goes to the parameter as part of the gesture that a drag
 * opens and closes.
 */
#include "editor/controls/lock_free_slider_attachment.h"

namespace {
// The parameter's range over the slider's current ends, as the slider asks for it.
juce::NormalisableRange<double> sliderRange(const juce::NormalisableRange<float>& parameterRange)
{
    // Copies the float range with whatever ends the slider passes in, so the parameter's own
    // conversion functions and skew are reused at those ends.
    const auto withEnds = [parameterRange](double start, double end) {
        auto range = parameterRange;
        range.start = static_cast<float>(start);
        range.end = static_cast<float>(end);
        return range;
    };
    // Every conversion of the double range runs through the float range, so the slider maps values
    // exactly as the parameter does, rounding through float on the way.
    juce::NormalisableRange<double> range{
        static_cast<double>(parameterRange.start), static_cast<double>(parameterRange.end),
        [withEnds](double start, double end, double normalised) {
            return static_cast<double>(withEnds(start, end).convertFrom0to1(static_cast<float>(normalised)));
        },
        [withEnds](double start, double end, double value) {
            return static_cast<double>(withEnds(start, end).convertTo0to1(static_cast<float>(value)));
        },
        [withEnds](double start, double end, double value) {
            return static_cast<double>(withEnds(start, end).snapToLegalValue(static_cast<float>(value)));
        }};
    // Set after construction, since the constructor that takes functions takes only the ends and
    // the three functions.
    range.interval = parameterRange.interval;
    range.skew = parameterRange.skew;
    range.symmetricSkew = parameterRange.symmetricSkew;
    return range;
}
} // namespace

LockFreeSliderAttachment::LockFreeSliderAttachment(juce::RangedAudioParameter& parameter, juce::Slider& attached,
                                                   juce::UndoManager* undoManager)
    : slider(attached),
      attachment(
          parameter, [this](float value) { setValue(value); }, undoManager)
{
    slider.valueFromTextFunction = [&parameter](const juce::String& text) {
        return static_cast<double>(parameter.convertFrom0to1(parameter.getValueForText(text)));
    };
    slider.textFromValueFunction = [&parameter](double value) {
        return parameter.getText(parameter.convertTo0to1(static_cast<float>(value)), 0);
    };
    // A double-click returns to the parameter's default, converted from normalised into the
    // slider's units.
    slider.setDoubleClickReturnValue(true, parameter.convertFrom0to1(parameter.getDefaultValue()));
    slider.setNormalisableRange(sliderRange(parameter.getNormalisableRange()));

    attachment.sendInitialUpdate();
    // Calls the slider's own change hook even when the initial value equalled the slider's current
    // one, in which case setValue changed nothing and so triggered nothing.
    slider.valueChanged();
    slider.addListener(this);
}

LockFreeSliderAttachment::~LockFreeSliderAttachment()
{
    slider.removeListener(this);
}

void LockFreeSliderAttachment::setValue(float valueInUnits)
{
    const juce::ScopedValueSetter<bool> moving(ignoreCallbacks, true);
    slider.setValue(valueInUnits, juce::sendNotificationSync);
}

void LockFreeSliderAttachment::sliderValueChanged(juce::Slider*)
{
    if (!ignoreCallbacks)
        attachment.setValueAsPartOfGesture(static_cast<float>(slider.getValue()));
}
