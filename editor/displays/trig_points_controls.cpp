/*
 * Registers with the processor as a message listener, asks the patch to resend its trigger points,
 * and keeps two rows of eight positions, each a fraction of the width. handlePatchMessage picks
 * the left or right row by tag, copies the incoming list into it and repaints. paint draws each
 * point as a vertical mark and adds a short tick midway between neighbouring points. The rows
 * start evenly spaced, so there is something to draw before the patch answers.
 */
#include "editor/displays/trig_points_controls.h"

#include <algorithm>
#include <cmath>

#include "editor/patch_message_tags.h"
#include "processor/plugin/custom_audio_processor.h"

TrigPointsControls::TrigPointsControls(CustomAudioProcessor& owner) : processor(owner)
{
    setInterceptsMouseClicks(false, false);
    processor.addMessageListener(this);
    // The request is sent only after registration, so the reply finds this component already
    // listening.
    processor.sendBangMessage(PatchMessageTags::refreshTrigPoints);
}

TrigPointsControls::~TrigPointsControls()
{
    processor.removeMessageListener(this);
}

TrigPointsControls::Row TrigPointsControls::evenlySpaced()
{
    Row row{};
    for (int k = 0; k < pointsPerRow; ++k)
        row[static_cast<size_t>(k)] = (2.0 * k + 1.0) / 16.0;
    return row;
}

void TrigPointsControls::setColour(juce::uint32 argb)
{
    colour = argb;
    repaint();
}

void TrigPointsControls::handlePatchMessage(const patchrt::MessageEvent& event)
{
    Row* row = nullptr;
    if (event.getTag() == PatchMessageTags::leftTrigPoints)
        row = &leftPoints;
    else if (event.getTag() == PatchMessageTags::rightTrigPoints)
        row = &rightPoints;
    if (row == nullptr)
        return;

    if (const auto& list = event.getListValue()) {
        // A list longer than eight is cut off, and a shorter list updates only the first points,
        // so the rest keep their places.
        const auto count = std::min<std::uint64_t>(list->length, pointsPerRow);
        for (std::uint64_t i = 0; i < count; ++i) {
            const double position = (*list)[i];
            // A point that is not a number has no place on the travel; it keeps its last place.
            if (std::isfinite(position))
                (*row)[static_cast<size_t>(i)] = position;
        }
    }
    repaint();
}

void TrigPointsControls::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const auto ink = juce::Colour(colour);
    const auto mark = ink.withAlpha(static_cast<juce::uint8>(0x80));
    const auto tick = ink.withAlpha(static_cast<juce::uint8>(0x40));

    // Positions far outside the travel cannot be drawn and must not reach a float unchecked.
    const auto onTravel = [w](double position) {
        const double x = w * position;
        // Accepts x from minus one to two widths; for example, with width 100, x may run from -100
        // to 200.
        return x >= -w && x <= 2.0 * w;
    };
    const auto vertical = [&g](float x, float fromY, float toY, float thickness) {
        g.drawLine(x, fromY, x, toY, thickness);
    };

    for (int k = 0; k < pointsPerRow; ++k) {
        const auto i = static_cast<size_t>(k);
        const float thickness = (k == 0 || k == pointsPerRow - 1) ? 2.0f : 1.0f;
        // Mark ends rise by 4 px toward the middle and fall back again: k = 0...7 gives 0, 4, 8,
        // 12, 12, 8, 4, 0. Because each value is an end y, the outermost marks reach the top and
        // bottom edges and are the longest.
        const float lengthStep = static_cast<float>(k < 4 ? 4 * k : 28 - 4 * k);

        g.setColour(mark);
        if (onTravel(rightPoints[i]))
            vertical(std::floor(w * static_cast<float>(rightPoints[i])), h / 2.0f - 8.0f, lengthStep, thickness);
        if (onTravel(leftPoints[i]))
            vertical(std::floor(w * static_cast<float>(leftPoints[i])), h / 2.0f + 8.0f, h - lengthStep, thickness);

        if (k == 0)
            continue;
        g.setColour(tick);
        if (onTravel(rightPoints[i]) && onTravel(rightPoints[i - 1])) {
            const float r = w * static_cast<float>(rightPoints[i]);
            const float previous = w * static_cast<float>(rightPoints[i - 1]);
            // This is the midpoint of the two neighbouring x positions, floored to a whole pixel.
            vertical(std::floor((r - previous) * 0.5f + previous), h / 2.0f - 8.0f, h / 2.0f - 12.0f, 1.0f);
        }
        if (onTravel(leftPoints[i]) && onTravel(leftPoints[i - 1])) {
            const float l = w * static_cast<float>(leftPoints[i]);
            const float previous = w * static_cast<float>(leftPoints[i - 1]);
            vertical(std::floor((l - previous) * 0.5f + previous), h / 2.0f + 8.0f, h / 2.0f + 12.0f, 1.0f);
        }
    }
}
