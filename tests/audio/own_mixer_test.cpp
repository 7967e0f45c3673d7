#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/own_mixer.h"
#include "tests/audio/offline_mixer_fixture.h"
#include "platform/win32/message_box.h"

namespace {

class OwnMixerTest : public OfflineMixerTest {};

std::vector<float> Mix(int frames) {
  std::vector<float> out(2 * frames);
  OwnAudioCallback(out.data(), frames);
  return out;
}

}  // namespace

TEST_F(OwnMixerTest, CreateConvertsSamplesAndSetsRate) {
  MixerSound* s = Make(22050, {0, 128, 255});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->samples[0], -128);
  EXPECT_EQ(s->samples[1], 0);
  EXPECT_EQ(s->samples[2], 127);
  EXPECT_DOUBLE_EQ(s->advance, 0.459375);
  EXPECT_FLOAT_EQ(s->leftGain, 1.0f);
  EXPECT_EQ(CreateMixerSound(22050, nullptr, 0), nullptr);
}

TEST_F(OwnMixerTest, VolumeAndPanGains) {
  MixerSound* s = Make(48000, {200});
  SetMasterVolume(0.5f);
  SetFadeFactor(0.5f);
  struct Case {
    int32_t volume, pan;
    double left, right;
  };
  const Case cases[] = {
      {-2000, 0, 0.1 * 0.25, 0.1 * 0.25},
      {500, 0, 0.25, 0.25},
      {-20000, 0, 1e-5 * 0.25, 1e-5 * 0.25},
      {0, 1000, std::pow(10.0, -0.5) * 0.25, 0.25},
      {0, -1000, 0.25, std::pow(10.0, -0.5) * 0.25},
      {0, 30000, 1e-5 * 0.25, 0.25},
  };
  for (const Case& c : cases) {
    SetMixerSoundVolume(s, c.volume);
    SetMixerSoundPan(s, c.pan);
    EXPECT_NEAR(s->leftGain, c.left, 1e-6) << c.volume << "/" << c.pan;
    EXPECT_NEAR(s->rightGain, c.right, 1e-6) << c.volume << "/" << c.pan;
  }
  SetMixerSoundVolume(nullptr, 0);  // ignored
}

TEST_F(OwnMixerTest, SinglePlayEndsAtItsLengthWithSilenceAfter) {
  // At the output rate each frame reads one sample; the last interpolates towards 0.
  MixerSound* s = Make(24000, {128 + 64, 128 + 64, 128 + 64, 128 + 64});
  PlayMixerSound(s, false);
  const std::vector<float> out = Mix(16);
  const float expected[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.0f};
  for (int f = 0; f < 9; ++f) EXPECT_FLOAT_EQ(out[2 * f], expected[f]) << f;
  EXPECT_EQ(s->playing, 0);
  EXPECT_EQ(s->position, 0.0);
}

TEST_F(OwnMixerTest, LoopWrapsThroughTheFirstSample) {
  MixerSound* s = Make(24000, {128, 128 + 64});
  PlayMixerSound(s, true);
  const std::vector<float> out = Mix(8);
  // positions 0, .5, 1, 1.5 (between the last and the first sample), 0, ...
  const float expected[] = {0.0f, 0.25f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.25f};
  for (int f = 0; f < 8; ++f) EXPECT_FLOAT_EQ(out[2 * f], expected[f]) << f;
  EXPECT_EQ(s->playing, 1);
  StopMixerSound(s);
  EXPECT_EQ(Mix(4)[0], 0.0f);
}

namespace {
MixerSound* g_click = nullptr;
void ClickTick() {
  RewindMixerSound(g_click);
  PlayMixerSound(g_click, false);
}
}  // namespace

TEST_F(OwnMixerTest, TickRunsEveryIntervalAcrossCallbacks) {
  // Each tick starts a one-sample click, so the output shows the exact frame of every tick.
  g_click = Make(48000, {128 + 64});
  SetTickFunction(ClickTick);
  SetTickInterval(50);  // 2400 frames at 48 kHz
  std::vector<uint64_t> clicks;
  for (int cb = 0; cb < 12; ++cb) {  // 12 x 1024 frames
    const std::vector<float> out = Mix(1024);
    for (int f = 0; f < 1024; ++f)
      if (out[2 * f] != 0.0f) clicks.push_back(cb * 1024u + f);
  }
  EXPECT_EQ(clicks, (std::vector<uint64_t>{0, 2400, 4800, 7200, 9600, 12000}));
  g_click = nullptr;
}

// The mixer starts with the widest inner loops the processor has; the baseline ones can always be
// chosen, the AVX2 ones only where the processor has AVX2, and a refused choice changes nothing.
TEST_F(OwnMixerTest, StartsWithTheWidestLoopsAndSwitchesOnlyToOnesThisProcessorHas) {
#if defined(__x86_64__) || defined(__i386__)
  const bool avx2 = __builtin_cpu_supports("avx2");
#else
  const bool avx2 = false;
#endif
  EXPECT_EQ(CurrentMixerLoops(), avx2 ? MixerLoops::kAvx2 : MixerLoops::kBaseline);
  EXPECT_TRUE(UseMixerLoops(MixerLoops::kBaseline));
  EXPECT_EQ(CurrentMixerLoops(), MixerLoops::kBaseline);
  EXPECT_EQ(UseMixerLoops(MixerLoops::kAvx2), avx2);
  EXPECT_EQ(CurrentMixerLoops(), avx2 ? MixerLoops::kAvx2 : MixerLoops::kBaseline);
  UseMixerLoops(avx2 ? MixerLoops::kAvx2 : MixerLoops::kBaseline);
}

// A machine without a sound device: the open fails with SDL's reason on stderr and no box, and
// the tracker stays off.
TEST(OwnAudioDevice, AFailedOpenIsReportedWithoutABox) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string kept = old != nullptr ? old : "";
  setenv("SDL_AUDIODRIVER", "tazzo_no_such_driver", 1);
  win32::MessageBoxCapture boxes;
  testing::internal::CaptureStderr();
  const bool opened = OpenAudioDevice();
  const std::string err = testing::internal::GetCapturedStderr();
  if (old != nullptr) setenv("SDL_AUDIODRIVER", kept.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(opened);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_NE(err.find("audio: no tracker music: 'SDL_InitSubSystem(SDL_INIT_AUDIO)' failed"),
            std::string::npos) << err;
}

TEST(OwnAudioDevice, OpensAndRunsItsCallback) {
  // SDL's dummy driver consumes buffers like a device would.
  ASSERT_TRUE(OpenAudioDevice());
  EXPECT_TRUE(OwnAudioReady());
  EXPECT_GT(OwnAudioOutputRate(), 0);
  const uint64_t before = GetOwnMixerCounters().callbacks;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (GetOwnMixerCounters().callbacks == before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GT(GetOwnMixerCounters().callbacks, before);
  CloseAudioDevice();
  EXPECT_FALSE(OwnAudioReady());
}
