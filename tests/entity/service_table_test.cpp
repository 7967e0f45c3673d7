/*
 * Checks the table of function pointers and context words through which entities reach the engine.
 * The slot list describes the table by index, and FillServiceTable, the shell's installer and the
 * save installer put functions into it. MakeGameServiceTable then combines the startup functions
 * with one game's own context words. Other tests call the filled slots to see what they do:
 * reopening controllers, spawning a child, deleting a save, and answering when no game or shell is
 * there. Controller hooks and saved values live outside a table, so tests that change them can
 * affect later ones.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "game/save/save_services.h"
#include "game/save/saved_value_store.h"
#include "game/shell/shell_services.h"
#include "game/stage/service_table.h"

namespace fs = std::filesystem;

TEST(ServiceTable, SlotListMatchesTheRecord) {
  int contextWords = 0, pluginSlots = 0;
  for (int i = 0; i < kServiceSlotCount; ++i) {
    // Each entry must sit at its own index, since names and flags are looked up by position.
    EXPECT_EQ(kServiceSlots[i].index, i);
    contextWords += kServiceSlots[i].isContextWord;
    pluginSlots += kServiceSlots[i].usedByPlugin;
  }
  EXPECT_EQ(contextWords, 13);
  EXPECT_EQ(pluginSlots, 41);
  EXPECT_STREQ(kServiceSlots[61].name, "CreateEntityByName");
  EXPECT_STREQ(kServiceSlots[110].name, "StartScreenFlash");
}

TEST(ServiceTable, FreshThenFilled) {
  EngineServiceTable table;
  // Fills the record with a nonzero pattern, so a slot that clearing misses shows up as not null.
  std::memset(&table, 0xAB, sizeof table);
  ClearServiceTable(table);
  for (int i = 0; i < kServiceSlotCount; ++i) EXPECT_EQ(ServiceSlotValue(table, i), nullptr) << i;

  FillServiceTable(table);
  // The shell's slots are filled by its own call (the game makes both).
  EngineServiceTable shellOnly;
  ClearServiceTable(shellOnly);
  shell::InstallShellServices(shellOnly);
  int filled = 0;
  for (int i = 0; i < kServiceSlotCount; ++i) {
    // A slot counts as filled when either call sets it. Context words are looked at only in the
    // first table and must stay null there, because they belong to a particular game.
    const bool set = ServiceSlotValue(table, i) != nullptr ||
                     (!kServiceSlots[i].isContextWord && ServiceSlotValue(shellOnly, i) != nullptr);
    EXPECT_EQ(set, !kServiceSlots[i].isContextWord) << kServiceSlots[i].name;
    filled += set;
  }
  // The 98 functions and the 13 context words make up all 111 slots, 0 to 110.
  EXPECT_EQ(filled, 98);
}

TEST(ServiceTable, EachGameGetsItsOwnContextWords) {
  EngineServiceTable startup;
  ClearServiceTable(startup);
  FillServiceTable(startup);
  int mainRes = 0, pauseRes = 0, map = 0, difficulty = 1;
  FlagSet flags;
  ServiceContextWords mainWords;
  mainWords.entityRes = &mainRes;
  mainWords.gameMap = &map;
  mainWords.flagSet = &flags;
  mainWords.difficulty = &difficulty;
  ServiceContextWords pauseWords;
  pauseWords.entityRes = &pauseRes;
  EngineServiceTable mainGame, pauseGame;
  // Both games start from the same functions and differ only in their words. The one gameMap word
  // serves two slots, the layer lookup and the map size; words left unset stay null.
  MakeGameServiceTable(mainGame, startup, mainWords);
  MakeGameServiceTable(pauseGame, startup, pauseWords);
  EXPECT_EQ(mainGame.EntityResContext, &mainRes);
  EXPECT_EQ(pauseGame.EntityResContext, &pauseRes);
  EXPECT_EQ(mainGame.LayerLookupContext, &map);
  EXPECT_EQ(mainGame.MapSizeContext, &map);
  EXPECT_EQ(mainGame.FlagSetContext, &flags);
  EXPECT_EQ(mainGame.DifficultyPointer, &difficulty);
  EXPECT_EQ(pauseGame.GameContext, nullptr);
  EXPECT_EQ(mainGame.SpawnEntity, startup.SpawnEntity);
}

namespace {
// What is open and what is bound for each player. These are at namespace scope so that the hooks
// can reach them without captures.
void* g_open[2];
void* g_bound[2];
int g_generation = 0;
}  // namespace

TEST(ServiceTable, ReopeningControllersLeavesNoClosedHandleBound) {
  // Two generations of handles give a reopened controller a different address from the closed one,
  // so an old binding cannot pass for a new one.
  static int handles[2][2];  // [generation][player]
  ControllerServiceHooks hooks;
  hooks.closeAll = [] { g_open[0] = g_open[1] = nullptr; };
  hooks.openAll = [] {
    ++g_generation;
    g_open[0] = &handles[g_generation % 2][0];
    g_open[1] = nullptr;  // player 2's controller did not come back
  };
  hooks.controllerForPlayer = [](int player) { return g_open[player]; };
  hooks.setPlayerControllerHandle = [](int player, void* handle) { g_bound[player] = handle; };
  SetControllerServiceHooks(hooks);
  // Both players start bound to handles of generation 0, which reopening closes.
  g_bound[0] = &handles[0][0];
  g_bound[1] = &handles[0][1];
  EngineServiceTable table;
  FillServiceTable(table);
  table.ReopenGameControllers();
  // Reopening has to close, open and then bind again. Player 1 gets the handle of generation 1,
  // and player 2 gets null instead of keeping the closed one.
  EXPECT_EQ(g_bound[0], &handles[1][0]);
  EXPECT_EQ(g_bound[1], nullptr);
  EXPECT_EQ(table.GetControllerForPlayer(0), &handles[1][0]);
  // The hooks are shared by the whole process, so they are emptied for the tests that follow.
  SetControllerServiceHooks({});
}

TEST(ServiceTable, SpawnWiresTheChildAndAddsIt) {
  EngineServiceTable table;
  FillServiceTable(table);
  auto parent = std::make_shared<Entity>();
  std::vector<int> grid(4);
  parent->services = &table;
  parent->collision.tileGrid = &grid;
  parent->collision.gridWidth = 2;
  parent->collision.layerColor = 0x80FFFFFF;
  auto child = std::make_shared<Entity>();
  child->x = 3.0f;
  // The child takes its services, tile grid, grid width and layer color from the parent, then is
  // added, which sets its draw position.
  table.SpawnEntity(parent, child);  // no entity layer: filed nowhere
  EXPECT_EQ(child->services, &table);
  EXPECT_EQ(child->collision.tileGrid, &grid);
  EXPECT_EQ(child->collision.gridWidth, 2);
  EXPECT_EQ(child->collision.layerColor, 0x80FFFFFFu);
  EXPECT_EQ(child->spawned, 1);
  EXPECT_EQ(child->weakSelf.lock(), child);
  EXPECT_EQ(child->drawX, 3.0f);
  // Only the local pointer owns the child; its weak reference to itself does not count.
  EXPECT_EQ(child.use_count(), 1);
}

// The table's filling gives a host that calls it the real save services: the slot files, the
// saved-value store the saves write and the previews, never stand-ins.
TEST(ServiceTable, FillingGivesTheRealSaveServices) {
  EngineServiceTable table;
  ClearServiceTable(table);
  FillServiceTable(table);
  EngineServiceTable saves;
  ClearServiceTable(saves);
  shell::InstallSaveServices(saves);
  int saveSlots = 0;
  for (int i = 0; i < kServiceSlotCount; ++i) {
    if (ServiceSlotValue(saves, i) == nullptr) continue;
    ++saveSlots;
    // Comparing the pointers with a table filled by the save installer alone shows that the same
    // functions are used.
    EXPECT_EQ(ServiceSlotValue(table, i), ServiceSlotValue(saves, i)) << kServiceSlots[i].name;
  }
  EXPECT_EQ(saveSlots, 9);  // 52-56 and 105-108

  const fs::path old = fs::current_path();
  // Save files are found relative to the current directory, so the test works in a temporary one;
  // the process id in its name keeps parallel runs apart.
  const fs::path dir = fs::temp_directory_path() / ("tazzo_services_" + std::to_string(::getpid()));
  fs::create_directories(dir / "data" / "save");
  fs::current_path(dir);
  std::ofstream(dir / "data" / "save" / "slot1.sav") << "x";
  EXPECT_EQ(table.DeleteSaveSlot(L"slot1"), 0);
  EXPECT_FALSE(fs::exists(dir / "data" / "save" / "slot1.sav"));
  EXPECT_NE(table.DeleteSaveSlot(L"slot1"), 0);  // nothing left to delete
  table.SetSavedValue(L"sec", L"key", L"stored");
  // Reads the store directly, which shows that the slot writes to the shared instance.
  EXPECT_STREQ(shell::SavedValueStore::Instance().Get(L"sec", L"key", L"none"), L"stored");
  // The store outlives this table, so it is emptied again; the directory is left before it is
  // removed.
  shell::SavedValueStore::Instance().Clear();
  fs::current_path(old);
  fs::remove_all(dir);
}

TEST(ServiceTable, StandInsAnswerNothingThere) {
  EngineServiceTable table;
  FillServiceTable(table);
  shell::InstallShellServices(table);  // no shell set: its slots answer on their own
  const wchar_t* fallback = L"d";
  // Compares addresses: with nothing stored, the caller's own fallback pointer comes back.
  EXPECT_EQ(table.GetSavedValue(L"s", L"k", fallback), fallback);
  table.SetSavedValue(L"s", L"k", L"v");
  EXPECT_STREQ(table.GetSavedValue(L"s", L"k", fallback), L"v");
  EXPECT_EQ(table.PlaySoundLooped(L"x"), -1);
  EXPECT_EQ(table.GetPlayerIndex(nullptr, {}), -1);
  EXPECT_EQ(table.GetPlayerStatusPanel(nullptr, 0), nullptr);
  EXPECT_EQ(table.ReadSaveSlotDifficulty(L"save1"), -1);
  EXPECT_NE(table.DeleteSaveSlot(L"save1"), 0);
  EXPECT_EQ(table.SetSoundVolume(7), 7);
  EXPECT_EQ(table.GetSoundVolume(), 7);
  // A null list is accepted, and the entry already in a real list stays at its front.
  table.ListLanguages(nullptr);
  std::vector<std::wstring> languages{L"kept"};
  table.ListLanguages(&languages);
  EXPECT_EQ(languages.front(), L"kept");
  // The running game's slots answer "nothing there" without a game behind the context word.
  EXPECT_EQ(table.GetItemCount(nullptr, L"x"), 0);
  EXPECT_TRUE(table.FindGlobalEntity(nullptr, L"x").expired());
  EXPECT_EQ(table.GetGlobalEntityMap(nullptr), nullptr);
}
