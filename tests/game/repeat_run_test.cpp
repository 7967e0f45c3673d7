// The real program on the sample data, headless, twice with one input script: Quote walks and
// jumps through the enemy room among its critters, bats, bee and sand enemies for 900 updates;
// and every play room of the sample played twice with seeded random keys (a sweep). The two
// traces must be the same: every random draw of the world comes from generators that start the
// same in every run, and nothing the game does follows an address or the clock.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/doors.h"
#include "tests/program_run.h"
#include "tests/sweep.h"

namespace {

class RepeatRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  // One run from Quote on tile (3, 9); the trace, or "" when the program failed.
  std::string RunOnce(const std::string& keys, const std::string& trace) {
    const program_run::RunResult r =
        Run(keys, "MapTest enemy_room BF_mychar_quote 3 9", "TAZZO_TRACE=" + trace);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadFile(trace);
  }
};

// Right for 600 updates, then left; the jump key (Z) held for 12 updates in every 40.
std::string WalkAndJump() {
  std::string keys = "clock updates\n10 down 79\n";
  for (int t = 20; t < 880; t += 40) {
    keys += std::to_string(t) + " down 29\n" + std::to_string(t + 12) + " up 29\n";
    if (t == 580) keys += "600 up 79\n600 down 80\n";
  }
  return keys + "880 up 80\n900 quit\n";
}

TEST_F(RepeatRun, TheEnemyRoomRunsTheSameTwice) {
  const std::string keys = WalkAndJump();
  const std::string first = RunOnce(keys, "first.json");
  const std::string second = RunOnce(keys, "second.json");
  ASSERT_NE(first.find("\"updates\""), std::string::npos) << "no trace";
  ASSERT_GT(first.size(), 100000u);
  if (first == second) return;
  size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  const size_t line = first.rfind("{\"n\": ", at);
  ADD_FAILURE() << "the runs part at byte " << at << ", in the update starting "
                << first.substr(line == std::string::npos ? 0 : line, 40);
}

// The same input gives the same game: every play room of the sample, entered through a door of
// the sample's scripts (or started on its stage's tile when no door leads to it), played with
// seeded keys, twice, each run a process of its own. Two plans of keys per room:
//   - "<room>#<k>": random keys, Quote's skills and missiles among them;
//   - "<room>/volleys#<k>": the missile launcher taken at once and volleys fired the whole run,
//     turning, walking, jumping and aiming up and down between them: missiles that burst on
//     enemies, their shots and a boss's parts, several in one update, while the room makes and
//     frees shots, smoke and blasts around them. A room where nothing but the players has life
//     (nothing to hit) is skipped for this plan, by name.
// The two runs lay entities out otherwise, each the same way every time: the first hands a freed
// entity block to the next entity whose block has its size, the last freed first
// (TAZZO_ENTITY_BLOCKS=reuse), while the second keeps the block of every entity it made until it
// ends (TAZZO_ENTITY_BLOCKS=keep; the entity itself still goes when its owners let go), so no
// entity lies where an earlier one lay; its freed blocks are filled with a pattern.
// So a block freed by one entity goes to another entity in the first run and to none in the
// second: nothing the game decides may follow an address (a hit memory keyed by the victim's
// address lets the next missile made in a burst one's place fly through the enemy that met it;
// an order taken from a container keyed by address steps entities otherwise).
// Invariant: the two traces are equal update for update.
//
// The play rooms are the rooms the sample's scripts lead to (TRA of data/map/*.lua) and the
// rooms of setting.xml's stages that start a character, less the rooms of the stages that start
// none (title, pause, the blank system room).

namespace sfs = std::filesystem;

std::string FileText(const sfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The attributes of every element `tag` (any element when empty) of an XML text, with its name
// under "".
std::vector<std::map<std::string, std::string>> Elements(const std::string& xml,
                                                         const std::string& tag) {
  static const std::regex element("<([A-Za-z_][A-Za-z0-9_]*)\\s([^>]*)>");
  static const std::regex attribute("([A-Za-z0-9_]+)=\"([^\"]*)\"");
  std::vector<std::map<std::string, std::string>> out;
  for (auto e = std::sregex_iterator(xml.begin(), xml.end(), element); e != std::sregex_iterator();
       ++e) {
    if (!tag.empty() && (*e)[1].str() != tag) continue;
    const std::string text = (*e)[2].str();
    std::map<std::string, std::string> a{{"", (*e)[1].str()}};
    for (auto m = std::sregex_iterator(text.begin(), text.end(), attribute);
         m != std::sregex_iterator(); ++m) {
      a[(*m)[1].str()] = (*m)[2].str();
    }
    out.push_back(std::move(a));
  }
  return out;
}

// How a member enters its room: Quote on tile (column, row) of `from`, where examining (or
// touching) the spot at update 25 takes him in; `from` is the room itself when he starts there.
struct WayIn {
  std::string room, from;
  int column = 0, row = 0;
};

std::vector<WayIn> PlayRooms(const sfs::path& data) {
  std::set<std::string> system;
  std::map<std::string, WayIn> rooms;
  for (const auto& stage : Elements(FileText(data / "setting.xml"), "")) {
    auto map = stage.find("map");
    auto player = stage.find("mychar_player1");
    if (map == stage.end() || player == stage.end()) continue;
    if (player->second == "null") {
      system.insert(map->second);
    } else if (stage.count("player1_x") != 0 && stage.count("player1_y") != 0) {
      rooms.emplace(map->second, WayIn{map->second, map->second, std::stoi(stage.at("player1_x")),
                                       std::stoi(stage.at("player1_y"))});
    }
  }
  // The ways of the rooms' scripts: the event (a function) that calls TRA, raised by a placement
  // of the room's map that is checked or touched.
  const doors::Reading reading = doors::Read(data / "map", data / "global.lua");
  for (const std::string& problem : reading.problems) ADD_FAILURE() << problem;
  std::map<std::string, WayIn> ways;  // the first way into each room
  for (const doors::Door& door : reading.doors) {
    const std::string& from = door.from;
    if (from.empty() || system.count(from) != 0) continue;
    const auto placed = Elements(FileText(data / "map" / (from + ".pxm.xml")), "ENT");
    for (const auto& a : placed) {
      auto event = a.find("event");
      if (event == a.end() || event->second != door.event) continue;
      const bool raises = (a.count("tCheck") != 0 && a.at("tCheck") == "true") ||
                          (a.count("tTouch") != 0 && a.at("tTouch") == "true");
      if (!raises || a.count("x") == 0 || a.count("y") == 0) continue;
      ways.emplace(door.to, WayIn{door.to, from, std::stoi(a.at("x")), std::stoi(a.at("y"))});
      break;
    }
  }
  for (const auto& [to, way] : ways) {
    if (system.count(to) == 0) rooms[to] = way;
  }
  std::vector<WayIn> out;
  for (const auto& [room, way] : rooms) out.push_back(way);
  return out;
}

// Keys (scancodes): down 81 (examine) at update 25; then, from update 60 to `end`, a press every
// 1 to 6 updates, held 1 to 30, of one of up 82, down 81, left 80, right 79, Z 29 (jump), X 27
// (shoot) and the skill keys A 4, S 22, D 7, F 9, G 10, H 11 (the menu, the item screens and the
// map are left out: they stop the room's updates).
std::string RandomKeys(std::mt19937& random, size_t end) {
  static const int kKeys[] = {82, 81, 80, 79, 29, 27, 4, 22, 7, 9, 10, 11};
  static const size_t kHolds[] = {1, 2, 3, 5, 8, 15, 30};
  std::vector<std::pair<size_t, std::string>> steps = {{25, "down 81"}, {28, "up 81"}};
  for (size_t t = 60; t + 5 < end; t += 1 + random() % 6) {
    const int key = kKeys[random() % std::size(kKeys)];
    const size_t hold = kHolds[random() % std::size(kHolds)];
    steps.push_back({t, "down " + std::to_string(key)});
    if (t + hold < end) steps.push_back({t + hold, "up " + std::to_string(key)});
  }
  std::stable_sort(steps.begin(), steps.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string script = "clock updates\n";
  for (const auto& [t, what] : steps) script += std::to_string(t) + " " + what + "\n";
  return script + std::to_string(end) + " quit\n";
}

// Volleys (scancodes): down 81 (examine) at update 25, S 22 (the missile launcher) at 48; then,
// from update 60 to `end`, phases of 15 to 44 updates, each: left 80 or right 79 pressed (held
// the whole phase in 2 of 5, a walk), the attack key X 27 held from its 3rd update (a volley of
// three missiles whenever at most three fly), in 3 of 10 a jump (Z 29, held 3 to 14 updates)
// aimed up 82 or down 81 or level, else aimed up in 1 of 3.
std::string VolleyKeys(std::mt19937& random, size_t end) {
  std::vector<std::pair<size_t, std::string>> steps = {
      {25, "down 81"}, {28, "up 81"}, {48, "down 22"}, {50, "up 22"}};
  for (size_t t = 60; t + 10 < end;) {
    const size_t phase = 15 + random() % 30;
    const int way = random() % 2 != 0 ? 79 : 80;
    const bool walk = random() % 5 < 2;
    const bool jump = random() % 10 < 3;
    static const int kAimsStanding[] = {0, 0, 82};
    static const int kAimsJumping[] = {0, 82, 81};
    const int aim = jump ? kAimsJumping[random() % 3] : kAimsStanding[random() % 3];
    steps.push_back({t, "down " + std::to_string(way)});
    steps.push_back({walk ? t + phase : t + 2, "up " + std::to_string(way)});
    if (aim != 0) {
      steps.push_back({t + 3, "down " + std::to_string(aim)});
      steps.push_back({t + phase, "up " + std::to_string(aim)});
    }
    if (jump) {
      steps.push_back({t + 1, "down 29"});
      steps.push_back({t + 4 + random() % 12, "up 29"});
    }
    steps.push_back({t + 3, "down 27"});
    steps.push_back({t + phase, "up 27"});
    t += phase + 1;
  }
  std::stable_sort(steps.begin(), steps.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string script = "clock updates\n";
  for (const auto& [t, what] : steps) {
    if (t < end) script += std::to_string(t) + " " + what + "\n";
  }
  return script + std::to_string(end) + " quit\n";
}

// The update lines of a trace ({"n": ...}).
std::vector<std::string> UpdateLines(const std::string& trace) {
  std::vector<std::string> out;
  std::istringstream in(trace.substr(std::min(trace.size(), trace.find("\"updates\""))));
  for (std::string line; std::getline(in, line);) {
    if (line.find("{\"n\": ") != std::string::npos) out.push_back(line);
  }
  return out;
}

// True when an update of `lines` in `room` lists an entity of the main layers with life (the
// players are listed apart): something a missile can burst on.
bool SomethingToHit(const std::vector<std::string>& lines, const std::string& room) {
  static const std::regex life("\"maxLife\": [1-9]");
  const std::string inRoom = "\"map\": \"" + room + "\"";
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    const size_t entities = line.find("\"entities\": [");
    return entities != std::string::npos && line.find(inRoom) != std::string::npos &&
           std::regex_search(line.begin() + std::ptrdiff_t(entities), line.end(), life);
  });
}

TEST_F(RepeatRun, EveryPlayRoomPlaysTheSameGameTwice) {
  const char* source = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::vector<WayIn> rooms = PlayRooms(sfs::path(source) / "data");
  ASSERT_GE(rooms.size(), 10u);
  const uint32_t seed = sweep::Seed(20261217);
  // Every room once with each plan, then each again with the next keys; the sanitizer build
  // takes the first rooms of each plan.
  const size_t keysCount = sweep::Count(rooms.size(), 4);
  const size_t volleyCount = sweep::Count(rooms.size(), 2);
  const size_t end = sweep::SanitizerBuild() ? 300 : 600;
  const bool knob = !sweep::Only().empty();
  sweep::Run run("RepeatRun.EveryPlayRoomPlaysTheSameGameTwice");
  // Rooms whose first run showed something to hit, or nothing, by room.
  std::map<std::string, bool> targets;
  const size_t rounds = knob ? 1000 : (std::max(keysCount, volleyCount) + rooms.size() - 1) /
                                          rooms.size();
  for (size_t round = 0; round < rounds; ++round) {
    for (const bool volleys : {false, true}) {
      for (size_t r = 0; r < rooms.size(); ++r) {
        const size_t i = round * rooms.size() + r;
        if (!knob && i >= (volleys ? volleyCount : keysCount)) continue;
        const WayIn& way = rooms[r];
        const std::string name =
            way.room + (volleys ? "/volleys" : "") + "#" + std::to_string(round);
        if (!run.Take(name)) continue;
        const std::string member = sweep::Member(name, seed);
        if (volleys && targets.count(way.room) != 0 && !targets.at(way.room)) {
          run.Skip(name, "nothing in the room has life to hit");
          continue;
        }
        std::seed_seq keySeed{seed, uint32_t(round), uint32_t(volleys ? 1 : 0),
                              uint32_t(std::hash<std::string>{}(way.room))};
        std::mt19937 random(keySeed);
        const std::string keys = volleys ? VolleyKeys(random, end) : RandomKeys(random, end);
        const std::string args = "MapTest " + way.from + " BF_mychar_quote " +
                                 std::to_string(way.column) + " " + std::to_string(way.row);
        const program_run::RunResult first =
            Run(keys, args, "TAZZO_TRACE=first.json TAZZO_ENTITY_BLOCKS=reuse");
        EXPECT_EQ(first.exitCode, 0) << member << "\n" << first.output;
        const std::vector<std::string> a = UpdateLines(ReadFile("first.json"));
        EXPECT_GT(a.size(), end - 10) << member << "\n" << first.output;
        const bool entered = std::any_of(a.begin(), a.end(), [&](const std::string& line) {
          return line.find("\"map\": \"" + way.room + "\"") != std::string::npos;
        });
        EXPECT_TRUE(entered) << member << ": never in the room";
        if (first.exitCode != 0 || a.size() <= end - 10 || !entered) run.Failed(name);
        const bool toHit = SomethingToHit(a, way.room);
        targets.emplace(way.room, toHit);
        if (volleys && !toHit) {
          run.Skip(name, "nothing in the room has life to hit");
          continue;
        }
        const program_run::RunResult second =
            Run(keys, args,
                "TAZZO_TRACE=second.json TAZZO_ENTITY_BLOCKS=keep "
                "GLIBC_TUNABLES=glibc.malloc.perturb=165");
        EXPECT_EQ(second.exitCode, 0) << member << "\n" << second.output;
        if (second.exitCode != 0) run.Failed(name);
        const std::vector<std::string> b = UpdateLines(ReadFile("second.json"));
        size_t t = 0;
        while (t < a.size() && t < b.size() && a[t] == b[t]) ++t;
        if (t == a.size() && t == b.size()) continue;
        run.Failed(name);
        if (t == a.size() || t == b.size()) {
          ADD_FAILURE() << member << ": one run has " << a.size() << " updates, the other "
                        << b.size();
          continue;
        }
        size_t at = 0;
        while (at < a[t].size() && at < b[t].size() && a[t][at] == b[t][at]) ++at;
        const size_t from = at > 160 ? at - 160 : 0;
        ADD_FAILURE() << member << ", update " << program_run::NumberAfter(a[t], "{\"n\": ")
                      << ": the runs part at byte " << at << " of its line\n  first:  ..."
                      << a[t].substr(from, 320) << "\n  second: ..." << b[t].substr(from, 320);
      }
    }
  }
  run.Finish();
}

}  // namespace
