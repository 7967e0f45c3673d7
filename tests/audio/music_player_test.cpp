#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "platform/audio/audio_backend.h"
#include "platform/win32/message_box.h"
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

// A piece's files gone or damaged: each file that does not play is named in one box (a piece is
// loaded once for the run), the other format plays in its place, and a piece with a whole file
// brings no box.
TEST_F(MusicPlayerTest, AFileThatDoesNotPlayIsNamedInOneBox) {
  ScratchDataFolder folder("music_faults");
  const auto bytes = [](const char* file) {
    std::ifstream in(std::filesystem::path(std::getenv("TAZZO_RUN_DIR")) / "data/music" / file,
                     std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<uint8_t> ogg = bytes("Daybreak.ogg"), flac = bytes("Daybreak.flac");
  const std::vector<uint8_t> cutOgg(ogg.begin(), ogg.begin() + ogg.size() / 2);
  const std::vector<uint8_t> cutFlac(flac.begin(), flac.begin() + flac.size() / 2);
  struct Case {
    const wchar_t* name;
    std::vector<uint8_t> ogg, flac;  // empty vector with `...There` false: no file
    bool oggThere, flacThere;
    bool plays;
    const wchar_t* named;  // the file the one box names; null: no box
  };
  const Case cases[] = {
      {L"CutOgg", cutOgg, {}, true, false, false, L"./data/music/CutOgg.ogg"},
      {L"CutOggWholeFlac", cutOgg, flac, true, true, true, L"./data/music/CutOggWholeFlac.ogg"},
      {L"EmptyFlac", {}, {}, false, true, false, L"./data/music/EmptyFlac.flac"},
      {L"CutFlac", {}, cutFlac, false, true, false, L"./data/music/CutFlac.flac"},
      {L"Gone", {}, {}, false, false, false, L"./data/music/Gone.ogg"},
      {L"OnlyFlac", {}, flac, false, true, true, nullptr},
  };
  for (const Case& c : cases) {
    const std::string name = std::filesystem::path(c.name).string();
    if (c.oggThere) folder.Write("music/" + name + ".ogg", c.ogg);
    if (c.flacThere) folder.Write("music/" + name + ".flac", c.flac);
    win32::MessageBoxCapture capture;
    EXPECT_EQ(player_->GetMusic(c.name) != nullptr, c.plays) << name;
    player_->Play(c.name, 0.0f);
    player_->Play(L"", 0.0f);
    player_->Play(c.name, 0.0f);
    ASSERT_EQ(capture.Count(), c.named != nullptr ? 1u : 0u) << name;
    if (c.named != nullptr) {
      EXPECT_EQ(capture.Boxes()[0].caption, std::wstring(L"加载音乐") + c.named + L"失败") << name;
    }
  }
  // A loop part that is there but does not decode is named; one that is not there is no fault.
  folder.Write("music/BrokenLoop.ogg", ogg);
  folder.WriteText("music/BrokenLoop_loop.ogg", "not music");
  win32::MessageBoxCapture capture;
  player_->Play(L"BrokenLoop", 0.0f);
  EXPECT_TRUE(audio_backend::MusicPlaying());
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].caption, L"加载音乐./data/music/BrokenLoop_loop.ogg失败");
}
