// A small host for entity tests: a service table with only the slots a test fills, a saved-value
// store, two HUD panels and a fixed player index per entity.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/player_status_panel.h"

class TestHost {
 public:
  TestHost() {
    ClearServiceTable(table);
    current = this;
  }
  ~TestHost() { current = nullptr; }

  // Fills the saved-value services.
  void OfferSavedValues() {
    table.SetSavedValue = [](const wchar_t* section, const wchar_t* key, const wchar_t* value) {
      current->saved[section][key] = value;
    };
    table.GetSavedValue = [](const wchar_t* section, const wchar_t* key,
                             const wchar_t* defaultValue) -> const wchar_t* {
      auto s = current->saved.find(section);
      if (s == current->saved.end()) return defaultValue;
      auto k = s->second.find(key);
      return k == s->second.end() ? defaultValue : k->second.c_str();
    };
  }
  // Fills the player-index and panel services; `player` is player 0's entity.
  void OfferPanels(const std::shared_ptr<Entity>& player) {
    player0 = player;
    table.GetPlayerIndex = [](void*, std::weak_ptr<Entity> e) {
      return !current->player0.expired() && e.lock() == current->player0.lock() ? 0 : -1;
    };
    table.GetPlayerStatusPanel = [](void*, int index) -> PlayerStatusPanel* {
      return index >= 0 && index < 2 ? &current->panels[index] : nullptr;
    };
  }
  // Fills creation and spawning: every created entity is a plain Entity kept in `created`.
  void OfferCreation() {
    table.CreateEntityByName = [](const wchar_t* name) {
      auto e = std::make_shared<Entity>();
      e->load.name = name;
      current->created.push_back(e);
      return std::shared_ptr<Entity>(e);
    };
    table.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      current->spawned.push_back(child);
    };
  }
  void OfferMap(int widthTiles, int heightTiles) {
    mapWidth = widthTiles;
    mapHeight = heightTiles;
    table.GetMapSize = [](void*, int* w, int* h) {
      *w = current->mapWidth;
      *h = current->mapHeight;
    };
  }

  EngineServiceTable table;
  std::map<std::wstring, std::map<std::wstring, std::wstring>> saved;
  PlayerStatusPanel panels[2];
  std::weak_ptr<Entity> player0;
  std::vector<std::shared_ptr<Entity>> created;
  std::vector<std::shared_ptr<Entity>> spawned;
  int mapWidth = 0;
  int mapHeight = 0;

  static inline TestHost* current = nullptr;
};
