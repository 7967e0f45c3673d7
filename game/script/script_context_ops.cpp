// The ScriptContext operations the commands share: map changes, the message near the event's
// player, and the item registrations and counts.
#include <algorithm>
#include <cmath>

#include "engine/script/event_runner.h"
#include "engine/script/script_context.h"
#include "engine/world/camera.h"
#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"
#include "game/stage/my_game.h"
#include "game/stage/view_info.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/item_system.h"

namespace {

std::shared_ptr<Entity> EventPlayer(const ScriptContext& c) {
  const int32_t index = c.lastCheckPlayer != nullptr ? *c.lastCheckPlayer : 0;
  std::weak_ptr<Entity>* ref = index == 1 ? c.player2 : c.player1;
  return ref != nullptr ? ref->lock() : nullptr;
}

// Whom a map change places: the player list and the global entities made since the last step
// (SWC's character, SGP's entity), which join the list only at the next step.
std::vector<std::shared_ptr<Entity>> PartyToPlace(const ScriptContext& c) {
  std::vector<std::shared_ptr<Entity>> list = *c.players;
  if (c.globalEntities != nullptr) {
    for (const auto& e : *c.globalEntities) {
      if (e && std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
    }
  }
  return list;
}

void NotePlacement(ScriptContext& c, const std::vector<std::shared_ptr<Entity>>& list, int x,
                   int y) {
  c.partyTileX = x;
  c.partyTileY = y;
  c.partyPlaced.assign(list.begin(), list.end());
}

}  // namespace

// Both map changes move the players and let go of their links only: the old room's entities,
// banner, damage numbers and quakes go when the runner carries the change out and the new map
// has been read (MyGame::LeaveRoom), so a map that does not load leaves the room as it was.
void ScriptContext::ChangeMap(const std::wstring& mapName, const std::wstring& eventName, int x,
                              int y) {
  runner->RequestMapChange(mapName, eventName);
  const std::vector<std::shared_ptr<Entity>> list = PartyToPlace(*this);
  NotePlacement(*this, list, x, y);
  for (const auto& e : list) {
    ScriptContext::ClearMapLinks(*e);
    if (!e->alive) continue;
    e->SetAction(0, e->direction);
    entities->PlaceEntityAtTile(e, x, y);
    if (!e->hidden) {
      e->inputBits = 0;
      e->Update();
    }
  }
  // The camera follows the players at focus speed 16.
  camera->SetLookAhead(true);
  camera->SetTarget(*player1, 16.0f);
  auto second = player2->lock();
  if (second && second->load.name != L"null") {
    camera->SetSecondTarget(*player2);
  } else {
    camera->SetSecondTarget(std::weak_ptr<Entity>());
  }
}

void ScriptContext::ChangeMapKeepOffset(const std::wstring& mapName, const std::wstring& eventName,
                                        int x, int y, int axis, int tile) {
  runner->RequestMapChange(mapName, eventName);
  const std::shared_ptr<Entity> eventPlayer = EventPlayer(*this);
  const std::vector<std::shared_ptr<Entity>> list = PartyToPlace(*this);
  NotePlacement(*this, list, x, y);
  for (const auto& e : list) {
    e->SetAction(0, e->direction);
    ScriptContext::ClearMapLinks(*e);
    if (!e->hidden) e->Update();
    if (e == eventPlayer) {
      // The line in floats: a tile number of any size gives no integer overflow.
      const float line = float(tile) * 16.0f;
      const float offset = axis == 0 ? e->x - 8.0f - line : e->y - 8.0f - line;
      entities->PlaceEntityAtTile(e, x, y);
      if (axis == 0) {
        e->x += offset;
        e->prevX += offset;
      } else {
        e->y += offset;
        e->prevY += offset;
      }
    } else {
      entities->PlaceEntityAtTile(e, x, y);
    }
  }
}

void ScriptContext::ShowMessageNearPlayer(const std::wstring& text, int mode) {
  const std::shared_ptr<Entity> p = EventPlayer(*this);
  if (!p) return;
  msgbox->visible = true;
  const auto* v = static_cast<const shell::ViewInfo*>(view);
  const float s = v != nullptr ? v->scale : 1.0f;
  const float cameraY = v != nullptr ? v->cameraY : 0.0f;
  const float height = v != nullptr ? v->height : 0.0f;
  const float screenY = s * p->y - std::floor(s * cameraY);
  msgbox->layoutMode = screenY > height * 0.5f ? 1 : 0;
  msgbox->AddText(text, mode);
}

void ScriptContext::RegisterItem(const std::wstring& regId, const std::wstring& icon,
                                 const std::wstring& function, const std::wstring& check,
                                 bool stackable) {
  items->RegisterItem(regId, ItemDef{icon, function, check, stackable});
}

void ScriptContext::RegisterMission(const std::wstring& regId, const std::wstring& icon,
                                    const std::wstring& missionName,
                                    const std::wstring& function, const std::wstring& check) {
  items->RegisterMission(regId, MissionDef{icon, missionName, function, check});
}

int ScriptContext::RemoveItem(const std::wstring& regId, int num) {
  return items->RemoveItem(regId, num);
}

bool ScriptContext::HasItem(const std::wstring& regId, int num) {
  const InventorySlot* slot = items->FindSlot(regId);
  return slot != nullptr && slot->count >= num;
}

int ScriptContext::GetItemCount(const std::wstring& regId) { return items->ItemCount(regId); }
