#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "platform/audio/audio_backend.h"
#include "tests/audio/audio_test_data.h"

namespace {

class MusicPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(OpenSoundSystem()); }
  static void TearDownTestSuite() { ShutdownSoundSystem(); }
  void SetUp() override {
    player_ = GetMusicPlayer();
    ASSERT_NE(player_, nullptr);
  }
  void TearDown() override { audio_backend::HaltMusic(); }
  // The piece ends (SDL_mixer runs the finished hook), then the next event pump.
  void EndPieceAndPump() {
    audio_backend::HaltMusic();
    PumpAudio();
  }
  MusicPlayer* player_ = nullptr;
};

}  // namespace

TEST_F(MusicPlayerTest, PieceContinuesIntoItsLoopPart) {
  player_->Play(L"Daybreak", 0.0f);
  EXPECT_TRUE(audio_backend::MusicPlaying());
  EXPECT_FALSE(player_->inLoopPart());
  EXPECT_EQ(audio_backend::MusicVolume(), 128);
  PumpAudio();
  EXPECT_FALSE(player_->inLoopPart()) << "nothing happens before the piece ends";
  EndPieceAndPump();
  EXPECT_TRUE(player_->inLoopPart());
  EXPECT_TRUE(audio_backend::MusicPlaying());
}

TEST_F(MusicPlayerTest, PieceRunsIntoItsLoopPartOnItsOwn) {
  // The real end of the intro: seek close to it and let the device play it out.
  player_->Play(L"Daybreak", 0.0f);
  audio_backend::SetMusicPosition(1.9);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!player_->inLoopPart() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PumpAudio();
  }
  EXPECT_TRUE(player_->inLoopPart());
  EXPECT_TRUE(audio_backend::MusicPlaying());
}

TEST_F(MusicPlayerTest, PauseAndResumeKeepThePosition) {
  player_->Play(L"Daybreak", 0.0f);
  audio_backend::SetMusicPosition(1.25);
  EXPECT_EQ(player_->Pause(), 0);
  EXPECT_TRUE(player_->paused());
  EXPECT_TRUE(audio_backend::MusicPaused());
  EXPECT_EQ(player_->previous(), L"Daybreak");
  EXPECT_GE(player_->previousPosition(), 1.2);
  EndPieceAndPump();  // a hook while paused starts nothing
  EXPECT_FALSE(audio_backend::MusicPlaying());

  player_->Play(L"Daybreak", 0.0f);  // stopped: starts again from the beginning
  EXPECT_TRUE(audio_backend::MusicPlaying());
  audio_backend::SetMusicPosition(1.5);
  player_->Pause();
  player_->Play(L"Daybreak", 0.0f);  // paused: resumes where it was
  EXPECT_FALSE(player_->paused());
  EXPECT_FALSE(audio_backend::MusicPaused());
  EXPECT_GE(player_->CurrentPosition(), 1.45);
  player_->Play(L"Daybreak", 0.0f);  // playing: nothing
  EXPECT_GE(player_->CurrentPosition(), 1.45);
}

TEST_F(MusicPlayerTest, SwitchingRemembersThePreviousPiece) {
  ScratchDataFolder folder("music_switch");
  folder.CopyFromRunData("music/Daybreak.ogg");
  std::filesystem::rename(folder.root() / "data/music/Daybreak.ogg",
                          folder.root() / "data/music/Other.ogg");
  player_->Play(L"Other", 0.0f);
  EndPieceAndPump();
  EXPECT_FALSE(player_->inLoopPart()) << "no loop part: the piece repeats itself";
  EXPECT_TRUE(audio_backend::MusicPlaying());
  player_->Play(L"Nothing", 1.5f);
  EXPECT_EQ(player_->current(), L"Nothing");
  EXPECT_EQ(player_->previous(), L"Other");
  EXPECT_FALSE(audio_backend::MusicPlaying()) << "a piece in neither format plays nothing";
  EXPECT_EQ(player_->GetMusic(L"Nothing"), nullptr);
}

TEST_F(MusicPlayerTest, BothFormatsPlay) {
  ScratchDataFolder folder("music_formats");
  for (const char* file : {"Daybreak.flac", "Daybreak_loop.flac"}) {
    folder.CopyFromRunData(std::string("music/") + file);
    std::filesystem::rename(folder.root() / "data/music" / file,
                            folder.root() / "data/music" / (std::string("Flac") + (file + 8)));
  }
  folder.CopyFromRunData("music/Daybreak.ogg");
  std::filesystem::rename(folder.root() / "data/music/Daybreak.ogg",
                          folder.root() / "data/music/Vorbis.ogg");
  for (const wchar_t* name : {L"Flac", L"Vorbis"}) {
    ASSERT_NE(player_->GetMusic(name), nullptr) << name;
    player_->Play(name, 0.0f);
    EXPECT_TRUE(audio_backend::MusicPlaying()) << name;
  }
  EXPECT_NE(player_->GetLoopMusic(L"Flac"), nullptr);
  EXPECT_EQ(player_->GetLoopMusic(L"Vorbis"), nullptr);
}

TEST_F(MusicPlayerTest, ScriptPauseWithFadeAndResumeInTheLoopPart) {
  player_->Play(L"Daybreak", 0.0f);
  EndPieceAndPump();
  ASSERT_TRUE(player_->inLoopPart());
  audio_backend::SetMusicPosition(2.5);
  PauseMusicFade(0.05f);
  EXPECT_TRUE(player_->paused());
  EXPECT_TRUE(player_->previousInLoopPart());
  EXPECT_GE(player_->previousPosition(), 2.45);
  EndPieceAndPump();  // the fade's end halts the music: the loop part must not start again
  EXPECT_FALSE(audio_backend::MusicPlaying());
  ResumeMusic(0.0f);
  EXPECT_FALSE(player_->paused());
  EXPECT_TRUE(player_->inLoopPart());
  EXPECT_TRUE(audio_backend::MusicPlaying());
  EXPECT_GE(player_->CurrentPosition(), 2.45);
}

TEST_F(MusicPlayerTest, InactiveWindowPausesAndResumesOnlyWhatPlayed) {
  player_->Play(L"Daybreak", 0.0f);
  PauseAllSound();
  EXPECT_TRUE(audio_backend::MusicPaused());
  ResumeAllSound();
  EXPECT_FALSE(audio_backend::MusicPaused());
  EXPECT_TRUE(audio_backend::MusicPlaying());
  player_->Pause();  // paused by a script: stays paused when the window comes back
  PauseAllSound();
  ResumeAllSound();
  EXPECT_TRUE(audio_backend::MusicPaused());
}
