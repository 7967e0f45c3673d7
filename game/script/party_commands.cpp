// Global entity and party commands: create, copy and remove global entities, their AI switch and
// follow target, which global entity each player controls, player 2's AI permission, and the
// saved positions of all global entities.
#include <algorithm>
#include <lua.hpp>

#include "engine/script/script_args.h"
#include "game/script/tsc_library.h"
#include "game/script/world_targets.h"
#include "game/stage/my_game.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace tsc {

namespace {

constexpr wchar_t kCopyFailed[] = L"复制指令CGP执行失败";

void CopyWarning(const std::wstring& text) {
  win32::ShowMessageBox(text, kCopyFailed, win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

}  // namespace

int SGP(lua_State* L, ScriptContext* c) {
  c->CreateGlobalEntity(ScriptArgText(L, 1), ScriptArgInt(L, 2), ScriptArgInt(L, 3),
                        ScriptArgInt(L, 4), ScriptArgText(L, 5));
  return 0;
}

// CGP(src, dst): a new global entity `dst` of the source's type takes over the source's state
// (position, life, AI switch, follow target ...); its own id stays. Failed lookups are reported.
int CGP(lua_State* L, ScriptContext* c) {
  const std::wstring source = ScriptArgText(L, 1), destination = ScriptArgText(L, 2);
  const auto it = c->globalEntityMap->find(source);
  if (it == c->globalEntityMap->end()) {
    CopyWarning(win32::FormatWide(L"没有全局实体ID是[%ls]的单位", source.c_str()));
    return 0;
  }
  if (c->globalEntityMap->count(destination) != 0) {
    CopyWarning(win32::FormatWide(L"全局实体ID是[%ls]的单位已存在", destination.c_str()));
    return 0;
  }
  const std::shared_ptr<Entity> original = it->second.lock();
  if (!original) return 0;
  if (original->load.name.empty()) {
    CopyWarning(win32::FormatWide(L"复制的原对象实体%ls[%ls][%ls]未设置类型名称！",
                                  original->load.name.c_str(), original->sheet.c_str(),
                                  original->animation.c_str()));
    return 0;
  }
  if (auto copy = c->CreateGlobalEntity(original->load.name, 0, 0, 0, destination)) {
    copy->CopyFrom(original);
  }
  return 0;
}

int DGP(lua_State* L, ScriptContext* c) {
  if (auto e = GlobalEntity(*c, ScriptArgText(L, 1))) e->Remove();
  return 0;
}

// AGP(id, enableAI[, followID]): the AI switch (switching off removes the AI entity) and the
// follow target, which is the character's owner.
int AGP(lua_State* L, ScriptContext* c) {
  auto e = GlobalEntity(*c, ScriptArgText(L, 1));
  if (!e) return 0;
  const bool enable = ScriptArgBool(L, 2);
  e->aiEnabled = enable ? 1 : 0;
  if (!enable) {
    if (auto controller = e->aiController.lock()) controller->Remove();
    e->aiController.reset();
  }
  e->owner.reset();
  if (lua_gettop(L) == 3) {
    const auto follow = c->globalEntityMap->find(ScriptArgText(L, 3));
    if (follow != c->globalEntityMap->end()) e->owner = follow->second;
  }
  return 0;
}

int SPL(lua_State* L, ScriptContext* c) {
  c->AssignPlayer(ScriptArgInt(L, 1), ScriptArgText(L, 2));
  return 0;
}

// SWC(playerIndex, npcName, id[, extendHpMax]): the player's character is replaced in place by
// a new global entity of the type. Any index but 0 means player 2, for the old character and
// for the slot the new one takes, so no slot is left on the removed character.
int SWC(lua_State* L, ScriptContext* c) {
  const int index = ScriptArgInt(L, 1) == 0 ? 0 : 1;
  const std::shared_ptr<Entity> old = SlotCharacter(*c, index);
  if (!old || c->game == nullptr) return 0;
  old->hidden = 1;
  old->Remove();
  const std::wstring type = ScriptArgText(L, 2), id = ScriptArgText(L, 3);
  const std::shared_ptr<Entity> e = c->game->CreateByName(type);
  if (!e) return 0;
  e->x = old->x;
  e->y = old->y;
  e->prevX = old->prevX;
  e->prevY = old->prevY;
  e->direction = old->direction;
  e->load.name = type;
  e->services = &c->game->services;
  e->SetAction(0, e->direction);
  if (!e->spawned) e->OnAdded(e);
  c->globalEntities->push_back(e);
  c->globalEntityMap->insert_or_assign(id, e);
  e->globalId = id;
  if (lua_gettop(L) == 4 && ScriptArgBool(L, 4)) {
    e->maxLife = std::max(e->maxLife, old->maxLife);
    e->life = e->maxLife;
  }
  c->AssignPlayer(index, id);
  return 0;
}

int SWP(lua_State*, ScriptContext* c) {
  if (c->game != nullptr) c->game->SwapPlayers();
  return 0;
}

int P2A(lua_State* L, ScriptContext* c) {
  if (c->game != nullptr) c->game->enablePlayer2AISwitch = lua_gettop(L) == 0 || ScriptArgBool(L, 1);
  return 0;
}

// POS(true) saves every global entity's position; POS() puts them back (the saved ones stay).
int POS(lua_State* L, ScriptContext* c) {
  MyGame* game = c->game;
  if (game == nullptr) return 0;
  if (ScriptArgBool(L, 1)) {
    game->SaveGlobalEntityPositions();
    return 0;
  }
  for (const auto& [id, ref] : *c->globalEntityMap) {
    auto e = ref.lock();
    if (!e) continue;
    for (const Entity& saved : game->positionSnapshots) {
      if (saved.globalId != e->globalId) continue;
      e->x = saved.x;
      e->y = saved.y;
      e->prevX = saved.prevX;
      e->prevY = saved.prevY;
      break;
    }
  }
  return 0;
}

}  // namespace tsc
