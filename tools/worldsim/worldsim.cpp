// worldsim: the world without a window. Loads a map from the data folder, places its entities
// through the entity plug-ins of "./data/entity/", steps it a number of frames as the game's frame
// step does, and writes a JSON trace (format: docs/tools.md, "worldsim").
//
// Usage: worldsim --map NAME [--difficulty D] [--seed S] [--frames N] [--input FILE]
//                 [--every-frame] [--enemies | --preview] [--host-records] [--item NAME=COUNT]...
//                 [--solid-check] --trace OUT.json
//
// --enemies gives the entities the game's target services (the players as global entities, the
// nearest-entity queries, player index, path finding, sight, damage numbers, camera quakes) and
// adds to the trace what enemy behaviour shows; --preview hands the entities the sparse table of
// the editor's map canvas instead. Without either, the trace is the landed one, byte for byte.
// --host-records also fills the screen flash, the looped sound channels and the event player
// (player 1, as no check trigger runs here) and records per frame the flashes and the channels
// started and stopped (a later --preview empties those slots again).
// Exit codes: 0 done, 2 bad command line or unwritable trace; a map without a main layer ends
// with the game's box and a non-zero code.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resource/entity_dll.h"
#include "engine/resource/json_text.h"
#include "engine/world/nav_grid.h"
#include "engine/world/tile_collision.h"
#include "entity/framework/entity.h"
#include "entity/framework/framework_utils.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/process.h"
#include "platform/win32/text.h"
#include "tools/data_folder.h"
#include "tools/world_host/headless_world.h"

namespace {

struct Options {
  std::wstring map;
  int difficulty = 0;
  uint32_t seed = 0;
  int frames = 0;
  std::string inputFile;
  bool everyFrame = false;
  bool enemies = false;  // target services and the enemy fields of the trace
  bool preview = false;  // the editor canvas's sparse service table
  std::map<std::wstring, int> items;  // --item NAME=COUNT: what the item-count service answers
  bool solidCheck = false;  // record the players' side found inside solid tiles
  bool hostRecords = false;  // flashes, looped channels and the event player
  std::string trace;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr,
               "worldsim: %s\nusage: worldsim --map NAME [--difficulty D] [--seed S] [--frames N] "
               "[--input FILE] [--every-frame] [--enemies | --preview] [--host-records] "
               "[--item NAME=COUNT]... [--solid-check] --trace OUT.json\n",
               problem.c_str());
  std::exit(2);
}

long ParseNumber(const char* text, const char* option, long low, long high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < low || value > high) {
    Usage(std::string("bad value for ") + option + ": " + text);
  }
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage("missing value after " + arg);
      return argv[++i];
    };
    if (arg == "--map") {
      o.map = win32::Utf8ToWide(value());
    } else if (arg == "--difficulty") {
      o.difficulty = int(ParseNumber(value(), "--difficulty", -1000000, 1000000));
    } else if (arg == "--seed") {
      o.seed = uint32_t(ParseNumber(value(), "--seed", 0, 4294967295L));
    } else if (arg == "--frames") {
      o.frames = int(ParseNumber(value(), "--frames", 0, 10000000));
    } else if (arg == "--input") {
      o.inputFile = value();
    } else if (arg == "--every-frame") {
      o.everyFrame = true;
    } else if (arg == "--enemies") {
      o.enemies = true;
    } else if (arg == "--preview") {
      o.preview = true;
    } else if (arg == "--item") {
      const std::string item = value();
      const size_t equals = item.find('=');
      if (equals == 0 || equals == std::string::npos) Usage("bad value for --item: " + item);
      o.items[win32::Utf8ToWide(item.substr(0, equals))] =
          int(ParseNumber(item.c_str() + equals + 1, "--item", -1000000, 1000000));
    } else if (arg == "--host-records") {
      o.hostRecords = true;
    } else if (arg == "--solid-check") {
      o.solidCheck = true;
    } else if (arg == "--trace") {
      o.trace = value();
    } else {
      Usage("unknown argument " + arg);
    }
  }
  if (o.map.empty()) Usage("--map is required");
  if (o.trace.empty()) Usage("--trace is required");
  if (o.enemies && o.preview) Usage("--enemies and --preview exclude each other");
  return o;
}

// One input word per line, hexadecimal (with or without "0x"); blank lines are 0.
std::vector<uint32_t> ReadInputWords(const std::string& path) {
  std::vector<uint32_t> words;
  std::ifstream in(path);
  if (!in) Usage("cannot read the input file " + path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) {
      words.push_back(0);
      continue;
    }
    char* end = nullptr;
    const unsigned long word = std::strtoul(line.c_str(), &end, 16);
    if (*end || word > 0xFFFFFFFFul) {
      Usage(path + ":" + std::to_string(number) + ": not a hexadecimal word: " + line);
    }
    words.push_back(uint32_t(word));
  }
  return words;
}

// ---- JSON -------------------------------------------------------------------------------

std::string Quoted(const std::wstring& text) { return JsonString(text); }
std::string Number(float v) { return JsonNumber(v); }

// ---- The simulated game ----------------------------------------------------------------

struct EntityInfo {
  int id = 0;
  std::wstring type;
};

struct Sim : HeadlessWorld {
  Options options;
  std::vector<std::shared_ptr<Entity>> players;
  std::weak_ptr<Entity> player1, player2;
  std::map<std::weak_ptr<Entity>, EntityInfo, std::owner_less<>> infos;
  int nextId = 1;
  bool silent = false;
  int frame = -1;  // -1 during placement
  std::vector<std::wstring> queue;
  std::string events;  // JSON objects, comma separated
  std::string boxes;
  std::map<int, std::vector<std::wstring>> sounds;   // entity id (0 host) -> sounds this frame
  std::map<int, std::vector<std::wstring>> spawned;  // parent id -> types spawned this frame
  // --enemies: the players as the game's global entities (in registration order), and what the
  // frame's entities asked of the game, as JSON objects.
  GlobalEntityMap globals;
  std::vector<std::shared_ptr<Entity>> globalOrder;
  std::vector<std::string> spawnRecords, damageNumbers, quakes;
  // --host-records: the frame's screen flashes and looped channels started and stopped.
  std::vector<std::string> flashes, loops;
  int nextChannel = 0;
  // --solid-check: each time a body of the players' side ended a frame inside a solid tile.
  std::vector<std::string> insideSolid;
};
Sim* g_sim = nullptr;

const EntityInfo* InfoOf(const Entity* e) {
  if (!e) return nullptr;
  // A raw entity is found through its weak self reference (set when it was added).
  auto it = g_sim->infos.find(e->weakSelf);
  return it == g_sim->infos.end() ? nullptr : &it->second;
}

std::shared_ptr<Entity> SimCreateEntity(const wchar_t* typeName) {
  std::shared_ptr<Entity> e = CreateEntityByName(typeName);
  if (!e) return e;
  g_sim->infos[e] = EntityInfo{g_sim->nextId++, typeName};
  if (e->group == kGroupPlayer) g_sim->players.push_back(e);
  return e;
}

void SimSpawnEntity(std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
  // A child made outside CreateEntityByName gets its number here.
  const EntityInfo* c = nullptr;
  if (child) {
    auto [it, added] = g_sim->infos.try_emplace(child);
    if (added) it->second = EntityInfo{g_sim->nextId++, child->load.name};
    c = &it->second;
  }
  const EntityInfo* p = parent ? InfoOf(parent.get()) : nullptr;
  if (c && !g_sim->silent) g_sim->spawned[p ? p->id : 0].push_back(c->type);
  if (c && !g_sim->silent && g_sim->options.enemies) {
    const std::shared_ptr<Entity> owner = child->owner.lock();
    const EntityInfo* o = owner ? InfoOf(owner.get()) : nullptr;
    g_sim->spawnRecords.push_back(
        "{\"id\": " + std::to_string(c->id) + ", \"type\": " + Quoted(c->type) +
        ", \"parent\": " + std::to_string(p ? p->id : 0) + ", \"owner\": " +
        std::to_string(o ? o->id : 0) + ", \"x\": " + Number(child->x) + ", \"y\": " +
        Number(child->y) + ", \"vx\": " + Number(child->vx) + ", \"vy\": " + Number(child->vy) +
        "}");
  }
  EntityRes::ServiceSpawnEntity(std::move(parent), std::move(child));
}

void SimPlaySound(const wchar_t* name) {
  if (g_sim->silent || !name) return;
  const EntityInfo* info = InfoOf(g_sim->res.SteppingEntity());
  g_sim->sounds[info ? info->id : 0].push_back(name);
}

// The event runner stand-in: the queue rule of the runner, each queued event taken (and run as
// a no-op) at the end of its frame.
void SimQueueEvent(void*, const wchar_t* name, const wchar_t* trigger) {
  for (const auto& queued : g_sim->queue) {
    if (queued == name) return;
  }
  g_sim->queue.push_back(name);
  if (!g_sim->events.empty()) g_sim->events += ",\n    ";
  g_sim->events += "{\"frame\": " + std::to_string(g_sim->frame) + ", \"event\": " + Quoted(name) +
                   ", \"trigger\": " + Quoted(trigger) + "}";
}
bool SimHasQueuedEvents(void*) { return !g_sim->queue.empty(); }
std::weak_ptr<Entity> SimPlayer1(void*) { return g_sim->player1; }
std::weak_ptr<Entity> SimPlayer2(void*) { return g_sim->player2; }

// --enemies: the game's services that enemies use, over the players registered as global
// entities. The nearest-entity rule is the game's: squared distance, entities of type "null" and
// hidden ones skipped, the first of equally near ones in registration order.
std::weak_ptr<Entity> SimFindNearest(float x, float y, int side, bool visibleOnly) {
  std::shared_ptr<Entity> best;
  float bestDistance = 0;
  for (const auto& e : g_sim->globalOrder) {
    if (!e->alive || e->hidden || e->load.name == L"null") continue;
    if (side == 0 && !(e->x <= x)) continue;
    if (side == 1 && !(e->x >= x)) continue;
    if (visibleOnly && IsSightBlocked(e, x / 16.0f, y / 16.0f, e->x / 16.0f, e->y / 16.0f)) {
      continue;
    }
    const float dx = e->x - x, dy = e->y - y, d = dx * dx + dy * dy;
    if (!best || d < bestDistance) {
      best = e;
      bestDistance = d;
    }
  }
  return best;
}

void FillEnemyServices(Sim& s) {
  EngineServiceTable& t = s.table;
  t.GameContext = &s;
  t.GetGlobalEntityMap = [](void*) { return &g_sim->globals; };
  t.GetPlayerIndex = [](void*, std::weak_ptr<Entity> entity) {
    const std::shared_ptr<Entity> e = entity.lock();
    if (e && e == g_sim->player1.lock()) return 0;
    if (e && e == g_sim->player2.lock()) return 1;
    return -1;
  };
  t.FindNearestGlobalEntity = [](void*, float x, float y) { return SimFindNearest(x, y, -1, false); };
  t.FindNearestGlobalEntityOnSide = [](void*, float x, float y, int side) {
    return SimFindNearest(x, y, side, false);
  };
  t.FindNearestVisibleGlobalEntity = [](void*, float x, float y) {
    return SimFindNearest(x, y, -1, true);
  };
  t.FindNearestVisibleGlobalEntityOnSide = [](void*, float x, float y, int side) {
    return SimFindNearest(x, y, side, true);
  };
  t.FindPathCell = FindPathCell;
  t.IsSightBlocked = IsSightBlocked;
  t.DamageNumberContext = &s;
  t.AddDamageNumber = [](void*, int amount, float x, float y, int kind, std::weak_ptr<Entity>) {
    if (g_sim->silent) return;
    g_sim->damageNumbers.push_back("{\"amount\": " + std::to_string(amount) + ", \"x\": " +
                                   Number(x) + ", \"y\": " + Number(y) +
                                   ", \"kind\": " + std::to_string(kind) + "}");
  };
  t.SetCameraQuake = [](void*, int frames, bool strong) {
    if (g_sim->silent) return;
    g_sim->quakes.push_back("{\"frames\": " + std::to_string(frames) +
                            ", \"strong\": " + (strong ? "true" : "false") + "}");
  };
}

// --preview: only what the editor's map canvas fills (sound, entity table, view, creation,
// spawning, path finding, sight, recorded input).
void UsePreviewTable(Sim& s) {
  const EngineServiceTable full = s.table;
  EngineServiceTable& t = s.table;
  ClearServiceTable(t);
  t.PlaySoundByName = full.PlaySoundByName;
  t.EntityResContext = full.EntityResContext;
  t.GetEntityTable = full.GetEntityTable;
  t.GetViewInfo = full.GetViewInfo;
  t.IsPointInView = full.IsPointInView;
  t.CreateEntityByName = full.CreateEntityByName;
  t.SpawnEntity = full.SpawnEntity;
  t.FindPathCell = FindPathCell;
  t.IsSightBlocked = IsSightBlocked;
  t.DecodeCompressedText = full.DecodeCompressedText;
}

// --host-records: a flash records its length; a looped sound gets the next channel number (the
// names of the sound table are not checked here); stopping records the channel.
void FillHostRecords(Sim& s) {
  EngineServiceTable& t = s.table;
  t.ScreenFlashContext = &s;
  t.StartScreenFlash = [](void*, int frames) {
    if (g_sim->silent) return;
    g_sim->flashes.push_back("{\"frames\": " + std::to_string(frames) + "}");
  };
  t.PlaySoundLooped = [](const wchar_t* name) {
    if (g_sim->silent || name == nullptr) return -1;
    const int channel = g_sim->nextChannel++;
    g_sim->loops.push_back("{\"start\": " + Quoted(name) + ", \"channel\": " +
                           std::to_string(channel) + "}");
    return channel;
  };
  t.StopSoundChannel = [](int channel) {
    if (!g_sim->silent) g_sim->loops.push_back("{\"stop\": " + std::to_string(channel) + "}");
    return 0;
  };
  t.GetEventPlayerEntity = [](void*) { return g_sim->player1; };
}

// The host's slots the trace records; the world's own slots stay as HeadlessWorld fills them.
void FillTable(Sim& s) {
  EngineServiceTable& t = s.table;
  t.PlaySoundByName = SimPlaySound;
  t.CreateEntityByName = SimCreateEntity;
  t.SpawnEntity = SimSpawnEntity;
  t.GetPlayer1Entity = SimPlayer1;
  t.GetPlayer2Entity = SimPlayer2;
  t.QueueEvent = SimQueueEvent;
  t.HasQueuedEvents = SimHasQueuedEvents;
  t.GameContext = &s;
  t.GetItemCount = [](void*, const wchar_t* item) {
    if (item == nullptr) return 0;
    const auto it = g_sim->options.items.find(item);
    return it == g_sim->options.items.end() ? 0 : it->second;
  };
  if (s.options.enemies) FillEnemyServices(s);
  if (s.options.hostRecords) FillHostRecords(s);
  if (s.options.preview) UsePreviewTable(s);
}

// The players' part of the frame step: player 1's input word, then the world's players' step.
// As the game's input reader, a key latched in the held word counts again only after a frame in
// which it is up.
void StepPlayers(Sim& s, MapLayer& layer, const TileSetLinks& links, uint32_t input) {
  if (!s.players.empty()) {
    Entity& p = *s.players.front();
    p.inputBits = input & ~p.heldBits;
    p.heldBits &= input;
  }
  s.StepPlayers(s.players, layer, links);
}

void StepFrame(Sim& s, uint32_t input) {
  s.StepLayers([&](MapLayer& layer, const TileSetLinks& links) {
    StepPlayers(s, layer, links, input);
  });
  s.silent = true;
  s.PrewarmLayers();
  s.silent = false;
}

// --solid-check. A body "inside" a solid tile reaches more than 4 px into a cell that is a solid
// block for it on both axes: deeper than any corner a tile pass leaves (its floor and wall tests
// let a box past a cell's edge by at most 3 px across). Bodies of the players' side that the
// tiles hold (colliding with tiles, pushed by solids) are checked: the players and every group-1
// entity of the layers.
constexpr float kInsideDepth = 4.0f;

bool InsideSolidTile(const Entity& e) {
  const EntityCollision& c = e.collision;
  if (!e.alive || c.tileGrid == nullptr || c.attributeTable == nullptr) return false;
  CollisionBody body;
  LoadCollisionBody(e, body);
  if (!body.collidesWithTiles || !body.pushedBySolids) return false;
  TileGridView view;
  view.tiles = c.tileGrid->data();
  view.tileCount = c.tileGrid->size();
  view.attributes = c.attributeTable;
  view.attributeCount = c.attributeCount > 0 ? size_t(c.attributeCount) : 0;
  view.gridWidth = c.gridWidth;
  const float left = body.LeftEdge(), right = body.RightEdge();
  const float top = body.TopEdge(), bottom = body.BottomEdge();
  if (!(right - left > 2 * kInsideDepth) || !(bottom - top > 2 * kInsideDepth)) return false;
  constexpr float kFar = 1.0e7f;  // beyond any grid; keeps the cell numbers defined
  if (!(std::fabs(left) < kFar && std::fabs(right) < kFar && std::fabs(top) < kFar &&
        std::fabs(bottom) < kFar)) {
    return false;
  }
  const float cell = float(kTileSize);
  for (int64_t r = std::max<int64_t>(int64_t(top / cell) - 1, 0); r < view.Height() && float(r) * cell < bottom; ++r) {
    for (int64_t col = std::max<int64_t>(int64_t(left / cell) - 1, 0); col < view.gridWidth && float(col) * cell < right;
         ++col) {
      if (!IsSolidBlockFor(body, view.AttributeAt(col, r))) continue;
      const float dx = std::min(right, float(col + 1) * cell) - std::max(left, float(col) * cell);
      const float dy = std::min(bottom, float(r + 1) * cell) - std::max(top, float(r) * cell);
      if (dx > kInsideDepth && dy > kInsideDepth) return true;
    }
  }
  return false;
}

void CheckInsideSolid(Sim& s) {
  auto check = [&](const Entity& e) {
    if (e.group != kGroupPlayer || !InsideSolidTile(e) || s.insideSolid.size() >= 1000) return;
    const EntityInfo* info = InfoOf(&e);
    s.insideSolid.push_back("{\"frame\": " + std::to_string(s.frame) + ", \"id\": " +
                            std::to_string(info ? info->id : 0) + ", \"type\": " +
                            Quoted(info ? info->type : e.load.name) + ", \"x\": " + Number(e.x) +
                            ", \"y\": " + Number(e.y) + "}");
  };
  for (const auto& p : s.players) check(*p);
  for (const auto& [mapLayer, layer] : s.res.Layers()) {
    for (const EntityList* list : {&layer->objects, &layer->enemies, &layer->effects}) {
      for (const auto& e : *list) {
        if (std::find(s.players.begin(), s.players.end(), e) == s.players.end()) check(*e);
      }
    }
  }
}

std::string EntityJson(Sim& s, const Entity& e, bool full) {
  const EntityInfo* info = InfoOf(&e);
  const int id = info ? info->id : 0;
  std::string out = "{\"id\": " + std::to_string(id) + ", \"type\": " +
                    Quoted(info ? info->type : e.load.name) + ", \"x\": " + Number(e.x) +
                    ", \"y\": " + Number(e.y);
  if (full) {
    out += ", \"vx\": " + Number(e.vx) + ", \"vy\": " + Number(e.vy);
  }
  out += ", \"life\": " + std::to_string(e.life);
  if (full) {
    out += ", \"animation\": " + Quoted(e.animation);
    if (s.options.enemies) {
      std::string layers;
      for (int layer : e.hiddenLayers) layers += (layers.empty() ? "" : ", ") + std::to_string(layer);
      const EntityCollision& c = e.collision;
      out += ", \"direction\": " + std::to_string(e.direction) + ", \"frame\": " +
             std::to_string(e.frame) + ", \"sheet\": " + Quoted(e.sheet) +
             ", \"hiddenLayers\": [" + layers + "], \"box\": [" + Number(c.boxLeft) + ", " +
             Number(c.boxTop) + ", " + Number(c.boxRight) + ", " + Number(c.boxBottom) +
             "], \"attackArmed\": " + (e.attackArmed ? "true" : "false");
    }
    auto list = [&](const std::map<int, std::vector<std::wstring>>& m) {
      std::string items;
      auto it = m.find(id);
      if (it != m.end()) {
        for (const auto& name : it->second) items += (items.empty() ? "" : ", ") + Quoted(name);
      }
      return "[" + items + "]";
    };
    out += ", \"sounds\": " + list(s.sounds) + ", \"spawned\": " + list(s.spawned);
  }
  return out + "}";
}

std::string LayersJson(Sim& s, bool full, const std::string& indent) {
  std::string out = "[";
  bool firstLayer = true;
  for (const auto& [mapLayer, layer] : s.res.Layers()) {
    out += (firstLayer ? "\n" : ",\n") + indent + "  {\"layer\": " + Quoted(mapLayer->Name);
    firstLayer = false;
    const std::pair<const char*, const EntityList*> lists[] = {
        {"objects", &layer->objects}, {"enemies", &layer->enemies}, {"effects", &layer->effects}};
    for (const auto& [name, list] : lists) {
      out += ",\n" + indent + "    \"" + name + "\": [";
      bool first = true;
      for (const auto& e : *list) {
        out += (first ? "\n" : ",\n") + indent + "      " + EntityJson(s, *e, full);
        first = false;
      }
      out += first ? "]" : "\n" + indent + "    ]";
    }
    const auto counts = layer->quadtree->Count();
    out += ",\n" + indent + "    \"quadtree\": {\"nodes\": " + std::to_string(counts.nodes) +
           ", \"items\": " + std::to_string(counts.items) +
           ", \"depth\": " + std::to_string(counts.maxDepth) + "}}";
  }
  return out + (firstLayer ? "]" : "\n" + indent + "]");
}

std::string PlayersJson(Sim& s, bool full, const std::string& indent) {
  std::string out = "[";
  bool first = true;
  for (const auto& p : s.players) {
    out += (first ? "\n" : ",\n") + indent + "  " + EntityJson(s, *p, full);
    first = false;
  }
  return out + (first ? "]" : "\n" + indent + "]");
}

}  // namespace

int main(int argc, char** argv) {
  Sim sim;
  g_sim = &sim;
  sim.options = ParseOptions(argc, argv);
  const Options& o = sim.options;
  const std::vector<uint32_t> input =
      o.inputFile.empty() ? std::vector<uint32_t>{} : ReadInputWords(o.inputFile);

  // Every box goes to stderr and into the trace, answered with the affirmative button.
  win32::SetMessageBoxHandler([](const win32::MessageBoxRequest& r) {
    std::fprintf(stderr, "[%s] %s\n", win32::WideToUtf8(r.caption).c_str(),
                 win32::WideToUtf8(r.text).c_str());
    if (!g_sim->boxes.empty()) g_sim->boxes += ",\n    ";
    g_sim->boxes += "{\"caption\": " + Quoted(r.caption) + ", \"text\": " + Quoted(r.text) + "}";
    return win32::AdaptAnswer(win32::MsgAnswer::Yes, r.buttons);
  });

  // The seed reaches the host's rand() and, through the environment the plug-ins read when their
  // shuffle engine first runs, every plug-in's shuffles.
  win32::CrtSrand(o.seed);
  win32::SetEnvironmentText(kShuffleSeedVariable, std::to_string(o.seed));
  tool_data::CheckEntityPlugins("worldsim");
  LoadEntityPlugins();
  sim.difficulty = o.difficulty;
  FillTable(sim);
  sim.res.SetTileCollisionCallback(CollideEntityWithTileMap);
  sim.res.SetEntityChecks(CheckEntityInitialized, CheckEntityReferences);

  if (!sim.LoadMap(o.map)) {
    win32::ShowMessageBox(win32::FormatWide(L"游戏地图%ls错误", o.map.c_str()), L"该房间没有设置主层",
                          win32::MsgButtons::Ok, win32::MsgIcon::Error);
    return 1;
  }

  // Placement: every layer's entity layer, in the map's order.
  sim.PlaceEntities();
  if (!sim.players.empty()) sim.player1 = sim.players[0];
  if (sim.players.size() > 1) sim.player2 = sim.players[1];
  if (o.enemies) {
    for (size_t i = 0; i < sim.players.size(); ++i) {
      sim.globals[L"player" + std::to_wstring(i + 1)] = sim.players[i];
      sim.globalOrder.push_back(sim.players[i]);
    }
  }
  std::string out = "{\n  \"map\": " + Quoted(o.map) + ",\n  \"mapName\": " +
                    Quoted(sim.map.MapName()) + ",\n  \"difficulty\": " +
                    std::to_string(o.difficulty) + ",\n  \"seed\": " + std::to_string(o.seed) +
                    ",\n  \"frames\": " + std::to_string(o.frames) +
                    ",\n  \"placement\": {\n    \"layers\": " + LayersJson(sim, false, "    ") +
                    ",\n    \"players\": " + PlayersJson(sim, false, "    ") + "\n  }";

  std::string frames;
  for (sim.frame = 0; sim.frame < o.frames; ++sim.frame) {
    const uint32_t word = size_t(sim.frame) < input.size() ? input[size_t(sim.frame)] : 0;
    StepFrame(sim, word);
    if (o.solidCheck) CheckInsideSolid(sim);
    if (o.everyFrame) {
      std::string hostSounds;
      for (const auto& name : sim.sounds[0]) hostSounds += (hostSounds.empty() ? "" : ", ") + Quoted(name);
      frames += (frames.empty() ? "\n    " : ",\n    ") + std::string("{\"frame\": ") +
                std::to_string(sim.frame) + ", \"input\": " + std::to_string(word) +
                ", \"hostSounds\": [" + hostSounds + "],\n     \"layers\": " +
                LayersJson(sim, true, "     ") + ",\n     \"players\": " +
                PlayersJson(sim, true, "     ");
      if (o.enemies) {
        auto list = [](const std::vector<std::string>& items) {
          std::string joined;
          for (const auto& item : items) joined += (joined.empty() ? "" : ", ") + item;
          return "[" + joined + "]";
        };
        frames += ",\n     \"spawns\": " + list(sim.spawnRecords) +
                  ",\n     \"damageNumbers\": " + list(sim.damageNumbers) +
                  ",\n     \"quakes\": " + list(sim.quakes);
      }
      if (o.hostRecords) {
        auto list = [](const std::vector<std::string>& items) {
          std::string joined;
          for (const auto& item : items) joined += (joined.empty() ? "" : ", ") + item;
          return "[" + joined + "]";
        };
        frames += ",\n     \"flashes\": " + list(sim.flashes) + ",\n     \"loops\": " +
                  list(sim.loops);
      }
      frames += "}";
    }
    sim.spawnRecords.clear();
    sim.damageNumbers.clear();
    sim.quakes.clear();
    sim.flashes.clear();
    sim.loops.clear();
    sim.sounds.clear();
    sim.spawned.clear();
    sim.queue.clear();  // the stand-in runner takes every queued event
  }
  sim.frame = o.frames;
  if (o.everyFrame) out += ",\n  \"perFrame\": [" + frames + (frames.empty() ? "]" : "\n  ]");
  out += ",\n  \"final\": {\n    \"layers\": " + LayersJson(sim, false, "    ") +
         ",\n    \"players\": " + PlayersJson(sim, false, "    ") + "\n  }";
  const EntityStepCounters& c = sim.res.Counters();
  out += ",\n  \"counters\": {\"stepped\": " + std::to_string(c.stepped) +
         ", \"hitAttempts\": " + std::to_string(c.hitAttempts) +
         ", \"hitsTaken\": " + std::to_string(c.hitsTaken) +
         ", \"eventsQueued\": " + std::to_string(c.eventsQueued) +
         ", \"tilesBroken\": " + std::to_string(c.tilesBroken) + "}";
  out += ",\n  \"events\": [" + (sim.events.empty() ? "" : "\n    " + sim.events + "\n  ") + "]";
  out += ",\n  \"boxes\": [" + (sim.boxes.empty() ? "" : "\n    " + sim.boxes + "\n  ") + "]";
  if (o.solidCheck) {
    std::string inside;
    for (const auto& item : sim.insideSolid) inside += (inside.empty() ? "\n    " : ",\n    ") + item;
    out += ",\n  \"insideSolid\": [" + inside + (inside.empty() ? "]" : "\n  ]");
  }
  out += "\n}\n";

  std::string error;
  if (!win32::WriteFileReplacing(win32::Utf8ToWide(o.trace), out.data(), out.size(), &error)) {
    std::fprintf(stderr, "worldsim: cannot write %s: %s\n", o.trace.c_str(), error.c_str());
    return 2;
  }
  sim.res.Clear();
  sim.players.clear();
  sim.globalOrder.clear();
  sim.globals.clear();
  return 0;
}
