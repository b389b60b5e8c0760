/*
 * Keeps the non-owning player list, in order of registration.
 */
#include "platform/audio/AudioOutput.h"

#include <algorithm>

void AudioOutput::Register(AudioPlayer* player) { _players.push_back(player); }

void AudioOutput::Unregister(AudioPlayer* player) { std::erase(_players, player); }
