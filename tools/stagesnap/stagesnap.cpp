// stagesnap: a map of the data folder drawn without a window.
// Usage: stagesnap --map NAME [--frames N] [--scale S] --out OUT.png
//        stagesnap --map NAME --figures N [--every K] [--seed S]
// Loads "./data/map/NAME.pxm" with its entities, steps the world N frames (default 0), draws the
// stage at window scale S (default 1: 640 x 360 pixels) and writes the frame as a PNG. Prints the
// frame's draw calls on the standard output.
// With --figures the world steps N frames and, at frame 0 and every K frames (default 60), each
// figure of the main layer is drawn alone and reported on the standard output, one JSON line per
// figure (tools/stagesnap/figure_report.h). --seed S seeds the random draws of the host and the
// plug-ins (without it they run unseeded, as they always have for the pictures).
// Exit codes: 0 done, 2 bad command line, an unloadable map or an unwritable picture.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "entity/framework/framework_utils.h"
#include "platform/image/image.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/process.h"
#include "platform/win32/text.h"
#include "tools/data_folder.h"
#include "tools/stagesnap/figure_report.h"
#include "tools/stagesnap/stage_scene.h"

namespace {

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "stagesnap: %s\nusage: stagesnap --map NAME [--frames N] [--scale S] --out OUT.png\n"
               "       stagesnap --map NAME --figures N [--every K] [--seed S]\n",
               problem.c_str());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::wstring map;
  long frames = 0;
  float scale = 1.0f;
  std::string out;
  long figures = -1, every = 60;
  unsigned long seed = 0;
  bool seeded = false;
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
    } else if (arg == "--figures") {
      figures = std::strtol(value, &end, 10);
      if (!*value || *end || figures < 0 || figures > 1000000) Usage(std::string("bad --figures: ") + value);
    } else if (arg == "--every") {
      every = std::strtol(value, &end, 10);
      if (!*value || *end || every < 1 || every > 1000000) Usage(std::string("bad --every: ") + value);
    } else if (arg == "--seed") {
      seed = std::strtoul(value, &end, 0);
      if (!*value || *end || seed > 0xFFFFFFFFul) Usage(std::string("bad --seed: ") + value);
      seeded = true;
    } else if (arg == "--out") {
      out = value;
    } else {
      Usage("unknown argument " + arg);
    }
  }
  if (map.empty()) Usage("--map is required");
  if (out.empty() && figures < 0) Usage("--out is required");

  win32::SetMessageBoxHandler([](const win32::MessageBoxRequest& r) {
    std::fprintf(stderr, "[%s] %s\n", win32::WideToUtf8(r.caption).c_str(),
                 win32::WideToUtf8(r.text).c_str());
    return win32::AdaptAnswer(win32::MsgAnswer::Yes, r.buttons);
  });

  // The seed reaches the host's rand() and, through the environment the plug-ins read when their
  // shuffle engine first runs, every plug-in's shuffles.
  if (seeded) {
    win32::CrtSrand(uint32_t(seed));
    win32::SetEnvironmentText(kShuffleSeedVariable, std::to_string(seed));
  }
  tool_data::CheckEntityPlugins("stagesnap");
  StageScene scene(scale);
  std::string error;
  if (!scene.Load(map, &error)) {
    std::fprintf(stderr, "stagesnap: %s\n", error.c_str());
    return 2;
  }
  if (figures >= 0) {
    for (long f = 0;; ++f) {
      if (f % every == 0 || f == figures) std::fputs(FigureReports(scene, f).c_str(), stdout);
      if (f == figures) return 0;
      scene.Step();
    }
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
