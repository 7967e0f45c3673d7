/*
 * Checks the Lua scripts that fill the sound, drum, room name, font and face tables. The smaller
 * tests run script text in a fresh Lua state or from a scratch data folder and then read the C++
 * tables; the last two run shipped scripts from TAZZO_RUN_DIR and compare the rows with the files
 * and sources that depend on them. The tables belong to the whole process, so tests that read them
 * clear them first. Tests that run script files also capture message boxes, because a failing
 * script reports through them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <regex>
#include <set>
#include <string>

#include "engine/audio/pxt_synth.h"
#include "engine/audio/sound_tables.h"
#include "engine/script/data/config_script_state.h"
#include "engine/script/data/config_tables.h"
#include "engine/script/script_state.h"
#include "engine/world/room_name_table.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tests/audio/audio_test_data.h"

namespace {

// Runs a text in a fresh configuration state; the error text, empty when it ran.
std::wstring RunText(const std::string& text) {
  // The state can be closed before the caller looks at the results, because the calls write to C++
  // tables and not to Lua values. A failure without a message comes back as "?", so an empty
  // result still means success.
  lua_State* L = CreateConfigScriptState();
  std::wstring error;
  const bool ok = RunScriptText(L, text, &error);
  lua_close(L);
  return ok ? std::wstring() : (error.empty() ? L"?" : error);
}

// Old rows would not only be counted by the next test: where the first call wins, as with
// SetFaceFile, they would also block its new ones.
void ClearTables() {
  SoundTable().clear();
  DrumTable().clear();
  GetConfigTables() = ConfigTables{};
  RoomNameTable::Instance().Clear();
}

}  // namespace

TEST(ConfigScriptState, FunctionsAreGlobalsAndLibraryFields) {
  lua_State* L = CreateConfigScriptState();
  ASSERT_NE(L, nullptr);
  const char* names[] = {"AddRoomNameTable", "AddSoundTable", "AddDrumTable", "SetPixelFont_Size12",
                         "SetPixelFont_Size14", "SetHQFont", "SetMsgboxTextOffY",
                         "SetMsgboxTextOffY_scale_x1", "SetFaceFile", "SetFaceID"};
  // Each round puts the global function at stack index 1, mylib at 2 and its field at 3, so -1 and
  // -3 compare the field with the global.
  for (const char* name : names) {
    lua_getglobal(L, name);
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION) << name;
    lua_getglobal(L, "mylib");
    lua_getfield(L, -1, name);
    EXPECT_TRUE(lua_rawequal(L, -1, -3)) << name;
    // Lua guarantees a C caller 20 stack slots; ten names with three values each would need 30.
    lua_settop(L, 0);
  }
  for (const char* lib : {"package", "coroutine", "table", "io", "os", "string", "math", "utf8", "debug"}) {
    lua_getglobal(L, lib);
    EXPECT_EQ(lua_type(L, -1), LUA_TTABLE) << lib;
    lua_settop(L, 0);
  }
  lua_close(L);
}

TEST(MylibFunctions, FillTheirTables) {
  ClearTables();
  ASSERT_EQ(RunText("AddSoundTable('Hit', 'hit_a')\n"
                "AddSoundTable('Hit', 'hit_b')\n"  // the last call wins
                "AddSoundTable(7, 8.5)\n"          // numbers become text
                "AddDrumTable(3, 'Kick')\n"
                "AddDrumTable('3', 'Kick2')\n"
                "AddRoomNameTable('m01', '洞窟')\n"
                "AddRoomNameTable('m01', '第二')\n"
                "SetPixelFont_Size12('Pixel Sans', 12)\n"
                "SetPixelFont_Size14('Pixel Sans', '14')\n"
                "SetHQFont('思源黑体')\n"
                "SetMsgboxTextOffY(2.5)\n"
                "SetMsgboxTextOffY_scale_x1(-1)\n"
                "SetFaceFile('faces')\n"
                "SetFaceFile('faces', true)\n"  // the first call wins
                "SetFaceFile('smooth', 0)\n"    // 0 counts as true
                "SetFaceID('a', 'faces', 10, 20, 30, 40)\n"
                "SetFaceID('a', 'faces', 0, 0, 1, 1)\n"),
            L"");
  EXPECT_EQ(SoundTable().at(L"Hit"), L"hit_b");
  EXPECT_EQ(SoundTable().at(L"7"), L"8.5");
  // 3 and '3' reach the same integer key, so the second call replaced Kick instead of adding a
  // row.
  EXPECT_EQ(DrumTable().at(3), L"Kick2");
  const ConfigTables& t = GetConfigTables();
  const std::wstring* room = RoomNameTable::Instance().Find(L"m01");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(*room, L"第二");
  EXPECT_EQ(t.pixelFont12.name, "Pixel Sans");
  EXPECT_EQ(t.pixelFont12.size, 12);
  EXPECT_EQ(t.pixelFont14.size, 14);
  EXPECT_EQ(t.hqFont, "思源黑体");
  EXPECT_FLOAT_EQ(t.msgboxTextOffY, 2.5f);
  EXPECT_FLOAT_EQ(t.msgboxTextOffYScale1, -1.0f);
  // The first call for 'faces' had no flag and stored false, which the later true did not change.
  EXPECT_FALSE(t.faceFiles.at(L"faces"));
  EXPECT_TRUE(t.faceFiles.at(L"smooth"));
  const FaceRect& a = t.faces.at(L"a");
  EXPECT_EQ(a.file, L"faces");
  // The numbers are left, top, width and height: 10, 20, 30, 40 give right 10 + 30 = 40 and bottom
  // 20 + 40 = 60. The second call's 0, 0, 1, 1 must leave no trace.
  EXPECT_EQ(a.left, 10.0f);
  EXPECT_EQ(a.right, 40.0f);
  EXPECT_EQ(a.top, 20.0f);
  EXPECT_EQ(a.bottom, 60.0f);
  EXPECT_EQ(a.scale, 1.0f);
}

TEST(DataTableScripts, ErrorMidScriptKeepsWhatCameBefore) {
  ClearTables();
  ScratchDataFolder folder("tables");
  // This is valid Lua, so it compiles whole and fails only when error() runs, after 'Before' is
  // stored. A syntax error would stop it before the first call.
  folder.WriteText("soundTable.lua",
                   "AddSoundTable('Before', 'before')\nerror('broken table')\n"
                   "AddSoundTable('After', 'after')\n");
  win32::MessageBoxCapture boxes;
  EXPECT_FALSE(RunSoundTableScript());
  EXPECT_EQ(SoundTable().count(L"Before"), 1u);
  EXPECT_EQ(SoundTable().count(L"After"), 0u);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"在./data/soundTable.lua脚本发生错误");
  EXPECT_NE(boxes.Boxes()[0].text.find(L"broken table"), std::wstring::npos);

  boxes.Clear();
  EXPECT_FALSE(RunFaceTableScript());  // missing: Lua's message about the file
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"在./data/faceTable.lua脚本发生错误");
  EXPECT_NE(boxes.Boxes()[0].text.find(L"faceTable.lua"), std::wstring::npos);
}

// EXPECT_EXIT runs each call in a child process, so the exit ends the child and the test goes on.
TEST(DataTableScriptsDeathTest, WrongArgumentCountEndsTheProcess) {
  const struct {
    const char* call;
    const char* caption;
  } cases[] = {
      {"AddDrumTable(1)", "脚本函数AddDrumTable参数数量错误"},
      {"AddSoundTable('a','b','c')", "脚本函数AddSoundTable参数数量错误"},
      {"SetHQFont()", "脚本函数SetHQFont参数数量错误"},
      {"SetFaceFile('a', true, 1)", "脚本函数SetFaceFile参数数量错误"},
      {"SetFaceID('a','b',1,2,3)", "脚本函数SetFaceID参数数量错误"},
  };
  for (const auto& c : cases) {
    // The box goes to stderr in tests (TAZZO_MSGBOX): caption, then the signature and the count.
    EXPECT_EXIT(RunText(c.call), ::testing::ExitedWithCode(1), c.caption) << c.call;
  }
  EXPECT_EXIT(RunText("AddDrumTable(1)"), ::testing::ExitedWithCode(1), "实际收到参数数量为：1");
}

TEST(DataTableScripts, ShippedTablesNameSoundsThatExist) {
  const char* run = std::getenv("TAZZO_RUN_DIR");
  ASSERT_NE(run, nullptr);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(run);
  ClearTables();
  win32::MessageBoxCapture boxes;
  EXPECT_TRUE(RunFontTableScript());
  EXPECT_TRUE(RunFaceTableScript());
  EXPECT_TRUE(RunSoundTableScript());
  EXPECT_EQ(boxes.Count(), 0u);
  for (const char* name : {"MenuOk", "MenuCancel", "YNJSelect", "BF_023_thud", "BF_056_splash", "BF_104"})
    EXPECT_EQ(SoundTable().count(win32::Utf8ToWide(name)), 1u) << name;
  // A sound needs more than a file: it must parse, and the wave built from its used channels must
  // have samples. Drums are checked only for a file of that name.
  for (const auto& [name, file] : SoundTable()) {
    PxtChannel channels[4];
    ASSERT_TRUE(ParsePxtFile(L"./data/wav/" + file + L".pxt", channels)) << win32::WideToUtf8(file);
    EXPECT_FALSE(BuildPxtWave(channels, CountUsedPxtChannels(channels)).empty()) << win32::WideToUtf8(file);
  }
  for (const auto& [index, drum] : DrumTable())
    EXPECT_TRUE(win32::FileExists(L"./data/org/drum/" + drum + L".wav")) << index;
  EXPECT_FALSE(GetConfigTables().hqFont.empty());
  EXPECT_FALSE(GetConfigTables().faces.empty());
  std::filesystem::current_path(previous);
}

// Every sound name written literally in a play call or a sound field of the game's, the engine's
// and the entities' sources is a row of the shipped sound table (a missing row plays nothing).
TEST(DataTableScripts, EverySoundTheSourcesPlayIsInTheTable) {
  const char* source = std::getenv("TAZZO_SOURCE_DIR");
  const char* run = std::getenv("TAZZO_RUN_DIR");
  ASSERT_NE(source, nullptr);
  ASSERT_NE(run, nullptr);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(run);
  ClearTables();
  win32::MessageBoxCapture boxes;
  EXPECT_TRUE(RunSoundTableScript());
  // Restored before the scan, so that a relative TAZZO_SOURCE_DIR still resolves from where the
  // tests were started.
  std::filesystem::current_path(previous);
  // Group 1 is the name without quotes. The first branch takes a play call with the literal as
  // first or second argument, as in PlaySound(host, L"X"); an argument before it may hold no
  // parentheses or quotes. The second takes an assignment to a name ending in sound or Sound. A
  // new play function must be added here to be covered.
  const std::regex played(
      R"re((?:\b(?:HostPlaySound|HostPlaySoundLooped|PlaySound|PlaySoundByName|PlaySoundLooped|playSound)\s*\(\s*(?:[^,;()"]*,\s*)?|\b\w*[sS]ound\s*=\s*)L"([^"]+)")re");
  // An empty set would let the last loop pass without checking anything, which is why a few known
  // names are looked up first.
  std::set<std::string> names;
  for (const char* floor : {"entity", "engine", "game"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(source) / floor)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        // A cheap filter before the slow regex. It is valid only while each branch of the pattern
        // contains "ound".
        if (line.find("ound") == std::string::npos) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), played), end; it != end; ++it)
          names.insert((*it)[1].str());
      }
    }
  }
  // The scan finds the plays it must: a skill's, the Tap's and the yes/no choice's.
  for (const char* known : {"BF_106", "AMBlade", "YNJOk", "BF_109_critter_fly"})
    EXPECT_EQ(names.count(known), 1u) << known;
  for (const std::string& name : names)
    EXPECT_EQ(SoundTable().count(win32::Utf8ToWide(name)), 1u) << name;
}
