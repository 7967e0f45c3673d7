/*
 * Tests the Organya music path from song file to mixed samples, without a sound device. The
 * fixture writes a flat wave table and small songs to a scratch folder, starts them with
 * PlayOrganyaSong and pulls audio through the mixer callback, which also runs the song's ticks.
 * Time therefore advances only when Render is called, and fades advance only with UpdateMusicFade,
 * so positions and sample values can be predicted exactly. Separate tests cover the song parser
 * and the drum wave decoder on byte images in memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/drum_samples.h"
#include "engine/audio/organya_player.h"
#include "engine/audio/organya_song.h"
#include "engine/audio/own_mixer.h"
#include "engine/audio/sound_tables.h"
#include "platform/win32/message_box.h"
#include "tests/audio/audio_test_data.h"

namespace {

constexpr uint8_t kC4 = 48;
// A song with wait 100 ticks every 48000 * 100 / 1000 = 4800 frames, the step used throughout the
// tests.
constexpr int kRate = 48000;

// Returns interleaved stereo: frame f has its left sample at 2 * f and its right one at 2 * f + 1.
// Each call continues where the last one stopped. The final callback may be short: 4800 frames are
// four of 1024 and one of 704.
std::vector<float> Render(int frames, int callbackFrames = 1024) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int done = 0; done < frames; done += callbackFrames)
    OwnAudioCallback(out.data() + 2 * done, std::min(callbackFrames, frames - done));
  return out;
}

// dB hundredths -> linear, as the mixer computes it.
double Gain(int hundredths) { return std::pow(10.0, hundredths / 2000.0); }

class OrganyaTest : public ::testing::Test {
 protected:
  OrganyaTest() : folder_("organya") {}
  void SetUp() override {
    // The table must be on disk before LoadOrganyaWaveTable reads it at the end of this set-up.
    folder_.Write("org/Wave.dat", FlatWaveTable());
    OpenOfflineAudio(kRate);
    SetMasterVolume(1.0f);
    SetFadeFactor(1.0f);
    ASSERT_TRUE(LoadOrganyaWaveTable());
  }
  // Song and drum buffers are released while the mixer is still open. The drum table outlives the
  // fixture, so its rows are removed as well.
  void TearDown() override {
    ReleaseOrganya();
    ReleaseDrumSamples();
    DrumTable().clear();
    CloseAudioDevice();
  }
  void WriteSong(const std::string& name, const OrgSong& song) {
    folder_.Write("org/" + name + ".org", EncodeOrganyaSong(song));
  }
  ScratchDataFolder folder_;
};

}  // namespace

TEST(OrganyaSongFile, DamagedFilesAreRefused) {
  OrgSong good = MakeSong(100, {Note(0, kC4, 4), Note(8, kC4, 4)});
  const std::vector<uint8_t> image = EncodeOrganyaSong(good);
  std::vector<uint8_t> tooMany = EncodeOrganyaSong(MakeSong(100, {}));
  // The count is stored low byte first: 0x01 + 0x10 * 256 = 4097, one more than the limit.
  tooMany[18 + 4] = 0x01;  // track 0 count 4097
  tooMany[18 + 5] = 0x10;
  std::vector<uint8_t> badMagic = image;
  // Byte 5 is the last character of the magic, the version digit.
  badMagic[5] = '9';
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"unknown magic", badMagic},
      {"header cut", std::vector<uint8_t>(image.begin(), image.begin() + 60)},
      {"notes cut", std::vector<uint8_t>(image.begin(), image.end() - 1)},
      {"more than 4096 notes", tooMany},
  };
  for (const Case& c : cases) {
    // The wait of 77 marks the song: if a refused file had been partly copied into it, the value
    // would differ.
    OrgSong song = MakeSong(77, {});
    std::string error;
    EXPECT_FALSE(ParseOrganyaSong(c.bytes, song, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(song.wait, 77) << c.what << ": left unchanged";
  }
  // The undamaged image parses, so the refusals above come from the damage alone. A null error
  // pointer is accepted.
  OrgSong read;
  ASSERT_TRUE(ParseOrganyaSong(image, read, nullptr));
  ASSERT_EQ(read.tracks[0].notes.size(), 2u);
  EXPECT_EQ(read.tracks[0].notes[1].position, 8);
  EXPECT_EQ(read.wait, 100);
}

TEST(OrganyaSongFile, VersionOneIgnoresTheLongNoteFlag) {
  OrgSong song = MakeSong(100, {});
  song.tracks[0].longNote = 1;
  for (int version : {1, 2, 3}) {
    song.version = version;
    OrgSong read;
    ASSERT_TRUE(ParseOrganyaSong(EncodeOrganyaSong(song), read, nullptr));
    EXPECT_EQ(read.version, version);
    EXPECT_EQ(read.tracks[0].longNote, version == 1 ? 0 : 1);
  }
}

TEST_F(OrganyaTest, TicksAtTheSongsWaitAcrossCallbacks) {
  WriteSong("Tempo", MakeSong(100, {Note(0, kC4, 1)}));
  PlayOrganyaSong(L"Tempo", 0.0f);
  // A tick at frames 0, 4800, 9600, ...: after n frames the position is (n - 1) / 4800 + 1.
  int rendered = 0;
  // 1024 does not divide 4800, so ticks fall inside callbacks. The fifth one covers frames 4096 to
  // 5119 and contains the tick at 4800, giving (5120 - 1) / 4800 + 1 = 2.
  for (int callback = 1; callback <= 24; ++callback) {
    Render(1024);
    rendered += 1024;
    EXPECT_EQ(GetOrganyaStatus().playPosition, (rendered - 1) / 4800 + 1) << rendered;
  }
}

TEST_F(OrganyaTest, VolumeAndPanFollowTheNotes) {
  // Wave 0 is a constant 0.5, so each output frame is 0.5 x the buffer's gains.
  WriteSong("Levels", MakeSong(100, {Note(0, kC4, 40, 200, 6), Note(2, kOrgNoChange, 0, 100, 0),
                                     Note(30, kOrgNoChange, 0, kOrgNoChange, kOrgNoChange)}));
  PlayOrganyaSong(L"Levels", 0.0f);
  const std::vector<float> out = Render(4800 * 3);
  // The integer division matters: 200 * 100 / 127 is 157, and 157 * 8 - 2040 = -784, or -7.84 dB.
  // Floating point would give another level and miss the tolerance.
  const double first = 0.5 * Gain(200 * 100 / 127 * 8 - 2040);  // centre pan
  EXPECT_NEAR(out[2 * 100], first, 1e-5);
  EXPECT_NEAR(out[2 * 100 + 1], first, 1e-5);
  // The note at position 2 has no key of its own; it changes the volume and pan of the one still
  // sounding, from frame 2 * 4800 = 9600. Its level is 78 * 8 - 2040 = -1416, and the right side
  // lies another 25.6 dB lower.
  const double second = 0.5 * Gain(100 * 100 / 127 * 8 - 2040);  // pan 0: hard left
  EXPECT_NEAR(out[2 * (9600 + 100)], second, 1e-5);
  EXPECT_NEAR(out[2 * (9600 + 100) + 1], second * Gain(-2560), 1e-6);
}

// Loading a song leaves every track's volume as the last song set it: a first note whose volume
// is "no change" plays at that volume, not silent.
TEST_F(OrganyaTest, LoadingASongKeepsTheTrackVolume) {
  // The second notes only keep the tracks busy: the tick sets a buffer's volume while its track
  // has notes ahead.
  const OrgNote later = Note(30, kOrgNoChange, 0, kOrgNoChange, kOrgNoChange);
  WriteSong("Loud", MakeSong(100, {Note(0, kC4, 40, 200, 6), later}));
  WriteSong("Same", MakeSong(100, {Note(0, kC4, 40, kOrgNoChange, 6), later}));
  PlayOrganyaSong(L"Loud", 0.0f);
  // The first tick has to run here, since it is what sets the track volume to 200.
  Render(4800);
  PlayOrganyaSong(L"Same", 0.0f);
  const std::vector<float> out = Render(4800);
  const double kept = 0.5 * Gain(200 * 100 / 127 * 8 - 2040);  // track volume 200: -784
  EXPECT_NEAR(out[2 * 100], kept, 1e-5);
  EXPECT_NEAR(out[2 * 100 + 1], kept, 1e-5);
}

TEST_F(OrganyaTest, NoteOfLengthThreeIsReleasedOnTheThirdTickAfter) {
  // The note at 50 is never reached; it only keeps notes ahead on the track.
  WriteSong("Short", MakeSong(100, {Note(0, kC4, 3), Note(50, kC4, 1)}));
  PlayOrganyaSong(L"Short", 0.0f);
  const std::vector<float> out = Render(4800 * 5);
  EXPECT_NE(out[2 * (4800 * 2 + 4000)], 0.0f);  // still sounding late in tick t + 2
  // Released at t + 3: the once-played buffer (64 samples at 33536 Hz) ends within 100 frames.
  EXPECT_NE(out[2 * (4800 * 3 + 10)], 0.0f);
  // The flat wave has no zero crossings, so a zero sample really means silence. What is left of
  // the buffer lasts at most 64 * 48000 / 33536, about 92 frames, so 200 frames after the release
  // it is over.
  EXPECT_EQ(out[2 * (4800 * 3 + 200)], 0.0f);
  EXPECT_EQ(out[2 * (4800 * 4 + 10)], 0.0f);
}

TEST_F(OrganyaTest, SameKeyTwiceLetsTheFirstNoteRingOut) {
  WriteSong("Twice", MakeSong(100, {Note(0, kC4, 5), Note(1, kC4, 5), Note(50, kC4, 1)}));
  PlayOrganyaSong(L"Twice", 0.0f);
  const std::vector<float> out = Render(4800 * 2);
  // Frame 4000 lies in the first tick, where one note sounds alone; it is the yardstick for the
  // overlap below.
  const float single = out[2 * 4000];
  // Right after the second note the released twin and the new twin overlap.
  EXPECT_NEAR(out[2 * (4800 + 5)], 2 * single, 1e-5);
  EXPECT_NEAR(out[2 * (4800 + 1000)], single, 1e-5);
}

TEST_F(OrganyaTest, FadeOutReachesSilence) {
  WriteSong("Fade", MakeSong(100, {Note(0, kC4, 200), Note(300, kC4, 1)}));
  PlayOrganyaSong(L"Fade", 0.0f);
  Render(4800);
  PauseOrganya(0.05f);  // three frames of fade
  // Five updates for a fade of three: the extra ones must leave the factor at 0 and the fade
  // finished.
  for (int frame = 0; frame < 5; ++frame) UpdateMusicFade();
  EXPECT_EQ(FadeFactor(), 0.0f);
  EXPECT_EQ(GetOrganyaStatus().fadeMode, 0);
  EXPECT_TRUE(GetOrganyaStatus().paused);
  const std::vector<float> out = Render(4800 * 2);  // the next tick applies the factor
  for (int f = 4800; f < 9600; ++f) ASSERT_EQ(out[2 * f], 0.0f) << f;
  ResumeOrganya(0.0f);
  EXPECT_EQ(FadeFactor(), 1.0f);
}

TEST_F(OrganyaTest, OutputIsTheSameOnEveryRun) {
  // The entry has to exist before the song is played, because that is when drum samples are
  // loaded.
  AddDrumTableEntry(0, L"Kick");
  std::vector<uint8_t> kick(800);
  // A square wave that switches between 68 and 188 every 20 samples, around the 8-bit silence
  // value 128.
  for (size_t i = 0; i < kick.size(); ++i) kick[i] = static_cast<uint8_t>(128 + ((i / 20) % 2 ? 60 : -60));
  folder_.Write("org/drum/Kick.wav", MakeWaveImage(1, 1, 22050, 8, kick));
  const OrgSong song = MakeSong(60, {Note(0, kC4, 6, 180, 3), Note(8, kC4 + 7, 4, 220, 9), Note(16, kC4 - 5, 8)},
                                {Note(0, 30, 1), Note(4, 40, 1, 120, 2), Note(12, 30, 1)});
  WriteSong("Loop", song);
  std::vector<float> runs[2];
  for (auto& run : runs) {
    ReleaseOrganya();
    ReleaseDrumSamples();
    ASSERT_TRUE(LoadOrganyaWaveTable());
    PlayOrganyaSong(L"Loop", 0.0f);
    // With wait 60 a tick takes 2880 frames, so 48000 frames run 17 ticks, the last at 46080.
    run = Render(48000);
    PlayOrganyaSong(L"", 0.0f);
  }
  // Compared without a tolerance: each sample must be identical. The peak check below rules out
  // two runs that match only because both are silent.
  EXPECT_EQ(runs[0], runs[1]);
  float peak = 0.0f;
  for (float v : runs[0]) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.1f);
}

TEST_F(OrganyaTest, SongThatDoesNotLoadPlaysSilenceUnderItsName) {
  WriteSong("Good", MakeSong(100, {Note(0, kC4, 200), Note(300, kC4, 1)}));
  // The magic is valid but the file ends one byte later, so this song fails as damaged while
  // "Missing" fails for want of a file.
  folder_.Write("org/Broken.org", {'O', 'r', 'g', '-', '0', '2', 1});
  PlayOrganyaSong(L"Good", 0.0f);
  Render(4800);
  for (const wchar_t* name : {L"Broken", L"Missing"}) {
    PlayOrganyaSong(name, 0.0f);
    const OrganyaStatus status = GetOrganyaStatus();
    EXPECT_EQ(status.current, name);
    EXPECT_EQ(TickInterval(), 0u) << "no tick: nothing of the old song plays";
    const std::vector<float> out = Render(4800);
    // The first 1000 frames are skipped to let the old song's note ring out.
    for (int f = 1000; f < 4800; ++f) ASSERT_EQ(out[2 * f], 0.0f) << f;
  }
  // A name that failed to load is remembered like a played one: Good, Broken, Missing leaves
  // Broken as the previous song.
  EXPECT_EQ(GetOrganyaStatus().previous, L"Broken");
}

TEST_F(OrganyaTest, PlayingTheCurrentSongAgainOnlyResumesIt) {
  WriteSong("Same", MakeSong(100, {Note(0, kC4, 200), Note(300, kC4, 1)}));
  PlayOrganyaSong(L"Same", 0.0f);
  // Three ticks run, at frames 0, 4800 and 9600, so the position is 3. A restart would put it
  // back.
  Render(4800 * 3);
  PlayOrganyaSong(L"Same", 0.0f);
  EXPECT_EQ(GetOrganyaStatus().playPosition, 3) << "not restarted";
  PauseOrganya(0.0f);
  EXPECT_EQ(TickInterval(), 0u);
  PlayOrganyaSong(L"Same", 0.0f);
  EXPECT_EQ(TickInterval(), 100u);
  EXPECT_EQ(GetOrganyaStatus().playPosition, 3) << "resumed where it stopped";
}

TEST_F(OrganyaTest, FocusPauseStopsAndResumesAtThePosition) {
  WriteSong("Focus", MakeSong(100, {Note(0, kC4, 200), Note(300, kC4, 1)}));
  PlayOrganyaSong(L"Focus", 0.0f);
  Render(4800 * 4);
  PauseOrganyaForFocus();
  EXPECT_EQ(TickInterval(), 0u);
  ResumeOrganyaAfterFocus();
  EXPECT_EQ(TickInterval(), 100u);
  EXPECT_EQ(GetOrganyaStatus().playPosition, 4);
  // A song the script paused stays paused when the window comes back.
  PauseOrganya(0.0f);
  PauseOrganyaForFocus();
  ResumeOrganyaAfterFocus();
  EXPECT_EQ(TickInterval(), 0u);
}

TEST_F(OrganyaTest, DrumsLoadOnTheGameThreadAndAMissingOneIsASilentTrack) {
  AddDrumTableEntry(0, L"Absent");
  win32::MessageBoxCapture boxes;
  WriteSong("Drums", MakeSong(100, {}, {Note(0, 30, 1), Note(1, 30, 1)}, 0));
  PlayOrganyaSong(L"Drums", 0.0f);
  ASSERT_EQ(boxes.Count(), 1u) << "reported once, while the song loads";
  EXPECT_EQ(boxes.Boxes()[0].caption, L"Organya模块错误");
  EXPECT_EQ(boxes.Boxes()[0].text, L"加载鼓./data/org/drum/Absent.wav失败");
  const std::vector<float> out = Render(4800 * 3);
  // Both notes of the missing drum fall within these three ticks, and each sample of both channels
  // must still be exactly zero.
  for (float v : out) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(boxes.Count(), 1u) << "the tick shows nothing";
  EXPECT_EQ(GetDrumSample(5), nullptr) << "no table entry";
}

TEST(DrumWave, FormatsAreConvertedToUnsigned8BitMono) {
  // 16-bit samples are scaled by 1/256 and shifted by 128: -32768 becomes 0, 0 becomes 128 and
  // 32767 becomes 255. Stereo is averaged to one channel.
  const std::vector<uint8_t> mono8 = {0, 128, 255};
  const std::vector<uint8_t> mono16 = {0x00, 0x80, 0x00, 0x00, 0xFF, 0x7F};  // -32768, 0, 32767
  const std::vector<uint8_t> stereo16 = {0x00, 0x40, 0x00, 0xC0,   // +16384 / -16384 -> 0
                                         0x00, 0x40, 0x00, 0x40};  // +16384 both -> +64
  // 8-bit samples are unsigned already, so the average needs no shift: (255 + 1) / 2 = 128.
  const std::vector<uint8_t> stereo8 = {255, 1, 200, 200};
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    std::vector<uint8_t> samples;
    uint32_t rate;
  };
  // The 18-byte format chunk moves the data chunk two bytes further on, so the decoder has to go
  // by the chunk's size and not by a fixed offset.
  const Case cases[] = {
      {"8-bit mono, 16-byte fmt", MakeWaveImage(1, 1, 22050, 8, mono8), {0, 128, 255}, 22050},
      {"8-bit mono, 18-byte fmt", MakeWaveImage(1, 1, 11025, 8, mono8, 18), {0, 128, 255}, 11025},
      {"16-bit mono", MakeWaveImage(1, 1, 44100, 16, mono16), {0, 128, 255}, 44100},
      {"16-bit stereo", MakeWaveImage(1, 2, 44100, 16, stereo16), {128, 192}, 44100},
      {"8-bit stereo", MakeWaveImage(1, 2, 8000, 8, stereo8), {128, 200}, 8000},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> samples;
    uint32_t rate = 0;
    ASSERT_EQ(DecodeDrumWave(c.image, samples, rate), WaveReadResult::Ok) << c.what;
    EXPECT_EQ(samples, c.samples) << c.what;
    EXPECT_EQ(rate, c.rate) << c.what;
  }
}

TEST(DrumWave, BadFilesAreRefusedWithTheirMessage) {
  std::vector<uint8_t> noData = MakeWaveImage(1, 1, 22050, 8, {});
  // The RIFF header takes 12 bytes, the format chunk's header 8 and its body 16, so the next
  // chunk's name starts at 36. The format chunk's size field starts at 12 + 4 = 16.
  noData[36] = 'x';  // rename "data"
  std::vector<uint8_t> shortFmt = MakeWaveImage(1, 1, 22050, 8, {1, 2});
  shortFmt[16] = 12;  // "fmt " of 12 bytes
  struct Case {
    std::vector<uint8_t> image;
    WaveReadResult result;
    const wchar_t* text;
  };
  // Format tag 3 is floating point and is refused as not PCM. 24 bits and six channels are PCM,
  // but in a layout the decoder does not take, so they give NoFormat.
  const Case cases[] = {
      {{'R', 'I', 'F', 'F'}, WaveReadResult::NotWave, L"d.wav非WAV文件"},
      {MakeWaveImage(3, 1, 22050, 32, {0, 0, 0, 0}), WaveReadResult::NotPcm, L"d.wavWAV文件不是PCM格式"},
      {MakeWaveImage(1, 1, 22050, 24, {0, 0, 0}), WaveReadResult::NoFormat, L"d.wavWAV文件格式错误"},
      {MakeWaveImage(1, 6, 22050, 8, {0, 0, 0, 0, 0, 0}), WaveReadResult::NoFormat, L"d.wavWAV文件格式错误"},
      {shortFmt, WaveReadResult::ShortFormat, L"d.wavWAV文件没有波形格式数据"},
      {noData, WaveReadResult::NoData, L"d.wavWAV文件没有波形数据"},
  };
  for (const Case& c : cases) {
    // The 9 shows that a refused file empties the output; ParseOrganyaSong, by contrast, leaves
    // its song as it was.
    std::vector<uint8_t> samples = {9};
    uint32_t rate = 0;
    EXPECT_EQ(DecodeDrumWave(c.image, samples, rate), c.result) << c.text;
    EXPECT_TRUE(samples.empty()) << c.text;
    EXPECT_EQ(DrumWaveErrorText(c.result, L"d.wav"), c.text);
  }
}

TEST_F(OrganyaTest, PauseMenuStopsAndContinuesTheSong) {
  WriteSong("Menu", MakeSong(100, {Note(0, kC4, 200), Note(300, kC4, 1)}));
  PlayOrganyaSong(L"Menu", 0.0f);
  Render(4800 * 2);
  // Menu and focus each hold the song on their own. The tick interval returns to 100 only when
  // neither holds it, whichever ends first.
  StopOrganyaForMenu();
  EXPECT_EQ(TickInterval(), 0u);
  // The window goes inactive and comes back while the menu runs: the menu keeps the song stopped.
  PauseOrganyaForFocus();
  ResumeOrganyaAfterFocus();
  EXPECT_EQ(TickInterval(), 0u);
  ContinueOrganyaAfterMenu();
  EXPECT_EQ(TickInterval(), 100u);
  EXPECT_EQ(GetOrganyaStatus().playPosition, 2);
  // The menu ends while the window is inactive: the focus resume continues it.
  StopOrganyaForMenu();
  PauseOrganyaForFocus();
  ContinueOrganyaAfterMenu();
  EXPECT_EQ(TickInterval(), 0u);
  ResumeOrganyaAfterFocus();
  EXPECT_EQ(TickInterval(), 100u);
}

TEST_F(OrganyaTest, ResumeReturnsToTheRememberedSongAndPosition) {
  WriteSong("First", MakeSong(100, {Note(0, kC4, 200), Note(300, kC4, 1)}));
  WriteSong("Second", MakeSong(50, {Note(0, kC4 + 12, 200), Note(300, kC4, 1)}));
  PlayOrganyaSong(L"First", 0.0f);
  Render(4800 * 5);
  PlayOrganyaSong(L"Second", 0.0f);
  // Second has wait 50, so these frames are two of its ticks; the interval of 100 checked below
  // can only be First's.
  Render(4800);
  for (int twice = 0; twice < 2; ++twice) {  // a second resume returns to the same place
    ResumeOrganya(0.0f);
    const OrganyaStatus status = GetOrganyaStatus();
    EXPECT_EQ(status.current, L"First");
    EXPECT_EQ(status.playPosition, 5);
    EXPECT_EQ(TickInterval(), 100u);
    // First moves on from position 5 here, yet the next resume must return to 5: playing after a
    // resume does not change the remembered place.
    Render(4800);
  }
  // PMU() stops at once; RMU() continues the same song where it stopped.
  PauseOrganya(0.0f);
  EXPECT_EQ(TickInterval(), 0u);
  // Read from the status because the rendering in the loop has moved the song past 5.
  const int32_t stoppedAt = GetOrganyaStatus().playPosition;
  ResumeOrganya(0.0f);
  EXPECT_EQ(GetOrganyaStatus().playPosition, stoppedAt);
  EXPECT_EQ(TickInterval(), 100u);
}

TEST_F(OrganyaTest, FadeInStepsOncePerFrame) {
  WriteSong("FadeIn", MakeSong(100, {Note(0, kC4, 200), Note(300, kC4, 1)}));
  PlayOrganyaSong(L"FadeIn", 0.05f);  // three frames; the first step is taken at once
  // The factor is 0 until the first update and then rises by a third each time. The fourth value
  // checks that it stays at 1 once the fade is over.
  const float expected[] = {1.0f / 3, 2.0f / 3, 1.0f, 1.0f};
  EXPECT_FLOAT_EQ(FadeFactor(), 0.0f);
  for (float factor : expected) {
    UpdateMusicFade();
    EXPECT_FLOAT_EQ(FadeFactor(), factor);
  }
  EXPECT_EQ(GetOrganyaStatus().fadeMode, 0);
  PlayOrganyaSong(L"FadeIn", 0.0f);  // no fade: full volume at once
  EXPECT_FLOAT_EQ(FadeFactor(), 1.0f);
}
