// A running game (the script fixture: no window, renderer or plug-ins) whose item-script
// sub-instances start on a "SysNull" stage with a map, so that they have a script state: the
// global script registers the items and missions and defines their events, which count their
// runs in the Lua table `runs` of the state they run in. The stage "Room" has one player, "Duo"
// two. Sounds asked through the service table are recorded.
#pragma once

#include <string>
#include <vector>

#include "engine/script/event_runner.h"
#include "entity/framework/player_status_panel.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/game_ui.h"
#include "game/ui/item_system.h"
#include "tests/script/script_fixture.h"

namespace item_test {

// A plain entity that counts its HUD refreshes.
class ScreenEntity : public game_test::StepCounter {
 public:
  void RefreshHud() override { ++refreshes; }
  int refreshes = 0;
};

inline std::vector<std::wstring>& Sounds() {
  static std::vector<std::wstring> sounds;
  return sounds;
}

inline std::shared_ptr<Entity> MakeScreenEntity(const wchar_t* typeName) {
  auto e = std::make_shared<ScreenEntity>();
  e->load.name = typeName != nullptr ? typeName : L"";
  return e;
}

inline constexpr char kStages[] =
    "<SysNull map=\"sys\" mychar_player1=\"null\" mychar_player1_keyboard=\"null\" "
    "mychar_player2=\"null\" mychar_player2_keyboard=\"null\"/>\n"
    "<Room map=\"room\" mychar_player1=\"hero\" mychar_player1_keyboard=\"null\" "
    "player1_x=\"2\" player1_y=\"2\" player1_lr=\"1\" mychar_player2=\"null\" "
    "mychar_player2_keyboard=\"null\" player2_x=\"2\" player2_y=\"2\" fadeLight=\"true\"/>\n"
    "<Duo map=\"room\" mychar_player1=\"hero\" mychar_player1_keyboard=\"null\" "
    "player1_x=\"2\" player1_y=\"2\" player1_lr=\"1\" mychar_player2=\"friend\" "
    "mychar_player2_keyboard=\"null\" player2_x=\"3\" player2_y=\"2\" fadeLight=\"true\"/>\n";

// Item events: "GemText" types its description and keeps the box; "KeyText" ends without keeping
// it; "GemUse" locks the item's slot; "BoxUse" asks yes or no; "Slow" types slowly and waits for
// a key. "ghost_fn" has no function.
inline constexpr char kGlobal[] =
    "RGI('gem', 'icon_gem', 'GemText', 'GemUse', true)\n"
    "RGI('key', 'icon_key', 'KeyText', 'KeyUse', false)\n"
    "RGI('lost', 'icon_lost', 'ghost_fn', 'ghost_fn', true)\n"
    "RGI('box', 'icon_box', 'BoxText', 'BoxUse', true)\n"
    "RGI('slow', 'icon_slow', 'Slow', 'Slow', true)\n"
    "RGM('m1', 'icon_m1', 'First', 'M1Text', 'M1Check')\n"
    "RGM('m2', 'icon_m2', 'Second', 'M2Text', 'M2Check')\n"
    "RGM('m3', 'icon_m3', 'Third', 'M3Text', 'M3Check')\n"
    "runs = {}\n"
    "function Count(name) runs[name] = (runs[name] or 0) + 1 end\n"
    "function GemText() Count('GemText') TUR() MSG('A gem') W99() end\n"
    "function KeyText() Count('KeyText') TUR() MSG('A key') end\n"
    "function GemUse() Count('GemUse') LOC(true) W99() end\n"
    "function KeyUse() Count('KeyUse') W99() end\n"
    "function BoxText() Count('BoxText') TUR() MSG('A box') W99() end\n"
    "function BoxUse() Count('BoxUse') YNJ() if YES() then Count('yes') else Count('no') end "
    "W99() end\n"
    "function M1Text() Count('M1Text') W99() end\n"
    "function M2Text() Count('M2Text') W99() end\n"
    "function M3Text() Count('M3Text') W99() end\n"
    "function M1Check() Count('M1Check') W99() end\n"
    "function SkillA() Count('SkillA') W99() end\n"
    "function SkillACheck() Count('SkillACheck') W99() end\n"
    "function SkillB() Count('SkillB') W99() end\n"
    "function Slow() Count('Slow') MSG('typed slowly') NOD() W99() end\n";

inline constexpr wchar_t kSysMap[] =
    L"<Pxm MapName=\"Sys\" MapW=\"4\" MapH=\"4\"><Layer Name=\"main\" LayerType=\"0\" "
    L"Order=\"100\"/></Pxm>";

class ItemFixture : public script_test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    std::ofstream(dir_ / "data" / "setting.xml") << kStages;
    std::ofstream(dir_ / "data" / "global.lua") << kGlobal;
    WriteMap(L"sys", "", kSysMap);
    // A new game, so that its sub-instances start on the stage above.
    game.reset();
    Sounds().clear();
    table.CreateEntityByName = MakeScreenEntity;
    table.PlaySoundByName = [](const wchar_t* name) { Sounds().emplace_back(name); };
    game = std::make_unique<MyGame>();
    game->Init(nullptr, nullptr, nullptr, &view, table);
    base_ = boxes.Count();
    // The sub-instances' "LOC", "SUB" and shown item reach this game as the program's would.
    MainScriptContext = &game->script;
    StartRoom("function Busy() WAI(100) end\n");
    game->items.enabled = true;
  }
  void TearDown() override {
    MainScriptContext = nullptr;
    ScriptFixture::TearDown();
  }
  void StartDuo() {
    game->StartStage(L"Duo");
    hero = game->player1.lock().get();
    ASSERT_NE(game->player2.lock(), nullptr);
    ASSERT_TRUE(items().Player2TakesPart());
  }

  // Runs a chunk in the main game's map state.
  void Run(const std::string& chunk) {
    lua_State* L = State();
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  ItemSystem& items() { return game->items; }
  MyGame& sub(int i) { return i == 0 ? *items().subGame1 : *items().subGame2; }
  // The entity whose input moves player i's cursor.
  Entity& keys(int i) { return *(i == 0 ? sub(0).player1 : sub(1).player2).lock(); }
  Entity& mainPlayer(int i) { return *(i == 0 ? game->player1 : game->player2).lock(); }

  // One frame with `bits` pressed on `e` (fresh presses), released afterwards.
  void Tap(Entity& e, uint32_t bits) {
    e.heldBits &= ~bits;
    e.inputBits = bits;
    Frames(1);
    e.inputBits = 0;
  }
  void Toggle(int player = 0) { Tap(mainPlayer(player), item_keys::kInventory); }

  // Puts n of `id` into slot `index` directly.
  void Hold(int index, const wchar_t* id, int n) {
    InventorySlot& slot = items().slots[size_t(index)];
    slot.id = id;
    slot.count = n;
  }

  // A Lua expression in sub-instance i's state, as text.
  std::string SubEval(int i, const std::string& expression) {
    auto* state = dynamic_cast<LuaMapScriptState*>(sub(i).map.ScriptState());
    if (state == nullptr) return "<no state>";
    lua_State* L = state->State();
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
  int Runs(int i, const std::string& name) {
    const std::string n = SubEval(i, "runs['" + name + "'] or 0");
    return std::atoi(n.c_str());
  }
  // The event queued first in sub-instance i (empty when none).
  std::wstring Queued(int i) {
    const auto& q = sub(i).events.queue;
    return q.empty() ? std::wstring() : q.front().name;
  }
};

}  // namespace item_test
