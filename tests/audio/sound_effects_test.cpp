#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/sound_tables.h"
#include "platform/audio/audio_backend.h"
#include "platform/win32/message_box.h"
#include "tests/audio/audio_test_data.h"

namespace {

class SoundEffectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(OpenSoundSystem()); }
  static void TearDownTestSuite() { ShutdownSoundSystem(); }
  void SetUp() override {
    SoundTable().clear();
    ClearSoundRequests();
    SetSoundSilence(false);
    // The runnable data folder holds the synthesised sounds.
    AddSoundTableEntry(L"MenuOk", L"MenuOk");
    AddSoundTableEntry(L"Confirm", L"MenuOk");  // a second name for the same file
    AddSoundTableEntry(L"BF_023_thud", L"BF_023_thud");
  }
  static uint64_t Played() { return GetSoundEffectCounters().played; }
  // One frame: the requests, then the event pump's flush; the number of sounds it started.
  static uint64_t Frame(const std::vector<std::wstring>& names) {
    const uint64_t before = Played();
    for (const std::wstring& name : names) PlaySoundByName(name);
    FlushSoundQueue();
    return Played() - before;
  }
};

}  // namespace

// The effects' master volume is a setting: while no mixer is open (a machine without sound) it is
// kept as set, and a mixer that opens later takes it.
TEST(EffectsMasterVolume, KeptWhileNoMixerIsOpen) {
  ASSERT_FALSE(audio_backend::SoundMixerOpen());
  struct Case {
    int set, read;
  } cases[] = {{64, 64}, {0, 0}, {200, 128}, {-1, 128}, {51, 51}};
  for (const Case& c : cases) {
    SetSoundMasterVolume(c.set);
    EXPECT_EQ(SoundMasterVolume(), c.read) << c.set;
  }
  ASSERT_TRUE(OpenSoundSystem());
  EXPECT_EQ(SoundMasterVolume(), 51);
  ShutdownSoundSystem();
  EXPECT_EQ(SoundMasterVolume(), 51);
  SetSoundMasterVolume(128);
}

TEST_F(SoundEffectsTest, SynthesisedSoundsPlayThroughTheSoundTable) {
  ASSERT_NE(GetSoundChunk(L"MenuOk"), nullptr);
  EXPECT_EQ(Frame({L"MenuOk"}), 1u);
  EXPECT_EQ(Frame({L"BF_023_thud", L"NoSuchSound"}), 1u) << "unknown names are ignored";
}

TEST_F(SoundEffectsTest, OneFilePlaysOncePerFrame) {
  EXPECT_EQ(Frame({L"MenuOk", L"MenuOk", L"Confirm", L"BF_023_thud"}), 2u);
}

TEST_F(SoundEffectsTest, CooldownRefusesTheNextFourFlushes) {
  // Requested every frame: played at frames 0 and 5. Requested at 0 and 4: refused at 4, and
  // the flushes without requests still count.
  const struct {
    std::vector<int> requestFrames;
    std::vector<int> playedFrames;
  } cases[] = {
      {{0, 1, 2, 3, 4, 5, 6}, {0, 5}},
      {{0, 4, 5}, {0, 5}},
      {{0, 3, 6}, {0, 6}},
  };
  for (const auto& c : cases) {
    ClearSoundRequests();
    std::vector<int> played;
    for (int frame = 0; frame <= 6; ++frame) {
      const bool request =
          std::find(c.requestFrames.begin(), c.requestFrames.end(), frame) != c.requestFrames.end();
      if (Frame(request ? std::vector<std::wstring>{L"MenuOk"} : std::vector<std::wstring>{}) > 0)
        played.push_back(frame);
    }
    EXPECT_EQ(played, c.playedFrames);
  }
}

TEST_F(SoundEffectsTest, RequestsDuringSilenceAreDroppedWithoutCooldown) {
  SetSoundSilence(true);
  EXPECT_EQ(Frame({L"MenuOk"}), 0u);
  SetSoundSilence(false);
  EXPECT_EQ(Frame({L"MenuOk"}), 1u);
}

TEST_F(SoundEffectsTest, LoopedSoundsAndChannelStops) {
  EXPECT_EQ(PlaySoundLooped(L"NoSuchSound"), -1);
  const int channel = PlaySoundLooped(L"MenuOk");
  ASSERT_GE(channel, 0);
  StopSoundChannel(-1);  // what a failed PlaySoundLooped gives: must not halt every channel
  EXPECT_TRUE(audio_backend::ChannelPlaying(channel));
  StopSoundChannel(channel);
  EXPECT_FALSE(audio_backend::ChannelPlaying(channel));
}

TEST_F(SoundEffectsTest, TrackedSoundEndsWithItsChannel) {
  EXPECT_EQ(PlayTrackedSound(L"NoSuchSound"), -1);
  EXPECT_FALSE(TrackedSoundPlaying());
  const int channel = PlayTrackedSound(L"BF_023_thud");
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(TrackedSoundPlaying());
  StopSoundChannel(channel);  // the channel-finished hook runs
  EXPECT_FALSE(TrackedSoundPlaying());
}

TEST_F(SoundEffectsTest, APreparedSoundIsLoadedButNotPlayed) {
  EXPECT_FALSE(PrepareSound(L"NoSuchSound"));
  const uint64_t played = Played();
  // Sounds of earlier tests may still be playing: no channel free before starts playing.
  bool freeBefore[8];
  for (int channel = 0; channel < 8; ++channel) {
    freeBefore[channel] = !audio_backend::ChannelPlaying(channel);
  }
  ASSERT_TRUE(PrepareSound(L"Confirm"));
  EXPECT_EQ(Played(), played);
  EXPECT_FALSE(TrackedSoundPlaying());
  for (int channel = 0; channel < 8; ++channel) {
    if (freeBefore[channel]) {
      EXPECT_FALSE(audio_backend::ChannelPlaying(channel)) << channel;
    }
  }
  // The file's chunk is the cached one a play then uses.
  audio_backend::Chunk* chunk = GetSoundChunk(L"MenuOk");
  ASSERT_TRUE(PrepareSound(L"MenuOk"));
  EXPECT_EQ(GetSoundChunk(L"MenuOk"), chunk);
  EXPECT_EQ(Frame({L"Confirm"}), 1u);
}

TEST_F(SoundEffectsTest, PxtComesBeforeWavAndMissingSoundsAreRemembered) {
  ScratchDataFolder folder("effects");
  folder.CopyFromRunData("wav/MenuOk.pxt");  // 4410 samples at 22050: 0.2 s
  std::vector<uint8_t> second(22050, 128);
  folder.Write("wav/MenuOk.wav", MakeWaveImage(1, 1, 22050, 8, second));  // 1 s
  folder.Write("wav/OnlyWav.wav", MakeWaveImage(1, 1, 22050, 8, second));
  ReleaseSoundChunks();
  const size_t pxt = audio_backend::ChunkByteLength(GetSoundChunk(L"MenuOk"));
  const size_t wav = audio_backend::ChunkByteLength(GetSoundChunk(L"OnlyWav"));
  ASSERT_GT(wav, 0u);
  EXPECT_NEAR(static_cast<double>(pxt) / wav, 0.2, 0.01);
  EXPECT_EQ(GetSoundChunk(L"Later"), nullptr);
  folder.Write("wav/Later.wav", MakeWaveImage(1, 1, 22050, 8, second));
  EXPECT_EQ(GetSoundChunk(L"Later"), nullptr) << "a failure is looked up once";
  ReleaseSoundChunks();
}

// A sound the table names that gives no chunk is named in one box when it is first played, and
// then plays as silence without another: the description when there is one, else the recording.
TEST_F(SoundEffectsTest, ASoundThatDoesNotPlayIsNamedInOneBox) {
  ScratchDataFolder folder("effects_faults");
  folder.CopyFromRunData("wav/MenuOk.pxt");
  folder.WriteText("wav/Cut.pxt", "use  :1\nsize :2500\nmain_model   :0\n");
  folder.WriteText("wav/NotRiff.wav", "OggS and then nothing a decoder takes");
  ReleaseSoundChunks();
  struct Case {
    const wchar_t* file;
    const wchar_t* named;  // null: it plays
  };
  const Case cases[] = {{L"MenuOk", nullptr},
                        {L"Cut", L"./data/wav/Cut.pxt"},
                        {L"NotRiff", L"./data/wav/NotRiff.wav"},
                        {L"Gone", L"./data/wav/Gone.pxt"}};
  for (const Case& c : cases) {
    win32::MessageBoxCapture capture;
    EXPECT_EQ(GetSoundChunk(c.file) == nullptr, c.named != nullptr);
    EXPECT_EQ(GetSoundChunk(c.file) == nullptr, c.named != nullptr);
    ASSERT_EQ(capture.Count(), c.named != nullptr ? 1u : 0u) << c.named;
    if (c.named != nullptr) {
      EXPECT_EQ(capture.Boxes()[0].caption, std::wstring(L"加载音效") + c.named + L"失败");
    }
  }
  ReleaseSoundChunks();
}

namespace {

// A data folder with one file of each kind the preparation meets, and a table naming them.
struct PreparationFiles {
  explicit PreparationFiles(const std::string& name) : folder(name) {
    folder.CopyFromRunData("wav/MenuOk.pxt");       // 4410 samples at 22050: 0.2 s
    folder.CopyFromRunData("wav/BF_023_thud.pxt");
    const std::vector<uint8_t> second(22050, 128);  // 1 s at 22050
    folder.Write("wav/OnlyWav.wav", MakeWaveImage(1, 1, 22050, 8, second));
    folder.WriteText("wav/Damaged.pxt", "use  :banana\n");  // parses to no used channel
    folder.WriteText("wav/NotRiff.wav", "OggS and then nothing a decoder takes");
    SoundTable().clear();
    AddSoundTableEntry(L"Ok", L"MenuOk");
    AddSoundTableEntry(L"Confirm", L"MenuOk");
    AddSoundTableEntry(L"Thud", L"BF_023_thud");
    AddSoundTableEntry(L"Wav", L"OnlyWav");
    AddSoundTableEntry(L"Gone", L"Missing");
    AddSoundTableEntry(L"Bad", L"Damaged");
    AddSoundTableEntry(L"Odd", L"NotRiff");
    ReleaseSoundChunks();
  }
  ~PreparationFiles() { StopSoundPreparation(); }
  ScratchDataFolder folder;
};

struct PreparedFile {
  const wchar_t* file;
  bool loads;
};
// The table's six distinct files in the preparation's (name) order.
constexpr PreparedFile kPreparedFiles[] = {
    {L"BF_023_thud", true}, {L"Damaged", false}, {L"MenuOk", true},
    {L"Missing", false},    {L"NotRiff", false}, {L"OnlyWav", true},
};

}  // namespace

// Every distinct file of the table is built once, in the background; a ".wav" that is no RIFF
// image is handed back and built by the first play. Missing and damaged sounds stay missing.
TEST_F(SoundEffectsTest, ThePreparationBuildsEveryTableFileOnce) {
  PreparationFiles files("prepared");
  const SoundEffectCounters before = GetSoundEffectCounters();
  StartSoundPreparation();
  FinishSoundPreparation();
  SoundEffectCounters after = GetSoundEffectCounters();
  EXPECT_EQ(after.prepared - before.prepared, 5u) << "all but the one handed back";
  EXPECT_EQ(after.built - before.built, 0u);
  for (const PreparedFile& f : kPreparedFiles) {
    EXPECT_EQ(GetSoundChunk(f.file) != nullptr, f.loads) << f.file;
  }
  after = GetSoundEffectCounters();
  EXPECT_EQ(after.built - before.built, 1u) << "NotRiff, on its first use";
  EXPECT_EQ(after.builtTwice - before.builtTwice, 0u);
  // A missing sound is still looked for once: a file written later is not seen.
  files.folder.Write("wav/Missing.wav", MakeWaveImage(1, 1, 22050, 8, {128, 128}));
  EXPECT_EQ(GetSoundChunk(L"Missing"), nullptr);
  EXPECT_EQ(Frame({L"Confirm", L"Thud", L"Gone"}), 2u);
  // The prepared chunk is the one the game thread builds: 0.2 s at 44100 frames of 4 bytes.
  const size_t prepared = audio_backend::ChunkByteLength(GetSoundChunk(L"MenuOk"));
  EXPECT_NEAR(static_cast<double>(prepared), 0.2 * 44100 * 4, 16.0);
  ReleaseSoundChunks();
  EXPECT_EQ(audio_backend::ChunkByteLength(GetSoundChunk(L"MenuOk")), prepared);
}

// Plays that come before the background thread reaches a file build it themselves, and so do
// plays of the one it is building (never waiting for it): a file is built twice at most, only in
// that case, and later plays get the chunk of the first play.
TEST_F(SoundEffectsTest, SoundsPlayedWhileThePreparationRunsKeepTheirChunks) {
  for (int round = 0; round < 4; ++round) {
    PreparationFiles files("racing");
    const SoundEffectCounters before = GetSoundEffectCounters();
    StartSoundPreparation();
    std::vector<audio_backend::Chunk*> first;
    // From the end of the preparation's order, so that both sides build some files.
    for (auto f = std::rbegin(kPreparedFiles); f != std::rend(kPreparedFiles); ++f) {
      first.push_back(GetSoundChunk(f->file));
      EXPECT_EQ(first.back() != nullptr, f->loads) << f->file;
    }
    FinishSoundPreparation();
    size_t k = 0;
    for (auto f = std::rbegin(kPreparedFiles); f != std::rend(kPreparedFiles); ++f, ++k) {
      EXPECT_EQ(GetSoundChunk(f->file), first[k]) << f->file;
    }
    const SoundEffectCounters after = GetSoundEffectCounters();
    // Each of the 6 files is built by one side; a second build only where the sides meet (the
    // background thread's build of a file it then hands back to the game thread is not counted).
    const uint64_t builds = (after.prepared - before.prepared) + (after.built - before.built);
    const uint64_t twice = after.builtTwice - before.builtTwice;
    EXPECT_LE(twice, 1u) << "round " << round;
    EXPECT_GE(builds, 6u) << "round " << round;
    EXPECT_LE(builds, 6u + twice) << "round " << round;
  }
}

// Whatever ends the sound while the background thread runs stops and joins it first; the files
// it did not reach are built on their first use.
TEST_F(SoundEffectsTest, StoppingWhileThePreparationRunsIsSafe) {
  const struct {
    const char* name;
    void (*stop)();
  } cases[] = {
      {"stop", [] { StopSoundPreparation(); }},
      {"release", [] { ReleaseSoundChunks(); }},
      {"restart", [] { StartSoundPreparation(); }},
      {"shutdown", [] {
         ShutdownSoundSystem();
         ASSERT_TRUE(OpenSoundSystem());
       }},
  };
  for (const auto& c : cases) {
    PreparationFiles files(c.name);
    StartSoundPreparation();
    c.stop();
    for (const PreparedFile& f : kPreparedFiles) {
      EXPECT_EQ(GetSoundChunk(f.file) != nullptr, f.loads) << c.name << " " << f.file;
    }
    EXPECT_EQ(Frame({L"Ok", L"Thud"}), 2u) << c.name;
    ClearSoundRequests();
  }
}
