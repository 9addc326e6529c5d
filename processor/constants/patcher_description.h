#pragma once

#include <nlohmann/json.hpp>

// The patch description built into the plug-in (parameters, ports, buses, data references),
// parsed once when the plug-in loads and never changed; any thread may read it. The plug-in
// factory hands each new processor a copy, whose "inlets" and "outlets" lay out its buses.
extern const nlohmann::json patcherDescription;

// The embedded text the document is parsed from.
extern const char* const patcherDescriptionText;
