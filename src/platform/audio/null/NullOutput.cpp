/*
 * Hands out silent voices that report each start back to this output.
 */
#include "platform/audio/null/NullOutput.h"

#include "platform/audio/null/NullVoice.h"

std::unique_ptr<AudioVoice> NullOutput::CreateVoice() { return std::make_unique<NullVoice>(*this); }
