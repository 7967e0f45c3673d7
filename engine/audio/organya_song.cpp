/*
 * Converts between an OrgSong and its byte image, with numbers stored low byte first. After the
 * magic and the song fields come sixteen track records with their note counts, then each track's
 * notes, field by field: all positions, then all keys, lengths, volumes and pans. Reader and
 * writer must keep this same order, so a change to one needs the same change in the other.
 */
#include "engine/audio/organya_song.h"

#include <cstring>

namespace {

// The reads do not check bounds: callers first compare the size or call Has. pos_ must stay within
// the size, or the subtraction in Has would wrap. The vector is held by reference and must outlive
// the reader.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Has(size_t count) const { return bytes_.size() - pos_ >= count; }
  uint8_t U8() { return bytes_[pos_++]; }
  uint16_t U16() {
    const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  int32_t I32() {
    // Built unsigned, so shifting the top byte by 24 cannot overflow a signed value. Bytes F0 0F
    // 00 00 give 4080.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutI32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

constexpr size_t kHeaderBytes = 18 + kOrgTrackCount * 6;

}  // namespace

bool ParseOrganyaSong(const std::vector<uint8_t>& bytes, OrgSong& song, std::string* error) {
  auto fail = [&](const char* message) {
    if (error) *error = message;
    return false;
  };
  if (bytes.size() < 6) return fail("not an Organya song (too short for its magic)");
  int version = 0;
  if (std::memcmp(bytes.data(), "Org-01", 6) == 0) version = 1;
  else if (std::memcmp(bytes.data(), "Org-02", 6) == 0) version = 2;
  else if (std::memcmp(bytes.data(), "Org-03", 6) == 0) version = 3;
  else return fail("not an Organya song (unknown magic)");
  // This one check covers all header reads below, up to the last track record.
  if (bytes.size() < kHeaderBytes) return fail("Organya song shorter than its header");

  OrgSong read;
  read.version = version;
  ByteReader in(bytes);
  for (int i = 0; i < 6; ++i) in.U8();
  read.wait = in.U16();
  read.line = in.U8();
  read.dot = in.U8();
  read.repeatPosition = in.I32();
  read.endPosition = in.I32();
  uint16_t counts[kOrgTrackCount];
  for (int t = 0; t < kOrgTrackCount; ++t) {
    OrgTrack& track = read.tracks[t];
    track.fineTune = in.U16();
    track.instrument = in.U8();
    const uint8_t longNote = in.U8();
    // The byte is read in every version to keep the count after it in place; version 1 just drops
    // its value.
    track.longNote = version == 1 ? 0 : longNote;
    counts[t] = in.U16();
    if (counts[t] > kOrgMaxNotes) return fail("Organya song track holds more than 4096 notes");
  }
  for (int t = 0; t < kOrgTrackCount; ++t) {
    const size_t n = counts[t];
    if (n == 0) continue;
    // A note takes 4 + 1 + 1 + 1 + 1 = 8 bytes, so one check covers the five loops below. The
    // count limit keeps n * 8 at 32768 or less.
    if (!in.Has(n * 8)) return fail("Organya song shorter than its note counts");
    std::vector<OrgNote>& notes = read.tracks[t].notes;
    notes.resize(n);
    for (OrgNote& note : notes) note.position = in.I32();
    for (OrgNote& note : notes) note.key = in.U8();
    for (OrgNote& note : notes) note.length = in.U8();
    for (OrgNote& note : notes) note.volume = in.U8();
    for (OrgNote& note : notes) note.pan = in.U8();
  }
  song = std::move(read);
  return true;
}

// Versions other than 1 and 3 are written as "Org-02". Counts are stored in 16 bits and not
// checked here; keep tracks within kOrgMaxNotes, as ParseOrganyaSong refuses more.
std::vector<uint8_t> EncodeOrganyaSong(const OrgSong& song) {
  const char* magic = song.version == 1 ? "Org-01" : (song.version == 3 ? "Org-03" : "Org-02");
  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + 8 * kOrgMaxNotes);
  for (int i = 0; i < 6; ++i) out.push_back(static_cast<uint8_t>(magic[i]));
  PutU16(out, song.wait);
  out.push_back(song.line);
  out.push_back(song.dot);
  PutI32(out, song.repeatPosition);
  PutI32(out, song.endPosition);
  for (const OrgTrack& track : song.tracks) {
    PutU16(out, track.fineTune);
    out.push_back(track.instrument);
    out.push_back(track.longNote);
    PutU16(out, static_cast<uint16_t>(track.notes.size()));
  }
  for (const OrgTrack& track : song.tracks) {
    for (const OrgNote& note : track.notes) PutI32(out, note.position);
    for (const OrgNote& note : track.notes) out.push_back(note.key);
    for (const OrgNote& note : track.notes) out.push_back(note.length);
    for (const OrgNote& note : track.notes) out.push_back(note.volume);
    for (const OrgNote& note : track.notes) out.push_back(note.pan);
  }
  return out;
}
