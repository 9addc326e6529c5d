/*
 * Builds the plug-in window. Controls sit on a fixed-size content layer with a pop-up layer above
 * it, and both share one scale transform that resized() derives from the window size. The
 * constructor binds toggles, LEDs and knobs to processor parameters by id, restores the stored
 * size, lays out the canvas, starts the hint timer and starts listening for patch messages and
 * settings changes. Patch messages flash trigger and shaker LEDs and set level LEDs through two
 * index tables filled in the constructor. A theme change swaps the background art and recolours
 * the LEDs and printed scales in one pass.
 */
#include "editor/custom_audio_editor.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/patch_message_tags.h"
#include "editor/popups/frame/window_font.h"
#include "editor/resources/editor_resources.h"
#include "processor/constants/ids.h"

namespace {
// laneId indexes this string with the lane number, so a lane must be 0 to 7.
constexpr const char* lanes = "ABCDEFGH";
constexpr int lanesPerRow = 8;
constexpr int numTriggerLeds = 16;
// One level LED per lane plus a ninth, which initialiseLayout puts at the gain column.
constexpr int numLevels = 9;
// Trigger slots 16 to 19 belong to the shaker; handlePatchMessage sends even slots to the left
// shaker LED and odd slots to the right.
constexpr int firstShakerSlot = 16;
constexpr int endOfShakerSlots = 20;
// The canvas's aspect as the constrainer holds it, in single precision.
constexpr double aspectRatio = static_cast<double>(416.0f / 576.0f);
constexpr float overlayOpacity = 0.5f;
constexpr juce::uint32 hintBackground = 0xff009b6au;
const char* const hintText = "Press PLAY in your DAW to enable quantization";

// Example: laneId(2, true) gives "Trig C Left"; the letter from lanes is appended as a single
// character.
juce::String laneId(int lane, bool left)
{
    return juce::String("Trig ") + lanes[lane] + (left ? " Left" : " Right");
}

// The 16 lane parameters: left row A...H, then right row A...H.
juce::StringArray laneIds()
{
    juce::StringArray ids;
    // The outer loop over sides fixes the order the toggle and LED vectors rely on: index k is
    // lane k left, and 8 + k is lane k right.
    for (const bool left : {true, false})
        for (int lane = 0; lane < lanesPerRow; ++lane)
            ids.add(laneId(lane, left));
    return ids;
}

// Used for every LED bound to a parameter, because those LEDs keep a reference rather than a
// pointer.
juce::RangedAudioParameter& requireParameter(CustomAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.getValueTreeState().getParameter(id);
    // Every id the editor shows an LED for is one of the processor's own parameters.
    jassert(parameter != nullptr);
    return *parameter;
}

// Made for the same ids as the lane LEDs; an id the processor lacks gives an unattached toggle,
// not an assertion.
std::vector<std::unique_ptr<ParameterToggleButton>> makeLaneToggles(CustomAudioProcessor& processor)
{
    std::vector<std::unique_ptr<ParameterToggleButton>> toggles;
    for (const auto& id : laneIds())
        toggles.push_back(std::make_unique<ParameterToggleButton>(processor, id));
    return toggles;
}

std::vector<std::unique_ptr<LedBigParameter>> makeLaneLeds(CustomAudioProcessor& processor)
{
    std::vector<std::unique_ptr<LedBigParameter>> leds;
    for (const auto& id : laneIds())
        leds.push_back(std::make_unique<LedBigParameter>(requireParameter(processor, id)));
    return leds;
}

// LEDs for the choices of a parameter, the highest index first (it sits on top).
std::vector<std::unique_ptr<LedSmallParameter>> makeChoiceLeds(CustomAudioProcessor& processor, const juce::String& id,
                                                               int count)
{
    std::vector<std::unique_ptr<LedSmallParameter>> leds;
    // Example with count 8: k = 0 gets choice index 7 and k = 7 gets index 0, which matches the
    // downward y offsets in initialiseLayout.
    for (int k = 0; k < count; ++k)
        leds.push_back(std::make_unique<LedSmallParameter>(requireParameter(processor, id), count - 1 - k));
    return leds;
}

// A stored size as a number, when it is one.
std::optional<double> storedNumber(const juce::var& value)
{
    double number = 0.0;
    // Numbers convert directly, and a bool reads as 0 or 1.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool()) {
        number = static_cast<double>(value);
    } else if (value.isString()) {
        // The settings file stores attributes as text; only plain decimal numbers count.
        const auto text = value.toString().trim();
        if (text.isEmpty() || !text.containsOnly("0123456789+-.eE"))
            return std::nullopt;
        number = text.getDoubleValue();
    } else {
        return std::nullopt;
    }
    // Rejects infinities and NaN, which text such as "1e999" can produce, so the scale arithmetic
    // in openingSize stays finite.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// Reads one item of a patch list; a missing item reads 0 (through the list's own rule when the
// list exists, so an out-of-range read is reported as everywhere else).
double listItem(const patchrt::MessageEvent& event, std::uint64_t index)
{
    const auto& list = event.getListValue();
    // With no list, every item reads 0, so a trig message without a list flashes trigger LED 0.
    return list != nullptr ? (*list)[index] : 0.0;
}
} // namespace

// Members are initialised in declaration order, not in this list's order; contentLayer is declared
// before kitPanel, so it already exists when kitPanel receives it here.
CustomAudioEditor::CustomAudioEditor(CustomAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner),
      processor(owner),
      fader(owner, "Fader", false),
      laneToggles(makeLaneToggles(owner)),
      laneLeds(makeLaneLeds(owner)),
      trigPoints(owner),
      shaker(owner, "Shaker"),
      shakeLeftToggle(owner, "Shake Left"),
      shakeRightToggle(owner, "Shake Right"),
      shakeLeftLed(requireParameter(owner, "Shake Left")),
      shakeRightLed(requireParameter(owner, "Shake Right")),
      spread(owner, "Spread", false),
      skew(owner, "Skew"),
      invertToggle(owner, "Invert Skew"),
      invertLed(requireParameter(owner, "Invert Skew")),
      kitPanel(owner, contentLayer),
      globalPitch(owner, "Global Pitch"),
      globalGain(owner, "Global Gain", true),
      quantize(owner, "Quantize"),
      quantizeLeds(makeChoiceLeds(owner, "Quantize", 8)),
      looperBars(owner, "Looper Bars"),
      looperToggle(owner, "Looper Enable"),
      looperLed(requireParameter(owner, "Looper Enable")),
      looperBarsLeds(makeChoiceLeds(owner, "Looper Bars", 5))
{
    // Kept as a pointer for the timer; it stays null when the processor has no such parameter, and
    // the timer then keeps the hint hidden.
    quantizeParameter = processor.getValueTreeState().getParameter(Ids::Quantize.toString());

    settingsButton.onClick = [this] { windowManager.show(WindowManager::settings); };

    setResizable(true, true);
    // The limits are 1x and 2x the canvas, and the fixed aspect keeps user resizing on the canvas
    // shape so the uniform scale fills the window.
    setResizeLimits(canvasWidth, canvasHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio(aspectRatio);

    const auto& tree = settings->getTree();
    // The stored size is read while sizeReady is still false, so this setSize and the resized() it
    // triggers do not write the opening size back; only later resizes are stored.
    const auto size = openingSize(tree.getProperty(Ids::windowWidth), tree.getProperty(Ids::windowHeight));
    setSize(size.getWidth(), size.getHeight());
    sizeReady = true;

    // triggerLeds maps a trig slot to a firing LED one to one: slot 3 is firingLeds[3], which sits
    // in the left row. levelLedTable likewise maps level i to levelLeds[i].
    for (int k = 0; k < lanesPerRow; ++k) {
        triggerLeds[k] = &firingLeds[static_cast<size_t>(k)];
        triggerLeds[lanesPerRow + k] = &firingLeds[static_cast<size_t>(lanesPerRow + k)];
    }
    for (int i = 0; i < numLevels; ++i)
        levelLedTable[i] = &levelLeds[static_cast<size_t>(i)];

    // Runs after setSize, so the layers take the scale already derived from the opening size.
    initialiseLayout();

    hintLabel.setText(hintText, juce::dontSendNotification);
    hintLabel.setFont(windowFont(11.0f));
    hintLabel.setColour(juce::Label::backgroundColourId, juce::Colour(hintBackground));
    hintLabel.setJustificationType(juce::Justification::centred);
    hintLabel.setComponentID("hint");
    contentLayer.addAndMakeVisible(hintLabel);

    // Polls every 300 ms; whether the hint shows depends only on host transport and the quantize
    // value, not on any message.
    startTimer(hintIntervalMs);

    // The editor registers as a listener before sending the refresh bang, so any reply reaches it.
    processor.addMessageListener(this);
    processor.sendBangMessage(PatchMessageTags::refreshTrigPoints);

    // The stored flag is inverted: true selects the bright art, while false or a missing property
    // selects the dark art.
    applyTheme(!static_cast<bool>(tree.getProperty(Ids::theme, false)));
    // Registered after the first applyTheme, so the initial theme is applied exactly once.
    settings->getTree().addListener(this);
}

CustomAudioEditor::~CustomAudioEditor()
{
    // Both listeners are removed before the members are destroyed, so no settings change or patch
    // message reaches an editor that is being torn down.
    settings->getTree().removeListener(this);
    processor.removeMessageListener(this);
    stopTimer();
}

juce::Rectangle<int> CustomAudioEditor::openingSize(const juce::var& storedWidth, const juce::var& storedHeight)
{
    const auto width = storedNumber(storedWidth);
    const auto height = storedNumber(storedHeight);
    // If either stored value is missing or not a number, the window opens at the canvas size
    // rather than from a half-stored size.
    if (!width || !height)
        return {canvasWidth, canvasHeight};
    // The largest window on the canvas's aspect that fits the stored size, within the limits.
    const double scale = std::clamp(std::min(*width / canvasWidth, *height / canvasHeight), 1.0, 2.0);
    // Example: a stored 600 x 900 gives min(1.442, 1.5625) = 1.442 and opens at 600 x 831; 300 x
    // 300 or a zero size clamps to 1.0 (416 x 576); 2000 x 2000 clamps to 2.0 (832 x 1152).
    return {juce::roundToInt(canvasWidth * scale), juce::roundToInt(canvasHeight * scale)};
}

juce::RangedAudioParameter& CustomAudioEditor::parameter(const juce::String& id)
{
    return requireParameter(processor, id);
}

void CustomAudioEditor::initialiseLayout()
{
    // Both layers span the canvas in unscaled units under the same transform, so children are
    // placed in canvas pixels and scaled together.
    for (auto* layer : {&contentLayer, &popupLayer}) {
        addAndMakeVisible(*layer);
        layer->setBounds(0, 0, canvasWidth, canvasHeight);
        layer->setTransform(scaleTransform);
    }
    // The pop-up layer stays on top, but its own empty area passes clicks through to the controls
    // beneath; its children still receive clicks.
    popupLayer.setAlwaysOnTop(true);
    popupLayer.setInterceptsMouseClicks(false, true);

    // Gives each control the component id that findControl searches for, adds it to the content
    // layer and sets its canvas bounds.
    const auto place = [this](juce::Component& component, const juce::String& id, juce::Rectangle<int> bounds) {
        component.setComponentID(id);
        contentLayer.addAndMakeVisible(component);
        component.setBounds(bounds);
    };

    // Lowest first: level LEDs and gain scales, the trigger-point display under the fader.
    for (int k = 0; k < numLevels; ++k) {
        // Level LEDs step 40 pixels per lane: k = 0 at x 33, k = 7 at 313, and the ninth at 361
        // under the gain fader.
        const int x = k < lanesPerRow ? 33 + 40 * k : 361;
        place(levelLeds[static_cast<size_t>(k)], "level " + juce::String(k), {x, 257, 10, 10});
    }
    // All nine printed scales take the gain parameter's range, so their marks follow the same
    // range as the gain control.
    const auto gainRange = parameter("Global Gain").getNormalisableRange();
    for (int k = 0; k < numLevels; ++k) {
        const int x = k < lanesPerRow ? 32 + 40 * k : 360;
        auto& scale = gainScales[static_cast<size_t>(k)];
        scale.setRange(gainRange);
        place(scale, "scale " + juce::String(k), {x, 168, 24, 96});
    }
    place(trigPoints, "trig points", {136, 456, 144, 64});

    // The knob images are loaded once and shared by every rotary placed below.
    const auto knobs = EditorResources::knobImages();
    const auto placeRotary = [&](CustomRotary& rotary, juce::Rectangle<int> bounds, float from, float to) {
        rotary.addToParent(contentLayer);
        rotary.setBounds(bounds);
        rotary.setThumbSize(32, 32);
        rotary.setAngles(from, to);
        rotary.setThumbImages(knobs);
    };
    const auto placeLinear = [&](CustomSlider& slider, juce::Rectangle<int> bounds, int thumbSize,
                                 const juce::Image& image) {
        slider.addToParent(contentLayer);
        slider.setInset(8);
        slider.setBounds(bounds);
        slider.setThumbSize(thumbSize, thumbSize);
        slider.setThumbImage(image);
    };

    // The fader covers the trigger-point display's area and is added after it, so it lies above
    // it; its thumb size is larger than its bounds.
    placeLinear(fader, {128, 456, 160, 64}, 176, EditorResources::faderThumb());

    // Right lanes (index 8 + k) take the upper row near y 420 and left lanes the lower row near y
    // 532, stepping 32 pixels per lane.
    for (int k = 0; k < lanesPerRow; ++k) {
        const auto left = static_cast<size_t>(k);
        const auto right = static_cast<size_t>(lanesPerRow + k);
        place(*laneToggles[left], "toggle " + laneId(k, true), {84 + 32 * k, 532, 24, 24});
        place(*laneToggles[right], "toggle " + laneId(k, false), {84 + 32 * k, 420, 24, 24});
        place(*laneLeds[right], "led " + laneId(k, false), {104 + 32 * k, 432, 10, 10});
        place(*laneLeds[left], "led " + laneId(k, true), {78 + 32 * k, 534, 10, 10});
        place(firingLeds[right], "firing " + juce::String(lanesPerRow + k), {91 + 32 * k, 441, 10, 10});
        place(firingLeds[left], "firing " + juce::String(k), {91 + 32 * k, 525, 10, 10});
    }

    placeRotary(shaker, {360, 476, 24, 24}, -135.0f, 135.0f);
    place(shakeLeftToggle, "toggle Shake Left", {300, 476, 24, 24});
    place(shakeRightToggle, "toggle Shake Right", {324, 476, 24, 24});
    place(shakeLeftLed, "led Shake Left", {302, 496, 10, 10});
    place(shakeRightLed, "led Shake Right", {326, 496, 10, 10});
    place(shakeLeftFiring, "shake firing left", {301, 473, 10, 10});
    place(shakeRightFiring, "shake firing right", {325, 473, 10, 10});

    placeLinear(spread, {128, 392, 160, 24}, 128, EditorResources::spreadThumb());
    placeRotary(skew, {32, 476, 24, 24}, -135.0f, 135.0f);
    place(invertToggle, "toggle Invert Skew", {68, 476, 24, 24});
    place(invertLed, "led Invert Skew", {70, 496, 10, 10});

    placeRotary(globalPitch, {360, 124, 24, 24}, -135.0f, 135.0f);
    placeLinear(globalGain, {360, 160, 24, 112}, 128, EditorResources::gainThumb());

    // Quantize sweeps from -180 to 0 and looper bars from 180 to 0, each half the span of the
    // other knobs' -135 to 135.
    placeRotary(quantize, {360, 316, 24, 24}, -180.0f, 0.0f);
    for (size_t k = 0; k < quantizeLeds.size(); ++k) {
        auto& led = *quantizeLeds[k];
        // The id uses the LED's choice index rather than its position, so "quantize led 7" is the
        // top LED at y 295.
        place(led, "quantize led " + juce::String(led.getIndex()), {337, 295 + 8 * static_cast<int>(k), 10, 10});
    }

    placeRotary(looperBars, {32, 328, 24, 24}, 180.0f, 0.0f);
    place(looperToggle, "toggle Looper Enable", {84, 292, 24, 24});
    place(looperLed, "led Looper Enable", {78, 304, 10, 10});
    for (size_t j = 0; j < looperBarsLeds.size(); ++j) {
        auto& led = *looperBarsLeds[j];
        place(led, "looper bars led " + juce::String(led.getIndex()), {69, 319 + 8 * static_cast<int>(j), 10, 10});
    }

    place(settingsButton, "settings", {28, 28, 24, 24});
    // The hint strip spans the full canvas width in the bottom 16 pixels.
    place(hintLabel, "hint", {0, 560, 416, 16});
    place(presetSelector, "preset bar", {288, 20, 96, 40});
    // kitPanel received the content layer at construction and is only sized here, without a
    // component id.
    kitPanel.setBounds(32, 72, 312, 192);
}

// Searches only the content layer's direct children by the ids that place() set, so pop-up windows
// are not found.
juce::Component* CustomAudioEditor::findControl(const juce::String& componentId)
{
    return contentLayer.findChildWithID(componentId);
}

void CustomAudioEditor::paint(juce::Graphics& g)
{
    // The bitmap stretches to the whole window, while the overlay is drawn through the scale
    // transform at half opacity so it lines up with the scaled controls.
    if (backgroundImage.isValid())
        g.drawImage(backgroundImage, getLocalBounds().toFloat(),
                    juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit));
    if (overlayDrawable != nullptr)
        overlayDrawable->draw(g, overlayOpacity, scaleTransform);
}

void CustomAudioEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The scale uses the smaller axis ratio; for example, 624 x 864 gives min(1.5, 1.5) = 1.5. A
    // zero-sized window keeps the identity transform instead of a zero scale.
    scaleTransform = w > 0 && h > 0 ? juce::AffineTransform::scale(std::min(static_cast<float>(w) / canvasWidth,
                                                                            static_cast<float>(h) / canvasHeight))
                                    : juce::AffineTransform();
    contentLayer.setTransform(scaleTransform);
    popupLayer.setTransform(scaleTransform);
    // Skipped during construction; after that, every resize is written to the settings tree, whose
    // listener callback here ignores these properties.
    if (sizeReady) {
        auto tree = settings->getTree();
        tree.setProperty(Ids::windowWidth, w, nullptr);
        tree.setProperty(Ids::windowHeight, h, nullptr);
    }
}

// Takes a generic callable because the LEDs are of several types; an LED member left out of this
// list keeps its old colour on a theme change.
template <typename Function>
void CustomAudioEditor::forEachLed(Function&& function)
{
    for (auto& led : firingLeds)
        function(led);
    for (auto& led : levelLeds)
        function(led);
    function(shakeLeftFiring);
    function(shakeRightFiring);
    for (auto& led : laneLeds)
        function(*led);
    for (auto* led : {&shakeLeftLed, &shakeRightLed, &invertLed, &looperLed})
        function(*led);
    for (auto& led : quantizeLeds)
        function(*led);
    for (auto& led : looperBarsLeds)
        function(*led);
}

// Chooses the art for the theme and hands the work to the three-argument overload, which can also
// be called directly with other art.
void CustomAudioEditor::applyTheme(bool dark)
{
    applyTheme(dark, dark ? EditorResources::darkBackground() : EditorResources::brightBackground(),
               dark ? EditorResources::darkOverlay() : EditorResources::brightOverlay());
}

void CustomAudioEditor::applyTheme(bool dark, const juce::Image& background, std::unique_ptr<juce::Drawable> overlay)
{
    darkTheme = dark;
    backgroundImage = background;
    if (overlay != nullptr)
        overlayDrawable = std::move(overlay);

    // LEDs take the theme's led colour, while the scales, trigger display, kit panel and preset
    // text take its ink colour.
    const auto colours = dark ? darkColours : brightColours;
    forEachLed([&colours](auto& led) { led.setColour(colours.led); });
    for (auto& scale : gainScales)
        scale.setColour(colours.ink);
    trigPoints.setColour(colours.ink);
    kitPanel.setColour(colours.ink);
    presetSelector.setTextColour(colours.ink);
    repaint();
}

void CustomAudioEditor::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    // The size writes from resized() also arrive here, and only the theme property is acted on.
    if (tree == settings->getTree() && property == Ids::theme)
        applyTheme(!static_cast<bool>(tree.getProperty(Ids::theme, false)));
}

void CustomAudioEditor::timerCallback()
{
    if (processor.isHostPlaying() || quantizeParameter == nullptr) {
        hintLabel.setVisible(false);
        return;
    }
    // The value is normalised, and the hint shows only strictly between the ends. With eight
    // choices, the first reads 0 and the last 1, so neither shows it; the six between do.
    const float v = quantizeParameter->getValue();
    hintLabel.setVisible(v > 0.0f && v < 1.0f);
}

void CustomAudioEditor::handlePatchMessage(const patchrt::MessageEvent& event)
{
    if (event.getTag() == PatchMessageTags::trig) {
        const double slot = listItem(event, 0);
        // Checked before it becomes an integer: anything beyond the slots is ignored anyway.
        if (!std::isfinite(slot) || slot <= -1.0 || slot >= endOfShakerSlots)
            return;
        // Truncation toward zero maps -0.5 to 0 and 3.9 to 3. Slots 0 to 15 flash a firing LED,
        // and slots 16 to 19 flash a shaker LED by parity, so 17 flashes the right one.
        const int i = static_cast<int>(slot);
        if (i >= 0 && i < numTriggerLeds)
            triggerLeds[i]->flash();
        else if (i >= firstShakerSlot && i < endOfShakerSlots)
            (i % 2 == 0 ? shakeLeftFiring : shakeRightFiring).flash();
    } else if (event.getTag() == PatchMessageTags::groupRms) {
        // Level i is list item i; setBrightness clamps each value to 0 to 1 before drawing.
        for (int i = 0; i < numLevels; ++i)
            levelLedTable[i]->setBrightness(listItem(event, static_cast<std::uint64_t>(i)));
    }
}
