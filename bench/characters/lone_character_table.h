// The service table of a character benchmark on a host without a tile grid: sounds dropped,
// spawned children kept in `g_loneChildren` (the benchmark clears them), player index 0 for
// everyone with `g_lonePanel` as its HUD panel; every other service off.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/player_status_panel.h"

inline PlayerStatusPanel g_lonePanel;
inline std::vector<std::shared_ptr<Entity>> g_loneChildren;

inline void FillLoneCharacterTable(EngineServiceTable& table) {
  ClearServiceTable(table);
  table.PlaySoundByName = [](const wchar_t*) {};
  table.SpawnEntity = [](std::shared_ptr<Entity>, std::shared_ptr<Entity> child) {
    g_loneChildren.push_back(std::move(child));
  };
  table.GetPlayerIndex = [](void*, std::weak_ptr<Entity>) { return 0; };
  table.GetPlayerStatusPanel = [](void*, int) { return &g_lonePanel; };
}
