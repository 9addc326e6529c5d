/*
 * Turns a dB gain into the main patcher's master gain and its left and right gains (group 0), or
 * into the gain of its group's voice. receiveGain compares the input with _threshold: above it the
 * value is used directly, at or below it the value goes through lowLevelCurveDb first.
 */
#include "patch/subpatchers/group_gain_subpatcher.h"

#include "patch/sound/gain_law.h"
#include "patch/subpatchers/group_voice_subpatcher.h"

namespace patchrt {

void mainpatch::GroupGainSubpatcher::initialize()
{
    _input = 0;
    // The threshold is reset on every initialize, so a -60 input takes the curve and a -20 input
    // goes direct.
    _threshold = kLowLevelThresholdDb;
    _above = 0;
    _level = 0;
}

void mainpatch::GroupGainSubpatcher::receiveGain(number db)
{
    _input = db;
    _above = db > _threshold ? 1 : 0; // a NaN takes the low-level path
    // The low-level path as receiveGainList would take it for [db], without building the list.
    setGainDb(_above == 0 ? lowLevelCurveDb(db) : db);
}

void mainpatch::GroupGainSubpatcher::receiveGainList(const list& dbs)
{
    setGainDb(dbs.length > 0 ? lowLevelCurveDb(dbs[0]) : 0);
}

void mainpatch::GroupGainSubpatcher::setGainDb(number db)
{
    _level = db;
    // The parent takes this stage's time, then the voice takes the parent's time, so the change is
    // placed at the same sample offset in both.
    _parent->setCurrentTime(_currentTime);
    if (_group == 0) {
        const number gain = dbToGain(db);
        const number a = _parent->mix.panPosition;
        _parent->mix.masterGain = gain;
        // One window function serves both sides: the right channel uses pan a-1 and the left uses
        // a.
        _parent->setMasterGainRight(gain * panWindow(a - 1));
        _parent->setMasterGainLeft(gain * panWindow(a));
        return;
    }
    GroupVoiceSubpatcher* voice = _parent->voiceOfGroup(_group);
    voice->setCurrentTime(_parent->currentTime());
    // The dB value is stored before the gain is set. The linear gain adds the last trigger's
    // offset in dB: for example, -6 here with a -3 offset gives dbToGain(-9).
    voice->groupGainDb() = db;
    voice->setGain(dbToGain(db + voice->gainOffsetDb()));
}

} // namespace patchrt
