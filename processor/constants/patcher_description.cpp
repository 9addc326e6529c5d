#include "processor/constants/patcher_description.h"

// The text itself is generated into the build from resources/patch_description.json.
const nlohmann::json patcherDescription = nlohmann::json::parse(patcherDescriptionText);
