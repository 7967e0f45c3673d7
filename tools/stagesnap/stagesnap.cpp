// stagesnap: a map of the data folder drawn without a window.
// Usage: stagesnap --map NAME [--frames N] [--scale S] --out OUT.png
//        stagesnap --map NAME --figures N [--every K] [--seed S]
//        ... [--player COL,ROW] [--beat F] [--camera X,Y]
// Loads "./data/map/NAME.pxm" with its entities, steps the world N frames (default 0), draws the
// stage at window scale S (default 1: 640 x 360 pixels) and writes the frame as a PNG. Prints the
// frame's draw calls on the standard output.
// With --figures the world steps N frames and, at frame 0 and every K frames (default 60), each
// figure of the main layer is drawn alone and reported on the standard output, one JSON line per
// figure (tools/stagesnap/figure_report.h). --seed S seeds the random draws of the host and the
// plug-ins (without it they run unseeded, as they always have for the pictures).
// --player COL,ROW places Quote at that cell after the map's own entities; the enemies then aim at
// him as in the game (tools/stagesnap/stage_scene.h, TargetThePlayers) and the camera follows
// him. He gets no input. --beat F: at frame F each boss of the room (an entity placed with the
// death trigger that has life) is told "fight" (a boss that waits for its fight to start takes
// hits only then), and from F on it takes a hit of all its life every frame, on itself and on the
// enemies it owns (its damage boxes), until its life is gone: the room's bosses lie beaten.
// --camera X,Y puts the picture's top-left at that map point (without a player).
// --new-frames 1 (with --figures): besides every K frames, a figure is reported at every frame at
// which the drawer draws it with an animation and frame it has not drawn it with before
// (StageScene::FrameDrawn), so that each frame of each animation a figure shows is reported once.
// --poses players|all (with --figures): after the last frame, each player (with "all": each
// figure made under a type of its own, not a part its owner made, that draws a sprite of its
// sheet as it stands) is put through every frame of every animation of its sheet whose name
// begins as its own does, up to the second '_' ("mc_quote" of "mc_quote_stand_r":
// "mc_quote_jump_l", "mc_quotefish_swim_r", ...); a player through all of them, another figure
// through those it did not show in the run. Each is reported with "posed" set, at its place
// after the run.
// Exit codes: 0 done, 2 bad command line, an unloadable map or an unwritable picture.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
               "       stagesnap --map NAME --figures N [--every K] [--seed S] [--new-frames 0|1]\n"
               "                 [--poses players|all]\n",
               problem.c_str());
  std::exit(2);
}

// --beat: the room's bosses told to fight (`start`) and hit with all their life.
void BeatTheBosses(StageScene& scene, bool start) {
  std::vector<std::shared_ptr<Entity>> bosses, all;
  for (const auto& [mapLayer, layer] : scene.Entities().Layers()) {
    if (mapLayer->LayerType != kMainLayer) continue;
    for (EntityList* list : {&layer->objects, &layer->enemies}) {
      for (const auto& e : *list) {
        if (!e || !e->alive) continue;
        all.push_back(e);
        if (scene.IsBoss(*e) && e->life > 0) bosses.push_back(e);
      }
    }
  }
  for (const auto& boss : bosses) {
    if (start) boss->Command(L"fight", boss->direction);
    int dealt = 0;
    if (boss->TakeDamage({}, boss->life, 0.0f, true, 0, 0.0f, 0.0f, dealt) && boss->life <= 0) continue;
    for (const auto& e : all) {
      if (e != boss && e->owner.lock() == boss && boss->life > 0) {
        e->TakeDamage({}, boss->life, 0.0f, true, 0, 0.0f, 0.0f, dealt);
      }
    }
  }
}

// The name an animation's family begins with: up to its second '_' ("mc_quote" of
// "mc_quote_stand_r"); the whole name when it has fewer.
std::wstring FamilyOf(const std::wstring& animation) {
  const size_t first = animation.find(L'_');
  if (first == std::wstring::npos) return animation;
  const size_t second = animation.find(L'_', first + 1);
  return second == std::wstring::npos ? animation : animation.substr(0, second);
}

using FramesShown = std::map<std::weak_ptr<Entity>, std::set<std::pair<std::wstring, int32_t>>,
                             std::owner_less<>>;

// --poses: each figure (only the players unless `all`) put through its family's animations.
std::string Poses(StageScene& scene, long update, bool all, const FramesShown& shown) {
  std::string out;
  for (const std::shared_ptr<Entity>& e : scene.Figures()) {
    if (!e || !IsReportedFigure(*e) || e->sheet.empty() || e->animation.empty()) continue;
    const bool player = e->group == kGroupPlayer;
    // A part its owner makes and moves (no type of its own) shows what its owner gives it, which
    // may be another part's animation of the family: only figures of their own are posed.
    if (!player && (!all || scene.TypeOf(*e).empty())) continue;
    // One that draws nothing of its sheet as it stands (its looks hidden) is not posed either.
    if (!player && scene.FrameDrawn(*e) < 0) continue;
    const std::wstring family = FamilyOf(e->animation);
    const PidData& sheet = scene.Sheets().Get(e->sheet);
    std::vector<std::wstring> names;
    for (const auto& [name, animation] : sheet.animations) {
      if (name.rfind(family, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    const auto found = shown.find(e);
    const std::wstring animation = e->animation;
    const int32_t frame = e->frame;
    for (const std::wstring& name : names) {
      size_t frames = 0;
      for (const auto& layer : sheet.animations.at(name).layers) {
        frames = std::max(frames, layer.size());
      }
      for (size_t k = 0; k < frames; ++k) {
        if (!player && found != shown.end() && found->second.count({name, int32_t(k)})) continue;
        e->animation = name;
        e->frame = int32_t(k);
        out += FigureReport(scene, *e, update, true);
      }
    }
    e->animation = animation;
    e->frame = frame;
  }
  return out;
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
  int playerColumn = -1, playerRow = -1;
  long beat = -1;
  float cameraX = 0, cameraY = 0;
  bool newFrames = false;
  std::string poses;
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
    } else if (arg == "--player") {
      if (std::sscanf(value, "%d,%d", &playerColumn, &playerRow) != 2 || playerColumn < 0 ||
          playerRow < 0) {
        Usage(std::string("bad --player: ") + value);
      }
    } else if (arg == "--beat") {
      beat = std::strtol(value, &end, 10);
      if (!*value || *end || beat < 0) Usage(std::string("bad --beat: ") + value);
    } else if (arg == "--camera") {
      if (std::sscanf(value, "%f,%f", &cameraX, &cameraY) != 2) Usage(std::string("bad --camera: ") + value);
    } else if (arg == "--new-frames") {
      const std::string on = value;
      if (on != "0" && on != "1") Usage("bad --new-frames: " + on);
      newFrames = on == "1";
    } else if (arg == "--poses") {
      poses = value;
      if (poses != "players" && poses != "all") Usage(std::string("bad --poses: ") + value);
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
  std::vector<EntityLoad> extra;
  if (playerColumn >= 0) {
    EntityLoad quote;
    quote.name = L"BF_mychar_quote";
    quote.x = playerColumn;
    quote.y = playerRow;
    extra.push_back(quote);
    scene.TargetThePlayers();
  }
  if (!scene.Load(map, &error, extra)) {
    std::fprintf(stderr, "stagesnap: %s\n", error.c_str());
    return 2;
  }
  scene.View().cameraX = cameraX;
  scene.View().cameraY = cameraY;
  const auto step = [&scene, beat](long f) {
    if (beat >= 0 && f >= beat) BeatTheBosses(scene, f == beat);
    scene.Step();
  };
  if (figures >= 0) {
    FramesShown shown;
    for (long f = 0;; ++f) {
      std::string reports;
      for (const std::shared_ptr<Entity>& e : scene.Figures()) {
        if (!e || !IsReportedFigure(*e)) continue;
        const bool fresh =
            newFrames && shown[e].insert({e->animation, scene.FrameDrawn(*e)}).second;
        if (f % every == 0 || f == figures || fresh) reports += FigureReport(scene, *e, f, false);
      }
      std::fputs(reports.c_str(), stdout);
      if (f == figures) {
        if (!poses.empty()) std::fputs(Poses(scene, f, poses == "all", shown).c_str(), stdout);
        return 0;
      }
      step(f);
    }
  }
  for (long f = 0; f < frames; ++f) step(f);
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
