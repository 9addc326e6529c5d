#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Replaces a file's whole content so that anyone reading it, even another process saving it at
// the same moment, finds either the old file or the new one, never a mix or an empty file.
//
// The bytes go into a temporary file beside the target, created exclusively (so no other writer
// can share it) under a short unique name (so it is storable whenever the target's own name is),
// flushed to the disk, then renamed over the target in one step. Nothing ever deletes the target
// first or copies into it. Any thread; nothing is shared between calls.
//
// Where the target is a symbolic link, the file at the end of its chain of links is the one
// replaced, looked up anew at each call, and the links stay as they are; a link that leads to
// nothing gets the file made where it leads. The new file keeps the old one's permission bits, and
// its owner and group where the process may set them. (On Windows a save takes the platform's
// usual course: it replaces a link itself, and the new file gets the folder's inherited access.)
//
// Only a regular file is replaced, or one made where nothing is. A device, a FIFO, a socket or a
// folder at the path or at the end of its links is no file of ours, even when it stands where one
// belongs (as root, a link to the system's null device would otherwise replace that device): the
// save is refused before anything is written beside it, and refused again if one appears there
// while the bytes are written; the log then names the path, the end of its links and what is
// there. On Windows only a folder is refused: devices and pipes live in namespaces of their own,
// which the plug-in's paths do not reach.

// The temporary file's name: a dot, eight hexadecimal digits, ".tmp"; hidden, and no reader of
// presets or settings takes it for one of its files.
inline constexpr int replacementNameLength = 13;

// Returns true when `target` now holds exactly `size` bytes from `data`. On false `target` is as
// it was and no temporary file is left behind.
bool replaceFileContent(const juce::File& target, const void* data, size_t size);

// Why a save would refuse `target` as things stand, for a log line: "<path> is a FIFO, not a
// regular file", or through links "<path> leads by symbolic links to <end>, which is ...". Empty
// when a save may go ahead (which does not promise that it will succeed).
juce::String replacementRefusal(const juce::File& target);

// Moves the regular file that `file` names out of the way, under the first of `nameNumbered(1)`,
// `nameNumbered(2)`, ... that nothing in its folder holds: one rename, so the cost does not grow
// with the file, and never over a file of that name, not even one another process makes at the
// same moment. Where `file` is a symbolic link, the file at the end of its chain of links moves,
// within its own folder, and the links stay as they are. Returns false, with nothing moved, when
// that is no regular file, no name is free or the rename fails.
bool moveFileAsideWithoutReplacing(const juce::File& file, const std::function<juce::String(int)>& nameNumbered);
