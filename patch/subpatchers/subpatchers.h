#pragma once

// Every subpatcher family of the main patcher.
#include "patch/subpatchers/buffer_info_subpatcher.h"
#include "patch/subpatchers/group_filter_subpatcher.h"
#include "patch/subpatchers/group_gain_subpatcher.h"
#include "patch/subpatchers/group_voice_subpatcher.h"
#include "patch/subpatchers/subpatcher_frame.h"
#include "patch/subpatchers/trigger_quantizer_subpatcher.h"
