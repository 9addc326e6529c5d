/*
 * Tracks which preset file is current and whether the parameters changed since, and lists and
 * steps through the presets under the factory and user folders. The current preset sits behind a
 * mutex because selectPreset may run on a host thread. The dirty flags are atomics so that
 * markDirty may run on the audio thread, while a 30 ms timer sends the pending "dirty" from the
 * message thread and tells messageThread which thread that is. Selecting, saving and snapshots all
 * go through captureState and applyState, which the owning class supplies.
 */
#include "processor/presets/preset_ui_controller.h"

#include "processor/presets/preset_file_name.h"
#include "processor/state/state_blob.h"

namespace {
// How late a "dirty" caused on another thread may reach the preset bar.
constexpr int dirtyPollMilliseconds = 30;

bool samePathIgnoringCase(const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase(b.getFullPathName());
}

bool isSameOrInside(const juce::File& file, const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    // Walks up from the file itself, so a folder counts as inside itself; the loop stops at a
    // root, whose parent is itself, so it cannot spin forever.
    for (auto f = file; f != juce::File(); f = f.getParentDirectory()) {
        if (samePathIgnoringCase(f, folder))
            return true;
        if (f.getParentDirectory() == f)
            break;
    }
    return false;
}

juce::String extensionOf(const juce::File& file)
{
    const auto name = file.getFileName();
    // The extension starts at the last dot, so "kick.v2.preset" gives ".preset" and a name with no
    // dot gives an empty string.
    const auto dot = name.lastIndexOfChar('.');
    return dot >= 0 ? name.substring(dot) : juce::String();
}
} // namespace

PresetUiController::PresetUiController(juce::File userFolderIn, juce::File factoryFolderIn, juce::String extensionIn)
    : userFolder(std::move(userFolderIn)),
      factoryFolder(std::move(factoryFolderIn)),
      extension(std::move(extensionIn))
{
    startTimer(dirtyPollMilliseconds);
}

PresetUiController::~PresetUiController()
{
    stopTimer();
}

std::optional<juce::File> PresetUiController::getCurrentPreset() const
{
    const std::lock_guard<std::mutex> lock(currentPresetLock);
    return currentPreset;
}

void PresetUiController::setCurrentPreset(std::optional<juce::File> preset)
{
    const std::lock_guard<std::mutex> lock(currentPresetLock);
    currentPreset = std::move(preset);
}

juce::File PresetUiController::getCurrentFolder() const
{
    const auto current = getCurrentPreset();
    if (!current.has_value())
        return factoryFolder;
    // Factory is tried first, so a preset that lies under both roots reports the factory folder.
    for (const auto& root : {factoryFolder, userFolder})
        if (isSameOrInside(*current, root))
            return root;
    return {};
}

juce::Array<juce::File> PresetUiController::listPresets(const juce::File& folder) const
{
    juce::Array<juce::File> presets;
    if (folder == juce::File() || !folder.isDirectory())
        return presets;

    for (const auto& file :
         folder.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles))
        if (extensionOf(file) == extension)
            presets.add(file);

    // Comparing upper-cased full paths gives the same order whether or not the file system is
    // case-sensitive; stable_sort keeps paths that differ only by case in the order they were
    // found.
    std::stable_sort(presets.begin(), presets.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFullPathName().toUpperCase().compare(b.getFullPathName().toUpperCase()) < 0;
    });
    return presets;
}

juce::File PresetUiController::presetAround(int step) const
{
    const auto list = listPresets(getCurrentFolder());
    const int count = list.size();
    if (count == 0)
        return {};

    const auto current = getCurrentPreset();
    int position = -1;
    if (current.has_value())
        for (int i = 0; i < count && position < 0; ++i)
            if (samePathIgnoringCase(list.getReference(i), *current))
                position = i;

    // A current preset missing from the list (none, or outside this folder) starts from an end:
    // previous gives the last, next the first.
    if (position < 0)
        return step < 0 ? list.getLast() : list.getFirst();
    // The double modulo keeps negative steps in range: with 5 presets at position 0, step -1 gives
    // ((-1 % 5) + 5) % 5 = 4, the last.
    return list[((position + step) % count + count) % count];
}

juce::File PresetUiController::getPreviousPreset() const
{
    return presetAround(-1);
}

juce::File PresetUiController::getNextPreset() const
{
    return presetAround(1);
}

bool PresetUiController::savePreset(const juce::File& target)
{
    return writeStateFile(captureState(), target);
}

std::optional<juce::File> PresetUiController::getUserPresetFile(const juce::String& name) const
{
    // An empty user folder has an empty path, so joining would give a path starting at the file
    // system root; it yields nothing instead.
    if (userFolder == juce::File() || !isPlainPresetName(name, extension))
        return std::nullopt;
    // Joined by hand: getChildFile would read a leading "~" as the home folder.
    return juce::File(userFolder.getFullPathName() + juce::File::getSeparatorString() + name + extension);
}

void PresetUiController::markDirty()
{
    // Only the first change since the flag was last cleared queues an announcement; later calls
    // cost one atomic exchange and return.
    if (dirty.exchange(true))
        return;
    dirtyToAnnounce.store(true);
    // Off the message thread the announcement waits for timerCallback, at most about one timer
    // period.
    if (messageThread.isCurrentThread())
        announcePendingDirty();
}

void PresetUiController::announcePendingDirty()
{
    if (dirtyToAnnounce.exchange(false))
        sendActionMessage("dirty");
}

void PresetUiController::timerCallback()
{
    // Timer callbacks run on the message thread, so each one records which thread that is.
    messageThread.noteCurrentThread();
    announcePendingDirty();
}

void PresetUiController::selectPreset(const juce::File& file)
{
    if (file != juce::File() && file.existsAsFile()) {
        applyState(readStateFile(file));
        setCurrentPreset(file);
    } else {
        setCurrentPreset(std::nullopt);
    }

    // What the apply changed is announced before the selection that settles it.
    announcePendingDirty();
    // Cleared after applyState, whose parameter changes may have called markDirty, so the selected
    // preset counts as unmodified.
    dirty.exchange(false);
    sendActionMessage("selected-preset");
}

void PresetUiController::takeSnapshot()
{
    snapshot = Snapshot{dirty.load(), getCurrentPreset(), captureState()};
}

void PresetUiController::restoreSnapshot()
{
    if (!snapshot.has_value())
        return;

    const auto taken = *snapshot;
    applyState(taken.state);
    setCurrentPreset(taken.preset);
    announcePendingDirty();
    // Set back after the apply, whose own changes may have marked it dirty, so a snapshot taken
    // unmodified comes back unmodified.
    dirty.exchange(taken.dirty);
    sendActionMessage("restore-state");
}
