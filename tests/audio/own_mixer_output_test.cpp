// The mixer's output, pinned bit for bit for two representative mixes: sounds of many rates (below,
// at and above the output rate), volumes, pans, single plays and loops (of one sample, of loops
// shorter than a frame's advance, of buffers long enough for large positions), changed while
// playing; and a tracker song of several melody tracks and a drum track. The checksums hash every
// output float's bits and the sounds' final positions; a change of any sample's last bit changes
// them. Any change to how the mixer computes must keep them. Every check runs on each form of the
// mixer's inner loops the processor has (the baseline one everywhere, AVX2 where present).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/drum_samples.h"
#include "engine/audio/organya_player.h"
#include "engine/audio/organya_song.h"
#include "engine/audio/own_mixer.h"
#include "tests/audio/offline_mixer_fixture.h"
#include "engine/audio/sound_tables.h"
#include "tests/audio/audio_test_data.h"

namespace {

// FNV-1a, 64 bits.
struct Checksum {
  uint64_t value = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
};

// A small linear congruential generator: the same samples on every machine.
struct Lcg {
  uint32_t state;
  uint8_t Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
  }
  std::vector<uint8_t> Bytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = Next();
    return bytes;
  }
};

struct Pinned {
  MixerSound* sound;
  int32_t volume, pan;
  bool loop;
};

MixerSound* g_tickSound = nullptr;
int g_ticks = 0;
void Tick() {
  // Every third tick restarts a short single play; every fifth changes its rate.
  ++g_ticks;
  if (g_ticks % 3 == 0) {
    RewindMixerSound(g_tickSound);
    PlayMixerSound(g_tickSound, false);
  }
  if (g_ticks % 5 == 0) SetMixerSoundFrequency(g_tickSound, 9000 + 1777u * static_cast<uint32_t>(g_ticks % 7));
}

const char* LoopsName(MixerLoops loops) { return loops == MixerLoops::kAvx2 ? "Avx2" : "Baseline"; }

class OwnMixerOutput : public OfflineMixerTest, public ::testing::WithParamInterface<MixerLoops> {
 protected:
  void SetUp() override {
    OfflineMixerTest::SetUp();
    before_ = CurrentMixerLoops();
    if (!UseMixerLoops(GetParam())) GTEST_SKIP() << "this processor lacks these loops";
    ASSERT_EQ(CurrentMixerLoops(), GetParam());
  }
  void TearDown() override {
    UseMixerLoops(before_);
    OfflineMixerTest::TearDown();
  }
  MixerLoops before_ = MixerLoops::kBaseline;
};

}  // namespace

TEST_P(OwnMixerOutput, ARepresentativeMixIsTheSameBitForBit) {
  Lcg lcg{12345};
  const Pinned plays[] = {
      {Make(22050, lcg.Bytes(256)), -300, 400, true},
      {Make(11025, lcg.Bytes(1000)), -1000, -2500, false},
      {Make(44100, lcg.Bytes(300000)), 0, 0, true},      // positions up to 2^18
      {Make(96000, lcg.Bytes(777)), -150, 1200, true},   // advance 2
      {Make(100000, lcg.Bytes(301)), -2400, -700, true},  // advance above 2
      {Make(8000, lcg.Bytes(5)), -500, 0, false},
      {Make(33333, lcg.Bytes(4097)), -800, 3000, true},
      {Make(48000, lcg.Bytes(1)), -3000, 0, true},        // one-sample loop, advance 1
      {Make(100, lcg.Bytes(3)), -1200, -200, true},
      {Make(200000, lcg.Bytes(2)), -2000, 600, true},     // advance above twice the loop
      {Make(47999, lcg.Bytes(65536)), -100, -100, true},
      {Make(1, lcg.Bytes(70000)), -600, 100, true},       // advance 1/48000
  };
  for (const Pinned& p : plays) {
    ASSERT_NE(p.sound, nullptr);
    SetMixerSoundVolume(p.sound, p.volume);
    SetMixerSoundPan(p.sound, p.pan);
    PlayMixerSound(p.sound, p.loop);
  }
  g_tickSound = Make(11000, lcg.Bytes(900));
  g_ticks = 0;
  SetTickFunction(Tick);
  SetTickInterval(37);

  Checksum sum;
  const int sizes[] = {1024, 1, 7, 333, 1024, 1000, 2, 1024};
  std::vector<float> out(2 * 1024);
  for (int cb = 0; cb < 480; ++cb) {
    const int frames = sizes[cb % 8];
    std::fill(out.begin(), out.end(), 1.0f);  // the callback fills before mixing
    OwnAudioCallback(out.data(), frames);
    sum.Add(out.data(), sizeof(float) * 2 * static_cast<size_t>(frames));
    // Changes while playing.
    if (cb == 40) SetMixerSoundFrequency(plays[6].sound, 12345);
    if (cb == 90) RewindMixerSound(plays[2].sound);
    if (cb == 120) StopMixerSound(plays[0].sound);
    if (cb == 160) PlayMixerSound(plays[0].sound, true);
    if (cb == 200) {
      RewindMixerSound(plays[1].sound);
      PlayMixerSound(plays[1].sound, true);
    }
    if (cb == 250) SetMixerSoundVolume(plays[3].sound, -4000);
    if (cb == 300) SetMixerSoundPan(plays[4].sound, 9000);
    if (cb == 330) SetMixerSoundFrequency(plays[10].sound, 0);  // stands still
    if (cb == 360) {
      RewindMixerSound(plays[5].sound);
      PlayMixerSound(plays[5].sound, false);
    }
    if (cb == 400) SetMixerSoundFrequency(plays[10].sound, 250000);
    if (cb == 420) SetTickInterval(0);
  }
  for (MixerSound* s : sounds_) {
    sum.Add(&s->position, sizeof s->position);
    sum.Add(&s->playing, sizeof s->playing);
  }
  EXPECT_EQ(sum.value, 17950028123539633433ull);
  g_tickSound = nullptr;
}

namespace {

// The mixing rule frame by frame, as a reference: whole part, two samples, interpolation in
// single precision, the gains, the advance added, the loop end checked.
struct Reference {
  std::vector<int8_t> samples;  // frames + 1, the last as the play set it
  double position = 0.0, advance = 0.0;
  bool looping = false, playing = true;
  float left = 0.0f, right = 0.0f;
  void Mix(float* out, int count) {
    const double frames = static_cast<double>(samples.size() - 1);
    for (int f = 0; f < count && playing; ++f) {
      const uint64_t i = static_cast<uint64_t>(position);
      const float s0 = samples[i] / 128.0f;
      const float s1 = samples[i + 1] / 128.0f;
      const float s = s0 + (s1 - s0) * static_cast<float>(position - static_cast<double>(i));
      out[2 * f] += s * left;
      out[2 * f + 1] += s * right;
      position += advance;
      if (position >= frames) {
        if (looping) {
          position = std::fmod(position, frames);
        } else {
          playing = false;
          position = 0.0;
        }
      }
    }
  }
};

}  // namespace

// Many rates (whole, halves and quarters of the output rate, odd ones, far below and far above
// it, just past twice it, where eight frames span more than 16 samples), lengths, gains (down to
// ones whose 128th part is subnormal) and callback sizes, each sound alone against the rule frame
// by frame.
TEST_P(OwnMixerOutput, EverySoundMatchesTheFrameByFrameRule) {
  Lcg lcg{4242};
  const uint32_t rates[] = {48000, 24000, 12000, 96000, 6000, 36000, 16000, 22050, 11025, 44100,
                            8000,  1,     2,     3,     100,  47999, 48001, 99999, 250000, 1000000,
                            0,     33333, 7919,  65536, 32768, 4096, 123457, 20000, 52000, 180000,
                            96001};
  const size_t lengths[] = {1, 2, 3, 7, 255, 256, 1000, 4097, 70000};
  const float masters[] = {1.0f, 0.0f, 0.3f, 1e-38f};
  int cases = 0;
  for (uint32_t rate : rates) {
    for (size_t length : lengths) {
      const bool loop = (cases % 3) != 0;
      const std::vector<uint8_t> bytes = lcg.Bytes(length);
      SetMasterVolume(masters[cases % 4]);
      MixerSound* s = Make(rate, bytes);
      SetMixerSoundVolume(s, -static_cast<int32_t>(lcg.Next()) * 20);
      SetMixerSoundPan(s, (static_cast<int32_t>(lcg.Next()) - 128) * 40);
      PlayMixerSound(s, loop);
      Reference ref;
      ref.samples.assign(s->samples, s->samples + length + 1);
      ref.advance = s->advance;
      ref.looping = loop;
      ref.left = s->leftGain;
      ref.right = s->rightGain;
      std::vector<float> got(2 * 1500), want(2 * 1500);
      for (int cb = 0; cb < 12; ++cb) {
        const int frames = 1 + static_cast<int>(lcg.Next()) * 5;
        std::fill(got.begin(), got.end(), 0.25f);
        std::fill(want.begin(), want.end(), 0.25f);
        MixSounds(got.data(), frames);
        ref.Mix(want.data(), frames);
        ASSERT_EQ(std::memcmp(got.data(), want.data(), sizeof(float) * got.size()), 0)
            << "rate " << rate << " length " << length << " callback " << cb;
        ASSERT_EQ(s->position, ref.position) << "rate " << rate << " length " << length;
        ASSERT_EQ(s->playing != 0, ref.playing) << "rate " << rate << " length " << length;
      }
      ReleaseMixerSound(s);
      sounds_.pop_back();
      ++cases;
    }
  }
  SetMasterVolume(1.0f);
}

TEST_P(OwnMixerOutput, ATrackerSongIsTheSameBitForBit) {
  ScratchDataFolder folder("mixer_output");
  Lcg lcg{777};
  folder.Write("org/Wave.dat", lcg.Bytes(100 * 256));
  AddDrumTableEntry(3, L"Snare");
  folder.Write("org/drum/Snare.wav", MakeWaveImage(1, 1, 22050, 8, lcg.Bytes(3000)));
  OrgSong song;
  song.wait = 90;
  song.endPosition = 64;
  song.repeatPosition = 8;
  for (int t = 0; t < 5; ++t) {
    OrgTrack& track = song.tracks[t];
    track.instrument = static_cast<uint8_t>(t * 17 + 3);
    track.longNote = static_cast<uint8_t>(t % 2);
    track.fineTune = static_cast<uint16_t>(1000 + (t - 2) * 13);
    for (int n = 0; n < 14; ++n) {
      OrgNote note;
      note.position = n * 4 + t;
      note.key = static_cast<uint8_t>(12 + (lcg.Next() % 72));
      note.length = static_cast<uint8_t>(1 + lcg.Next() % 6);
      note.volume = static_cast<uint8_t>(80 + lcg.Next() % 170);
      note.pan = static_cast<uint8_t>(lcg.Next() % 13);
      track.notes.push_back(note);
    }
  }
  song.tracks[8].instrument = 3;
  for (int n = 0; n < 16; ++n) {
    OrgNote note;
    note.position = n * 4 + 2;
    note.key = static_cast<uint8_t>(20 + lcg.Next() % 40);
    note.length = 1;
    note.volume = static_cast<uint8_t>(100 + lcg.Next() % 150);
    note.pan = static_cast<uint8_t>(lcg.Next() % 13);
    song.tracks[8].notes.push_back(note);
  }
  folder.Write("org/Pinned.org", EncodeOrganyaSong(song));
  ASSERT_TRUE(LoadOrganyaWaveTable());
  PlayOrganyaSong(L"Pinned", 0.0f);

  Checksum sum;
  std::vector<float> out(2 * 1024);
  for (int cb = 0; cb < 6 * 48; ++cb) {  // about six seconds, past the song's repeat
    OwnAudioCallback(out.data(), 1024);
    sum.Add(out.data(), sizeof(float) * out.size());
  }
  float peak = 0.0f;
  for (float v : out) peak = std::max(peak, v);
  EXPECT_GT(peak, 0.05f);
  EXPECT_EQ(sum.value, 6627336208563043073ull);
  ReleaseOrganya();
  ReleaseDrumSamples();
  DrumTable().clear();
}

INSTANTIATE_TEST_SUITE_P(Loops, OwnMixerOutput, ::testing::Values(MixerLoops::kBaseline, MixerLoops::kAvx2),
                         [](const ::testing::TestParamInfo<MixerLoops>& info) { return LoopsName(info.param); });
