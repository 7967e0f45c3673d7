// A running game without window, renderer or plug-ins: every type name makes a plain entity (so
// "null" is a plain entity whose type name is "null"), the stages come from a scratch
// "./data/setting.xml", and a main layer can be built in memory.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/resource/packed_data.h"
#include "engine/world/entity_layer.h"
#include "game/stage/my_game.h"
#include "game/stage/service_table.h"
#include "platform/win32/message_box.h"

namespace game_test {

// A plain entity that records its steps.
class StepCounter : public Entity {
 public:
  explicit StepCounter(int groupValue = kGroupObject) : Entity(groupValue) {}
  void Update() override {
    ++steps;
    Entity::Update();
  }
  int steps = 0;
};

inline std::shared_ptr<Entity> MakePlain(const wchar_t* typeName) {
  auto e = std::make_shared<StepCounter>();
  e->load.name = typeName != nullptr ? typeName : L"";
  return e;
}

inline constexpr char kFixtureStages[] =
    "<SysNull mychar_player1=\"null\" mychar_player1_keyboard=\"null\" mychar_player2=\"null\" "
    "mychar_player2_keyboard=\"null\"/>\n"
    "<Plain mychar_player1=\"hero\" mychar_player1_globalEntityID=\"g1\" "
    "mychar_player1_keyboard=\"keys\" player1_x=\"0\" player1_y=\"0\" player1_lr=\"1\" "
    "mychar_player2=\"friend\" mychar_player2_keyboard=\"keys2\" player2_x=\"3\" player2_y=\"2\" "
    "player2_lr=\"1\" player2_hide=\"true\" startEvent=\"true\" event=\"Begin\" "
    "fadeLight=\"false\"/>\n"
    "<Bare/>\n";

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() /
           ("tazzo_game_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "setting.xml") << kFixtureStages;
    old_ = fs::current_path();
    fs::current_path(dir_);
    // The HUD's sprite sheets (key prompts, air bubbles), without animations: a game's data
    // holds them, and a missing one is a resource box.
    fs::create_directories(dir_ / "data" / "pid");
    for (const wchar_t* sheet : {L"./data/pid/menu_key.pid", L"./data/pid/ui.pid"}) {
      ASSERT_EQ(PackedXmlFile::Write(sheet, L"<Pid/><Ani/>"), PackedStatus::Ok);
    }
    ClearServiceTable(table);
    FillServiceTable(table);
    table.CreateEntityByName = MakePlain;
    table.PlayerCountPointer = &playerCount;
    table.DifficultyPointer = &difficulty;
    game = std::make_unique<MyGame>();
    game->Init(nullptr, nullptr, nullptr, &view, table);
  }
  void TearDown() override {
    game.reset();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // A main layer of w × h tiles with the given placements, stepped as a loaded map's would be.
  MapLayer& AddMainLayer(int w, int h, std::vector<EntityLoad> placements = {}) {
    MapLayer& layer = game->map.Layers().emplace_back();
    layer.Name = L"main";
    layer.LayerType = kMainLayer;
    layer.placements = std::move(placements);
    game->mapWidth = w;
    game->mapHeight = h;
    // The map record has no size of its own here: the size service reads the game's.
    game->services.MapSizeContext = game.get();
    game->services.GetMapSize = [](void* g, int* width, int* height) {
      *width = static_cast<MyGame*>(g)->mapWidth;
      *height = static_cast<MyGame*>(g)->mapHeight;
    };
    return layer;
  }
  // A plain entity in the player list at (x, y), stepped with the players.
  std::shared_ptr<Entity> AddPlayer(const wchar_t* type, float x, float y) {
    auto e = MakePlain(type);
    e->x = e->prevX = x;
    e->y = e->prevY = y;
    e->services = &game->services;
    e->OnAdded(e);
    game->playerList.push_back(e);
    return e;
  }

  win32::MessageBoxCapture boxes;
  EngineServiceTable table{};
  int playerCount = 1, difficulty = 0;
  shell::ViewInfo view;
  std::unique_ptr<MyGame> game;
  std::filesystem::path dir_, old_;
};

}  // namespace game_test
