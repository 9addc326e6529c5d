/*
 * Builds a filter knob, a pitch knob, a gain slider and an upright name label for each of eight
 * groups, adds them to the parent, and lays them out as columns inside the panel rectangle. The
 * kit listener callback only queues a rebuild on the message thread. The queued rebuild holds a
 * weak reference to the liveness pointer, so it does nothing once the panel is gone. Each rebuild
 * replaces every widget and lays them all out again.
 */
#include "editor/panels/sampler.h"

#include "editor/resources/editor_resources.h"
#include "processor/plugin/custom_audio_processor.h"

namespace {
constexpr float labelFontHeight = 13.0f;
constexpr float labelKerning = 0.16f;
constexpr juce::uint8 labelAlpha = 0x80;

// Column geometry, in pixels.
constexpr int columnWidth = 24;
constexpr int knobHeight = 24;
constexpr int gapBelowFilter = 28;
constexpr int gapBelowPitch = 20;
constexpr int gainOverhang = 8;
// The names stand in the strip right of the gain cap's path (the cap spans the column's x + 1 to
// x + 22), so no slider position hides a letter.
constexpr int labelInset = 12;
constexpr int labelHeight = 24;
constexpr int columnGap = 16;
// A quarter turn anticlockwise, so the names read upward.
constexpr float upright = -1.5707964f;

// Returns null for a group with no widget, such as a number outside 0...7.
template <typename Widget>
Widget* find(const std::map<int, std::unique_ptr<Widget>>& widgets, int group)
{
    const auto it = widgets.find(group);
    return it == widgets.end() ? nullptr : it->second.get();
}

juce::Font panelFont(const juce::Typeface::Ptr& typeface)
{
    juce::Font font = typeface != nullptr ? juce::Font(typeface) : juce::Font();
    return font.withHeight(labelFontHeight).withHorizontalScale(1.0f).withExtraKerningFactor(labelKerning);
}
} // namespace

Sampler::Sampler(CustomAudioProcessor& owner, juce::Component& parentComponent)
    : typeface(EditorResources::typeface()),
      font(panelFont(typeface)),
      parent(parentComponent),
      processor(owner)
{
    auto& kits = processor.getKitManager();
    // The first build uses the current kit; once registered, later kit changes arrive through the
    // queued path.
    buildGroupControls(kits.getKit(kits.getCurrentIndex()));
    kits.addListener(this);
}

Sampler::~Sampler()
{
    // Blocks until a kitChanged running on another thread has finished queueing its rebuild.
    processor.getKitManager().removeListener(this);
    // Expiring the shared pointer before the widgets are cleared makes any rebuild still queued
    // skip.
    liveness.reset();
    gains.clear();
    pitches.clear();
    filters.clear();
    labels.clear();
}

void Sampler::kitChanged(const KitRecord& record)
{
    juce::MessageManager::callAsync([weak = std::weak_ptr<Sampler*>(liveness), record] {
        if (const auto alive = weak.lock())
            (*alive)->buildGroupControls(record);
    });
}

void Sampler::buildGroupControls(const KitRecord& record)
{
    const auto knobs = EditorResources::knobImages();
    const auto gainThumb = EditorResources::gainThumb();
    const auto names = processor.getKitManager().readGroupNames(record);

    for (int i = 0; i < numGroups; ++i) {
        const juce::String prefix = "Group" + juce::String(i + 1);
        // Assigning into the maps destroys this group's widgets from the previous build.
        labels[i] = std::make_unique<ModifiedLabel>();
        filters[i] = std::make_unique<CustomRotary>(processor, prefix + " Filter");
        pitches[i] = std::make_unique<CustomRotary>(processor, prefix + " Pitch");
        gains[i] = std::make_unique<CustomSlider>(processor, prefix + " Gain", true);

        labels[i]->setTextWithFont(font, juce::Colour(colour).withAlpha(labelAlpha).getARGB(),
                                   juce::Justification::left, names[i].toUpperCase());

        for (auto* knob : {filters[i].get(), pitches[i].get()}) {
            knob->setThumbSize(32, 32);
            knob->setAngles(-135.0f, 135.0f);
            knob->setThumbImages(knobs);
        }
        gains[i]->setThumbSize(128, 128);
        gains[i]->setInset(8);
        gains[i]->setThumbImage(gainThumb);

        parent.addAndMakeVisible(*labels[i]);
        filters[i]->addToParent(parent);
        pitches[i]->addToParent(parent);
        gains[i]->addToParent(parent);
    }
    layoutGroups();
}

bool Sampler::isComplete() const
{
    const auto size = static_cast<size_t>(numGroups);
    return labels.size() == size && filters.size() == size && pitches.size() == size && gains.size() == size;
}

void Sampler::layoutGroups()
{
    auto r = panel;
    for (int i = 0; i < numGroups; ++i) {
        auto column = r.removeFromLeft(columnWidth);
        filters[i]->setBounds(column.removeFromTop(knobHeight));
        column.removeFromTop(gapBelowFilter);
        pitches[i]->setBounds(column.removeFromTop(knobHeight));
        column.removeFromTop(gapBelowPitch);
        // The gain slider takes what is left below the knobs, extended 8 px at each end. Example:
        // a panel 200 high leaves 200 - 24 - 28 - 24 - 20 = 104 px, so the slider spans 120.
        gains[i]->setBounds(column.expanded(0, gainOverhang));

        auto& label = *labels[i];
        const int pivotX = column.getX() + labelInset;
        const int pivotY = column.getBottom();
        // The label is laid out flat with its top-left at the pivot, as wide as the slider strip
        // is tall. The quarter turn about that same pivot then stands it upward along the column.
        label.setBounds(pivotX, pivotY, column.getHeight(), labelHeight);
        label.setTransform(
            juce::AffineTransform::rotation(upright, static_cast<float>(pivotX), static_cast<float>(pivotY)));

        // Columns repeat every 40 px: 24 px of column plus a 16 px gap.
        r.removeFromLeft(columnGap);
    }
}

void Sampler::setBounds(juce::Rectangle<int> bounds)
{
    panel = bounds;
    // layoutGroups indexes every map for every group, so it runs only when all four maps are full.
    if (isComplete())
        layoutGroups();
}

void Sampler::setBounds(int x, int y, int width, int height)
{
    setBounds({x, y, width, height});
}

void Sampler::setColour(juce::uint32 argb)
{
    colour = argb;
    for (auto& [group, label] : labels) {
        // Only the existing labels are recoloured here; labels from a later rebuild take the
        // stored colour when they are built.
        label->setColour(juce::Colour(argb).withAlpha(labelAlpha).getARGB());
        label->repaint();
    }
}

ModifiedLabel* Sampler::getLabel(int group) const
{
    return find(labels, group);
}
CustomRotary* Sampler::getFilter(int group) const
{
    return find(filters, group);
}
CustomRotary* Sampler::getPitch(int group) const
{
    return find(pitches, group);
}
CustomSlider* Sampler::getGain(int group) const
{
    return find(gains, group);
}
