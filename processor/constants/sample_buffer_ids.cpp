/*
 * Fills the 28 kit sample ids in slot order: moving or renaming an entry changes which kit slot,
 * kit-list position and patch data reference it names.
 */
#include "processor/constants/sample_buffer_ids.h"

// Index 0 is slot 0, which is patch data reference 2.
const juce::StringArray sampleBufferIds{"TRIG_01L", "TRIG_02L", "TRIG_03L", "TRIG_04L", "TRIG_05L", "TRIG_06L",
                                        "TRIG_07L", "TRIG_08L", "TRIG_01R", "TRIG_02R", "TRIG_03R", "TRIG_04R",
                                        "TRIG_05R", "TRIG_06R", "TRIG_07R", "TRIG_08R", "SHAKEA_L", "SHAKEA_R",
                                        "SHAKEB_L", "SHAKEB_R", "COUNTA_1", "COUNTA_2", "COUNTA_3", "COUNTA_4",
                                        "COUNTB_1", "COUNTB_2", "COUNTB_3", "COUNTB_4"};
