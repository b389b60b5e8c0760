/*
 * Checks how AudioDevice::Open picks a backend and what a freshly opened device promises. The
 * tests ask for a backend, then drive the returned device through the common interface, so the
 * same expectations hold for OpenAL, loopback, recording and silent output. CapturedLog collects
 * the process-wide log meanwhile, because falling back to silence must be reported once and a
 * normal open not at all.
 */
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/LoopbackAudioDevice.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct CapturedLog {
    CapturedLog()
    {
        Log::SetEcho(false);
        // The sink holds a pointer to this object, so the destructor has to clear it; otherwise
        // the next log line would write into a dead vector.
        Log::SetSink([this](Log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    ~CapturedLog() { Log::SetSink({}); }

    std::vector<std::string> lines;
};

} // namespace

TEST(AudioDevice, OpenAlWithoutASoundDeviceFallsBackToSilenceWithOneLine)
{
    // OpenAL reads its driver list once per process, at its first call; ctest runs each test in a
    // process of its own, so here no driver is left and no device can be found. Run together with
    // other tests the machine's own device may be found instead, which must work as well.
    setenv("ALSOFT_DRIVERS", "none", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    CapturedLog log;
    const auto device = AudioDevice::Open(AudioDevice::Backend::OpenAL);
    ASSERT_TRUE(device);
    if (device->ActiveBackend() == AudioDevice::Backend::Null) {
        // The fallback is announced exactly once and names the call, so a player without sound can
        // find the cause in the log.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("AudioDevice.Open()"), std::string::npos);
    } else {
        EXPECT_EQ(device->ActiveBackend(), AudioDevice::Backend::OpenAL);
        EXPECT_TRUE(log.lines.empty());
    }

    const auto player = device->CreatePlayer();
    device->MasterVolume(0.5f);
    EXPECT_FLOAT_EQ(device->MasterVolume(), 0.5f);
    device->Preload(ClipSynth::PickupPop());
    player->Play(ClipSynth::PickupPop());
    device->Update(1.0f / 60.0f);
    // A silent device still keeps time: one 1/60 s frame is about 0.017 s, well short of the
    // clip's end, so the player must still count as playing.
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_LE(log.lines.size(), 1u);
}

TEST(AudioDevice, OpenGivesEachBackend)
{
    struct BackendCase {
        AudioDevice::Backend backend;
        const char* label;
    };
    const BackendCase kBackends[] = {
        { AudioDevice::Backend::Loopback, "loopback" },
        { AudioDevice::Backend::Recording, "recording" },
        { AudioDevice::Backend::Null, "null" },
    };
    CapturedLog log;
    for (const BackendCase& c : kBackends) {
        SCOPED_TRACE(c.label);
        const auto device = AudioDevice::Open(c.backend);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->ActiveBackend(), c.backend);
        EXPECT_EQ(device->MasterVolume(), 1.0f);
        const auto player = device->CreatePlayer();
        player->Play(ClipSynth::BrickKnock());
        EXPECT_TRUE(player->IsPlaying());
    }
    // The temporary returned by Open lives until the end of the whole statement, so the raw
    // pointer is still valid while it is cast and compared.
    EXPECT_NE(dynamic_cast<LoopbackAudioDevice*>(AudioDevice::Open(AudioDevice::Backend::Loopback).get()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudioDevice*>(AudioDevice::Open(AudioDevice::Backend::Recording).get()), nullptr);
    EXPECT_TRUE(log.lines.empty());
}

TEST(AudioDevice, MasterVolumeIsClamped)
{
    struct VolumeCase {
        float set;
        float kept;
    };
    // The kept range is 0 to 1: 4 becomes 1 and -2 becomes 0. NaN fails every comparison, so it
    // needs a case of its own and ends as silence.
    const VolumeCase kVolumes[]
        = { { 0.0f, 0.0f }, { 0.3f, 0.3f }, { 1.0f, 1.0f }, { 4.0f, 1.0f }, { -2.0f, 0.0f }, { NAN, 0.0f } };
    const auto device = AudioDevice::Open(AudioDevice::Backend::Null);
    for (const VolumeCase& c : kVolumes) {
        SCOPED_TRACE(c.set);
        device->MasterVolume(c.set);
        EXPECT_FLOAT_EQ(device->MasterVolume(), c.kept);
    }
}
