// orgrender NAME OUT.wav [--seconds S]: renders the tracker song "./data/org/NAME.org" (with the
// wave table and the drums of the data folder, drums named by "./data/soundTable.lua") through the
// own mixer offline, into a 16-bit stereo WAVE file at the mixer's output rate. Without --seconds
// it renders the song once up to its end position (at most ten minutes; nothing when the end lies
// before the start).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/organya_player.h"
#include "engine/audio/organya_song.h"
#include "engine/audio/own_mixer.h"
#include "engine/audio/wave_image.h"
#include "engine/script/data/config_script_state.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tools/data_folder.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: orgrender NAME OUT.wav [--seconds S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) return Usage();
  double seconds = -1.0;
  if (argc == 5) {
    char* end = nullptr;
    seconds = std::strtod(argv[4], &end);
    if (std::string(argv[3]) != "--seconds" || *end != '\0' || !(seconds > 0.0) || seconds > 3600)
      return Usage();
  }
  // A command-line tool: boxes go to stderr.
  win32::SetMessageBoxHandler([](const win32::MessageBoxRequest& box) {
    std::fprintf(stderr, "%s: %s\n", win32::WideToUtf8(box.caption).c_str(),
                 win32::WideToUtf8(box.text).c_str());
    return win32::MsgAnswer::Ok;
  });
  const std::wstring name = win32::Utf8ToWide(argv[1]);
  const std::wstring path = win32::FormatWide(L"./data/org/%ls.org", name.c_str());

  if (win32::FileExists(L"./data/soundTable.lua")) RunSoundTableScript();
  OpenOfflineAudio(kOwnAudioRate);
  if (!LoadOrganyaWaveTable()) {
    tool_data::ReportMissing("orgrender", "cannot read the wave table org/Wave.dat");
    return 1;
  }
  std::vector<uint8_t> bytes;
  OrgSong song;
  std::string error;
  if (!win32::ReadWholeFile(path, bytes, &error) || !ParseOrganyaSong(bytes, song, &error)) {
    std::fprintf(stderr, "orgrender: %s: %s\n", win32::WideToUtf8(path).c_str(), error.c_str());
    return 1;
  }
  if (seconds < 0) {
    // A song whose end lies before its start is empty: nothing to render.
    const double ticks = std::max(0.0, static_cast<double>(song.endPosition));
    seconds = std::min(600.0, ticks * song.wait / 1000.0);
  }
  PlayOrganyaSong(name, 0.0f);

  const int rate = OwnAudioOutputRate();
  const uint64_t totalFrames = static_cast<uint64_t>(std::llround(seconds * rate));
  std::vector<uint8_t> pcm;
  pcm.reserve(totalFrames * 4);
  std::vector<float> buffer(2 * kOwnAudioBufferFrames);
  for (uint64_t done = 0; done < totalFrames;) {
    const int frames = static_cast<int>(std::min<uint64_t>(kOwnAudioBufferFrames, totalFrames - done));
    OwnAudioCallback(buffer.data(), frames);
    for (int i = 0; i < 2 * frames; ++i) {
      const float v = std::clamp(buffer[i], -1.0f, 1.0f);
      const auto sample = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f)));
      pcm.push_back(static_cast<uint8_t>(sample));
      pcm.push_back(static_cast<uint8_t>(sample >> 8));
    }
    done += static_cast<uint64_t>(frames);
  }
  ReleaseOrganya();

  const std::vector<uint8_t> wave = MakeWaveImage(1, 2, static_cast<uint32_t>(rate), 16, pcm);
  if (!win32::WriteFileReplacing(win32::Utf8ToWide(argv[2]), wave.data(), wave.size(), &error)) {
    std::fprintf(stderr, "orgrender: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
