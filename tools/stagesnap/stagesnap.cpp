// stagesnap: a map of the data folder drawn without a window.
// Usage: stagesnap --map NAME [--frames N] [--scale S] --out OUT.png
// Loads "./data/map/NAME.pxm" with its entities, steps the world N frames (default 0), draws the
// stage at window scale S (default 1: 640 x 360 pixels) and writes the frame as a PNG. Prints the
// frame's draw calls on the standard output. Exit codes: 0 done, 2 bad command line, an
// unloadable map or an unwritable picture.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/image/image.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tools/data_folder.h"
#include "tools/stagesnap/stage_scene.h"

namespace {

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "stagesnap: %s\nusage: stagesnap --map NAME [--frames N] [--scale S] --out OUT.png\n",
               problem.c_str());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::wstring map;
  long frames = 0;
  float scale = 1.0f;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Usage("missing value after " + arg);
    const char* value = argv[++i];
    char* end = nullptr;
    if (arg == "--map") {
      map = win32::Utf8ToWide(value);
    } else if (arg == "--frames") {
      frames = std::strtol(value, &end, 10);
      if (!*value || *end || frames < 0 || frames > 1000000) Usage(std::string("bad --frames: ") + value);
    } else if (arg == "--scale") {
      scale = std::strtof(value, &end);
      if (!*value || *end || !(scale >= 0.25f && scale <= 8.0f)) Usage(std::string("bad --scale: ") + value);
    } else if (arg == "--out") {
      out = value;
    } else {
      Usage("unknown argument " + arg);
    }
  }
  if (map.empty()) Usage("--map is required");
  if (out.empty()) Usage("--out is required");

  win32::SetMessageBoxHandler([](const win32::MessageBoxRequest& r) {
    std::fprintf(stderr, "[%s] %s\n", win32::WideToUtf8(r.caption).c_str(),
                 win32::WideToUtf8(r.text).c_str());
    return win32::AdaptAnswer(win32::MsgAnswer::Yes, r.buttons);
  });

  tool_data::CheckEntityPlugins("stagesnap");
  StageScene scene(scale);
  std::string error;
  if (!scene.Load(map, &error)) {
    std::fprintf(stderr, "stagesnap: %s\n", error.c_str());
    return 2;
  }
  for (long f = 0; f < frames; ++f) scene.Step();
  const StageFrameCounts counts = scene.Draw(1.0f);
  image::DecodedImage picture;
  picture.width = int32_t(scene.Width());
  picture.height = int32_t(scene.Height());
  picture.pixels = scene.Pixels();
  std::vector<uint8_t> png;
  if (!image::EncodePng(picture, &png, &error) ||
      !win32::WriteFileReplacing(win32::Utf8ToWide(out), png.data(), png.size(), &error)) {
    std::fprintf(stderr, "stagesnap: cannot write %s: %s\n", out.c_str(), error.c_str());
    return 2;
  }
  std::printf("{\"draws\": %llu, \"tileBatches\": %llu, \"spriteBatches\": %llu, \"penDraws\": %llu, "
              "\"lightPasses\": %llu}\n",
              static_cast<unsigned long long>(counts.draws),
              static_cast<unsigned long long>(counts.tileBatches),
              static_cast<unsigned long long>(counts.spriteBatches),
              static_cast<unsigned long long>(counts.penDraws),
              static_cast<unsigned long long>(counts.lightPasses));
  return 0;
}
