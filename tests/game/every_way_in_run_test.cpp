// Every way into every room of the sample game, taken in the real program: the ways are read from
// the rooms' own scripts (each event of data/map/*.lua that calls TRA) and each is taken from
// where the door or spot that raises its event stands in its room's map. Once with no fight won,
// and once with every fight of the sample won (the win flags the rooms' win events raise, set as
// the door is taken).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/doors.h"
#include "tests/room_run.h"
#include "tests/sweep.h"

namespace {

namespace wfs = std::filesystem;

std::string WayReadText(const wfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The placements (ENT elements) of a map's source, each as its attributes.
using WayAttributes = std::map<std::string, std::string>;
std::vector<WayAttributes> WayPlacements(const std::string& xml) {
  static const std::regex ent("<ENT\\s([^>]*)>");
  static const std::regex attribute("([A-Za-z0-9_]+)=\"([^\"]*)\"");
  std::vector<WayAttributes> out;
  for (auto e = std::sregex_iterator(xml.begin(), xml.end(), ent); e != std::sregex_iterator();
       ++e) {
    const std::string text = (*e)[1].str();
    WayAttributes a;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), attribute);
         m != std::sregex_iterator(); ++m) {
      a[(*m)[1].str()] = (*m)[2].str();
    }
    out.push_back(std::move(a));
  }
  return out;
}

// The functions of a room script (global and local) by name: their text, from the line that
// opens each to the "end" at the start of a line that closes it.
std::map<std::string, std::string> WayFunctions(const std::string& lua) {
  static const std::regex opens("^(local )?function ([A-Za-z0-9_]+)\\(");
  std::map<std::string, std::string> out;
  std::istringstream in(lua);
  std::string line, name;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, opens)) name = m[2].str();
    if (!name.empty()) out[name] += line + "\n";
    if (line.rfind("end", 0) == 0) name.clear();
  }
  return out;
}

// Every first text argument of `command` in `text`.
std::vector<std::string> WayCalls(const std::string& text, const std::string& command) {
  const std::regex call(command + "\\(\"([^\"]+)\"");
  std::vector<std::string> out;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), call); m != std::sregex_iterator();
       ++m) {
    out.push_back((*m)[1].str());
  }
  return out;
}

// One map change of the sample: the event `event` of room `from` calls TRA(to, arrival, x, y);
// the placement that raises it stands on tile (doorX, doorY) of `from`.
struct Way {
  std::string from, event, to, arrival;
  int x = 0, y = 0;
  int doorX = -1, doorY = -1;
  std::string Name() const { return from + "." + event + " -> " + to + "." + arrival; }
};

// What the sweep knows of a room from its script and map: the events its script
// binds to the boss bar (BSL) and the flags its win events (those of its
// "tDeath" placements whose names start "BF_boss_") raise, all and by event.
struct WayRoom {
  std::set<std::string> bossEvents;
  std::set<std::string> winEvents;
  std::vector<std::string> winFlags;
  std::map<std::string, std::vector<std::string>> eventFlags;
};

struct WaySample {
  std::vector<Way> ways;
  std::map<std::string, WayRoom> rooms;
  std::vector<std::string> unplaced;  // ways whose event no placement of its room raises
  std::vector<std::string> unread;    // map changes of the scripts the door reader could not place
};

WaySample ReadWays(const wfs::path& mapFolder) {
  WaySample sample;
  const doors::Reading reading = doors::Read(mapFolder, mapFolder.parent_path() / "global.lua");
  sample.unread = reading.problems;
  std::vector<wfs::path> scripts;
  for (const wfs::directory_entry& e : wfs::directory_iterator(mapFolder)) {
    if (e.path().extension() == ".lua") scripts.push_back(e.path());
  }
  std::sort(scripts.begin(), scripts.end());
  for (const wfs::path& script : scripts) {
    const std::string room = script.stem().string();
    const wfs::path source = mapFolder / (room + ".pxm.xml");
    const std::vector<WayAttributes> placed =
        wfs::exists(source) ? WayPlacements(WayReadText(source)) : std::vector<WayAttributes>{};
    const std::string lua = WayReadText(script);
    const std::map<std::string, std::string> functions = WayFunctions(lua);
    WayRoom& r = sample.rooms[room];
    for (const std::string& boss : WayCalls(lua, "BSL")) r.bossEvents.insert(boss);
    for (const WayAttributes& a : placed) {
      auto event = a.find("event");
      auto name = a.find("name");
      if (event == a.end() || name == a.end() || name->second.rfind("BF_boss_", 0) != 0) continue;
      if (a.count("tDeath") == 0 || a.at("tDeath") != "true") continue;
      r.winEvents.insert(event->second);
      auto body = functions.find(event->second);
      if (body == functions.end()) continue;
      for (const std::string& flag : WayCalls(body->second, "FLP")) {
        r.winFlags.push_back(flag);
        r.eventFlags[event->second].push_back(flag);
      }
    }
    for (const doors::Door& door : reading.doors) {
      if (door.from != room) continue;
      const std::string& name = door.event;
      {
        Way w;
        w.from = room;
        w.event = name;
        w.to = door.to;
        w.arrival = door.arrival;
        w.x = door.x;
        w.y = door.y;
        for (const WayAttributes& a : placed) {
          auto event = a.find("event");
          if (event == a.end() || event->second != name) continue;
          const bool raises = (a.count("tCheck") != 0 && a.at("tCheck") == "true") ||
                              (a.count("tTouch") != 0 && a.at("tTouch") == "true");
          if (!raises || a.count("x") == 0 || a.count("y") == 0) continue;
          w.doorX = std::stoi(a.at("x"));
          w.doorY = std::stoi(a.at("y"));
          break;
        }
        if (w.doorX < 0) {
          sample.unplaced.push_back(w.Name());
        } else {
          sample.ways.push_back(w);
        }
      }
    }
  }
  return sample;
}

// Every win flag of the sample, in its rooms' order.
std::vector<std::string> AllWinFlags(const WaySample& sample) {
  std::vector<std::string> flags;
  for (const auto& [room, r] : sample.rooms) {
    flags.insert(flags.end(), r.winFlags.begin(), r.winFlags.end());
  }
  return flags;
}

// Keys (scancodes): down 81 (examine). A chain of ways taken in one run: each way's door is
// examined `kWayStride` updates after the one before (the first at update 25, once the map test's
// light is on); a way continues the chain when its door stands on the tile where the one before
// put Quote.
constexpr size_t kWayFirstPress = 25;
constexpr size_t kWayStride = 260;
// The updates after an arrival in which the room is seen: lit within `kWayLit`, Quote standing on
// ground or in water within `kWayStands`, the fight bound and acting within `kWayWindow`.
constexpr size_t kWayLit = 40;
constexpr size_t kWayStands = 90;
constexpr size_t kWayWindow = 200;
constexpr size_t kWayUnhurt = 120;

std::vector<std::vector<size_t>> WayChains(const std::vector<Way>& ways,
                                           const std::vector<size_t>& order,
                                           const std::function<bool(const Way&)>& endsChain) {
  std::vector<bool> used(ways.size(), false);
  std::vector<std::vector<size_t>> chains;
  for (size_t first : order) {
    if (used[first]) continue;
    std::vector<size_t> chain{first};
    used[first] = true;
    while (!endsChain(ways[chain.back()])) {
      const Way& last = ways[chain.back()];
      size_t next = ways.size();
      for (size_t j : order) {
        if (!used[j] && ways[j].from == last.to && ways[j].doorX == last.x &&
            ways[j].doorY == last.y) {
          next = j;
          break;
        }
      }
      if (next == ways.size()) break;
      used[next] = true;
      chain.push_back(next);
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

using WayUpdate = program_run::TraceUpdate;

std::string WayFooting(const WayUpdate& u) {
  return program_run::TextAfter(u.line, "\"playerFooting\": [\"");
}
bool WayLit(const WayUpdate& u) { return program_run::NumberAfter(u.line, "\"lit\": ") == 1.0; }
bool WayBox(const WayUpdate& u) {
  return u.line.find("\"box\": {\"shown\": true") != std::string::npos;
}
// Where every entity of a "BF_boss_" type stands, faces and shows, and how many entities the
// room holds: changes when a boss acts (moves, turns, shows another way or makes or takes away
// parts and shots).
std::string WayBossPoses(const WayUpdate& u) {
  size_t entities = 0;
  const size_t list = u.line.find("\"entities\": [");
  for (size_t at = u.line.find("{\"event\": ", list); list != std::string::npos &&
                                                        at != std::string::npos;
       at = u.line.find("{\"event\": ", at + 1)) {
    ++entities;
  }
  std::string out = std::to_string(entities) + ";";
  const std::string key = "\"type\": \"BF_boss_";
  for (size_t at = u.line.find(key); at != std::string::npos; at = u.line.find(key, at + 1)) {
    out += program_run::TextAfter(u.line, "\"type\": \"", at);
    for (const char* field : {"\"x\": ", "\"y\": ", "\"lr\": ", "\"hidden\": "}) {
      out += " " + std::to_string(program_run::NumberAfter(u.line, field, at));
    }
    out += ";";
  }
  return out;
}

class EveryWayIntoEveryRoom : public program_run::RoomRunFixture<> {
 protected:
  void SetUp() override {
    const char* source = std::getenv("TAZZO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    sample_ = ReadWays(wfs::path(source) / "data" / "map");
    ASSERT_FALSE(sample_.ways.empty());
    for (const std::string& problem : sample_.unread) ADD_FAILURE() << problem;
    if (won_) raise_ = AllWinFlags(sample_);
    if (!raise_.empty() || !append_.empty()) {
      // The door events of every way raise the flags of `raise_` first (every
      // win flag: as if each fight had been won).
      const char* runDir = std::getenv("TAZZO_RUN_DIR");
      ASSERT_NE(runDir, nullptr);
      extra_ = wfs::temp_directory_path() / ("tazzo_ways_won_" + std::to_string(::getpid()));
      wfs::remove_all(extra_);
      wfs::create_directories(extra_ / "map");
      std::string raise;
      for (const std::string& flag : raise_) raise += "  FLP(\"" + flag + "\")\n";
      std::map<std::string, std::string> scripts;
      for (const auto& [room, lua] : append_) {
        scripts[room] = WayReadText(wfs::path(runDir) / "data" / "map" / (room + ".lua")) + lua;
      }
      for (const Way& w : sample_.ways) {
        if (raise_.empty()) break;
        if (scripts.count(w.from) == 0) {
          scripts[w.from] = WayReadText(wfs::path(runDir) / "data" / "map" / (w.from + ".lua"));
        }
        std::string& lua = scripts[w.from];
        const std::string kept = "sweepWay" + w.event;
        if (lua.find("local " + kept + " ") != std::string::npos) continue;
        lua += "\nlocal " + kept + " = " + w.event + "\nfunction " + w.event + "()\n" + raise +
               "  " + kept + "()\nend\n";
      }
      for (const auto& [room, lua] : scripts) std::ofstream(extra_ / "map" / (room + ".lua")) << lua;
      extraData_ = extra_;
    }
    RoomRunFixture::SetUp();
  }
  void TearDown() override {
    RoomRunFixture::TearDown();
    if (!extra_.empty()) wfs::remove_all(extra_);
  }

  // The four sweeps of this fixture run under one filter ("EveryWayIntoEveryRoom*"). A member
  // replayed alone (TAZZO_SWEEP_MEMBER) that is not this sweep's (`mine`) but another's is theirs
  // to run: true, and the caller has nothing to do. A name no sweep's member has is every sweep's
  // failure. The forms: "<way>" (every way; the fights-won sweep takes those into rooms that record
  // a win), "<way> (<state> won)" and "continued in <room>".
  bool AnotherSweepsMemberIsReplayed(const std::function<bool(const std::string&)>& mine) const {
    const std::string only = sweep::Only();
    if (only.empty() || mine(only)) return false;
    const auto isWay = [this](const std::string& name) {
      return std::any_of(sample_.ways.begin(), sample_.ways.end(),
                         [&name](const Way& w) { return w.Name() == name; });
    };
    const std::string won = " won)";
    const bool halfWon = only.size() > won.size() &&
                         only.compare(only.size() - won.size(), won.size(), won) == 0 &&
                         isWay(only.substr(0, only.rfind(" (")));
    return isWay(only) || halfWon || only.rfind("continued in ", 0) == 0;
  }
  bool IsWayInto(const std::string& name, bool withWin) const {
    return std::any_of(sample_.ways.begin(), sample_.ways.end(), [&](const Way& w) {
      const auto room = sample_.rooms.find(w.to);
      return w.Name() == name &&
             (!withWin || (room != sample_.rooms.end() && !room->second.winEvents.empty()));
    });
  }

  // Takes `count` of the ways that `pick` keeps (in the seed's order), chained where they can
  // be, and checks each arrival: `check` adds its own invariant. Each way is a member of `run`,
  // named by the way and `named` after it; a chain broken by a way's failure leaves the ways after
  // it skipped.
  void TakeWays(uint32_t seed, size_t ciCount, size_t sanitizerCount,
                const std::function<bool(const Way&)>& pick,
                const std::function<bool(const Way&)>& endsChain,
                const std::function<void(const Way&, const std::string&, size_t)>& check,
                sweep::Run& run, const std::string& named = "") {
    std::vector<size_t> order;
    for (size_t i = 0; i < sample_.ways.size(); ++i) {
      if (pick(sample_.ways[i])) order.push_back(i);
    }
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);
    order.resize(std::min(order.size(), sweep::Count(ciCount == 0 ? order.size() : ciCount,
                                                      sanitizerCount)));
    std::vector<size_t> taking;
    for (size_t i : order) {
      if (run.Take(sample_.ways[i].Name() + named)) {
        taking.push_back(i);
        if (arrivals_ != nullptr) arrivals_->Take(sample_.ways[i].Name() + named);
      }
    }
    order = taking;
    taken_ = order.size();
    for (const std::vector<size_t>& chain : WayChains(sample_.ways, order, endsChain)) {
      size_t reached = 0;  // the ways of the chain checked, or failed
      std::vector<size_t> arrivedAt;  // the update of each arrival of the chain reached
      [&] {
        const Way& first = sample_.ways[chain.front()];
        std::string keys = "clock updates\n";
        for (size_t k = 0; k < chain.size(); ++k) {
          const size_t press = kWayFirstPress + k * kWayStride;
          keys += std::to_string(press) + " down 81\n" + std::to_string(press + 3) + " up 81\n";
        }
        const size_t quit = kWayFirstPress + chain.size() * kWayStride;
        updates_.clear();
        RunFrom(first.from, first.doorX, first.doorY, keys + std::to_string(quit) + " quit\n");
        const std::string firstName = sweep::Member(first.Name() + named, seed);
        {
          sweep::Run::Watch watch(&run, first.Name() + named);
          ASSERT_EQ(exitCode_, 0) << firstName << ": " << output_;
          ASSERT_GT(updates_.size(), quit - 10) << firstName << ": " << output_;
        }
        for (size_t k = 0; k < chain.size(); ++k) {
          const Way& w = sample_.ways[chain[k]];
          const std::string member = sweep::Member(w.Name() + named, seed);
          sweep::Run::Watch watch(&run, w.Name() + named);
          reached = k + 1;
          SCOPED_TRACE(member);
          EXPECT_EQ(output_.find("脚本发生错误"), std::string::npos)
              << member << ": a script error box in its run: " << output_;
          const size_t press = kWayFirstPress + k * kWayStride;
          ASSERT_TRUE(updates_[press].OnMap(w.from))
              << member << ", update " << press << ": not in its room: " << updates_[press].line;
          size_t arrived = press;
          while (arrived < updates_.size() && !updates_[arrived].OnMap(w.to)) ++arrived;
          ASSERT_LT(arrived + kWayWindow, press + kWayStride)
              << member << ", update " << press << ": the door did not lead to " << w.to;
          size_t lit = arrived;
          while (lit < arrived + kWayLit && !WayLit(updates_[lit])) ++lit;
          EXPECT_LT(lit, arrived + kWayLit)
              << member << ", update " << lit << ": the room is still dark " << kWayLit
              << " updates after the arrival";
          size_t stands = arrived;
          while (stands < arrived + kWayStands && WayFooting(updates_[stands]) != "ground" &&
                 WayFooting(updates_[stands]) != "water") {
            ++stands;
          }
          EXPECT_LT(stands, arrived + kWayStands)
              << member << ", update " << stands << ": Quote stands on nothing: "
              << updates_[stands].line;
          check(w, member, arrived);
          arrivedAt.push_back(arrived);
        }
      }();
      // Apart from the way's watch: a way hurts nobody's other invariant by hurting Quote.
      for (size_t k = 0; arrivals_ != nullptr && k < chain.size(); ++k) {
        const std::string name = sample_.ways[chain[k]].Name() + named;
        if (k < arrivedAt.size()) {
          StandsUnhurt(name, sweep::Member(name, seed), arrivedAt[k]);
        } else {
          arrivals_->Skip(name, "its way, or one before it in its chain, failed before the arrival");
        }
      }
      for (size_t k = std::max<size_t>(reached, 1); k < chain.size(); ++k) {
        run.Skip(sample_.ways[chain[k]].Name() + named,
                 "the way before it in its chain failed");
      }
    }
  }

  // Quote, standing still where the way put him (no key is pressed until the next door of the
  // chain), keeps his life for his first kWayUnhurt updates in the room: whoever comes through a
  // door has the time to look before anything of the room reaches him.
  void StandsUnhurt(const std::string& name, const std::string& member, size_t arrived) {
    const double life = updates_[arrived].PlayerLife();
    for (size_t t = arrived; t <= arrived + kWayUnhurt; ++t) {
      if (updates_[t].PlayerLife() < life) {
        ADD_FAILURE() << member << ", update " << t << " (" << t - arrived
                      << " after the arrival): Quote, standing still where the way put him, is "
                         "hurt: "
                      << updates_[t].line;
        arrivals_->Failed(name);
        return;
      }
    }
  }

  WaySample sample_;
  // The arrivals sweep, when set: each way taken is a member of it as well (same name), its
  // arrival checked by StandsUnhurt after the way's own checks.
  sweep::Run* arrivals_ = nullptr;
  bool won_ = false;
  std::vector<std::string> raise_;
  std::map<std::string, std::string> append_;  // text added to a room's script
  wfs::path extra_;
  size_t taken_ = 0;
};

class EveryWayIntoEveryRoomWon : public EveryWayIntoEveryRoom {
 protected:
  EveryWayIntoEveryRoomWon() { won_ = true; }
};

}  // namespace

// Each way, with no fight won: the room is lit within 40 updates of the arrival, Quote stands on
// ground or in water within 90, no script error is shown, and a room whose script binds a boss to
// the bar (BSL) has one of those bosses bound within 200 updates, and one of its bosses acts in
// the last 110 of them (moves, turns, shows another way, or makes or takes away something). A chain ends in a room with a fight, where nothing
// holds Quote on the door.
// The same runs make the arrivals sweep: each way is a member of it too, and Quote, standing still
// where it put him, keeps his life for his first 120 updates in the room (StandsUnhurt).
TEST_F(EveryWayIntoEveryRoom, TheRoomIsLitQuoteStandsAndItsFightStarts) {
  const uint32_t seed = sweep::Seed(104);
  EXPECT_TRUE(sample_.unplaced.empty())
      << "ways no door or spot takes: " << sample_.unplaced.front();
  if (AnotherSweepsMemberIsReplayed([this](const std::string& n) { return IsWayInto(n, false); })) {
    GTEST_SKIP() << "another sweep's member is replayed: " << sweep::Only();
  }
  sweep::Run run("every way into every room");
  sweep::Run arrivals("arrivals: Quote standing still where a way puts him is unhurt");
  arrivals_ = &arrivals;
  TakeWays(
      seed, 0, 8, [](const Way&) { return true; },
      [this](const Way& w) { return !sample_.rooms[w.to].bossEvents.empty(); },
      [this](const Way& w, const std::string& member, size_t arrived) {
        const WayRoom& room = sample_.rooms[w.to];
        if (room.bossEvents.empty()) return;
        size_t bound = arrived;
        while (bound < arrived + kWayWindow &&
               room.bossEvents.count(updates_[bound].BossTarget()) == 0) {
          ++bound;
        }
        EXPECT_LT(bound, arrived + kWayWindow)
            << member << ", update " << bound << ": no boss of the room is bound to the bar: "
            << updates_[bound].line;
        // From when Quote has landed (his landing makes nothing then).
        const size_t from = arrived + kWayStands;
        const std::string first = WayBossPoses(updates_[from]);
        size_t acts = from;
        while (acts < arrived + kWayWindow && WayBossPoses(updates_[acts]) == first) ++acts;
        EXPECT_LT(acts, arrived + kWayWindow)
            << member << ", update " << acts << ": no boss of the room acts: "
            << updates_[acts].line;
      },
      run);
  arrivals_ = nullptr;
  run.Finish();
  arrivals.Finish();
  std::printf("every way in: %zu ways taken, seed %u\n", taken_, seed);
}

// Each way into a room with a fight, with every fight of the sample won: the room is lit, Quote
// stands, no script error is shown, and the room is calm for 200 updates: no boss is bound to the
// bar, no entity of the room's win events has life left, no box shows and Quote's life does not
// fall.
TEST_F(EveryWayIntoEveryRoomWon, TheBeatenBossesStayAwayAndTheRoomIsCalm) {
  const uint32_t seed = sweep::Seed(104);
  ASSERT_FALSE(AllWinFlags(sample_).empty()) << "no room records a win";
  if (AnotherSweepsMemberIsReplayed([this](const std::string& n) { return IsWayInto(n, true); })) {
    GTEST_SKIP() << "another sweep's member is replayed: " << sweep::Only();
  }
  sweep::Run run("every way into every room, the fights won");
  TakeWays(
      seed, 0, 4, [this](const Way& w) { return !sample_.rooms[w.to].winEvents.empty(); },
      [](const Way&) { return false; },
      [this](const Way& w, const std::string& member, size_t arrived) {
        const WayRoom& room = sample_.rooms[w.to];
        EXPECT_FALSE(room.winFlags.empty()) << member << ": the room's win raises no flag";
        const double life = updates_[arrived].PlayerLife();
        for (size_t t = arrived; t < arrived + kWayWindow; ++t) {
          const WayUpdate& u = updates_[t];
          ASSERT_EQ(u.BossTarget(), "")
              << member << ", update " << t << ": a boss is bound to the bar: " << u.line;
          for (const std::string& event : room.winEvents) {
            ASSERT_FALSE(u.Has(event) && u.EntityNumber(event, "life") > 0.0)
                << member << ", update " << t << ": " << event << " is back: " << u.line;
          }
          ASSERT_FALSE(WayBox(u)) << member << ", update " << t << ": a box: " << u.line;
          ASSERT_GE(u.PlayerLife(), life) << member << ", update " << t << ": hurt: " << u.line;
        }
      },
      run);
  run.Finish();
  std::printf("every way in, the fights won: %zu ways taken, seed %u\n", taken_, seed);
}

// Each way into a room with several fights (several win events), with some of
// them won and some not (each such share of its win flags raised as the door is
// taken): the room is lit, Quote stands, no script error is shown, and a boss
// whose fight is not won yet is bound to the bar within 200 updates, and one of
// the room's bosses acts in the last 110 of them.
TEST_F(EveryWayIntoEveryRoom, AHalfWonRoomsUnbeatenBossIsBoundAndActs) {
  const uint32_t seed = sweep::Seed(104);
  size_t states = 0, taken = 0;
  if (AnotherSweepsMemberIsReplayed([](const std::string& n) {
        return n.size() > 5 && n.compare(n.size() - 5, 5, " won)") == 0;
      })) {
    GTEST_SKIP() << "another sweep's member is replayed: " << sweep::Only();
  }
  sweep::Run run("every way into every room, half won");
  const std::map<std::string, WayRoom> rooms = sample_.rooms;
  for (const auto& [name, room] : rooms) {
    const std::vector<std::string> events(room.winEvents.begin(), room.winEvents.end());
    if (events.size() < 2 || events.size() > 8) continue;
    for (unsigned won = 1; won + 1 < (1u << events.size()); ++won) {
      std::vector<std::string> flags;
      std::set<std::string> open;
      std::string state;
      for (size_t e = 0; e < events.size(); ++e) {
        if ((won >> e & 1u) != 0) {
          const auto f = room.eventFlags.find(events[e]);
          if (f != room.eventFlags.end())
            flags.insert(flags.end(), f->second.begin(), f->second.end());
          state += (state.empty() ? "" : "+") + events[e];
        } else {
          open.insert(events[e]);
        }
      }
      SCOPED_TRACE(name + " with " + state + " won");
      ++states;
      raise_ = flags;
      TearDown();
      SetUp();
      ASSERT_FALSE(HasFatalFailure());
      const std::string roomName = name;
      TakeWays(
          seed, 0, 1, [&roomName](const Way& w) { return w.to == roomName; },
          [](const Way&) { return true; },
          [this, &open, &state](const Way&, const std::string& member, size_t arrived) {
            size_t bound = arrived;
            while (bound < arrived + kWayWindow && open.count(updates_[bound].BossTarget()) == 0) {
              ++bound;
            }
            EXPECT_LT(bound, arrived + kWayWindow)
                << member << " (" << state << " won), update " << bound
                << ": no unbeaten boss of the room is bound to the bar: " << updates_[bound].line;
            const size_t from = arrived + kWayStands;
            const std::string first = WayBossPoses(updates_[from]);
            size_t acts = from;
            while (acts < arrived + kWayWindow && WayBossPoses(updates_[acts]) == first) ++acts;
            EXPECT_LT(acts, arrived + kWayWindow)
                << member << " (" << state << " won), update " << acts
                << ": no boss of the room acts: " << updates_[acts].line;
          },
          run, " (" + state + " won)");
      taken += taken_;
    }
  }
  run.Finish();
  EXPECT_GT(states, 0u) << "no room has several fights";
  std::printf("every way in, half won: %zu ways taken in %zu states, seed %u\n", taken, states,
              seed);
}

// A game saved in a room with a fight and continued from the title: in each room whose script
// binds a boss to the bar (BSL), a new game (its start changed to lead into the room the way the
// first way into it does, and that way's arrival changed to save) is saved there, then the title's
// "continue" brings the room back: it is lit, Quote stands, no script error is shown, one of its
// bosses is bound to the bar within 200 updates and one of them acts.
TEST_F(EveryWayIntoEveryRoom, AGameContinuedInARoomWithAFightHasItsFightBound) {
  const uint32_t seed = sweep::Seed(104);
  std::vector<Way> into;  // copies: SetUp reads the sample again
  std::set<std::string> seen;
  for (const Way& w : sample_.ways) {
    if (!sample_.rooms[w.to].bossEvents.empty() && seen.insert(w.to).second) into.push_back(w);
  }
  ASSERT_FALSE(into.empty());
  std::mt19937 random(seed);
  std::shuffle(into.begin(), into.end(), random);
  into.resize(std::min(into.size(), sweep::Count(into.size(), 2)));
  if (AnotherSweepsMemberIsReplayed(
          [](const std::string& n) { return n.rfind("continued in ", 0) == 0; })) {
    GTEST_SKIP() << "another sweep's member is replayed: " << sweep::Only();
  }
  sweep::Run run("every way into every room, continued");
  for (const Way& way : into) {
    const auto watch = run.TakeWatched("continued in " + way.to);
    if (watch == nullptr) continue;
    [&] {
      const Way* w = &way;
      const std::string member = sweep::Member("continued in " + w->to, seed);
      SCOPED_TRACE(member);
      append_.clear();
      append_[w->to] = "\nlocal sweepArrival = " + w->arrival + "\nfunction " + w->arrival +
                       "()\n  sweepArrival()\n  SAV()\nend\n";
      append_["sample_room"] = "\nfunction Start()\n  FLP(\"Lit\")\n  TRA(\"" + w->to + "\", \"" +
                               w->arrival + "\", " + std::to_string(w->x) + ", " +
                               std::to_string(w->y) + ")\nend\n";
      TearDown();
      SetUp();
      ASSERT_FALSE(HasFatalFailure());
      wfs::create_directories(dir_ / "data" / "save");
      // Keys: Z 29 (the title's "new game"; "continue" after down 81).
      const program_run::RunResult saved = Run("clock updates\n20 down 29\n25 up 29\n200 quit\n");
      ASSERT_EQ(saved.exitCode, 0) << member << ": " << saved.output;
      ASSERT_TRUE(wfs::exists(dir_ / "data" / "save" / "save1.sav")) << member << ": not saved";
      const program_run::RunResult again =
          Run("clock updates\n20 down 81\n25 up 81\n40 down 29\n45 up 29\n340 quit\n", "",
              "TAZZO_TRACE=trace.json");
      ASSERT_EQ(again.exitCode, 0) << member << ": " << again.output;
      EXPECT_EQ(again.output.find("脚本发生错误"), std::string::npos)
          << member << ": a script error box: " << again.output;
      const std::string trace = ReadFile("trace.json");
      std::vector<WayUpdate> u;
      std::istringstream lines(trace.substr(std::min(trace.size(), trace.find("\"updates\""))));
      for (std::string line; std::getline(lines, line);) {
        if (line.find("{\"n\": ") != std::string::npos) u.push_back(WayUpdate{line});
      }
      size_t arrived = 0;
      while (arrived < u.size() &&
             !(u[arrived].OnMap(w->to) &&
               u[arrived].line.find("\"loop\": \"Game\"") != std::string::npos)) {
        ++arrived;
      }
      ASSERT_LT(arrived + kWayWindow, u.size())
          << member << ": continue did not bring the room back";
      size_t lit = arrived;
      while (lit < arrived + kWayLit && !WayLit(u[lit])) ++lit;
      EXPECT_LT(lit, arrived + kWayLit) << member << ", update " << lit << ": the room is dark";
      size_t stands = arrived;
      while (stands < arrived + kWayStands && WayFooting(u[stands]) != "ground" &&
             WayFooting(u[stands]) != "water") {
        ++stands;
      }
      EXPECT_LT(stands, arrived + kWayStands)
          << member << ", update " << stands << ": Quote stands on nothing: " << u[stands].line;
      const WayRoom& room = sample_.rooms[w->to];
      size_t bound = arrived;
      while (bound < arrived + kWayWindow && room.bossEvents.count(u[bound].BossTarget()) == 0) {
        ++bound;
      }
      EXPECT_LT(bound, arrived + kWayWindow)
          << member << ", update " << bound
          << ": no boss of the room is bound to the bar: " << u[bound].line;
      const size_t from = arrived + kWayStands;
      const std::string first = WayBossPoses(u[from]);
      size_t acts = from;
      while (acts < arrived + kWayWindow && WayBossPoses(u[acts]) == first) ++acts;
      EXPECT_LT(acts, arrived + kWayWindow)
          << member << ", update " << acts << ": no boss of the room acts: " << u[acts].line;
    }();
  }
  run.Finish();
  std::printf("every way in, continued: %zu rooms, seed %u\n", into.size(), seed);
}

// The door reader reads the scripts as Lua does: a door written with either quote, with computed
// arguments, behind a command's answer or in a helper is a door; a TRA in a comment or a string
// is none; one no run reaches, or made with a room that is no name, is named by file and line;
// so is TRA taken as a value (an alias, pcall's argument), a call of a door-making helper no run
// makes a door through, and a helper called otherwise than by its global name.
TEST(DoorReader, ReadsEveryDoorAsLuaDoesAndNamesTheOnesItCannotPlace) {
  const wfs::path maps =
      wfs::temp_directory_path() / ("tazzo_door_reader_" + std::to_string(::getpid())) / "map";
  wfs::create_directories(maps);
  std::ofstream(maps.parent_path() / "global.lua")
      << "function Leave(room) FAO(5) TRA(room, \"Arrive\", 2, 9) end\n"
      << "Doors = {}\n"
      << "function Doors.Go(room) TRA(room, \"Arrive\", 1, 1) end\n";
  std::ofstream(maps / "a_room.lua")
      << "-- TRA(\"commented\", \"Out\", 1, 1)\n"                                  // 1
      << "--[==[ TRA(\"long\", \"Out\", 1, 1) ]==]\n"                              // 2
      << "local text = [[ TRA(\"text\", \"Out\", 1, 1) ]]\n"                       // 3
      << "function Single() TRA('b_room', 'FromA', 78, 9) end\n"                   // 4
      << "function Computed() local x = 70 TRA(\"b_\" .. 'room', \"Far\", x + 8, 9) end\n"  // 5
      << "function Asked()\n"                                                      // 6
      << "  if FLJ(\"Open\") then\n"                                               // 7
      << "    TRA(\"c_room\", \"Arrive\", 3, 4)\n"                                 // 8
      << "  end\n"                                                                 // 9
      << "end\n"                                                                   // 10
      << "function Helped() Leave(\"d_room\") end\n"                              // 11
      << "function Never() if false then TRA(\"e_room\", \"Arrive\", 1, 1) end end\n"  // 12
      << "function Unnamed() TRA(nothing, \"Arrive\", 1, 1) end\n"                 // 13
      // Doors behind a flag another event sets, each written so that no run reaches it.
      << "Opened = false\n"                                                       // 14
      << "function Unlock() Opened = true end\n"                                  // 15
      << "function Global() if Opened then _G.TRA('f_room', 'Arrive', 1, 1) end end\n"  // 16
      << "local go = TRA\n"                                                       // 17
      << "function Aliased() if Opened then go('g_room', 'Arrive', 1, 1) end end\n"  // 18
      << "function Guarded() if Opened then pcall(TRA, 'h_room', 'A', 1, 1) end end\n"  // 19
      << "function Flagged() if Opened then Leave('i_room') end end\n"            // 20
      << "function Fielded() Doors.Go('j_room') end\n";                           // 21
  const doors::Reading reading = doors::Read(maps, maps.parent_path() / "global.lua");
  std::vector<std::string> read;
  for (const doors::Door& d : reading.doors) {
    read.push_back(d.from + "." + d.event + ":" + std::to_string(d.line) + " " + d.to + "." +
                   d.arrival + " " + std::to_string(d.x) + "," + std::to_string(d.y));
  }
  EXPECT_EQ(read, (std::vector<std::string>{"a_room.Helped:1 d_room.Arrive 2,9",
                                            "a_room.Fielded:3 j_room.Arrive 1,1",
                                            "a_room.Single:4 b_room.FromA 78,9",
                                            "a_room.Computed:5 b_room.Far 78,9",
                                            "a_room.Asked:8 c_room.Arrive 3,4"}));
  EXPECT_EQ(reading.problems,
            (std::vector<std::string>{
                "a_room.lua:12: a map change (TRA) the door reader could not place: no run of the "
                "script's functions reached it",
                "a_room.lua:13: a map change (TRA) the door reader could not place: its room is "
                "nil when run from Unnamed",
                "a_room.lua:16: a map change (TRA) the door reader could not place: no run of the "
                "script's functions reached it",
                "a_room.lua:17: TRA is used otherwise than called by its name: the door reader "
                "cannot follow the map changes made through it",
                "a_room.lua:19: TRA is used otherwise than called by its name: the door reader "
                "cannot follow the map changes made through it",
                "global.lua: Go makes map changes but is called as a field: the door reader "
                "follows the shared script's helpers by their global name only",
                "a_room.lua:20: a map change through Leave the door reader could not place: no "
                "run of the script's functions made a door through it"}));
  wfs::remove_all(maps.parent_path());
}
