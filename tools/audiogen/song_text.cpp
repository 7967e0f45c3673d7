/*
 * Reads a song description line by line into a local OrgSong and hands it over only when the whole
 * text has been accepted, so a failed parse leaves the caller's song as it was. The first word of
 * a line picks the branch, and the small parsers check each value's range before it is stored. A
 * track line must come before the first note line, since it selects the track that notes are added
 * to. At the end the notes of each track are put in order of position.
 */
#include "tools/audiogen/song_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

bool ParseNumber(const std::string& word, long lo, long hi, long* out) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // The whole word must be a number, so "12x" fails. strtol clamps values too large for a long to
  // its limits, which lie outside every range used here, so they fail too. On failure *out is left
  // untouched.
  if (word.empty() || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// "C4" = 48, "C#4" / "Db4", or a plain number 0..95; "-" = 255.
bool ParseKey(const std::string& word, uint8_t* out) {
  if (word == "-") {
    *out = kOrgNoChange;
    return true;
  }
  long v = 0;
  if (ParseNumber(word, 0, 95, &v)) {
    *out = static_cast<uint8_t>(v);
    return true;
  }
  // The index of a letter is its semitone above C, with blanks standing where the black keys are:
  // C is 0, E 4, F 5 and B 11.
  static const char kNames[] = "C D EF G A B";
  const char* at = word.empty() ? nullptr : std::strchr(kNames, word[0]);
  if (at == nullptr || word[0] == ' ') return false;
  int note = static_cast<int>(at - kNames);
  size_t i = 1;
  if (i < word.size() && word[i] == '#') ++note, ++i;
  else if (i < word.size() && word[i] == 'b') --note, ++i;
  long octave = 0;
  if (!ParseNumber(word.substr(i), 0, 7, &octave)) return false;
  const long key = octave * 12 + note;
  // An accidental can push the key past either end: "Cb0" would be -1.
  if (key < 0 || key > 95) return false;
  *out = static_cast<uint8_t>(key);
  return true;
}

// Callers pass a limit below 255, so the "unchanged" value can only be written as "-".
bool ParseByte(const std::string& word, long hi, uint8_t* out) {
  if (word == "-") {
    *out = kOrgNoChange;
    return true;
  }
  long v = 0;
  if (!ParseNumber(word, 0, hi, &v)) return false;
  *out = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

bool ParseSongText(const std::string& text, OrgSong& song, std::string* error) {
  OrgSong out;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  int track = -1;
  // Puts the current line number before the message and returns false, so callers can return its
  // result directly.
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) continue;
    long a = 0, b = 0;
    if (w[0] == "version" && w.size() == 2 && ParseNumber(w[1], 1, 3, &a)) {
      out.version = static_cast<int>(a);
    } else if (w[0] == "wait" && w.size() == 2 && ParseNumber(w[1], 1, 65535, &a)) {
      out.wait = static_cast<uint16_t>(a);
    } else if (w[0] == "beat" && w.size() == 3 && ParseNumber(w[1], 0, 255, &a) &&
               ParseNumber(w[2], 0, 255, &b)) {
      out.line = static_cast<uint8_t>(a);
      out.dot = static_cast<uint8_t>(b);
    } else if (w[0] == "loop" && w.size() == 3 && ParseNumber(w[1], 0, 1 << 30, &a) &&
               ParseNumber(w[2], 1, 1 << 30, &b) && a < b) {
      out.repeatPosition = static_cast<int32_t>(a);
      out.endPosition = static_cast<int32_t>(b);
    } else if (w[0] == "track" && w.size() >= 4 && ParseNumber(w[1], 0, 15, &a)) {
      // Naming a track again continues it: its notes stay, and only the settings given on the new
      // line are replaced.
      track = static_cast<int>(a);
      OrgTrack& t = out.tracks[track];
      const bool melody = track < kOrgMelodyTracks;
      for (size_t i = 2; i < w.size(); i += 2) {
        if (i + 1 >= w.size()) return fail("track settings come in pairs");
        long v = 0;
        // The instrument word depends on the kind of track, so "drum" on a melody track is
        // reported as a bad setting.
        if (w[i] == (melody ? "wave" : "drum") && ParseNumber(w[i + 1], 0, melody ? 99 : 255, &v))
          t.instrument = static_cast<uint8_t>(v);
        else if (w[i] == "tune" && ParseNumber(w[i + 1], 0, 65535, &v))
          t.fineTune = static_cast<uint16_t>(v);
        else if (w[i] == "long" && melody && ParseNumber(w[i + 1], 0, 1, &v))
          t.longNote = static_cast<uint8_t>(v);
        else
          return fail("bad track setting \"" + w[i] + "\"");
      }
    } else if ((w[0] == "note" || w[0] == "every") && track >= 0) {
      const bool repeated = w[0] == "every";
      // Index of the key word. The fields after it are the same for both forms, so the code below
      // reads them relative to this index.
      const size_t first = repeated ? 4 : 2;
      long start = 0, step = 1, count = 1, length = 0;
      if (!ParseNumber(w[1], 0, 1 << 30, &start)) return fail("bad tick");
      if (repeated && (w.size() < 4 || !ParseNumber(w[2], 1, 1 << 20, &step) ||
                       !ParseNumber(w[3], 1, kOrgMaxNotes, &count)))
        return fail("bad repetition");
      // Key and length are required, volume and pan optional. When left out, they keep the
      // defaults of OrgNote.
      if (w.size() < first + 2 || w.size() > first + 4) return fail("note needs key and length");
      OrgNote note;
      if (!ParseKey(w[first], &note.key)) return fail("bad key \"" + w[first] + "\"");
      if (!ParseNumber(w[first + 1], 0, 255, &length)) return fail("bad length");
      note.length = static_cast<uint8_t>(length);
      if (w.size() > first + 2 && !ParseByte(w[first + 2], 254, &note.volume))
        return fail("bad volume");
      if (w.size() > first + 3 && !ParseByte(w[first + 3], 12, &note.pan)) return fail("bad pan");
      auto& notes = out.tracks[track].notes;
      for (long k = 0; k < count; ++k) {
        if (notes.size() >= kOrgMaxNotes) return fail("more than 4096 notes on a track");
        // "every 0 8 16" places notes at ticks 0, 8, 16 and so on up to 120.
        note.position = static_cast<int32_t>(start + k * step);
        notes.push_back(note);
      }
    } else {
      return fail("cannot read \"" + line + "\"");
    }
  }
  // Lines may give notes in any order of time. The stable sort keeps notes on the same tick in the
  // order they were written.
  for (OrgTrack& t : out.tracks)
    std::stable_sort(t.notes.begin(), t.notes.end(),
                     [](const OrgNote& x, const OrgNote& y) { return x.position < y.position; });
  song = std::move(out);
  return true;
}
