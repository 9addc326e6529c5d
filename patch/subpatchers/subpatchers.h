#pragma once

// Every subpatcher family of the main patcher.
#include "patch/buffer_info_subpatcher.h"
#include "patch/group_filter_subpatcher.h"
#include "patch/group_gain_subpatcher.h"
#include "patch/group_voice_subpatcher.h"
#include "patch/subpatcher_frame.h"
#include "patch/trigger_quantizer_subpatcher.h"
