// Every command a boss takes, while it moves: each boss of the plug-in's "Boss" group (its
// palette list) x each order a script may give it: the action numbers its state table handles
// (found by giving every number from -1 to 130 to a fresh boss and keeping those whose run differs
// from an unknown number's), a few beyond, every number the sample scripts give with ANP (the
// Tap's drop-in, 1010) and every command by name the sample scripts give or the boss classes take
// (their sources' `name == L"..."`) x given at each stage of its fight (the updates at which the
// fight, started by the order that passes the most stages, first shows a new pose of the boss or
// of a part, or first makes a new kind of thing), each fight run at full life and with its bosses'
// life set one point above half + 1, half and 1 and then given a hit of 1 (the stages that show
// only there: a second phase, a second form) x the player alive, dead or hidden from that
// update on x the boss fighting or beaten there by hits. Each member runs in a world of its own:
// the boss in its sample room (that room's tiles, partners and markers), or in a generated hall
// (a pool for a boss that swims) when no room places it. Invariants, for 900 updates after the
// order: nothing alive of the fight (the bosses and what they make under a "BF_boss" key) rests in
// rock (its box more than 2 px into a solid cell for more than 3 updates running; 600 while its
// tile collision is off, as it passes through the map) or stays off the map for more than 600
// updates; a beaten boss gets no life back and takes no hit. The members are taken stratified:
// one of every boss x stage x player state first (CI's count), then the next of each, the order
// within a stratum drawn from the seed (tests/sweep.h: TAZZO_SWEEP_SEED, TAZZO_SWEEP_COUNT;
// TAZZO_SWEEP_MEMBER replays one member by the name its failure prints). Besides, every order is
// given to the boss beaten at each stage, the orders in turn in one run of the fight (run anew
// after an order that fails), each watched for 6 updates (members "..., the orders in turn"):
// the boss gets no life back and takes no hit. Every failing member is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/world/nav_grid.h"
#include "entity/framework/framework_utils.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"
#include "tests/sweep.h"

namespace boss_sweep {
namespace {

constexpr int kWidth = 50, kHeight = 24;  // the generated hall, in cells (800 x 384 px)
constexpr int kHorizon = 900;             // updates watched after the command
// Updates off the map that count as for good: longer than a fight's own waits above the map (the
// Tap's rain of rocks, 480).
constexpr int kOffMapLimit = 600;
constexpr int kRockLimit = 3;             // updates in rock that count as resting there
// An entity whose tile collision is off passes through the map (a rise off the top, a drop in):
// only as long as it stays off the map does it count as resting in rock.
constexpr int kThroughRockLimit = kOffMapLimit;
constexpr float kRockMargin = 2.0f;       // px of a box's edge that may touch a solid cell
constexpr int kStarterRun = 300;          // updates that rank the ways of starting a fight
constexpr int kFightRun = 3000;           // updates of the fight whose stages are noted
constexpr int kProbeRun = 60;             // updates that tell a handled action from an unknown
constexpr int kUnknownAction = 100000;

// The hall: walls in columns 0 and 49, a ceiling in row 0, a floor from row 20 down. The pool is
// the hall with water in rows 8 .. 19 and an overhang of rock in rows 8 and 9 over columns
// 35 .. 48, beside the columns from which a leap reaches the player on its ledge.
std::vector<std::string> Hall(bool pool) {
  std::vector<std::string> rows(kHeight, std::string(kWidth, '.'));
  for (int r = 0; r < kHeight; ++r) {
    for (int c = 0; c < kWidth; ++c) {
      const bool rock = r == 0 || r >= 20 || c == 0 || c == kWidth - 1 ||
                        (pool && (r == 8 || r == 9) && c >= 35);
      if (rock) {
        rows[r][c] = '#';
      } else if (pool && r >= 8 && r < 20) {
        rows[r][c] = '~';
      }
    }
  }
  return rows;
}

// The keys of the palette's "Boss" group: the entries after its header line up to the next one.
std::vector<std::wstring> BossKeys() {
  std::vector<std::wstring> keys;
  bool inGroup = false;
  for (const wchar_t* name : EntityNameList) {
    const std::wstring n = name;
    if (!n.empty() && n[0] == L'-') {
      inGroup = n.find(L"Boss") != std::wstring::npos;
      continue;
    }
    if (inGroup) keys.push_back(n);
  }
  return keys;
}

struct Placement {
  std::wstring key, event, arg, arg2, arg3;
  int x = 0, y = 0;
  bool lr = false, tDeath = false;
};

std::string Attribute(const std::string& line, const std::string& name) {
  const std::regex re(" " + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(line, m, re) ? m[1].str() : std::string();
}

std::filesystem::path SourceData() {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  return std::filesystem::path(root != nullptr ? root : ".") / "data";
}

// The files of the sample data's map folder that end with `suffix`, in name order.
std::vector<std::filesystem::path> MapFiles(const std::string& suffix) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(SourceData() / "map")) {
    if (entry.path().string().ends_with(suffix)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The sample room a boss key is placed in: that placement first, then the room's other bosses and
// the markers ("..._locator", "..._locater") the bosses drive. Empty when no room places the key;
// `mapFile` is the room's file.
std::vector<Placement> SampleRoomOf(const std::wstring& key, std::filesystem::path& mapFile) {
  const std::string wanted = win32::WideToUtf8(key);
  for (const auto& file : MapFiles(".pxm.xml")) {
    std::ifstream in(file);
    std::vector<Placement> room;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
      if (line.find("<ENT ") == std::string::npos) continue;
      const std::string name = Attribute(line, "name");
      const bool boss = name.rfind("BF_boss", 0) == 0;
      const bool marker = name.find("_locat") != std::string::npos;
      if (!boss && !marker) continue;
      Placement p;
      p.key = win32::Utf8ToWide(name);
      p.x = std::atoi(Attribute(line, "x").c_str());
      p.y = std::atoi(Attribute(line, "y").c_str());
      p.event = win32::Utf8ToWide(Attribute(line, "event"));
      p.arg = win32::Utf8ToWide(Attribute(line, "arg"));
      p.arg2 = win32::Utf8ToWide(Attribute(line, "arg2"));
      p.arg3 = win32::Utf8ToWide(Attribute(line, "arg3"));
      p.lr = Attribute(line, "lr") == "true";
      p.tDeath = Attribute(line, "tDeath") == "true";
      if (name == wanted && !found) {
        found = true;
        room.insert(room.begin(), p);
      } else {
        room.push_back(p);
      }
    }
    if (found) {
      mapFile = file;
      return room;
    }
  }
  return {};
}

// The main layer of a sample room as the arena's grid: each cell's tile attribute from the room's
// tile set, '#' for a solid block (2), '~' water (17), '^' a damaging tile (65), '!' a hurting
// liquid (83), '.' the rest. Empty when the file names no main layer.
std::vector<std::string> RoomRows(const std::filesystem::path& mapFile) {
  std::ifstream in(mapFile);
  int width = 0, height = 0;
  std::string pxa;
  std::map<std::pair<int, int>, std::pair<int, int>> tiles;  // (x, y) -> tile of the set
  bool inMain = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<Pxm ") != std::string::npos) {
      width = std::atoi(Attribute(line, "MapW").c_str());
      height = std::atoi(Attribute(line, "MapH").c_str());
    }
    if (line.find("<Layer ") != std::string::npos) {
      inMain = pxa.empty() && Attribute(line, "LayerType") == "0";
      if (inMain) pxa = Attribute(line, "PxaName");
      continue;
    }
    if (line.find("</Layer>") != std::string::npos) inMain = false;
    if (!inMain || line.find("<ID ") == std::string::npos) continue;
    tiles[{std::atoi(Attribute(line, "pxmX").c_str()), std::atoi(Attribute(line, "pxmY").c_str())}] =
        {std::atoi(Attribute(line, "pxaX").c_str()), std::atoi(Attribute(line, "pxaY").c_str())};
  }
  if (pxa.empty() || width <= 0 || height <= 0) return {};
  std::map<std::pair<int, int>, int> attributes;
  std::ifstream set(SourceData() / "pxa" / (pxa + ".pxa.xml"));
  const std::regex id("<ID x=\"([0-9]+)\" y=\"([0-9]+)\" pxa=\"([0-9]+)\"");
  for (std::string line; std::getline(set, line);) {
    for (std::sregex_iterator m(line.begin(), line.end(), id), end; m != end; ++m) {
      attributes[{std::stoi((*m)[1]), std::stoi((*m)[2])}] = std::stoi((*m)[3]);
    }
  }
  std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
  for (const auto& [cell, tile] : tiles) {
    if (cell.first < 0 || cell.first >= width || cell.second < 0 || cell.second >= height) continue;
    const auto a = attributes.find(tile);
    const int attribute = a == attributes.end() ? 0 : a->second;
    char& c = rows[size_t(cell.second)][size_t(cell.first)];
    c = attribute == 2 ? '#' : attribute == 17 ? '~' : attribute == 65 ? '^' : attribute == 83 ? '!' : '.';
  }
  return rows;
}

// The commands (by name) and action numbers the sample game's scripts give with ANP, and the
// command names the boss classes take (their sources' `name == L"..."`), in order.
struct ScriptOrders {
  std::set<std::wstring> commands;
  std::set<std::wstring> scriptCommands;  // those the scripts give
  std::set<int> actions;
};
ScriptOrders OrdersOfScriptsAndBosses() {
  ScriptOrders out;
  const std::regex anp("ANP\\(\"[^\"]*\", *(\"([^\"]*)\"|(-?[0-9]+))");
  for (const auto& file : MapFiles(".lua")) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      for (std::sregex_iterator m(line.begin(), line.end(), anp), end; m != end; ++m) {
        if ((*m)[2].matched) {
          out.commands.insert(win32::Utf8ToWide((*m)[2].str()));
          out.scriptCommands.insert(win32::Utf8ToWide((*m)[2].str()));
        }
        if ((*m)[3].matched) out.actions.insert(std::stoi((*m)[3].str()));
      }
    }
  }
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  const std::filesystem::path source(root != nullptr ? root : ".");
  const std::regex taken("[^.>]name == L\"([A-Za-z0-9_]+)\"");
  for (const char* folder : {"entity/bosses", "entity/fights"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        for (std::sregex_iterator m(line.begin(), line.end(), taken), end; m != end; ++m) {
          out.commands.insert(win32::Utf8ToWide((*m)[1].str()));
        }
      }
    }
  }
  return out;
}

// The map record of a placement.
EntityLoad RecordOf(const Placement& p) {
  EntityLoad record{};
  record.name = p.key;
  record.x = p.x;
  record.y = p.y;
  record.event = p.event;
  record.arg = p.arg;
  record.arg2 = p.arg2;
  record.arg3 = p.arg3;
  record.flags[kFlagLr] = p.lr ? 1 : 0;
  record.flags[kFlagTDeath] = p.tDeath ? 1 : 0;
  return record;
}

bool Swims(const std::wstring& key) {
  std::shared_ptr<Entity> e;
  BfEntityRegistry().Create(key.c_str(), e);
  return e && e->collision.wholeTileWater != 0;
}

enum class PlayerState { kAlive, kDead, kHidden };
const char* PlayerName(PlayerState s) {
  return s == PlayerState::kAlive ? "alive" : s == PlayerState::kDead ? "dead" : "hidden";
}

// A boss's fight as the sweep runs it: the world it is placed in and how it is started.
struct BossSetup {
  std::wstring key;
  bool pool = false;
  std::vector<std::string> rows;  // the arena: the boss's sample room, else the generated hall
  bool sampleRoom = false;
  std::vector<Placement> room;  // the boss first
  float playerX = 0, playerY = 0;
};

int Width(const std::vector<std::string>& rows) { return rows.empty() ? 0 : int(rows[0].size()); }
int Height(const std::vector<std::string>& rows) { return int(rows.size()); }

BossSetup SetupOf(const std::wstring& key) {
  BossSetup s;
  s.key = key;
  s.pool = Swims(key);
  std::filesystem::path mapFile;
  s.room = SampleRoomOf(key, mapFile);
  if (!s.room.empty()) s.rows = RoomRows(mapFile);
  s.sampleRoom = !s.rows.empty();
  if (!s.sampleRoom) {
    s.rows = Hall(s.pool);
    // The sample rooms are no larger than the hall; a placement outside it is moved in.
    for (Placement& p : s.room) {
      p.x = std::clamp(p.x, 1, kWidth - 2);
      p.y = std::clamp(p.y, 1, 19);
    }
  }
  if (s.room.empty()) {
    Placement p;
    p.key = key;
    p.x = 36;
    p.y = s.pool ? 12 : 19;
    s.room.push_back(p);
  }
  // The player stands on the hall's floor, or on a ledge above the pool; in a sample room on the
  // first open cell above rock, from the left (where the rooms' doors lead in).
  s.playerX = (s.pool ? 10 : 20) * 16 + 8;
  s.playerY = (s.pool ? 5 : 19) * 16 + 8;
  if (s.sampleRoom) {
    bool stood = false;
    for (int c = 1; c < Width(s.rows) && !stood; ++c) {
      for (int r = 1; r + 1 < Height(s.rows) && !stood; ++r) {
        if (s.rows[size_t(r)][size_t(c)] == '.' && s.rows[size_t(r + 1)][size_t(c)] == '#') {
          s.playerX = float(c * 16 + 8);
          s.playerY = float(r * 16 + 8);
          stood = true;
        }
      }
    }
  }
  return s;
}

// What a script gives a boss: an action number (ANP with a number) or a command by name (ANP
// with a name).
struct Order {
  int action = 0;        // the action, or the command's value
  std::wstring command;  // when not empty, a command
  std::string Name() const {
    return command.empty() ? "action " + std::to_string(action)
                           : "command \"" + win32::WideToUtf8(command) + "\" " +
                                 std::to_string(action);
  }
  bool operator<(const Order& o) const {
    return std::tie(command, action) < std::tie(o.command, o.action);
  }
  bool operator==(const Order& o) const { return command == o.command && action == o.action; }
};

// What the fight shows of the boss in one update: its pose, its tile switches and the way it
// moved. A new one marks a stage of the fight.
std::string StageKey(const Entity& e) {
  auto sign = [](float d) { return d > 0.01f ? '+' : d < -0.01f ? '-' : '0'; };
  std::string k = win32::WideToUtf8(static_cast<const std::wstring&>(e.animation));
  k += e.collision.collidesWithTiles ? " tiles" : " through";
  k += e.collision.blockedBySolids ? " blocked" : " passing";
  k += " dx";
  k += sign(e.x - e.prevX);
  k += " dy";
  k += sign(e.y - e.prevY);
  if (e.hidden) k += " hidden";
  return k;
}

// The life a fight is run at: its bosses' life as placed, or set just above or at each threshold
// the bosses' code checks on life (half of the maximum, the last point) by a hit of 1 from one
// point more, so that a threshold tested as a hit is taken is crossed by that hit.
enum class LifeLevel { kFull, kAboveHalf, kHalf, kLast };
constexpr LifeLevel kLifeLevels[] = {LifeLevel::kFull, LifeLevel::kAboveHalf, LifeLevel::kHalf,
                                     LifeLevel::kLast};
const char* LifeLevelName(LifeLevel l) {
  return l == LifeLevel::kFull        ? "full"
         : l == LifeLevel::kAboveHalf ? "half + 1"
         : l == LifeLevel::kHalf      ? "half"
                                      : "1";
}
int LifeAt(LifeLevel l, int maxLife) {
  return l == LifeLevel::kFull        ? maxLife
         : l == LifeLevel::kAboveHalf ? maxLife / 2 + 1
         : l == LifeLevel::kHalf      ? maxLife / 2
                                      : 1;
}

// One run of a boss's world.
class Run {
 public:
  Run(const BossSetup& setup, uint32_t seed) : w(setup.rows) {
    // Both of the plug-in's random sources start from the seed: a member runs alike alone or
    // after others.
    win32::CrtSrand(seed);
    SeedRandomShuffles(seed);
    w.difficulty = 1;
    w.UseGlobalMap();
    w.table.IsSightBlocked = ::IsSightBlocked;
    player = w.AddTarget(setup.playerX, setup.playerY);
    player->load.name = L"test_player";
    for (const Placement& p : setup.room) {
      const EntityLoad record = RecordOf(p);
      std::shared_ptr<Entity> e =
          w.res.CreateEntityFromRecord(record, &w.layer, &w.res.GetEntityLayer(w.layer));
      if (e && e->load.name.rfind(L"BF_boss", 0) == 0) placed.push_back(e);
    }
    boss = placed.empty() ? nullptr : placed.front();
  }
  void Give(const Order& o) {
    if (!boss) return;
    if (o.command.empty()) {
      boss->SetAction(o.action, boss->direction);
    } else {
      boss->Command(o.command, o.action);
    }
  }
  // A hit of `damage` (the whole life when negative) on each placed boss with life, as the game's
  // hit exchange gives it: to the boss, or, when the boss takes it not itself (the Tap's body),
  // to what of its own stands in for it (its damage rectangle).
  void Hit(int damage) {
    for (const auto& e : placed) {
      if (!e->alive || e->life <= 0) continue;
      const int before = e->life;
      int dealt = 0;
      e->TakeDamage({}, damage < 0 ? e->life : damage, 0.0f, false, 1, 0.0f, 0.0f, dealt);
      if (e->life != before) continue;
      // The first of its own things in the enemy list that hands the hit on to it.
      for (const auto& part : w.Layer().enemies) {
        if (!part || !part->alive || part->owner.lock() != e) continue;
        part->TakeDamage({}, damage < 0 ? e->life : damage, 0.0f, false, 1, 0.0f, 0.0f, dealt);
        if (e->life != before) break;
      }
    }
  }
  // Every placed boss with life at `level`: one point above it, then a hit of 1 (set there when
  // the hit is not taken).
  void SetLife(LifeLevel level) {
    if (level == LifeLevel::kFull) return;
    for (const auto& e : placed) {
      if (e->maxLife > 0 && e->life > 0) e->life = std::min(LifeAt(level, e->maxLife) + 1, e->maxLife);
    }
    Hit(1);
    for (const auto& e : placed) {
      if (e->maxLife > 0 && e->life > LifeAt(level, e->maxLife)) e->life = LifeAt(level, e->maxLife);
    }
  }
  void SetPlayer(PlayerState s) {
    if (s == PlayerState::kDead) player->alive = 0;
    if (s == PlayerState::kHidden) player->hidden = 1;
  }
  // The live entities of the fight: the placed bosses and what the layer holds under a "BF_boss"
  // key.
  std::vector<std::shared_ptr<Entity>> FightEntities() {
    std::vector<std::shared_ptr<Entity>> out;
    std::set<const Entity*> seen;
    auto add = [&](const std::shared_ptr<Entity>& e) {
      if (e && e->alive && seen.insert(e.get()).second) out.push_back(e);
    };
    for (const auto& e : placed) add(e);
    EntityLayer& layer = w.Layer();
    for (const auto* list : {&layer.objects, &layer.enemies, &layer.effects}) {
      for (const auto& e : *list) {
        if (e && e->load.name.rfind(L"BF_boss", 0) == 0) add(e);
      }
    }
    return out;
  }

  EnemyWorld w;
  std::shared_ptr<TestTarget> player;
  std::vector<std::shared_ptr<Entity>> placed;
  std::shared_ptr<Entity> boss;
};

// The box of `e` reaches more than kRockMargin into a solid cell of the arena.
// A box that does not hold the entity's position (Tala's hit strip above her body) is not its
// body: then only its position counts.
bool RestsInRock(const Entity& e, const std::vector<std::string>& rows) {
  const bool body = e.collision.boxLeft >= 0.0f && e.collision.boxRight >= 0.0f &&
                    e.collision.boxTop >= 0.0f && e.collision.boxBottom >= 0.0f;
  const float margin = body ? kRockMargin : 0.0f;
  const float left = body ? e.x - e.collision.boxLeft + margin : e.x - 0.5f;
  const float right = body ? e.x + e.collision.boxRight - margin : e.x + 0.5f;
  const float top = body ? e.y - e.collision.boxTop + margin : e.y - 0.5f;
  const float bottom = body ? e.y + e.collision.boxBottom - margin : e.y + 0.5f;
  if (!(right > left) || !(bottom > top)) return false;
  if (!std::isfinite(left + right + top + bottom)) return false;
  const int c0 = std::max(0, int(std::floor(left / 16.0f)));
  const int c1 = std::min(Width(rows) - 1, int(std::ceil(right / 16.0f)) - 1);
  const int r0 = std::max(0, int(std::floor(top / 16.0f)));
  const int r1 = std::min(Height(rows) - 1, int(std::ceil(bottom / 16.0f)) - 1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (rows[r][c] == '#') return true;
    }
  }
  return false;
}

// Nothing of `e` is on the map: its box (its position, for an entity without one) lies wholly
// beside, above or below it.
bool OffMap(const Entity& e, const std::vector<std::string>& rows) {
  if (!std::isfinite(e.x) || !std::isfinite(e.y)) return true;
  const float left = e.x - e.collision.boxLeft, right = e.x + e.collision.boxRight;
  const float top = e.y - e.collision.boxTop, bottom = e.y + e.collision.boxBottom;
  return right < 0.0f || bottom < 0.0f || left > float(Width(rows) * 16) ||
         top > float(Height(rows) * 16);
}

// A stage of a fight: the update at which it shows, what shows, how the fight was started and
// the life it was run at.
struct Stage {
  int update = 0;
  std::string key;
  std::optional<Order> starter;  // none: the fight runs from its placement
  LifeLevel life = LifeLevel::kFull;
};

std::string StarterName(const std::optional<Order>& starter) {
  return starter ? starter->Name() : std::string("nothing");
}

// A boss's orders and the stages of its fights: the fight started the way that passes the most
// stages, and the fights the sample scripts start by a command it takes (MonsterX's "fight", the
// control core's "boot").
struct BossPlan {
  BossSetup setup;
  std::vector<Order> orders;  // handled actions, a few beyond, the scripts' and the commands
  std::optional<Order> starter;  // the way that passes the most stages; none: from its placement
  std::vector<Stage> stages;
};

std::vector<std::string> Fingerprint(Run& run, int updates) {
  std::vector<std::string> out;
  for (int i = 0; i < updates; ++i) {
    run.w.Step();
    std::ostringstream s;
    for (const auto& e : run.FightEntities()) {
      s << win32::WideToUtf8(e->load.name) << ' ' << e->x << ' ' << e->y << ' ' << e->vx << ' '
        << e->vy << ' ' << e->life << ' '
        << win32::WideToUtf8(static_cast<const std::wstring&>(e->animation)) << ';';
    }
    s << run.w.Layer().enemies.size() << ' ' << run.w.Layer().effects.size();
    out.push_back(s.str());
  }
  return out;
}

BossPlan PlanOf(const std::wstring& key, uint32_t seed, const ScriptOrders& scripts) {
  BossPlan plan;
  plan.setup = SetupOf(key);
  auto probe = [&](const Order& o) {
    Run run(plan.setup, seed);
    if (!run.boss) return std::vector<std::string>{};
    run.w.Run(5);
    run.Give(o);
    return Fingerprint(run, kProbeRun);
  };
  const std::vector<std::string> unknown = probe(Order{kUnknownAction, L""});
  std::vector<int> handled;
  for (int a = -1; a <= 130; ++a) {
    if (probe(Order{a, L""}) != unknown) handled.push_back(a);
  }
  std::set<Order> orders;
  for (int a : handled) orders.insert(Order{a, L""});
  const int top = handled.empty() ? 0 : handled.back();
  for (int a : {top + 1, 99, 100, 101, 102, 103, 104, 105, 200}) orders.insert(Order{a, L""});
  for (int a : scripts.actions) orders.insert(Order{a, L""});
  // A command's value: 0, and a column or number beyond any map (a fence far outside the room).
  for (const std::wstring& c : scripts.commands) {
    for (int value : {0, 1000}) orders.insert(Order{value, c});
  }
  plan.orders.assign(orders.begin(), orders.end());
  // The fight: started by nothing or by the order whose run passes the most stages (a command
  // such as "fight" or "boot" starts the fights that no action number starts).
  auto stagesOf = [&](const std::optional<Order>& starter, int updates,
                      LifeLevel level = LifeLevel::kFull) {
    std::vector<Stage> stages;
    Run run(plan.setup, seed);
    if (!run.boss) return stages;
    if (starter) run.Give(*starter);
    run.SetLife(level);
    size_t spawnsSeen = run.w.spawns.size();
    // A stage begins where the boss, or a part or anything else of the fight under a "BF_boss"
    // key (MonsterX's eyes, the core's partners), first shows a pose of its own.
    std::set<std::string> seen;
    for (int u = 0; u < updates; ++u) {
      run.w.Step();
      const auto fight = run.FightEntities();
      for (const auto& e : fight) {
        const std::string k = win32::WideToUtf8(e->load.name) + " " + StageKey(*e);
        if (seen.insert(k).second) stages.push_back({u + 1, k, starter, level});
      }
      // ... or first makes a kind of thing (an attack that shows as what it lets loose: MonsterX's
      // paws, rain and lasers).
      for (; spawnsSeen < run.w.spawns.size(); ++spawnsSeen) {
        const EnemyWorld::Spawn& sp = run.w.spawns[spawnsSeen];
        const std::shared_ptr<Entity> parent = sp.parent.lock();
        if (!parent || !sp.child) continue;
        const bool ofFight = std::any_of(fight.begin(), fight.end(),
                                         [&](const auto& e) { return e == parent; });
        if (!ofFight) continue;
        const std::string k = win32::WideToUtf8(parent->load.name) + " makes " +
                              win32::WideToUtf8(sp.child->load.name);
        if (seen.insert(k).second) stages.push_back({u + 1, k, starter, level});
      }
    }
    return stages;
  };
  size_t best = stagesOf(std::nullopt, kStarterRun).size();
  for (const Order& o : plan.orders) {
    // The ways a fight starts: an action number, or a command the scripts give.
    if ((o.command.empty() && o.action < 0) ||
        (!o.command.empty() && (o.action != 0 || !scripts.scriptCommands.count(o.command)))) {
      continue;
    }
    const size_t n = stagesOf(o, kStarterRun).size();
    if (n > best) {
      best = n;
      plan.starter = o;
    }
  }
  // The fights: the one started the best way and those the scripts start by a command the boss
  // takes (its run differs from an unknown command's).
  std::vector<std::optional<Order>> fights{plan.starter};
  const std::vector<std::string> unknownCommand = probe(Order{0, L"no such command"});
  for (const std::wstring& c : scripts.scriptCommands) {
    const Order o{0, c};
    if ((plan.starter && *plan.starter == o) || probe(o) == unknownCommand) continue;
    fights.push_back(o);
  }
  // Each fight run at each life level: at full life every stage it passes; at the other levels
  // the update the level is set (the hit) and the stages that show only there (a second phase).
  plan.stages.push_back(Stage{0, "placed", std::nullopt, LifeLevel::kFull});
  for (const auto& fight : fights) {
    std::set<std::string> atFull;
    for (LifeLevel level : kLifeLevels) {
      bool first = true;
      for (Stage& st : stagesOf(fight, kFightRun, level)) {
        if (level == LifeLevel::kFull) {
          atFull.insert(st.key);
        } else if (atFull.count(st.key) && !first) {
          continue;
        }
        first = false;
        plan.stages.push_back(st);
      }
    }
  }
  return plan;
}

struct Member {
  size_t boss;
  size_t stage;
  size_t order;
  PlayerState player;
  bool beaten;  // the boss is beaten at the stage, before the order
};

// Beats the fight's boss where it stands: every update each placed boss (a part's core, the
// group's life holder with its members) takes a hit of all its life, until the boss's life is
// gone; then the fight settles. False when no hit beats it.
bool Beat(Run& run) {
  for (int u = 0; u < 300 && run.boss->life > 0; ++u) {
    run.Hit(-1);
    run.w.Step();
  }
  if (run.boss->life > 0) return false;
  run.w.Run(120);
  return true;
}

// "" when the member holds; else what broke, where and when.
// `skipped` tells why a member has nothing to check: no boss placed, or a boss that takes no
// beating hit at its stage (its body takes no hit before its fight begins); it is run no further.
std::string RunMember(const BossPlan& plan, const Member& m, uint32_t seed, std::string& skipped) {
  Run run(plan.setup, seed);
  if (!run.boss) {
    skipped = "no boss placed";
    return "";
  }
  const Stage& stage = plan.stages[m.stage];
  if (stage.starter) run.Give(*stage.starter);
  run.SetLife(stage.life);
  const int at = stage.update;
  run.w.Run(at);
  if (m.beaten && !Beat(run)) {
    skipped = "the boss is not beaten at its stage";
    return "";
  }
  run.SetPlayer(m.player);
  run.Give(plan.orders[m.order]);
  const std::vector<std::string>& rows = plan.setup.rows;
  std::map<const Entity*, int> inRock, offMap;
  for (int u = 1; u <= kHorizon; ++u) {
    run.w.Step();
    if (m.beaten) {
      // A beaten boss stays beaten: the order gave it no life, and a hit finds it beaten.
      std::ostringstream where;
      where << win32::WideToUtf8(run.boss->load.name) << " beaten, in update " << u
            << " after the command";
      if (run.boss->life > 0) return where.str() + ": has life again (" +
                                     std::to_string(run.boss->life) + ")";
      int dealt = 0;
      if (u % 60 == 0 && run.boss->alive &&
          run.boss->TakeDamage({}, 1, 0.0f, false, 1, 0.0f, 0.0f, dealt)) {
        return where.str() + ": takes a hit";
      }
    }
    for (const auto& e : run.FightEntities()) {
      std::ostringstream where;
      where << win32::WideToUtf8(e->load.name) << " at (" << e->x << ", " << e->y << ") in update "
            << u << " after the command (update " << at + u << " of the fight)";
      int& rock = inRock[e.get()];
      rock = RestsInRock(*e, rows) ? rock + 1 : 0;
      if (rock > (e->collision.collidesWithTiles ? kRockLimit : kThroughRockLimit)) {
        return where.str() + ": its box rests in rock";
      }
      int& off = offMap[e.get()];
      off = OffMap(*e, rows) ? off + 1 : 0;
      if (off > kOffMapLimit) return where.str() + ": off the map for good";
    }
  }
  return "";
}

// The orders in turn: the boss beaten at the stage with the player alive, then its orders given
// one after another from the first to `last`, each watched for kTurn updates: the beaten boss
// gets no life back and, at the turn's end, takes no hit. What broke is the order's (""
// when it held); the fight is then run anew to the stage and the boss beaten there for the next
// order. When it is not beaten, the orders left are not checked (`skipped` says why). So every
// order meets the beaten boss at every stage, in one run of the fight while none fails.
struct TurnResult {
  std::string broke;
  std::string skipped;
};
// Updates each order of the orders in turn is watched: a command acts in the update after it is
// given (its state runs then) or soon after.
constexpr int kTurn = 6;

std::vector<TurnResult> RunOrdersInTurn(const BossPlan& plan, size_t stageIndex, size_t last,
                                        uint32_t seed) {
  std::vector<TurnResult> out(last + 1);
  const Stage& stage = plan.stages[stageIndex];
  std::unique_ptr<Run> run;
  // The fight run to the stage and its boss beaten there; "" or why not.
  auto beatenAtStage = [&]() -> std::string {
    run.reset();  // one world at a time: a world binds the plug-in's global map
    run = std::make_unique<Run>(plan.setup, seed);
    if (!run->boss) return "no boss placed";
    if (stage.starter) run->Give(*stage.starter);
    run->SetLife(stage.life);
    run->w.Run(stage.update);
    return Beat(*run) ? "" : "the boss is not beaten at its stage";
  };
  std::string why = beatenAtStage();
  for (size_t o = 0; o <= last; ++o) {
    if (!why.empty()) {
      out[o].skipped = why;
      continue;
    }
    Entity& boss = *run->boss;
    run->Give(plan.orders[o]);
    std::ostringstream where;
    for (int u = 1; u <= kTurn && out[o].broke.empty(); ++u) {
      run->w.Step();
      if (boss.life > 0) {
        where << win32::WideToUtf8(boss.load.name) << " beaten, in update " << u
              << " after the command: has life again (" << boss.life << ")";
        out[o].broke = where.str();
      }
    }
    int dealt = 0;
    if (out[o].broke.empty() && boss.alive &&
        boss.TakeDamage({}, 1, 0.0f, false, 1, 0.0f, 0.0f, dealt)) {
      where << win32::WideToUtf8(boss.load.name) << " beaten, " << kTurn
            << " updates after the command: takes a hit";
      out[o].broke = where.str();
    }
    if (!out[o].broke.empty() && o < last) why = beatenAtStage();
  }
  return out;
}

}  // namespace
}  // namespace boss_sweep

using namespace boss_sweep;

// The name of a member, as a failure prints it and TAZZO_SWEEP_MEMBER takes it.
std::string MemberName(const BossPlan& plan, const Member& m) {
  const Stage& stage = plan.stages[m.stage];
  std::ostringstream name;
  name << win32::WideToUtf8(plan.setup.key) << " " << plan.orders[m.order].Name() << " at stage \""
       << stage.key << "\" (update " << stage.update << ", started by "
       << StarterName(stage.starter) << ", life " << LifeLevelName(stage.life) << ") in "
       << (plan.setup.sampleRoom ? "its sample room" : "the hall") << " with the player "
       << PlayerName(m.player) << (m.beaten ? ", the boss beaten" : "");
  return name.str();
}

TEST(BossCommandsSweep, NothingAliveLeavesTheArenaOrRestsInRock) {
  const uint32_t seed = sweep::Seed(20261217);
  // TAZZO_SWEEP_MEMBER: one member by its name, which begins with its boss's key.
  const std::string only = sweep::Only();
  const std::string onlyBoss = only.substr(0, only.find(' '));
  // TAZZO_BOSS_SWEEP_ONLY: only the bosses whose key holds that text (a longer run of one fight).
  const char* onlyText = std::getenv("TAZZO_BOSS_SWEEP_ONLY");
  std::vector<BossPlan> plans;
  const ScriptOrders scripts = OrdersOfScriptsAndBosses();
  for (const std::wstring& key : BossKeys()) {
    const std::string k = win32::WideToUtf8(key);
    if (onlyText != nullptr && k.find(onlyText) == std::string::npos) continue;
    if (!only.empty() && k != onlyBoss) continue;
    plans.push_back(PlanOf(key, seed, scripts));
  }
  ASSERT_FALSE(plans.empty()) << "no boss of the name " << onlyBoss;

  // The strata: boss x stage x player state. Each stratum's members (its orders, the boss
  // fighting or beaten) in an order drawn from the seed; the first round takes one member of
  // every stratum, the bosses in turn, so that CI's count meets every boss at every stage with
  // the player in every state; later rounds take the next member of each.
  std::mt19937 draw(seed);
  std::vector<std::vector<std::vector<Member>>> perBoss(plans.size());  // [boss][stratum]
  size_t total = 0;
  for (size_t b = 0; b < plans.size(); ++b) {
    const BossPlan& plan = plans[b];
    for (size_t s = 0; s < plan.stages.size(); ++s) {
      for (PlayerState p : {PlayerState::kAlive, PlayerState::kDead, PlayerState::kHidden}) {
        std::vector<Member> stratum;
        for (size_t o = 0; o < plan.orders.size(); ++o) {
          for (bool beaten : {false, true}) stratum.push_back({b, s, o, p, beaten});
        }
        for (size_t i = stratum.size(); i > 1; --i) std::swap(stratum[i - 1], stratum[draw() % i]);
        total += stratum.size();
        perBoss[b].push_back(std::move(stratum));
      }
    }
    for (size_t i = perBoss[b].size(); i > 1; --i) {
      std::swap(perBoss[b][i - 1], perBoss[b][draw() % i]);
    }
  }
  size_t strata = 0;
  for (const auto& list : perBoss) strata += list.size();
  std::vector<Member> members;
  members.reserve(total);
  for (size_t round = 0; members.size() < total; ++round) {
    // One member of each stratum, the bosses in turn.
    for (size_t i = 0;; ++i) {
      bool any = false;
      for (const auto& list : perBoss) {
        if (i >= list.size()) continue;
        any = true;
        if (round < list[i].size()) members.push_back(list[i][round]);
      }
      if (!any) break;
    }
  }

  // CI: every stratum once (the sanitizer build a quarter of them).
  const size_t count =
      only.empty() ? std::min(sweep::Count(strata, strata / 4), members.size()) : members.size();
  size_t failures = 0, run = 0, skips = 0;
  sweep::Run sweepRun("boss commands");
  std::vector<double> spent(plans.size(), 0.0);  // seconds of each boss's members
  std::vector<size_t> runs(plans.size(), 0);
  for (size_t i = 0; i < count; ++i) {
    const Member& m = members[i];
    const BossPlan& plan = plans[m.boss];
    const std::string name = MemberName(plan, m);
    if (!sweepRun.Take(name)) continue;
    ++run;
    const auto start = std::chrono::steady_clock::now();
    std::string skipped;
    const std::string broke = RunMember(plan, m, seed, skipped);
    spent[m.boss] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs[m.boss];
    if (!skipped.empty()) {
      ++skips;
      sweepRun.Skip(name, skipped);
    }
    if (broke.empty()) continue;
    ++failures;
    sweepRun.Failed(name);
    ADD_FAILURE() << sweep::Member(name, seed) << ": " << broke;
  }
  // Every order of every boss at each stage of its fight given to the beaten boss, in turn (CI;
  // the sanitizer build every fourth boss x stage). Not drawn: one command that gives a beaten
  // boss its life back fails at every seed.
  const size_t stride = sweep::SanitizerBuild() && only.empty() ? 4 : 1;
  size_t pair = 0, turns = 0;
  for (size_t b = 0; b < plans.size(); ++b) {
    const BossPlan& plan = plans[b];
    const auto start = std::chrono::steady_clock::now();
    for (size_t s = 0; s < plan.stages.size(); ++s) {
      if (pair++ % stride != 0 || plan.orders.empty()) continue;
      std::vector<std::string> names;
      size_t last = 0;
      bool any = false;
      for (size_t o = 0; o < plan.orders.size(); ++o) {
        names.push_back(MemberName(plan, Member{b, s, o, PlayerState::kAlive, true}) +
                        ", the orders in turn");
        if (only.empty() || names.back() == only) {
          last = o;
          any = true;
        }
      }
      if (!any) continue;
      const std::vector<TurnResult> results = RunOrdersInTurn(plan, s, last, seed);
      for (size_t o = 0; o <= last; ++o) {
        if (!sweepRun.Take(names[o])) continue;
        ++turns;
        if (!results[o].skipped.empty()) {
          ++skips;
          sweepRun.Skip(names[o], results[o].skipped);
          continue;
        }
        if (results[o].broke.empty()) continue;
        ++failures;
        sweepRun.Failed(names[o]);
        ADD_FAILURE() << sweep::Member(names[o], seed) << ": " << results[o].broke;
      }
    }
    spent[b] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::printf("boss command sweep: %zu orders given in turn to a beaten boss\n", turns);
  std::printf("boss command sweep: %zu of %zu members (%zu strata), seed %u: %zu failed, %zu "
              "skipped (no boss, or the boss not beaten at their stage)\n",
              run, members.size(), strata, seed, failures, skips);
  for (size_t b = 0; b < plans.size(); ++b) {
    const BossPlan& plan = plans[b];
    std::printf("  %s: %zu orders, %zu stages, started by %s, in %s; %zu members run in %.1f s\n",
                win32::WideToUtf8(plan.setup.key).c_str(), plan.orders.size(), plan.stages.size(),
                StarterName(plan.starter).c_str(),
                plan.setup.sampleRoom ? "its sample room" : "the hall", runs[b], spent[b]);
  }
  sweepRun.Finish();
}
