// Every command a boss takes, while it moves: each boss of the plug-in's "Boss" group (its
// palette list) x each action number its state table handles (found by giving every number from
// -1 to 130 to a fresh boss and keeping those whose run differs from an unknown number's) and a
// few beyond x given at each stage of its fight (the updates at which the fight, started the way
// that passes the most stages, first shows a new pose: animation, tile switches, direction of
// motion) x the player alive, dead or hidden from that update on. Each member runs in a world of
// its own: the boss, with the partners and markers its sample room places beside it, in a hall
// (a pool for a boss that swims). One invariant: for 900 updates after the command nothing alive
// of the fight (the bosses and what they make under a "BF_boss" key) rests in rock (its box more
// than 2 px into a solid cell for more than 3 updates running; 600 while its tile collision is
// off, as it passes through the map) or stays off the map for more than 600 updates. The members
// are interleaved boss by boss and stage by stage, each boss's order drawn from the seed
// (tests/sweep.h: TAZZO_SWEEP_SEED, TAZZO_SWEEP_COUNT).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/world/nav_grid.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"
#include "tests/sweep.h"

namespace boss_sweep {
namespace {

constexpr int kWidth = 50, kHeight = 24;  // the arena, in cells (800 x 384 px)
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
std::vector<std::string> Arena(bool pool) {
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

// The sample room a boss key is placed in: that placement first, then the room's other bosses and
// the markers ("..._locator", "..._locater") the bosses drive. Empty when no room places the key.
std::vector<Placement> SampleRoomOf(const std::wstring& key) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  const std::filesystem::path folder =
      std::filesystem::path(root != nullptr ? root : ".") / "data/map";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().string().ends_with(".pxm.xml")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const std::string wanted = win32::WideToUtf8(key);
  for (const auto& file : files) {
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
    if (found) return room;
  }
  return {};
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
  std::vector<Placement> room;  // the boss first
  float playerX = 0, playerY = 0;
};

BossSetup SetupOf(const std::wstring& key) {
  BossSetup s;
  s.key = key;
  s.pool = Swims(key);
  s.room = SampleRoomOf(key);
  // The sample rooms are no larger than the arena; a placement outside it is moved in.
  for (Placement& p : s.room) {
    p.x = std::clamp(p.x, 1, kWidth - 2);
    p.y = std::clamp(p.y, 1, 19);
  }
  if (s.room.empty()) {
    Placement p;
    p.key = key;
    p.x = 36;
    p.y = s.pool ? 12 : 19;
    s.room.push_back(p);
  }
  // The player stands on the hall's floor, or on a ledge above the pool.
  s.playerX = (s.pool ? 10 : 20) * 16 + 8;
  s.playerY = (s.pool ? 5 : 19) * 16 + 8;
  return s;
}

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

// One run of a boss's world.
class Run {
 public:
  Run(const BossSetup& setup, uint32_t seed) : w(Arena(setup.pool)) {
    win32::CrtSrand(seed);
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
  void Command(int action) {
    if (boss) boss->SetAction(action, boss->direction);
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
bool RestsInRock(const Entity& e, const std::vector<std::string>& rows) {
  const float left = e.x - e.collision.boxLeft + kRockMargin;
  const float right = e.x + e.collision.boxRight - kRockMargin;
  const float top = e.y - e.collision.boxTop + kRockMargin;
  const float bottom = e.y + e.collision.boxBottom - kRockMargin;
  if (!(right > left) || !(bottom > top)) return false;
  if (!std::isfinite(left + right + top + bottom)) return false;
  const int c0 = std::max(0, int(std::floor(left / 16.0f)));
  const int c1 = std::min(kWidth - 1, int(std::ceil(right / 16.0f)) - 1);
  const int r0 = std::max(0, int(std::floor(top / 16.0f)));
  const int r1 = std::min(kHeight - 1, int(std::ceil(bottom / 16.0f)) - 1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (rows[r][c] == '#') return true;
    }
  }
  return false;
}

// Nothing of `e` is on the map: its box (its position, for an entity without one) lies wholly
// beside, above or below it.
bool OffMap(const Entity& e) {
  if (!std::isfinite(e.x) || !std::isfinite(e.y)) return true;
  const float left = e.x - e.collision.boxLeft, right = e.x + e.collision.boxRight;
  const float top = e.y - e.collision.boxTop, bottom = e.y + e.collision.boxBottom;
  return right < 0.0f || bottom < 0.0f || left > float(kWidth * 16) ||
         top > float(kHeight * 16);
}

// A boss's handled actions, its way of starting the fight and the fight's stages.
struct BossPlan {
  BossSetup setup;
  std::vector<int> actions;  // handled, then a few beyond
  int starter = -1;          // -1: the fight runs from its placement
  std::vector<std::pair<int, std::string>> stages;  // (update, stage key), in order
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

BossPlan PlanOf(const std::wstring& key, uint32_t seed) {
  BossPlan plan;
  plan.setup = SetupOf(key);
  auto probe = [&](int action) {
    Run run(plan.setup, seed);
    if (!run.boss) return std::vector<std::string>{};
    run.w.Run(5);
    run.Command(action);
    return Fingerprint(run, kProbeRun);
  };
  const std::vector<std::string> unknown = probe(kUnknownAction);
  std::vector<int> handled;
  for (int a = -1; a <= 130; ++a) {
    if (probe(a) != unknown) handled.push_back(a);
  }
  // The fight: started by nothing or by the handled action whose run passes the most stages.
  auto stagesOf = [&](int starter, int updates) {
    std::vector<std::pair<int, std::string>> stages;
    Run run(plan.setup, seed);
    if (!run.boss) return stages;
    if (starter >= 0) run.Command(starter);
    std::set<std::string> seen;
    for (int u = 0; u < updates; ++u) {
      run.w.Step();
      const std::string k = StageKey(*run.boss);
      if (seen.insert(k).second) stages.push_back({u + 1, k});
    }
    return stages;
  };
  size_t best = stagesOf(-1, kStarterRun).size();
  for (int a : handled) {
    if (a < 0) continue;
    const size_t n = stagesOf(a, kStarterRun).size();
    if (n > best) {
      best = n;
      plan.starter = a;
    }
  }
  plan.stages = stagesOf(plan.starter, kFightRun);
  plan.stages.insert(plan.stages.begin(), {0, "placed"});
  std::set<int> actions(handled.begin(), handled.end());
  const int top = handled.empty() ? 0 : handled.back();
  for (int a : {top + 1, 99, 100, 101, 102, 103, 104, 105, 200}) actions.insert(a);
  plan.actions.assign(actions.begin(), actions.end());
  return plan;
}

struct Member {
  size_t boss;
  size_t stage;
  int action;
  PlayerState player;
};

// "" when the member holds; else what broke, where and when.
std::string RunMember(const BossPlan& plan, const Member& m, uint32_t seed) {
  Run run(plan.setup, seed);
  if (!run.boss) return "";
  if (plan.starter >= 0) run.Command(plan.starter);
  const int at = plan.stages[m.stage].first;
  run.w.Run(at);
  run.SetPlayer(m.player);
  run.Command(m.action);
  const std::vector<std::string> rows = Arena(plan.setup.pool);
  std::map<const Entity*, int> inRock, offMap;
  for (int u = 1; u <= kHorizon; ++u) {
    run.w.Step();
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
      off = OffMap(*e) ? off + 1 : 0;
      if (off > kOffMapLimit) return where.str() + ": off the map for good";
    }
  }
  return "";
}

}  // namespace
}  // namespace boss_sweep

using namespace boss_sweep;

TEST(BossCommandsSweep, NothingAliveLeavesTheArenaOrRestsInRock) {
  const uint32_t seed = sweep::Seed(20261217);
  std::vector<BossPlan> plans;
  for (const std::wstring& key : BossKeys()) plans.push_back(PlanOf(key, seed));
  ASSERT_FALSE(plans.empty());

  // Each boss's members in an order drawn from the seed, stage by stage; then the bosses in turn.
  std::mt19937 draw(seed);
  std::vector<std::vector<Member>> perBoss(plans.size());
  size_t total = 0;
  for (size_t b = 0; b < plans.size(); ++b) {
    const BossPlan& plan = plans[b];
    std::vector<std::vector<Member>> perStage(plan.stages.size());
    for (size_t s = 0; s < plan.stages.size(); ++s) {
      for (int a : plan.actions) {
        for (PlayerState p : {PlayerState::kAlive, PlayerState::kDead, PlayerState::kHidden}) {
          perStage[s].push_back({b, s, a, p});
        }
      }
      for (size_t i = perStage[s].size(); i > 1; --i) {
        std::swap(perStage[s][i - 1], perStage[s][draw() % i]);
      }
    }
    std::vector<size_t> stageOrder(plan.stages.size());
    for (size_t s = 0; s < stageOrder.size(); ++s) stageOrder[s] = s;
    for (size_t i = stageOrder.size(); i > 1; --i) {
      std::swap(stageOrder[i - 1], stageOrder[draw() % i]);
    }
    for (size_t round = 0;; ++round) {
      bool any = false;
      for (size_t s : stageOrder) {
        if (round < perStage[s].size()) {
          perBoss[b].push_back(perStage[s][round]);
          any = true;
        }
      }
      if (!any) break;
    }
    total += perBoss[b].size();
  }
  std::vector<Member> members;
  for (size_t round = 0; members.size() < total; ++round) {
    for (const auto& list : perBoss) {
      if (round < list.size()) members.push_back(list[round]);
    }
  }

  const size_t count = std::min(sweep::Count(420, 84), members.size());
  size_t failures = 0;
  for (size_t i = 0; i < count; ++i) {
    const Member& m = members[i];
    const BossPlan& plan = plans[m.boss];
    const std::string broke = RunMember(plan, m, seed);
    if (broke.empty()) continue;
    std::ostringstream name;
    name << win32::WideToUtf8(plan.setup.key) << " action " << m.action << " at stage \""
         << plan.stages[m.stage].second << "\" (update " << plan.stages[m.stage].first
         << ", started by " << (plan.starter < 0 ? std::string("nothing")
                                                 : "action " + std::to_string(plan.starter))
         << ") with the player " << PlayerName(m.player);
    ADD_FAILURE() << sweep::Member(name.str(), seed) << ": " << broke;
    if (++failures >= 20) break;
  }
  std::printf("boss command sweep: %zu of %zu members, seed %u\n", count, members.size(), seed);
  for (const BossPlan& plan : plans) {
    std::printf("  %s: %zu actions, %zu stages, started by %d\n",
                win32::WideToUtf8(plan.setup.key).c_str(), plan.actions.size(), plan.stages.size(),
                plan.starter);
  }
}
