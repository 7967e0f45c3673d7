// The ScriptContext operations of the player and party commands: a character's life, the
// creation of a global entity and the assignment of a global entity to a player slot.
#include <algorithm>

#include "engine/script/script_context.h"
#include "engine/world/camera.h"
#include "engine/world/entity_res.h"
#include "game/script/world_targets.h"
#include "game/stage/my_game.h"
#include "game/ui/game_ui.h"
#include "platform/win32/saturating.h"

void ScriptContext::AddPlayerLife(int value, int playerIndex) {
  if (auto e = tsc::SlotCharacter(*this, playerIndex)) {
    e->life = std::min(win32::SaturatingAdd(e->life, value), e->maxLife);
  }
}

std::shared_ptr<Entity> ScriptContext::CreateGlobalEntity(const std::wstring& typeName, int x,
                                                          int y, int lr,
                                                          const std::wstring& globalId) {
  if (game == nullptr) return nullptr;
  std::shared_ptr<Entity> e = game->CreateByName(typeName);
  if (!e) return nullptr;
  const EntityView& v = entities->View();
  e->x = e->prevX = float(x) * v.tileWidth + v.tileWidth * 0.5f;
  e->y = e->prevY = float(y) * v.tileHeight + v.tileHeight * 0.5f;
  e->direction = lr;
  e->load.name = typeName;
  e->services = &game->services;
  e->SetAction(0, lr);
  if (!e->spawned) e->OnAdded(e);
  globalEntities->push_back(e);
  // The old holder of the id goes: a member of the player list, or one still in the queue
  // (made earlier in the same event), which only the id map can reach.
  if (players != nullptr) {
    for (const auto& member : *players) {
      if (member->globalId == globalId) {
        member->Remove();
        break;
      }
    }
  }
  if (auto holder = tsc::GlobalEntity(*this, globalId); holder && holder != e) holder->Remove();
  globalEntityMap->insert_or_assign(globalId, e);
  e->globalId = globalId;
  return e;
}

void ScriptContext::AssignPlayer(int playerIndex, const std::wstring& globalId) {
  const auto it = globalEntityMap->find(globalId);
  if (it == globalEntityMap->end()) return;
  std::weak_ptr<Entity>* slot = playerIndex == 0 ? player1 : playerIndex == 1 ? player2 : nullptr;
  if (slot != nullptr) {
    if (auto old = slot->lock()) old->inputBits = 0;
    *slot = it->second;
  }
  camera->SetTarget(*player1, Camera::kDefaultDivisor);
  camera->SetSecondTarget(*player2);
  if (ui != nullptr) ui->Reset();
}
