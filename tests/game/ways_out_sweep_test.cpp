// Sweep "ways out": every way through the title, the pause menu, death and the new start, saving
// and continuing, ended by the title's "quit", by "quit to title" and then "quit", or by closing
// the window, each played by the real program with scripted keys. The menus' lines come from the
// menus themselves: each line of the title and of the pause menu is chosen once on a recording
// host, and what it asked of the host (a new game, a save slot, quitting, resuming, the title)
// says what choosing it does in the game. The ways are the walks through those lines and the
// game's own moves (the save sign, a death among the enemies) up to a bounded length, in an order
// the seed shuffles, led by ways that bring in a step or an ending not met before.
// Invariant: the way reaches every state its steps name, in order, as its trace shows (a new
// game's or a resumed game's loop, the pause menu, the title again, the "Saved." box with the save
// file written and reading back with its room, a continue landing in the saved room where Quote
// stood, a continue without a save leaving the title as it is, the death's "Died" and the new
// start after it), then the program ends with exit code 0 and no sanitizer report on its output
// (the sanitizer build makes any report fail the run as well). A failure names the way, the seed
// and the update; the sweep runs on past it, and TAZZO_SWEEP_MEMBER replays one way alone.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "entity/framework/engine_service_table.h"
#include "entity/system/system_menus.h"
#include "tests/program_run.h"
#include "tests/sweep.h"

namespace {

namespace fs = std::filesystem;

// Scancodes of the default keys: down 81, right 79, Z 29 (ok and jump), Escape 41 (menu).
constexpr int kWayDown = 81, kWayRight = 79, kWayOk = 29, kWayMenu = 41;
// Input-word bits of the same actions, as the menus read them.
constexpr uint32_t kWayDownBit = 0x2u, kWayOkBit = 0x10u;

// What choosing a menu line asks of the host.
enum class LineKind { NewGame, Continue, Quit, Resume, ToTitle, Nothing };

struct LineCalls {
  bool newGame = false, slot = false, quit = false, resume = false, title = false;
};
LineCalls* g_lineCalls = nullptr;

// The kind of each line of a menu: each chosen once (down pressed `line` times, then ok) on a
// host that records the calls and holds a readable save.
std::vector<LineKind> MenuLineKinds(const std::function<std::shared_ptr<Entity>()>& make) {
  EngineServiceTable host;
  ClearServiceTable(host);
  host.StartNewGame = [](const wchar_t*, int, int) { g_lineCalls->newGame = true; };
  host.SelectSaveSlot = [](const wchar_t*) { g_lineCalls->slot = true; };
  host.ReadSaveSlotDifficulty = [](const wchar_t*) { return 0; };
  host.QuitGame = [] { g_lineCalls->quit = true; };
  host.ResumeFromPauseMenu = [](int) { g_lineCalls->resume = true; };
  host.QuitToTitle = [](int) { g_lineCalls->title = true; };
  const int lines = static_cast<MenuEntity&>(*make()).lines;
  std::vector<LineKind> kinds;
  for (int line = 0; line < lines; ++line) {
    LineCalls calls;
    g_lineCalls = &calls;
    const std::shared_ptr<Entity> menu = make();
    menu->services = &host;
    auto press = [&menu](uint32_t bits) {
      menu->inputBits = bits;
      menu->Update();
      menu->inputBits = 0;
      menu->heldBits = 0;
      menu->Update();
    };
    for (int i = 0; i < line; ++i) press(kWayDownBit);
    press(kWayOkBit);
    g_lineCalls = nullptr;
    kinds.push_back(calls.newGame  ? LineKind::NewGame
                    : calls.quit   ? LineKind::Quit
                    : calls.slot   ? LineKind::Continue
                    : calls.resume ? LineKind::Resume
                    : calls.title  ? LineKind::ToTitle
                                   : LineKind::Nothing);
  }
  return kinds;
}

// Where a way stands between its steps.
enum class Screen { Title, Game, Pause, Ended };
// Where Quote stands in a running game: at the new game's start, at the save sign, elsewhere.
enum class Spot { Start, SaveSign, Elsewhere };
struct WayState {
  Screen screen = Screen::Title;
  Spot spot = Spot::Start;
  bool saved = false;
  int titleCursor = 0;  // the title's chosen line: 0 when the title starts, kept while it runs
  int newGames = 0, deaths = 0, saves = 0, resumes = 0, titles = 0;
};

// The state a step names, which its member must be seen to reach.
enum class Named { Nothing, NewGame, Continue, ContinueWithoutSave, Quit, Pause, Resume, ToTitle,
                   Save, Death };

// One step of a way: its name, the keys it presses from update `t` on (a script's lines), the
// updates it takes before the next step may press a key, and the state it names.
struct WayStep {
  std::string name;
  std::function<std::string(uint64_t t)> keys;
  uint64_t updates = 0;
  Named named = Named::Nothing;
};

std::string Tap(uint64_t t, int key, uint64_t held = 3) {
  return std::to_string(t) + " down " + std::to_string(key) + "\n" + std::to_string(t + held) +
         " up " + std::to_string(key) + "\n";
}

// Down from the line the menu's cursor is on to `line` (round the end), then ok: the menu's line
// chosen. The menu of a stage just started takes its keys after a few updates; each press is
// released before the next. The choice is made 50 updates before the step ends.
WayStep ChooseLine(const std::string& menu, int line, int cursor, int lines,
                   const std::string& what, Named named) {
  WayStep s;
  s.named = named;
  s.name = menu + " line " + std::to_string(line) + " (" + what + ")";
  const int downs = (line - cursor + lines) % lines;
  s.keys = [downs](uint64_t t) {
    std::string k;
    for (int i = 0; i < downs; ++i) k += Tap(t + 10 + 10 * uint64_t(i), kWayDown);
    return k + Tap(t + 10 + 10 * uint64_t(downs), kWayOk);
  };
  s.updates = 10 + 10 * uint64_t(downs) + 50;
  return s;
}

struct Way {
  std::vector<WayStep> steps;
  std::string Name() const {
    std::string n;
    for (const WayStep& s : steps) n += (n.empty() ? "" : ", ") + s.name;
    return n;
  }
  std::set<std::string> Features() const {
    std::set<std::string> f;
    for (size_t i = 0; i < steps.size(); ++i) {
      f.insert(steps[i].name);
      if (i + 1 == steps.size()) f.insert("ends by " + steps[i].name);
    }
    return f;
  }
};

// The ways from the title, at most `depth` steps before the one that ends the program.
class WayMaker {
 public:
  WayMaker(std::vector<LineKind> title, std::vector<LineKind> pause)
      : title_(std::move(title)), pause_(std::move(pause)) {}

  std::vector<Way> Make(size_t depth) {
    ways_.clear();
    Way way;
    Walk(WayState{}, way, depth);
    return ways_;
  }

 private:
  // The steps possible in a state, each with the state it leads to.
  std::vector<std::pair<WayStep, WayState>> Next(const WayState& s) {
    std::vector<std::pair<WayStep, WayState>> out;
    WayStep close;
    close.name = "close the window";
    close.keys = [](uint64_t t) { return std::to_string(t + 10) + " quit\n"; };
    close.updates = 10;
    WayState ended = s;
    ended.screen = Screen::Ended;
    out.emplace_back(close, ended);
    if (s.screen == Screen::Title) {
      for (size_t i = 0; i < title_.size(); ++i) {
        WayState n = s;
        n.titleCursor = int(i);
        std::string what;
        Named named = Named::Nothing;
        switch (title_[i]) {
          case LineKind::NewGame:
            if (s.newGames >= 2) continue;
            what = "new game";
            named = Named::NewGame;
            n.screen = Screen::Game;
            n.spot = Spot::Start;
            ++n.newGames;
            break;
          case LineKind::Continue:
            what = s.saved ? "continue" : "continue without a save";
            named = s.saved ? Named::Continue : Named::ContinueWithoutSave;
            if (s.saved) {
              n.screen = Screen::Game;
              n.spot = Spot::SaveSign;
            } else if (s.titles > 0 || s.newGames > 0) {
              continue;  // once, from the first title, is enough
            }
            break;
          case LineKind::Quit:
            what = "quit";
            named = Named::Quit;
            n.screen = Screen::Ended;
            break;
          default:
            what = "nothing";
            break;
        }
        out.emplace_back(
            ChooseLine("title", int(i), s.titleCursor, int(title_.size()), what, named), n);
      }
    } else if (s.screen == Screen::Game) {
      if (s.resumes + s.titles < 2) {
        WayStep pause;
        pause.name = "Escape";
        pause.keys = [](uint64_t t) { return Tap(t + 10, kWayMenu, 1); };
        pause.updates = 30;
        pause.named = Named::Pause;
        WayState n = s;
        n.screen = Screen::Pause;
        out.emplace_back(pause, n);
      }
      if (s.spot == Spot::Start && s.saves == 0) out.emplace_back(SaveAtTheSign(), Saved(s));
      if (s.spot == Spot::Start && s.deaths == 0) {
        WayState n = s;
        ++n.deaths;
        // The new start: from the save, or a new game without one.
        n.spot = s.saved ? Spot::SaveSign : Spot::Start;
        out.emplace_back(DieAmongTheEnemies(), n);
      }
    } else if (s.screen == Screen::Pause) {
      for (size_t i = 0; i < pause_.size(); ++i) {
        WayState n = s;
        std::string what;
        Named named = Named::Nothing;
        if (pause_[i] == LineKind::Resume) {
          what = "resume";
          named = Named::Resume;
          n.screen = Screen::Game;
          ++n.resumes;
        } else if (pause_[i] == LineKind::ToTitle) {
          what = "quit to title";
          named = Named::ToTitle;
          n.screen = Screen::Title;
          n.titleCursor = 0;
          ++n.titles;
        } else {
          continue;
        }
        // The pause menu's stage starts at each Escape: its cursor on the first line.
        out.emplace_back(ChooseLine("pause menu", int(i), 0, int(pause_.size()), what, named), n);
      }
    }
    return out;
  }

  static WayState Saved(const WayState& s) {
    WayState n = s;
    n.saved = true;
    n.spot = Spot::SaveSign;
    ++n.saves;
    return n;
  }

  // Right to the save sign at column 8, examined, "yes", the boxes closed.
  static WayStep SaveAtTheSign() {
    WayStep s;
    s.name = "save at the sign";
    s.named = Named::Save;
    s.keys = [](uint64_t t) {
      return std::to_string(t + 10) + " down " + std::to_string(kWayRight) + "\n" +
             std::to_string(t + 64) + " up " + std::to_string(kWayRight) + "\n" +
             Tap(t + 80, kWayDown) + Tap(t + 190, kWayOk) + Tap(t + 300, kWayOk) +
             Tap(t + 360, kWayOk);
    };
    s.updates = 400;
    return s;
  }

  // Right through the door at column 38 into the enemy room, on into the enemies, and standing
  // there until Quote's life runs out; the death's box, its fade and the new start. The walk is
  // timed from the game's start, 50 updates before the step (a menu line's step ends there).
  static WayStep DieAmongTheEnemies() {
    WayStep s;
    s.name = "die among the enemies";
    s.named = Named::Death;
    s.keys = [](uint64_t t) {
      const uint64_t start = t - 50;
      return std::to_string(start + 30) + " down " + std::to_string(kWayRight) + "\n" +
             Tap(start + 250, kWayOk, 20) + std::to_string(start + 440) + " up " +
             std::to_string(kWayRight) + "\n" + Tap(start + 450, kWayDown) +
             std::to_string(start + 520) + " down " + std::to_string(kWayRight) + "\n" +
             std::to_string(start + 1020) + " up " + std::to_string(kWayRight) + "\n";
    };
    s.updates = kDeathUpdates;
    return s;
  }

  void Walk(const WayState& s, Way& way, size_t depth) {
    for (auto& [step, next] : Next(s)) {
      way.steps.push_back(step);
      if (next.screen == Screen::Ended) {
        ways_.push_back(way);
      } else if (depth > 0) {
        Walk(next, way, depth - 1);
      }
      way.steps.pop_back();
    }
  }

 public:
  // Quote's life runs out about 4100 updates after the game's start; the new start comes about
  // 200 updates later.
  static constexpr uint64_t kDeathUpdates = 4400;

 private:
  std::vector<LineKind> title_, pause_;
  std::vector<Way> ways_;
};

// The ways in the seed's order, led by those that bring in a step or an ending not met before.
std::vector<Way> InSweepOrder(std::vector<Way> ways, uint32_t seed) {
  std::mt19937 random(seed);
  std::shuffle(ways.begin(), ways.end(), random);
  std::vector<Way> ordered;
  std::set<std::string> met;
  std::vector<bool> taken(ways.size(), false);
  for (bool added = true; added;) {
    added = false;
    size_t best = ways.size(), bestNew = 0;
    for (size_t i = 0; i < ways.size(); ++i) {
      if (taken[i]) continue;
      size_t fresh = 0;
      for (const std::string& f : ways[i].Features()) fresh += met.count(f) == 0;
      if (fresh > bestNew) {
        best = i;
        bestNew = fresh;
      }
    }
    if (best == ways.size()) break;
    taken[best] = true;
    const std::set<std::string> features = ways[best].Features();
    met.insert(features.begin(), features.end());
    ordered.push_back(ways[best]);
    added = true;
  }
  for (size_t i = 0; i < ways.size(); ++i) {
    if (!taken[i]) ordered.push_back(ways[i]);
  }
  // A death takes thousands of updates: one way with one leads, the others follow the rest.
  std::vector<Way> lead, late;
  int longWays = 0;
  for (Way& way : ordered) {
    const bool isLong = std::any_of(way.steps.begin(), way.steps.end(),
                                    [](const WayStep& s) { return s.updates > 1000; });
    (isLong && ++longWays > 1 ? late : lead).push_back(std::move(way));
  }
  lead.insert(lead.end(), late.begin(), late.end());
  return lead;
}

// One update of a trace, as far as the named states need it.
struct WayUpdate {
  uint64_t n = 0;
  std::string loop, map;
  bool saved = false;  // the "Saved." box shown
  bool died = false;   // "Died" running
  double quoteX = -1.0;
};

std::vector<WayUpdate> WayUpdates(const std::string& trace) {
  std::vector<WayUpdate> out;
  const size_t from = trace.find("\"updates\"");
  if (from == std::string::npos) return out;
  std::istringstream in(trace.substr(from));
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("{\"n\": ") == std::string::npos) continue;
    WayUpdate u;
    u.n = uint64_t(program_run::NumberAfter(line, "{\"n\": "));
    u.loop = program_run::TextAfter(line, "\"loop\": \"");
    u.map = program_run::TextAfter(line, "\"map\": \"");
    u.saved = line.find("\"box\": {\"shown\": true, \"text\": \"Saved.") != std::string::npos;
    u.died = line.find("\"running\": \"Died\"") != std::string::npos;
    const double x = program_run::NumberAfter(line, "\"BF_mychar_quote\", \"x\": ");
    u.quoteX = std::isnan(x) ? -1.0 : x;
    out.push_back(std::move(u));
  }
  return out;
}

// "" when the trace reaches every state the way's steps name, in order; else the first one it
// did not reach, with the update where the search stood (`at`). `starts` holds each step's first
// update; the save folder is the one the run wrote its saves to.
std::string MissedNamedState(const Way& way, const std::vector<uint64_t>& starts,
                             const std::vector<WayUpdate>& updates, const fs::path& saveFolder,
                             uint64_t& at) {
  size_t c = 0;
  std::string savedMap;
  double savedX = -1.0;
  auto find = [&](size_t from, const std::function<bool(const WayUpdate&)>& is) {
    while (from < updates.size() && !is(updates[from])) ++from;
    return from;
  };
  for (size_t i = 0; i < way.steps.size(); ++i) {
    const WayStep& step = way.steps[i];
    at = c < updates.size() ? updates[c].n : (updates.empty() ? 0 : updates.back().n);
    const std::string missed = "\"" + step.name + "\" did not ";
    switch (step.named) {
      case Named::Nothing:
      case Named::Quit:
        break;
      case Named::NewGame:
      case Named::Resume: {
        const size_t u = find(c, [](const WayUpdate& w) { return w.loop == "Game"; });
        if (u == updates.size()) return missed + "run the game";
        c = u;
        break;
      }
      case Named::Continue: {
        const size_t u = find(c, [](const WayUpdate& w) { return w.loop == "Game"; });
        if (u == updates.size()) return missed + "run the game";
        c = u;
        if (updates[u].map != savedMap || std::fabs(updates[u].quoteX - savedX) > 0.5) {
          at = updates[u].n;
          return missed + "land where the game was saved (" + savedMap + ", x " +
                 std::to_string(savedX) + "), but in " + updates[u].map + " at x " +
                 std::to_string(updates[u].quoteX);
        }
        break;
      }
      case Named::ContinueWithoutSave: {
        // The title stays until the next step begins.
        const uint64_t end = i + 1 < starts.size() ? starts[i + 1] : UINT64_MAX;
        for (size_t u = c; u < updates.size() && updates[u].n < end; ++u) {
          if (updates[u].n >= starts[i] && updates[u].loop != "Title") {
            at = updates[u].n;
            return missed + "keep the title (" + updates[u].loop + " ran)";
          }
        }
        break;
      }
      case Named::Pause:
      case Named::ToTitle: {
        const char* loop = step.named == Named::Pause ? "PauseMenu" : "Title";
        const size_t u = find(c, [loop](const WayUpdate& w) { return w.loop == loop; });
        if (u == updates.size()) return missed + "reach the " + loop;
        c = u;
        break;
      }
      case Named::Save: {
        const size_t u = find(c, [](const WayUpdate& w) { return w.saved; });
        if (u == updates.size()) return missed + "show \"Saved.\"";
        c = u;
        at = updates[u].n;
        savedMap = updates[u].map;
        savedX = updates[u].quoteX;
        // The slot's file, written and reading back (unpacked by the run folder's pxpack) with
        // the room it was saved in.
        const fs::path file = saveFolder / "save1.sav";
        if (!fs::exists(file)) return missed + "write the save file";
        const std::string xml = program_run::UnpackedSave(file);
        if (xml.find("<Room name=\"" + savedMap + "\"") == std::string::npos) {
          return missed + "write a save that reads back with its room " + savedMap + ": " +
                 xml.substr(0, 200);
        }
        break;
      }
      case Named::Death: {
        const size_t u = find(c, [](const WayUpdate& w) { return w.died; });
        if (u == updates.size()) return missed + "die (no \"Died\")";
        const std::string diedIn = updates[u].map;
        // The new start: the game again in another room than the one of the death (the sample
        // room, from its save or as a new game).
        const size_t v = find(u, [&diedIn](const WayUpdate& w) {
          return !w.died && w.loop == "Game" && w.map != diedIn;
        });
        at = updates[u].n;
        if (v == updates.size()) return missed + "start again after \"Died\"";
        c = v;
        break;
      }
    }
  }
  return "";
}

class WaysOutSweep : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    saves_ = fs::temp_directory_path() /
             ("tazzo_ways_out_" + std::to_string(::getpid()));
    fs::remove_all(saves_);
    fs::create_directories(saves_ / "save");
    extraData_ = saves_;
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  void TearDown() override {
    ProgramRunFixture::TearDown();
    fs::remove_all(saves_);
  }
  fs::path saves_;
};

// The title's first keys are taken from update 20 on (the intro has ended by then).
constexpr uint64_t kTitleReady = 20;

TEST_F(WaysOutSweep, EveryWayOutEndsCleanly) {
  const std::vector<LineKind> title = MenuLineKinds(CreateTitleMenuEntity);
  const std::vector<LineKind> pause = MenuLineKinds(CreatePauseMenuEntity);
  ASSERT_NE(std::find(title.begin(), title.end(), LineKind::NewGame), title.end());
  ASSERT_NE(std::find(title.begin(), title.end(), LineKind::Quit), title.end());
  ASSERT_NE(std::find(pause.begin(), pause.end(), LineKind::ToTitle), pause.end());

  const uint32_t seed = sweep::Seed(103);
  const std::vector<Way> ways = InSweepOrder(WayMaker(title, pause).Make(5), seed);
  // Every member in the sanitizer build as well: memory is what this sweep looks at.
  const std::string only = sweep::Only();
  const size_t count = only.empty() ? std::min(sweep::Count(8, 8), ways.size()) : ways.size();
  std::printf("ways out: %zu of %zu ways, seed %u\n", count, ways.size(), seed);
  sweep::Run run("ways out");
  for (size_t m = 0; m < count; ++m) {
    const Way& way = ways[m];
    const auto watch = run.TakeWatched(way.Name());
    if (watch == nullptr) continue;
    const std::string member = sweep::Member(way.Name(), seed);
    // Each way starts without a save.
    fs::remove_all(saves_ / "save");
    fs::create_directories(saves_ / "save");
    std::string script = "clock updates\n";
    uint64_t t = kTitleReady - 10;
    std::vector<uint64_t> starts;
    for (const WayStep& step : way.steps) {
      starts.push_back(t);
      script += step.keys(t);
      t += step.updates;
    }
    // A way that should have ended and did not is closed, and named below.
    const uint64_t last = t + 200;
    script += std::to_string(last) + " quit\n";
    const program_run::RunResult r = Run(script, "", "TAZZO_TRACE=trace.json");
    const std::string trace = ReadFile("trace.json");
    size_t updates = 0;
    for (size_t at = trace.find("{\"n\": "); at != std::string::npos;
         at = trace.find("{\"n\": ", at + 1)) {
      ++updates;
    }
    const std::string where = member + ", update " + std::to_string(updates);
    std::printf("%s: %zu updates\n", member.c_str(), updates);
    EXPECT_EQ(r.exitCode, 0) << where << "\n" << r.output.substr(0, 4000);
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                               "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer"}) {
      EXPECT_EQ(r.output.find(report), std::string::npos)
          << where << "\n" << r.output.substr(0, 6000);
    }
    EXPECT_LT(updates, last - 100) << where << ": the way did not end the program";
    uint64_t at = 0;
    const std::string missed =
        MissedNamedState(way, starts, WayUpdates(trace), saves_ / "save", at);
    EXPECT_EQ(missed, "") << member << ", update " << at;
  }
}

}  // namespace
