/*
 * Notes each clip start with the volumes, the pitch and the time `Advance` has summed up, for
 * `RecordingAudioDevice` to read.
 */
#pragma once

#include "platform/audio/RecordingAudioDevice.h"
#include "platform/audio/null/NullOutput.h"

class RecordingOutput : public NullOutput {
public:
    RecordingOutput();

    void OnStart(const AudioClip& clip, float volume, float pitch) override;
    void Advance(float dt) override { _now += dt; }

    const std::vector<AudioPlayRecord>& Plays() const { return _plays; }
    /* The clock runs on, so later plays are still timed from the beginning. */
    void ClearPlays() { _plays.clear(); }
    double Now() const { return _now; }

private:
    std::vector<AudioPlayRecord> _plays;
    double _now = 0.0;
};
