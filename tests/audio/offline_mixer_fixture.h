// A fixture over the mixer without a device: 48 kHz output at full volume, no tick function;
// the sounds a test makes are released and the output closed after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/own_mixer.h"

class OfflineMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenOfflineAudio(48000);
    SetMasterVolume(1.0f);
    SetFadeFactor(1.0f);
    SetTickInterval(0);
    SetTickFunction(nullptr);
  }
  void TearDown() override {
    for (MixerSound* s : sounds_) ReleaseMixerSound(s);
    SetTickInterval(0);
    SetTickFunction(nullptr);
    CloseAudioDevice();
  }
  // A sound of unsigned 8-bit samples at `frequency`, released after the test.
  MixerSound* Make(uint32_t frequency, const std::vector<uint8_t>& samples) {
    MixerSound* s = CreateMixerSound(frequency, samples.data(), samples.size());
    sounds_.push_back(s);
    return s;
  }
  std::vector<MixerSound*> sounds_;
};
