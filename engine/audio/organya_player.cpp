/*
 * Plays a parsed song as calls on the own mixer, one tick at a time. A single global state holds
 * waves, song, track state and buffers; the mixer's callback advances it through OrganyaTick while
 * the game thread loads, seeks, pauses and fades. LoadOrganyaWaveTable must succeed before songs
 * can load or play. A start stops the ticking, loads, seeks and sets the tick interval last.
 * Script pause, inactive window and pause menu each keep their own position to continue from.
 */
#include "engine/audio/organya_player.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "engine/audio/drum_samples.h"
#include "engine/audio/organya_song.h"
#include "engine/audio/own_mixer.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/saturating.h"
#include "platform/win32/text.h"

namespace {

constexpr int kOctaves = 8;
constexpr int kNoteFrequency[12] = {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494};
// A buffer holds one cycle of waveSize samples, or longRepeats cycles for a long note. The octave
// sounds at frequencyFactor / 8 times kNoteFrequency, so octave 3 plays the table as it stands.
struct OctaveInfo {
  int waveSize, frequencyFactor, longRepeats;
};
constexpr OctaveInfo kOctave[kOctaves] = {{256, 1, 4},  {256, 2, 8},  {128, 4, 12}, {128, 8, 16},
                                          {64, 16, 20}, {32, 32, 24}, {16, 64, 28}, {8, 128, 32}};
constexpr int kPanPosition[13] = {0, 43, 86, 129, 172, 215, 256, 297, 340, 383, 426, 469, 512};
constexpr uint8_t kNoKey = 255;

// twin (0 or 1) tells which of a key's two buffers sounds, and remaining counts the ticks to its
// release. With soundingKey at kNoKey a released buffer may still be playing out. Drum tracks use
// only current and volume.
struct TrackState {
  size_t current = 0;  // index of the next note to play; notes.size() = none
  int remaining = 0;
  int32_t volume = 0;
  uint8_t soundingKey = kNoKey;
  bool keyOn = false;
  int twin = 0;
};

// The melody buffers are owned here and freed by ReleaseMelodyBuffers; the drum pointers come from
// GetDrumSample and are only dropped.
struct OrganyaState {
  bool tracker = false;
  int8_t waves[kOrgWaveCount][kOrgWaveSize] = {};
  OrgSong song;
  TrackState tracks[kOrgTrackCount];
  MixerSound* melody[kOrgMelodyTracks][kOctaves][2] = {};
  MixerSound* drums[kOrgTrackCount - kOrgMelodyTracks] = {};
  int32_t playPosition = 0;
  int songVolume = 100;
  std::wstring current, previous;
  int32_t previousPosition = 0;
  bool paused = false;
  // Music fade: mode 0 none, 1 in, 2 out; length and counter in frames.
  int fadeMode = 0;
  int fadeLength = 0;
  int fadeCounter = 0;
  // Window-inactive pause.
  bool pausedForFocus = false;
  bool tickingBeforeFocus = false;
  int32_t focusPosition = 0;
  // Pause-menu stop.
  bool stoppedForMenu = false;
  bool tickingBeforeMenu = false;
  int32_t menuPosition = 0;
};

OrganyaState g_org;

bool TrackerUsable() { return OwnAudioReady() && g_org.tracker; }

void ReleaseMelodyBuffers(int track) {
  for (auto& octave : g_org.melody[track])
    for (MixerSound*& buffer : octave) {
      ReleaseMixerSound(buffer);
      buffer = nullptr;
    }
}

// Takes every step-th sample of the wave: size 64 gives step 4, so samples 0, 4 and on to 252. An
// instrument outside the table leaves the track's buffers as they are. The caller holds the lock,
// since the tick must not meet a freed buffer.
void MakeMelodyBuffers(int track) {
  const OrgTrack& t = g_org.song.tracks[track];
  if (t.instrument >= kOrgWaveCount) return;
  ReleaseMelodyBuffers(track);
  const int8_t* wave = g_org.waves[t.instrument];
  std::vector<int8_t> samples;
  for (int o = 0; o < kOctaves; ++o) {
    const int size = kOctave[o].waveSize;
    // A released buffer plays to its end, so more cycles make a longer tail: at 56320 samples per
    // second in octave 3, 128 samples last about 2 ms and 16 cycles about 36 ms.
    const int repeats = t.longNote ? kOctave[o].longRepeats : 1;
    samples.assign(static_cast<size_t>(size) * repeats, 0);
    const int step = kOrgWaveSize / size;
    for (int r = 0; r < repeats; ++r)
      for (int i = 0; i < size; ++i) samples[r * size + i] = wave[(i * step) % kOrgWaveSize];
    for (MixerSound*& buffer : g_org.melody[track][o]) {
      buffer = CreateMixerSoundSigned(22050, samples.data(), samples.size());
      RewindMixerSound(buffer);
    }
  }
}

// Points each track at its first note at or after `tick`, which relies on positions rising within
// the track. Sounding keys, volumes and remaining lengths stay, so a note can ring on across the
// song's repeat.
void SeekUnlocked(int32_t tick) {
  for (int i = 0; i < kOrgTrackCount; ++i) {
    const auto& notes = g_org.song.tracks[i].notes;
    size_t n = 0;
    while (n < notes.size() && notes[n].position < tick) ++n;
    g_org.tracks[i].current = n;
  }
  g_org.playPosition = tick;
}

// Hundredths of a decibel. At song volume 100, track volume 254 gives 200 * 8 - 2040 = -440, and 0
// gives -2040, which is quiet but not silent. The mixer holds results above 0 at 0.
int32_t TrackVolume(int32_t trackVolume) {
  return (trackVolume * g_org.songVolume / 127) * 8 - 2040;
}

// Pan 0 gives -2560, 6 gives 0 and 12 gives 2560; the mixer lowers the right side for negative
// values and the left side for positive ones.
int32_t PanValue(uint8_t pan) { return kPanPosition[pan > 12 ? 12 : pan] * 10 - 2560; }

// Null for keys from 96 up, as 96 / 12 is already octave 8.
MixerSound* MelodyBuffer(int track, uint8_t key, int twin) {
  const int octave = key / 12;
  return octave < kOctaves ? g_org.melody[track][octave][twin] : nullptr;
}

// The rate is samples per cycle times cycles per second: key 45 is octave 3, note 9, so 128 * 440
// * 8 / 8 = 56320. fineTune shifts that rate, with 1000 as no shift, and a negative result becomes
// 0.
void SetPitch(int track, uint8_t key) {
  const int32_t fineTune = g_org.song.tracks[track].fineTune;
  for (int o = 0; o < kOctaves; ++o) {
    const int32_t frequency = (fineTune - 1000) + kOctave[o].waveSize * kNoteFrequency[key % 12] *
                                                      kOctave[o].frequencyFactor / 8;
    for (MixerSound* buffer : g_org.melody[track][o])
      SetMixerSoundFrequency(buffer, static_cast<uint32_t>(frequency > 0 ? frequency : 0));
  }
}

// Starts the key on one twin while the other finishes. Playing with loop off does not cut a
// buffer; it runs to its end, so the old note closes on a whole cycle. A repeated key keeps the
// pitch set when it first started. A key without a buffer changes nothing.
void NoteOn(int track, uint8_t key) {
  TrackState& s = g_org.tracks[track];
  if (MelodyBuffer(track, key, s.twin) == nullptr) return;
  if (s.soundingKey == kNoKey) {
    SetPitch(track, key);
    PlayMixerSound(MelodyBuffer(track, key, s.twin), true);
    s.keyOn = true;
  } else if (s.soundingKey == key && s.keyOn) {
    PlayMixerSound(MelodyBuffer(track, s.soundingKey, s.twin), false);
    s.twin ^= 1;
    PlayMixerSound(MelodyBuffer(track, key, s.twin), true);
  } else {
    PlayMixerSound(MelodyBuffer(track, s.soundingKey, s.twin), false);
    s.twin ^= 1;
    SetPitch(track, key);
    PlayMixerSound(MelodyBuffer(track, key, s.twin), true);
  }
  s.soundingKey = key;
}

void ReleaseKey(int track) {
  TrackState& s = g_org.tracks[track];
  if (s.soundingKey == kNoKey) return;
  PlayMixerSound(MelodyBuffer(track, s.soundingKey, s.twin), false);
  s.soundingKey = kNoKey;
}

// The keys are released first because ReleaseKey needs the soundingKey and twin that the second
// loop clears.
void StopNotesUnlocked() {
  for (int i = 0; i < kOrgMelodyTracks; ++i) ReleaseKey(i);
  for (TrackState& s : g_org.tracks) {
    s.soundingKey = kNoKey;
    s.keyOn = false;
    s.twin = 0;
  }
}

// Leaves an empty song, so ticking plays no notes. The melody buffers are not touched: callers
// make them again or have already freed them.
void ResetSongData() {
  g_org.song = OrgSong{};
  for (TrackState& s : g_org.tracks) s = TrackState{};
  for (MixerSound*& drum : g_org.drums) drum = nullptr;
  g_org.playPosition = 0;
}

// Takes the first step at once instead of waiting for the event pump. At 60 frames to the second,
// 0.5 s gives a length of 30.
void StartFade(int mode, float seconds) {
  g_org.fadeMode = mode;
  g_org.fadeCounter = 0;
  // Frames, held at the int range (the counter steps past the length once, so one below its
  // end); a length not above 0, or not a number, ends the fade at once.
  g_org.fadeLength = win32::ClampedInt(double(seconds) * 60.0, 0, win32::kIntMax - 1, 0);
  UpdateMusicFade();
}

// The play position as the tick leaves it.
int32_t PlayPosition() {
  OwnAudioLock lock;
  return g_org.playPosition;
}

void RestartTicking() {
  OwnAudioLock lock;
  SetTickInterval(g_org.song.wait);
}

void LogAudio(const std::wstring& text) { std::fprintf(stderr, "audio: %s\n", win32::WideToUtf8(text).c_str()); }

// A tracker file the data names that does not read: one box for the run naming it (game thread);
// the tracker then plays silence in its place.
void NameTrackerFault(const std::wstring& path, const std::wstring& why) {
  static std::set<std::wstring> named;
  if (!named.insert(path).second) return;
  win32::ShowMessageBox(why, win32::FormatWide(L"加载音乐%ls失败", path.c_str()),
                        win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

}  // namespace

bool LoadOrganyaWaveTable() {
  if (!OwnAudioReady()) return false;
  std::vector<uint8_t> bytes;
  // The table takes 100 * 256 = 25600 bytes; the rest of a longer file is not used.
  if (!win32::ReadWholeFile(L"./data/org/Wave.dat", bytes, nullptr, 1 << 20) ||
      bytes.size() < sizeof g_org.waves) {
    LogAudio(L"no wave table ./data/org/Wave.dat: no tracker music");
    NameTrackerFault(L"./data/org/Wave.dat",
                     L"./data/org/Wave.dat缺失或不完整，无法播放Organya音乐");
    return false;
  }
  OwnAudioLock lock;
  SetTickInterval(0);
  std::memcpy(g_org.waves, bytes.data(), sizeof g_org.waves);
  ResetSongData();
  for (int i = 0; i < kOrgMelodyTracks; ++i) MakeMelodyBuffers(i);
  g_org.tracker = true;
  SetTickFunction(OrganyaTick);
  return true;
}

bool LoadOrganyaSong(const std::wstring& path) {
  if (!TrackerUsable()) return false;
  // Reading, parsing and the drum lookup fill locals before the lock is taken, so file work does
  // not hold up the audio callback.
  std::vector<uint8_t> bytes;
  OrgSong song;
  std::string error;
  if (!win32::ReadWholeFile(path, bytes, &error, 1 << 24)) {
    NameTrackerFault(path, win32::FormatWide(L"无法读取文件%ls", path.c_str()));
    return false;
  }
  if (!ParseOrganyaSong(bytes, song, &error)) {
    LogAudio(path + L": " + win32::Utf8ToWide(error));
    NameTrackerFault(path, win32::FormatWide(L"%ls不是可用的Organya乐曲：%ls", path.c_str(),
                                             win32::Utf8ToWide(error).c_str()));
    return false;
  }
  // Drum samples load here, on the game thread, never in the tick.
  MixerSound* drums[kOrgTrackCount - kOrgMelodyTracks];
  for (int i = kOrgMelodyTracks; i < kOrgTrackCount; ++i)
    drums[i - kOrgMelodyTracks] = GetDrumSample(song.tracks[i].instrument);
  OwnAudioLock lock;
  // Only the notes change: track volumes, sounding keys and twins carry over, as a song that
  // relies on an earlier "no change" volume expects.
  g_org.song = std::move(song);
  for (int i = 0; i < kOrgTrackCount - kOrgMelodyTracks; ++i) g_org.drums[i] = drums[i];
  // Instruments and long-note flags come from the song just moved in, so the buffers are made
  // after it. The tick interval is left to the caller.
  for (int i = 0; i < kOrgMelodyTracks; ++i) MakeMelodyBuffers(i);
  SeekUnlocked(0);
  return true;
}

void SeekOrganya(int32_t tick) {
  if (!TrackerUsable()) return;
  OwnAudioLock lock;
  SeekUnlocked(tick);
}

void PlayOrganyaSong(const std::wstring& name, float fadeSeconds) {
  if (!TrackerUsable()) return;
  // This also replaces a running fade-out, which would otherwise keep writing previousPosition and
  // overwrite the value saved below.
  StartFade(1, fadeSeconds);
  if (name == g_org.current) {
    if (g_org.paused) {
      RestartTicking();
      g_org.paused = false;
    }
    return;
  }
  // Saved before the load, which seeks to tick 0, so that ResumeOrganya can return here.
  g_org.previousPosition = PlayPosition();
  g_org.previous = g_org.current;
  StopOrganyaNotes();
  g_org.paused = false;
  g_org.current = name;
  const std::wstring path = win32::FormatWide(L"./data/org/%ls.org", name.c_str());
  // A song is a file of the song folder: a name with a folder in it opens nothing.
  const bool bare = win32::IsBareName(name);
  if (!bare) NameTrackerFault(path, win32::FormatWide(L"无法读取文件%ls", path.c_str()));
  const bool loaded = bare && LoadOrganyaSong(path);
  OwnAudioLock lock;
  if (!loaded) {
    // Playing the old song's notes under the new name would be the wrong music: play silence.
    LogAudio(L"song \"" + name + L"\" did not load: silence");
    ResetSongData();
    for (int i = 0; i < kOrgMelodyTracks; ++i) MakeMelodyBuffers(i);
    return;
  }
  SeekUnlocked(0);
  g_org.songVolume = 100;
  SetTickInterval(g_org.song.wait);
}

void StopOrganyaNotes() {
  if (!TrackerUsable()) return;
  OwnAudioLock lock;
  SetTickInterval(0);
  StopNotesUnlocked();
}

// Sounding notes are cut with StopMixerSound, not played out, because their buffers are freed
// next.
void ReleaseOrganya() {
  if (!g_org.tracker) return;
  OwnAudioLock lock;
  SetTickInterval(0);
  SetTickFunction(nullptr);
  for (int i = 0; i < kOrgMelodyTracks; ++i) {
    if (g_org.tracks[i].soundingKey != kNoKey)
      StopMixerSound(MelodyBuffer(i, g_org.tracks[i].soundingKey, g_org.tracks[i].twin));
    ReleaseMelodyBuffers(i);
  }
  ResetSongData();
  g_org.current.clear();
  g_org.previous.clear();
  g_org.paused = false;
  g_org.pausedForFocus = false;
  g_org.tracker = false;
}

// A 30-frame fade takes 31 steps, counter 0 to 30, including the one in StartFade. SetFadeFactor
// only stores the factor; a buffer takes it up at its next SetMixerSoundVolume, which the tick
// calls, so a fade is heard only while the tracker ticks.
void UpdateMusicFade() {
  if (g_org.fadeMode == 0) return;
  float factor = FadeFactor();
  if (g_org.fadeMode == 1) {
    factor = g_org.fadeLength == 0 ? 1.0f : static_cast<float>(g_org.fadeCounter) / g_org.fadeLength;
  } else {
    factor = g_org.fadeLength == 0
                 ? 0.0f
                 : static_cast<float>(g_org.fadeLength - g_org.fadeCounter) / g_org.fadeLength;
    g_org.previousPosition = OwnAudioReady() ? PlayPosition() : 0;
  }
  SetFadeFactor(factor);
  const bool ended = g_org.fadeLength == 0 || g_org.fadeCounter == g_org.fadeLength;
  ++g_org.fadeCounter;
  if (ended) g_org.fadeMode = 0;
}

// Each track takes at most one note per tick, and only when its position equals the tick.
// Positions must therefore rise strictly: a second note at the same tick would hold up its track
// until a seek beyond it.
void OrganyaTick() {
  const int32_t position = g_org.playPosition;
  for (int i = 0; i < kOrgMelodyTracks; ++i) {
    TrackState& s = g_org.tracks[i];
    const auto& notes = g_org.song.tracks[i].notes;
    if (s.current < notes.size() && notes[s.current].position == position) {
      const OrgNote& note = notes[s.current];
      if (note.key != kOrgNoChange) {
        NoteOn(i, note.key);
        s.remaining = note.length;
      }
      if (note.pan != kOrgNoChange && s.soundingKey != kNoKey)
        SetMixerSoundPan(MelodyBuffer(i, s.soundingKey, s.twin), PanValue(note.pan));
      if (note.volume != kOrgNoChange) s.volume = note.volume;
      ++s.current;
    }
    // A note of length 2 taken at tick 10 leaves remaining at 1, then 0 after tick 11, and is
    // released at tick 12. Length 0 is released in the tick that starts it.
    if (s.remaining == 0) {
      ReleaseKey(i);
    } else {
      --s.remaining;
    }
    // Setting the volume again on later ticks, not just with a note, lets a held note follow the
    // fade and the song volume.
    if (s.current < notes.size() && s.soundingKey != kNoKey)
      SetMixerSoundVolume(MelodyBuffer(i, s.soundingKey, s.twin), TrackVolume(s.volume));
  }
  for (int i = kOrgMelodyTracks; i < kOrgTrackCount; ++i) {
    TrackState& s = g_org.tracks[i];
    const auto& notes = g_org.song.tracks[i].notes;
    MixerSound* sample = g_org.drums[i - kOrgMelodyTracks];
    if (s.current < notes.size() && notes[s.current].position == position) {
      const OrgNote& note = notes[s.current];
      if (note.key != kOrgNoChange && sample != nullptr) {
        // Restarts the sample even if it still sounds, then plays it once; the note's length is
        // not used. Key 20 gives 20 * 800 + 100 = 16100 samples per second.
        StopMixerSound(sample);
        RewindMixerSound(sample);
        SetMixerSoundFrequency(sample, note.key * 800u + 100u);
        PlayMixerSound(sample, false);
      }
      if (note.pan != kOrgNoChange) SetMixerSoundPan(sample, PanValue(note.pan));
      if (note.volume != kOrgNoChange) s.volume = note.volume;
      if (++s.current >= notes.size()) continue;
    }
    if (sample != nullptr) SetMixerSoundVolume(sample, TrackVolume(s.volume));
  }
  ++g_org.playPosition;
  // With end 4080 and repeat 0, tick 4079 is followed by tick 0. If the end is not after the
  // repeat position, the count runs on and nothing repeats.
  if (g_org.playPosition >= g_org.song.endPosition && g_org.song.endPosition > g_org.song.repeatPosition)
    SeekUnlocked(g_org.song.repeatPosition);
}

void PauseOrganya(float fadeSeconds) {
  if (!TrackerUsable()) return;
  if (fadeSeconds > 0.0f) {
    StartFade(2, fadeSeconds);
  } else {
    // Ticking stops first, so no tick can move playPosition while the next line reads it without
    // the lock.
    StopOrganyaNotes();
    g_org.previousPosition = g_org.playPosition;
  }
  OwnAudioLock lock;
  g_org.paused = true;
  g_org.previous = g_org.current;
}

void ResumeOrganya(float fadeSeconds) {
  if (!TrackerUsable()) return;
  StartFade(1, fadeSeconds);
  // After a faded pause the song is still ticking, so it goes on from where it has got to, not
  // from previousPosition.
  if (g_org.paused) {
    RestartTicking();
    g_org.paused = false;
    return;
  }
  g_org.current = g_org.previous;
  StopOrganyaNotes();
  if (!LoadOrganyaSong(win32::FormatWide(L"./data/org/%ls.org", g_org.current.c_str()))) {
    LogAudio(L"song \"" + g_org.current + L"\" did not load: silence");
    OwnAudioLock lock;
    ResetSongData();
    for (int i = 0; i < kOrgMelodyTracks; ++i) MakeMelodyBuffers(i);
    return;
  }
  OwnAudioLock lock;
  SeekUnlocked(g_org.previousPosition);
  g_org.songVolume = 100;
  SetTickInterval(g_org.song.wait);
}

void PauseOrganyaForFocus() {
  if (g_org.pausedForFocus) return;
  g_org.pausedForFocus = true;
  // Read before StopOrganyaNotes, which sets the interval to 0 and would make any song look
  // stopped.
  g_org.tickingBeforeFocus = TickInterval() != 0;
  g_org.focusPosition = OwnAudioReady() ? PlayPosition() : 0;
  StopOrganyaNotes();
}

namespace {
// Continues a stopped song at `position`: song volume 100, a running fade-out ended.
void ContinueAt(int32_t position) {
  OwnAudioLock lock;
  SeekUnlocked(position);
  g_org.songVolume = 100;
  if (g_org.fadeMode == 2) {
    g_org.fadeMode = 0;
    SetFadeFactor(1.0f);
  }
  SetTickInterval(g_org.song.wait);
}
}  // namespace

void ResumeOrganyaAfterFocus() {
  if (!g_org.pausedForFocus) return;
  g_org.pausedForFocus = false;
  // A song that was paused or stopped before the window went inactive stays so.
  if (!TrackerUsable() || !g_org.tickingBeforeFocus || g_org.paused || g_org.stoppedForMenu) return;
  ContinueAt(g_org.focusPosition);
}

void StopOrganyaForMenu() {
  if (g_org.stoppedForMenu) return;
  g_org.stoppedForMenu = true;
  // Inactive window: the song was stopped for focus; it continues after the menu.
  g_org.tickingBeforeMenu = g_org.pausedForFocus ? g_org.tickingBeforeFocus : TickInterval() != 0;
  g_org.menuPosition =
      OwnAudioReady() ? (g_org.pausedForFocus ? g_org.focusPosition : PlayPosition()) : 0;
  StopOrganyaNotes();
}

// If the window is inactive, the menu's values pass to the focus pause. Example: the menu opens at
// tick 500, then the window goes inactive and notes "not ticking"; closing the menu restores
// "ticking" and 500, so ResumeOrganyaAfterFocus continues there.
void ContinueOrganyaAfterMenu() {
  if (!g_org.stoppedForMenu) return;
  g_org.stoppedForMenu = false;
  if (g_org.pausedForFocus) {
    g_org.tickingBeforeFocus = g_org.tickingBeforeMenu;
    g_org.focusPosition = g_org.menuPosition;
    return;
  }
  if (!TrackerUsable() || !g_org.tickingBeforeMenu || g_org.paused) return;
  ContinueAt(g_org.menuPosition);
}

// Copies under the lock, so the song fields belong to one moment between ticks.
OrganyaStatus GetOrganyaStatus() {
  OwnAudioLock lock;
  OrganyaStatus status;
  status.tracker = g_org.tracker;
  status.current = g_org.current;
  status.previous = g_org.previous;
  status.playPosition = g_org.playPosition;
  status.previousPosition = g_org.previousPosition;
  status.paused = g_org.paused;
  status.songVolume = g_org.songVolume;
  status.wait = g_org.song.wait;
  status.fadeMode = g_org.fadeMode;
  return status;
}

// Heard from the next tick: at 50, track volume 254 gives 100 * 8 - 2040 = -1240 instead of -440.
// Starting another song sets it back to 100.
void SetOrganyaSongVolume(int volume) {
  OwnAudioLock lock;
  g_org.songVolume = volume;
}
