#pragma once

// OpenAL Soft and ALSA print their own lines on stderr (a missing card alone gives ten); the
// game says once, in its own log, why sound is off. Called before OpenAL is loaded.
class SoundLibraryChatter {
public:
    static void Silence();
};
