// The tracker: plays Organya songs "./data/org/%s.org" on the own mixer. Melody instruments are
// waves of the wave table "./data/org/Wave.dat" (100 waves x 256 signed 8-bit samples); drum
// instruments are drum samples (drum_samples.h).
//
// Thread: everything here runs on the game thread except OrganyaTick, which the own device's
// callback runs on SDL's audio thread with the device lock held. The game thread changes song
// data and track state only under that lock, so a tick never sees a half-loaded song. The tick
// never allocates, loads or shows a box.
//
// Every operation does nothing while the own audio is not ready (own_mixer.h).
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kOrgWaveCount = 100;
inline constexpr int kOrgWaveSize = 256;

// Reads the wave table, resets the song data, makes the melody buffers and installs the tick.
// False (no tracker for the run) when the table is missing or short.
bool LoadOrganyaWaveTable();
// Reads a song file into the player and seeks to tick 0. False (player unchanged) when the file
// does not open or is not a valid song. Drum samples are looked up here, before any tick.
bool LoadOrganyaSong(const std::wstring& path);
void SeekOrganya(int32_t tick);
// Starts, resumes or switches songs, with a fade in of `fadeSeconds` (0: at once). A song that
// does not load plays silence (reported on stderr); its name still becomes the current song.
void PlayOrganyaSong(const std::wstring& name, float fadeSeconds);
// Stops ticking and lets the sounding notes end.
void StopOrganyaNotes();
// Stops and frees the melody buffers and the song (shutdown, before the device closes).
void ReleaseOrganya();
// One frame of the music fade (the event pump).
void UpdateMusicFade();
// One tick (audio thread, device lock held).
void OrganyaTick();

// Script-level pause and resume of the song (fade in seconds; 0: at once).
// Pause: with a fade, fades out and leaves the tracker ticking; without, stops the notes and
// remembers the position. Either way the song becomes the previous song and is marked paused.
void PauseOrganya(float fadeSeconds);
// Resume: fades in; a paused song restarts ticking; otherwise the previous song is loaded again
// and continues at the remembered position.
void ResumeOrganya(float fadeSeconds);

// Window inactive: remembers the position and stops the notes. Active again: continues where it
// stopped, unless the song was not ticking when the window went inactive.
void PauseOrganyaForFocus();
void ResumeOrganyaAfterFocus();
// The pause menu: stops the song (once) and continues it afterwards at the position, unless the
// window is inactive then (the focus resume continues it later) or it was not ticking.
void StopOrganyaForMenu();
void ContinueOrganyaAfterMenu();

struct OrganyaStatus {
  bool tracker = false;  // wave table loaded
  std::wstring current, previous;
  int32_t playPosition = 0;
  int32_t previousPosition = 0;
  bool paused = false;
  int songVolume = 100;
  uint16_t wait = 0;
  int fadeMode = 0;  // 0 none, 1 in, 2 out
};
OrganyaStatus GetOrganyaStatus();
// Sets the song volume (0..100+; 100 = as written).
void SetOrganyaSongVolume(int volume);
