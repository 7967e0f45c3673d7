// Organya song files ("Org-01", "Org-02", "Org-03"): eight melody tracks whose instruments are
// waves of the wave table and eight drum tracks whose instruments are drum samples. This is the
// file format alone: reading with full checks, and writing (the data tools and tests make songs).
// Thread: any.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kOrgTrackCount = 16;
inline constexpr int kOrgMelodyTracks = 8;
inline constexpr int kOrgMaxNotes = 4096;  // per track
inline constexpr uint8_t kOrgNoChange = 255;

struct OrgNote {
  int32_t position = 0;  // tick
  uint8_t key = kOrgNoChange;  // semitones: octave = key / 12, note = key % 12
  uint8_t length = 0;          // ticks
  uint8_t volume = kOrgNoChange;
  uint8_t pan = kOrgNoChange;  // 0..12, 6 = centre
};

struct OrgTrack {
  uint16_t fineTune = 1000;  // 1000 = none
  uint8_t instrument = 0;    // wave 0..99 (melody) or drum number (drums)
  uint8_t longNote = 0;      // melody: repeat the wave per octave (ignored in version 1)
  std::vector<OrgNote> notes;  // in file order
};

struct OrgSong {
  int version = 2;
  uint16_t wait = 128;  // milliseconds per tick
  uint8_t line = 4;
  uint8_t dot = 4;
  int32_t repeatPosition = 0;
  int32_t endPosition = 4080;
  std::array<OrgTrack, kOrgTrackCount> tracks;
};

// Reads a song image. False with a message (and `song` unchanged) when the magic is unknown, a
// track holds more than kOrgMaxNotes notes, or the image is shorter than its counts require.
bool ParseOrganyaSong(const std::vector<uint8_t>& bytes, OrgSong& song, std::string* error);
// Writes a song image in the layout above (version from song.version).
std::vector<uint8_t> EncodeOrganyaSong(const OrgSong& song);
