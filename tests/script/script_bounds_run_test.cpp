// Hostile event scripts in the real program, headless: the sample room's light switch (under the
// start tile of the map test) runs a script given by each case, the map's own script followed by
// the case's. A name that is nil (a typo) is a script error box naming the command, and nothing
// is done; huge or NaN counts, sizes, fade times and tile numbers are held at their range. In
// every case the game goes on to the scripted quit, which the JSON trace shows update by update.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUpdates = 150;

struct Outcome {
  int exitCode = -1;
  std::string output;
  std::vector<std::string> updates;  // one trace line per update
  const std::string& Last() const { return updates.back(); }
  bool LastHas(const std::string& text) const {
    return !updates.empty() && Last().find(text) != std::string::npos;
  }
  bool AnyHas(const std::string& text) const {
    for (const std::string& u : updates) {
      if (u.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Occurrences of `text` in the last update.
  size_t CountInLast(const std::string& text) const {
    size_t n = 0;
    for (size_t at = Last().find(text); at != std::string::npos; at = Last().find(text, at + 1)) ++n;
    return n;
  }
  bool Flag(const std::string& name) const {
    const size_t at = Last().find("\"flags\": [");
    return at != std::string::npos &&
           Last().substr(at, Last().find(']', at) - at).find("\"" + name + "\"") != std::string::npos;
  }
};

class ScriptBoundsRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    std::ifstream original(fs::path(runDir) / "data" / "map" / "sample_room.lua");
    std::stringstream text;
    text << original.rdbuf();
    roomScript_ = text.str();
    // The extra data folder is filled per case, after the fixture has linked it.
    extraData_ = fs::temp_directory_path() /
                 ("tazzo_bounds_extra_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "_" + std::to_string(getpid()));
    fs::remove_all(extraData_);
    fs::create_directories(extraData_ / "map");
    std::ofstream(extraData_ / "map" / "sample_room.lua") << "";
    ProgramRunFixture::SetUp();
  }
  void TearDown() override {
    ProgramRunFixture::TearDown();
    fs::remove_all(extraData_);
  }

  // The light switch runs `body` once (the switch goes first); `more` is appended to the map's
  // script (further events).
  Outcome RunSwitch(const std::string& body, const std::string& more = "", int scale = 1) {
    std::ofstream(extraData_ / "map" / "sample_room.lua")
        << roomScript_ << "\nfunction RoomLight()\nDNP('RoomLight')\n" << body << "\nend\n" << more
        << "\n";
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"" << scale << "\"/>";
    const program_run::RunResult r =
        ProgramRunFixture::Run("clock updates\n" + std::to_string(kUpdates) + " quit\n",
                               "MapTest sample_room sys_walker 3 9", "TAZZO_TRACE=trace.json");
    Outcome out;
    out.exitCode = r.exitCode;
    out.output = r.output;
    const std::string trace = ReadFile("trace.json");
    const size_t from = trace.find("\"updates\"");
    std::istringstream in(from == std::string::npos ? std::string() : trace.substr(from));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") != std::string::npos) out.updates.push_back(line);
    }
    return out;
  }

  std::string roomScript_;
};

// A name that is nil, a boolean or a table: the script error box of the event, naming the
// command and the argument; the command does nothing (the unnamed entity made before stays,
// the character stays on its tile, the map stays) and the game goes on.
TEST_F(ScriptBoundsRun, NilNamesGiveTheScriptErrorBoxAndChangeNothing) {
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {"SNP('null', 10, 5, 0) DNP(nil)", "DNP的第1个参数须为名称（文本或数字），不能是nil"},
      {"SNP('null', 10, 5, 0) DNP(enemyName)", "DNP的第1个参数须为名称（文本或数字），不能是nil"},
      {"SNP('null', 10, 5, 0) CNP(nil, 'null', 0)", "CNP的第1个参数须为名称（文本或数字），不能是nil"},
      {"SNP('null', 10, 5, 0) SLR(nil)", "SLR的第1个参数须为名称（文本或数字），不能是nil"},
      {"SNP('null', 10, 5, 0) MOV(nil, 1)", "MOV的第1个参数须为名称（文本或数字），不能是nil"},
      {"SNP('null', 10, 5, 0) ANP(nil, 1)", "ANP的第1个参数须为名称（文本或数字），不能是nil"},
      {"SNP('null', 10, 5, 0) HMC(false)", "HMC的第1个参数须为名称（文本或数字），不能是boolean"},
      {"SNP('null', 10, 5, 0) TRA({}, 'Start', 1, 1)", "TRA的第1个参数须为名称（文本或数字），不能是table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Outcome r = RunSwitch(c.body);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(r.updates.size(), size_t(kUpdates)) << r.output;
    EXPECT_NE(r.output.find("[脚本发生错误sample_room]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.CountInLast("{\"event\": \"\", \"type\": \"null\", \"x\": 168, \"y\": 88"), 1u)
        << r.Last();
    EXPECT_TRUE(r.LastHas("\"map\": \"sample_room\"")) << r.Last();
    EXPECT_TRUE(r.LastHas("{\"type\": \"sys_walker\", \"x\": 56, \"y\": 152}")) << r.Last();
    EXPECT_TRUE(r.LastHas("\"running\": null")) << r.Last();
  }
}

// Counts, sizes, fade times and tile numbers of any size: held at their range, no box, and the
// event goes on to its end (the flag "went_on") while the game runs to the quit.
TEST_F(ScriptBoundsRun, HugeAndNaNValuesAreHeldAndTheEventGoesOn) {
  struct Case {
    const char* body;
    const char* more;
    int scale;
    std::function<void(const Outcome&)> check;
  } cases[] = {
      // Life and meter sums: a heal of the whole range fills up to the maximum, which itself
      // holds at the range's end.
      {"LIP(2147483647) MLP(2147483647, 0) MIP(2147483647) LIP(2147483647, 1)", "", 1,
       [](const Outcome& r) {
         EXPECT_TRUE(r.LastHas("\"type\": \"sys_walker\", \"x\": 56, \"y\": 152, \"px\": 56, "
                               "\"py\": 152, \"lr\": 0, \"level\": 0, \"life\": 2147483647, "
                               "\"maxLife\": 2147483647"))
             << r.Last();
       }},
      {"LIP(-2147483648, 0) LIP(-2147483648, 0)", "", 1,
       [](const Outcome& r) { EXPECT_TRUE(r.LastHas("\"life\": -2147483648")) << r.Last(); }},
      // A full stack stays full; a negative take adds without wrapping.
      {"RGI('Gem', 'null', 'x', 'y', true) ITP('Gem', 2147483647) "
       "if ITP('Gem', 1) == 2147483647 and ITS('Gem', -2147483648) == 2147483647 then "
       "FLP('held') end",
       "", 1, [](const Outcome& r) { EXPECT_TRUE(r.Flag("held")) << r.Last(); }},
      // Ten replacements in one step: one entity, not 512.
      {"SNP('null', 10, 5, 0, '', 'twin') for i = 1, 10 do CNP('twin', 'null', 0) end", "", 1,
       [](const Outcome& r) { EXPECT_EQ(r.CountInLast("\"event\": \"twin\""), 1u) << r.Last(); }},
      // A font size of 7000 is drawn at 256 (at window scale 2: 512 pixels), quickly, and the
      // font is not reported missing.
      {"FSZ(7000) MSG('big')", "", 2,
       [](const Outcome& r) {
         EXPECT_EQ(r.output.find("找不到字体"), std::string::npos) << r.output;
         EXPECT_TRUE(r.AnyHas("\"box\": {\"shown\": true, \"text\": \"big\", \"typed\": 3}"));
       }},
      // Fades of any length, smoke counts and focus speeds that are no number.
      {"CMU2('none', 1e30) PMU2(1e30) RMU2(0/0) PMU(1e30) RMU(-1e30) CMU('none', 0/0) "
       "STA('null', 0/0, 'x') STA('null', 1e300, 'x') FON('TouchSign', 0/0) FOM(0/0) "
       "MSS(2147483647) QUA(2147483647) FLA(2147483647) QUA(0) FLA(0)",
       "", 1, [](const Outcome&) {}},
      // Tile numbers of the whole range: the character goes far out, worked out in floats.
      {"MOV(2147483647, -2147483648)", "", 1,
       [](const Outcome& r) {
         EXPECT_TRUE(r.LastHas("{\"type\": \"sys_walker\", \"x\": 3.43597e+10")) << r.Last();
       }},
      {"TRA('sample_room', 'Landed', 3, 9, 0, 2147483647)", "function Landed() FLP('landed') end",
       1, [](const Outcome& r) { EXPECT_TRUE(r.Flag("landed")) << r.Last(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Outcome r = RunSwitch(std::string(c.body) + " FLP('went_on')", c.more, c.scale);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(r.updates.size(), size_t(kUpdates)) << r.output;
    EXPECT_EQ(r.output.find("[脚本发生错误"), std::string::npos) << r.output;
    EXPECT_TRUE(r.Flag("went_on")) << r.Last();
    c.check(r);
  }
}

}  // namespace
