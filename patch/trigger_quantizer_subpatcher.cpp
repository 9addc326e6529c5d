/*
 * Maps a hashed message tag back to its name by hashing each entry of a fixed name table until one
 * matches.
 */
#include "patch/trigger_quantizer_subpatcher.h"

#include "runtime/message_tag.h"

namespace patchrt {

ConstCharPointer mainpatch::TriggerQuantizerSubpatcher::resolveTag(MessageTag tag)
{
    static const char* const kNames[] = {
        "p_obj-160/toggle_obj-65", "p_obj-160/button_obj-169", "p_obj-160/loadbang_obj-131",
        "p_obj-160/number_obj-2",  "valout",                   "valin",
        "setup",                   "format",                   "bangout",
        "bangin",                  "startupbang",
    };
    // Every call rehashes the table; the first matching name in table order wins, and nullptr
    // means no name hashes to the tag.
    for (const char* name : kNames)
        if (messageTagHash(name) == tag)
            return name;
    return nullptr;
}

void mainpatch::TriggerQuantizerSubpatcher::startup()
{
    // The quantizer's own start-up plugs in here.
}

} // namespace patchrt
