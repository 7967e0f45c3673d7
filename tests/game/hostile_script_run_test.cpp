// Hostile event scripts in the real program (a map test of the sample room whose script the test
// replaces, the walker walking right onto the sign at column 20, which runs "TouchSign"): each
// script gives its box or its stderr line and the game goes on to its last update; SIGTERM and
// SIGINT during an endless loop end the program through its shutdown, during an update or a
// shutdown that runs for minutes through its stop watcher, trace written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/program_run.h"

namespace {

namespace fs = std::filesystem;

// Right from update 3 until the window closes at update 80 (the walker reaches the sign by
// update 21).
constexpr char kWalkRight[] = "clock updates\n3 down 79\n80 quit\n";

class HostileScriptRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    extraData_ = fs::temp_directory_path() /
                 ("tazzo_hostile_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "_" + std::to_string(::getpid()));
    fs::remove_all(extraData_);
    fs::create_directories(extraData_ / "map");
    // The blank room keeps its own events and gets one that sends the players back into it.
    std::ifstream blank(fs::path(runDir) / "data" / "map" / "sys_blank.lua");
    std::stringstream text;
    text << blank.rdbuf();
    std::ofstream(extraData_ / "map" / "sys_blank.lua")
        << text.str() << "\nfunction Bounce() TRA('sys_blank', 'Bounce', 1, 1) end\n";
    WriteRoomScript("");
    // The kind whose update runs for minutes, for the test that stops the program in it.
    if (const char* plugin = std::getenv("LONG_UPDATE_PLUGIN"); plugin != nullptr) {
      fs::create_directories(extraData_ / "entity");
      fs::create_symlink(plugin, extraData_ / "entity" / "long_update.so");
    }
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  void TearDown() override {
    ProgramRunFixture::TearDown();
    fs::remove_all(extraData_);
  }
  // The sample room's script (the scratch data folder links this file).
  void WriteRoomScript(const std::string& script) {
    std::ofstream(extraData_ / "map" / "sample_room.lua") << script;
  }
  // The sign's event runs `body` the first time and sets "again" every later time.
  static std::string SignEvent(const std::string& body) {
    return "function TouchSign()\n  if FLJ('ran') then FLP('again') return end\n  FLP('ran')\n  " +
           body + "\nend\n";
  }
  // The update lines of the trace (one JSON object a line).
  static std::vector<std::string> UpdateLines(const std::string& trace) {
    std::vector<std::string> lines;
    const size_t at = trace.find("\"updates\"");
    if (at == std::string::npos) return lines;
    std::istringstream in(trace.substr(at));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(HostileScriptRun, EachScriptGivesItsBoxOrLineAndTheGameGoesOn) {
  struct Case {
    const char* name;
    std::string script;
    std::string expected;  // on stderr
    size_t times;          // how often (0: at least once)
    bool again;            // the sign's event runs again later
  } cases[] = {
      {"an endless loop in an event", SignEvent("while true do end"),
       "[脚本发生错误sample_room] 事件TouchSign运行了1秒仍未让出，已被停止。\n"
       "./data/map/sample_room.lua:4: ran for 1 s without yielding: stopped\n",
       1, true},
      {"an endless loop that catches its errors",
       SignEvent("while true do pcall(function() while true do end end) end"),
       "[脚本发生错误sample_room] 事件TouchSign运行了1秒仍未让出，已被停止。\n", 1, true},
      {"an endless loop at the top of the map script", SignEvent("") + "while true do end\n",
       "[在./data/map/sample_room.lua脚本发生错误] ./data/map/sample_room.lua:6: ran for 1 s "
       "without yielding: stopped\n",
       0, true},
      // "Error on undefined globals", and the sign's event is not defined: every touch fails.
      {"an undefined event under an error on undefined globals",
       "setmetatable(_G, {__index = function(_, k) error('undefined global ' .. k, 2) end})\n",
       "[脚本发生错误sample_room] undefined global TouchSign\n", 0, false},
      // Each arrival changes the map again: the ten-thousandth change is the last.
      {"map changes without end", SignEvent("TRA('sys_blank', 'Bounce', 1, 1)"),
       "event \"Bounce\": more than 10000 rounds of map changes in one step: the change to map "
       "\"sys_blank\" is dropped\n",
       1, false},
      {"a change to a map that does not exist", SignEvent("TRA('nowhere', 'TouchSign', 20, 9)"),
       "[载入资源错误] 地图文件./data/map/nowhere.pxm无法载入或丢失：cannot open\n", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRoomScript(c.script);
    fs::remove(dir_ / "trace.json");
    const program_run::RunResult r =
        Run(kWalkRight, "MapTest sample_room sys_walker 18 9",
            "TAZZO_TRACE=trace.json TAZZO_SCRIPT_TIME_LIMIT=1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t seen = Count(r.output, c.expected);
    if (c.times == 0) {
      EXPECT_GE(seen, 1u) << r.output;
    } else {
      EXPECT_EQ(seen, c.times) << r.output;
    }
    // The game went on to the window's close, with no event left running.
    const std::vector<std::string> updates = UpdateLines(ReadFile("trace.json"));
    ASSERT_EQ(updates.size(), 80u) << r.output;
    EXPECT_NE(updates.back().find("\"running\": null"), std::string::npos) << updates.back();
    EXPECT_EQ(updates.back().find("\"again\"") != std::string::npos, c.again) << updates.back();
  }
}

// Runs in the background that the test stops with a signal once the program is in its long
// work: an event script's endless loop (the loops take the stop and end through the shutdown), an
// entity's update that runs for ten minutes (the game thread never comes back to its loop), and a
// shutdown that runs for ten minutes (an entity whose destruction takes that long; the sign's
// event places these entities). Each time the program ends with exit code 0 and the whole trace
// of the updates before it written; the two long ones through the stop watcher, which says so on
// stderr. How soon the watcher acts (1.5 s after the signal) depends on how busy the machine is
// and is not measured here: the bound of a minute only tells an ended program from one that
// works on for its ten minutes.
TEST_F(HostileScriptRun, AStopSignalEndsTheGameAlsoInALongUpdateOrShutdown) {
  ASSERT_NE(std::getenv("LONG_UPDATE_PLUGIN"), nullptr);
  struct Case {
    const char* what;
    const char* event;  // the sign's
    const char* mark;   // written once the program is in its long work
    const char* line;   // on stderr ("": none asked for)
  } cases[] = {
      {"an endless loop", "io.open('inloop', 'w'):close() while true do end", "inloop", ""},
      {"a long update", "SNP('test_long_update', 20, 5, 0)", "inupdate",
       "tazzo: an update ran on after the stop request: ended\n"},
      {"a long shutdown", "SNP('test_long_shutdown', 20, 5, 0)", "placed",
       "tazzo: the shutdown ran on after the stop request: ended\n"},
  };
  std::ofstream(dir_ / "input.txt") << "clock updates\n3 down 79\n100000 quit\n";
  for (const Case& c : cases) {
    WriteRoomScript(SignEvent(c.event));
    for (int sig : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(sig));
      for (const char* file : {c.mark, "trace.json", "out.txt"}) fs::remove(dir_ / file);
      const SignalledRun run =
          RunAndSignal(sig, "TAZZO_TRACE=trace.json TAZZO_SCRIPT_TIME_LIMIT=600",
                       "MapTest sample_room sys_walker 18 9",
                       [this, &c] { return fs::exists(dir_ / c.mark); });
      const std::string& output = run.output;
      ASSERT_TRUE(run.reachedMark) << output;
      ASSERT_TRUE(run.exited) << "the game did not end on the signal\n" << output;
      // Ended on the signal, not by its ten minutes of work running out.
      EXPECT_LE(run.secondsToEnd, 60.0) << output;
      ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n"
                                         << output;
      EXPECT_EQ(WEXITSTATUS(run.status), 0) << output;
      // The watcher's line where the game thread never comes back (where the loops take the
      // stop, a shutdown slowed by a busy machine may still meet the watcher).
      if (*c.line != '\0') {
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
      }
      // Stopped, not failed: no script error box.
      EXPECT_EQ(output.find("脚本发生错误"), std::string::npos) << output;
      // The whole trace, and its side file is gone.
      const std::string trace = ReadFile("trace.json");
      EXPECT_EQ(trace.rfind("{\n  \"loops\": [\"MapTest\"]", 0), 0u) << trace.substr(0, 200);
      ASSERT_GE(trace.size(), 4u);
      EXPECT_EQ(trace.substr(trace.size() - 4), "]\n}\n");
      EXPECT_FALSE(UpdateLines(trace).empty());
      EXPECT_FALSE(fs::exists(dir_ / "trace.json.updates"));
    }
  }
}

}  // namespace
