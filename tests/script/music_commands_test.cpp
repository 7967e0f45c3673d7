// The music and sound commands, run in an event script state: the tracker offline on the own
// mixer (no device: ticks are rendered by hand), the streamed music and sound effects on
// SDL_mixer's dummy device with the run folder's data.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/drum_samples.h"
#include "engine/audio/music_player.h"
#include "engine/audio/organya_player.h"
#include "engine/audio/own_mixer.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/sound_tables.h"
#include "engine/script/event_script_state.h"
#include "engine/script/script_context.h"
#include "game/script/tsc_library.h"
#include "platform/audio/audio_backend.h"
#include "tests/audio/audio_test_data.h"

namespace {

constexpr int kRate = 48000;

// A state with a context of its own (the music commands use none of its members).
class CommandState {
 public:
  CommandState() {
    InstallTscLibrary();
    L_ = CreateEventScriptState(&context_);
  }
  ~CommandState() { lua_close(L_); }
  void Run(const std::string& chunk) {
    ASSERT_EQ(luaL_dostring(L_, chunk.c_str()), LUA_OK) << lua_tostring(L_, -1);
    lua_settop(L_, 0);
  }

 private:
  ScriptContext context_;
  lua_State* L_ = nullptr;
};

void RenderSeconds(double seconds) {
  std::vector<float> out(2 * 1024);
  for (int done = 0; done < int(seconds * kRate); done += 1024) OwnAudioCallback(out.data(), 1024);
}

void Fades(int frames) {
  for (int i = 0; i < frames; ++i) UpdateMusicFade();
}

class TrackerCommandsTest : public ::testing::Test {
 protected:
  TrackerCommandsTest() : folder_("tracker_commands") {}
  void SetUp() override {
    folder_.Write("org/Wave.dat", FlatWaveTable());
    for (const char* name : {"a", "b"}) {
      // 100 ms per tick: the position counts ticks.
      folder_.Write(std::string("org/") + name + ".org",
                    EncodeOrganyaSong(MakeSong(100, {Note(0, 48, 4), Note(200, 48, 4)})));
    }
    OpenOfflineAudio(kRate);
    SetMasterVolume(1.0f);
    SetFadeFactor(1.0f);
    ASSERT_TRUE(LoadOrganyaWaveTable());
  }
  void TearDown() override {
    ReleaseOrganya();
    ReleaseDrumSamples();
    CloseAudioDevice();
  }
  ScratchDataFolder folder_;
  CommandState state_;
};

TEST_F(TrackerCommandsTest, SwitchAndReturnToTheRememberedSong) {
  state_.Run("CMU('a')");
  EXPECT_EQ(GetOrganyaStatus().current, L"a");
  EXPECT_EQ(GetOrganyaStatus().playPosition, 0);
  SeekOrganya(40);
  state_.Run("CMU('a')");  // the playing song goes on
  EXPECT_EQ(GetOrganyaStatus().playPosition, 40);
  state_.Run("CMU()");  // nothing
  EXPECT_EQ(GetOrganyaStatus().current, L"a");
  EXPECT_EQ(GetOrganyaStatus().playPosition, 40);

  state_.Run("CMU('b')");
  OrganyaStatus s = GetOrganyaStatus();
  EXPECT_EQ(s.current, L"b");
  EXPECT_EQ(s.playPosition, 0);
  EXPECT_EQ(s.previous, L"a");
  EXPECT_EQ(s.previousPosition, 40);

  for (int round = 0; round < 2; ++round) {  // a second RMU returns to the same place
    SCOPED_TRACE(round);
    SeekOrganya(70);
    state_.Run("RMU()");
    s = GetOrganyaStatus();
    EXPECT_EQ(s.current, L"a");
    EXPECT_EQ(s.playPosition, 40);
    EXPECT_EQ(s.previous, L"a");
    EXPECT_EQ(s.previousPosition, 40);
    EXPECT_FALSE(s.paused);
  }
}

TEST_F(TrackerCommandsTest, PauseAtOnceAndResume) {
  state_.Run("CMU('a')");
  SeekOrganya(30);
  state_.Run("PMU()");
  OrganyaStatus s = GetOrganyaStatus();
  EXPECT_TRUE(s.paused);
  EXPECT_EQ(s.previous, L"a");
  EXPECT_EQ(s.previousPosition, 30);
  RenderSeconds(1.0);  // stopped: no tick
  EXPECT_EQ(GetOrganyaStatus().playPosition, 30);

  state_.Run("RMU()");
  EXPECT_FALSE(GetOrganyaStatus().paused);
  EXPECT_EQ(GetOrganyaStatus().current, L"a");
  RenderSeconds(1.0);  // ticking again from 30
  EXPECT_GT(GetOrganyaStatus().playPosition, 30);
}

// Fades per frame: PMU(2) over 120 frames (the start applies the first at full volume),
// RMU(1) over 60.
TEST_F(TrackerCommandsTest, FadeOutOverTwoSecondsAndInOverOne) {
  state_.Run("CMU('a')");
  state_.Run("PMU(2)");
  EXPECT_TRUE(GetOrganyaStatus().paused);
  EXPECT_EQ(GetOrganyaStatus().fadeMode, 2);
  EXPECT_FLOAT_EQ(FadeFactor(), 1.0f);
  Fades(60);
  EXPECT_FLOAT_EQ(FadeFactor(), 0.5f);
  RenderSeconds(0.5);  // the song goes on while it fades
  EXPECT_GT(GetOrganyaStatus().playPosition, 0);
  Fades(60);
  EXPECT_FLOAT_EQ(FadeFactor(), 0.0f);
  EXPECT_EQ(GetOrganyaStatus().fadeMode, 0);

  state_.Run("RMU(1)");
  EXPECT_FALSE(GetOrganyaStatus().paused);
  EXPECT_EQ(GetOrganyaStatus().fadeMode, 1);
  EXPECT_FLOAT_EQ(FadeFactor(), 0.0f);
  Fades(30);
  EXPECT_FLOAT_EQ(FadeFactor(), 0.5f);
  Fades(30);
  EXPECT_FLOAT_EQ(FadeFactor(), 1.0f);
  EXPECT_EQ(GetOrganyaStatus().fadeMode, 0);
}

// Fade lengths from scripts hold their range: a huge one is merely endless, one that is no
// number or not above 0 ends at once; none overflows on the way to frames.
TEST_F(TrackerCommandsTest, FadesOfAnyLengthHoldTheirRange) {
  struct Case {
    const char* chunk;   // after CMU('a')
    int modeAfter;       // after 120 fade steps
    float factorAfter;
    bool paused;
  } cases[] = {
      {"PMU(1e30)", 2, 1.0f, true},        // fading out over the longest fade
      {"PMU(math.huge)", 2, 1.0f, true},
      {"PMU(0/0)", 0, 1.0f, true},         // no fade: paused at once
      {"RMU(1e30)", 1, 0.0f, false},       // fading in over the longest fade
      {"RMU(-1e30)", 0, 1.0f, false},      // no fade: full volume at once
      {"RMU(0/0)", 0, 1.0f, false},
      {"CMU('b', 1e30)", 1, 0.0f, false},
      {"CMU('b', -5)", 0, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    state_.Run("CMU('a') RMU()");
    SetFadeFactor(1.0f);
    state_.Run(c.chunk);
    Fades(120);
    EXPECT_EQ(GetOrganyaStatus().fadeMode, c.modeAfter);
    EXPECT_NEAR(FadeFactor(), c.factorAfter, 1e-6);  // 120 steps of an endless fade: none heard
    EXPECT_EQ(GetOrganyaStatus().paused, c.paused);
  }
}

class StreamedCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(OpenSoundSystem()); }
  static void TearDownTestSuite() { ShutdownSoundSystem(); }
  void SetUp() override {
    player_ = GetMusicPlayer();
    ASSERT_NE(player_, nullptr);
  }
  void TearDown() override { audio_backend::HaltMusic(); }
  // The piece ends (the fade's end or its last sample), then the next event pump.
  void EndPieceAndPump() {
    audio_backend::HaltMusic();
    PumpAudio();
  }
  MusicPlayer* player_ = nullptr;
  CommandState state_;
};

TEST_F(StreamedCommandsTest, PauseWithFadeAndResumeWhereItWas) {
  struct Case {
    const char* what;
    bool inLoopPart;
    double position;
  } cases[] = {{"main part", false, 1.25}, {"loop part", true, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.Run("CMU2('Daybreak')");
    ASSERT_EQ(player_->current(), L"Daybreak");
    if (c.inLoopPart) EndPieceAndPump();
    ASSERT_EQ(player_->inLoopPart(), c.inLoopPart);
    audio_backend::SetMusicPosition(c.position);
    state_.Run("PMU2(1)");
    EXPECT_TRUE(player_->paused());
    EXPECT_EQ(player_->previous(), L"Daybreak");
    EXPECT_EQ(player_->previousInLoopPart(), c.inLoopPart);
    EXPECT_GE(player_->previousPosition(), c.position - 0.05);
    EndPieceAndPump();  // the fade's end: the loop part must not start
    EXPECT_FALSE(audio_backend::MusicPlaying());
    state_.Run("RMU2()");
    EXPECT_FALSE(player_->paused());
    EXPECT_TRUE(audio_backend::MusicPlaying());
    EXPECT_EQ(player_->inLoopPart(), c.inLoopPart);
    EXPECT_GE(player_->CurrentPosition(), c.position - 0.05);
    audio_backend::HaltMusic();  // the next CMU2 of the same piece starts it again
  }
  state_.Run("CMU2()");  // nothing
  EXPECT_EQ(player_->current(), L"Daybreak");
  EXPECT_FALSE(audio_backend::MusicPlaying());
}

// Streamed fades of any length: a huge one plays on (fading) and pauses by script; one that is
// no number pauses or resumes at once.
TEST_F(StreamedCommandsTest, FadesOfAnyLengthHoldTheirRange) {
  state_.Run("CMU2('Daybreak', 1e30)");
  EXPECT_TRUE(audio_backend::MusicPlaying());
  state_.Run("PMU2(1e30)");
  EXPECT_TRUE(player_->paused());
  EXPECT_TRUE(audio_backend::MusicPlaying());  // fading out over the longest fade
  state_.Run("RMU2(math.huge)");
  EXPECT_FALSE(player_->paused());
  EXPECT_TRUE(audio_backend::MusicPlaying());
  state_.Run("PMU2(0/0)");
  EXPECT_TRUE(player_->paused());
  state_.Run("RMU2(0/0)");
  EXPECT_FALSE(player_->paused());
  EXPECT_TRUE(audio_backend::MusicPlaying());
  audio_backend::HaltMusic();
}

TEST_F(StreamedCommandsTest, SoundByNameOnlyFromTheTable) {
  AddSoundTableEntry(L"MenuOk", L"MenuOk");
  auto playing = [] {
    int n = 0;
    for (int i = 0; i < audio_backend::EffectChannelCount(); ++i) {
      n += audio_backend::ChannelPlaying(i) ? 1 : 0;
    }
    return n;
  };
  ClearSoundRequests();
  state_.Run("SOU('NoSuchSound')");
  FlushSoundQueue();
  EXPECT_EQ(playing(), 0);
  state_.Run("SOU('MenuOk')");
  FlushSoundQueue();
  EXPECT_EQ(playing(), 1);
}

}  // namespace
