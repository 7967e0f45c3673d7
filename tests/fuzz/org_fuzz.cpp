// Tracker songs (".org"): read, written back and read again to the same song, and played
// through the own mixer offline as the game plays them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/organya_player.h"
#include "engine/audio/organya_song.h"
#include "engine/audio/own_mixer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::vector<uint8_t> waves = fuzz::ReadSampleFile("org/Wave.dat");
  fuzz::WriteScratchFile("data/org/Wave.dat", waves.data(), waves.size());
  OpenOfflineAudio(kOwnAudioRate);
  bool loaded = false;
  fuzz::InScratchFolder([&] { loaded = LoadOrganyaWaveTable(); });
  if (!loaded) fuzz::Fail("the wave table does not load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  OrgSong song;
  if (!ParseOrganyaSong(bytes, song, nullptr)) return 0;
  const std::vector<uint8_t> written = EncodeOrganyaSong(song);
  OrgSong again;
  if (!ParseOrganyaSong(written, again, nullptr) || EncodeOrganyaSong(again) != written)
    fuzz::Fail("a written song does not read back to itself");

  // Two names in turn: the player starts a song only when the name changes.
  static bool odd = false;
  odd = !odd;
  const wchar_t* name = odd ? L"fuzz_a" : L"fuzz_b";
  fuzz::WriteScratchFile(odd ? "data/org/fuzz_a.org" : "data/org/fuzz_b.org", data, size);
  fuzz::InScratchFolder([name] { PlayOrganyaSong(name, 0.0f); });
  std::vector<float> buffer(2 * kOwnAudioBufferFrames);
  for (int i = 0; i < 4; ++i) OwnAudioCallback(buffer.data(), kOwnAudioBufferFrames);
  return 0;
}
