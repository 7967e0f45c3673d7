// A running game without window or plug-ins (the game fixture) whose stage "Room" loads a small
// map "room" with the event script given by the test, with the "tsc" commands installed. Player 1
// is the plain entity "hero" on tile (2, 2); player 2 and both keyboard entities are "null".
#pragma once

#include <lua.hpp>

#include <fstream>
#include <string>

#include "engine/resource/packed_data.h"
#include "engine/script/event_script_state.h"
#include "game/script/tsc_library.h"
#include "tests/game/game_fixture.h"

namespace script_test {

inline constexpr char kRoomStage[] =
    "<Room map=\"room\" mychar_player1=\"hero\" mychar_player1_keyboard=\"null\" "
    "player1_x=\"2\" player1_y=\"2\" player1_lr=\"1\" mychar_player2=\"null\" "
    "mychar_player2_keyboard=\"null\" player2_x=\"2\" player2_y=\"2\" fadeLight=\"true\"/>\n";

inline constexpr wchar_t kRoomMap[] =
    L"<Pxm MapName=\"Room\" MapW=\"24\" MapH=\"12\"><Layer Name=\"main\" LayerType=\"0\" "
    L"Order=\"100\"/></Pxm>";

class ScriptFixture : public game_test::GameFixture {
 protected:
  void SetUp() override {
    InstallTscLibrary();
    GameFixture::SetUp();
    std::ofstream(dir_ / "data" / "setting.xml") << game_test::kFixtureStages << kRoomStage;
    std::filesystem::create_directories(dir_ / "data" / "map");
    std::ofstream(dir_ / "data" / "global.lua") << "";
    base_ = boxes.Count();  // the item-script instances' start on the fixture's map-less stage
  }

  // Writes a map (the room's layout) and its script.
  void WriteMap(const std::wstring& name, const std::string& script,
                const std::wstring& xml = kRoomMap) {
    ASSERT_EQ(PackedXmlFile::Write(L"./data/map/" + name + L".pxm", xml), PackedStatus::Ok);
    std::ofstream(dir_ / "data" / "map" / (std::string(name.begin(), name.end()) + ".lua"))
        << script;
  }
  // Starts the stage "Room" on the map "room" with `script`; no box is expected on the way.
  void StartRoom(const std::string& script) {
    WriteMap(L"room", script);
    game->StartStage(L"Room");
    ASSERT_EQ(BoxCount(), 0u) << Caption(0) << " " << Text(0);
    hero = game->player1.lock().get();
    ASSERT_NE(hero, nullptr);
  }

  lua_State* State() {
    auto* state = dynamic_cast<LuaMapScriptState*>(game->map.ScriptState());
    return state != nullptr ? state->State() : nullptr;
  }
  // Evaluates a Lua expression in the map's state and gives it as text ("nil" for nil).
  std::string Eval(const std::string& expression) {
    lua_State* L = State();
    if (L == nullptr) return "<no state>";
    const std::string chunk = "return tostring(" + expression + ")";
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
      std::string error = lua_tostring(L, -1);
      lua_settop(L, 0);
      return "<error " + error + ">";
    }
    std::string out = lua_tostring(L, -1);
    lua_settop(L, 0);
    return out;
  }
  void Queue(const wchar_t* name) { game->events.QueueEvent(name, L"tBoot"); }
  // Frames of the game (each one Update).
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game->Update();
  }
  bool Flag(const wchar_t* name) const { return game->flags.count(name) != 0; }
  // The boxes shown since the set-up.
  size_t BoxCount() const { return boxes.Count() - base_; }
  win32::MessageBoxRequest Box(size_t i) const {
    return i < BoxCount() ? boxes.Boxes()[base_ + i] : win32::MessageBoxRequest{};
  }
  std::wstring Caption(size_t i) const { return Box(i).caption; }
  std::wstring Text(size_t i) const { return Box(i).text; }

  // Player 1's character (held by the player list; a second strong reference is a fault the
  // game's checks report).
  Entity* hero = nullptr;
  size_t base_ = 0;
};

}  // namespace script_test
