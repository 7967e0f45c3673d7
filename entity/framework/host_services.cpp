/*
 * Forwards an entity's requests to its host through the table of slots that the entity points to.
 * A call first asks ServedWith for the table, which comes back null when a needed entry is
 * missing, and then either calls the slot or returns a fixed neutral answer. The table is looked
 * up afresh on every call and nothing about it is cached, so an entity that gets its table later
 * is served from then on. Entities that the host answers with as weak references are locked here,
 * so callers see either a live entity or null.
 */
#include "entity/framework/host_services.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

namespace {

// The table when it offers `slot`; null otherwise.
template <class Slot>
const EngineServiceTable* ServedWith(const Entity& self, Slot EngineServiceTable::*slot) {
  const EngineServiceTable* s = self.services;
  // The null test has to come first because the second test reads through `s`. `slot` may name a
  // function pointer or a plain data pointer, since both compare with nullptr.
  return s != nullptr && s->*slot != nullptr ? s : nullptr;
}

// The table when it offers `slot` and the context word `context` the slot works on.
template <class Slot, class Context>
const EngineServiceTable* ServedWith(const Entity& self, Slot EngineServiceTable::*slot,
                               Context EngineServiceTable::*context) {
  const EngineServiceTable* s = ServedWith(self, slot);
  // The slot was tested by the two-argument overload, so only the context word is left to check. A
  // caller that gets a table back may pass that word to the slot without another test.
  return s != nullptr && s->*context != nullptr ? s : nullptr;
}

// The host's services take the entity as a mutable weak reference; the layer itself changes
// nothing through it.
std::weak_ptr<Entity> HostWeakRef(const Entity& self) {
  // The cast works on shared pointers, hence the lock first. The temporary shared pointer ends
  // with this statement, so the result does not keep the entity alive. For an entity that no
  // shared pointer owns, the lock gives null and the host receives an empty reference.
  return std::const_pointer_cast<Entity>(self.weak_from_this().lock());
}

}  // namespace

void HostPlaySound(const Entity& self, const wchar_t* name) {
  if (const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::PlaySoundByName)) {
    s->PlaySoundByName(name);
  }
}

int HostPlaySoundLooped(const Entity& self, const wchar_t* name) {
  const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::PlaySoundLooped);
  // The -1 fits the guard in HostStopSoundChannel, so a caller can store the result and later stop
  // it without checking whether the sound started.
  return s != nullptr ? s->PlaySoundLooped(name) : -1;
}

void HostStopSoundChannel(const Entity& self, int channel) {
  if (channel < 0) return;
  if (const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::StopSoundChannel)) {
    s->StopSoundChannel(channel);
  }
}

std::shared_ptr<Entity> HostCreateByName(const Entity& self, const wchar_t* key) {
  const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::CreateEntityByName);
  return s != nullptr && key != nullptr ? s->CreateEntityByName(key) : nullptr;
}

bool HostCanSpawn(const Entity& self) {
  // Tests the same slot as HostSpawn, which looks in the parent's table; the answer therefore
  // holds for a spawn only when `self` is the entity that will be the parent.
  return ServedWith(self, &EngineServiceTable::SpawnEntity) != nullptr;
}

bool HostSpawn(const std::shared_ptr<Entity>& parent, const std::shared_ptr<Entity>& child) {
  // Must precede the lookup, which dereferences `parent`.
  if (!parent || !child) return false;
  // The parent's table is used because a newly created child has none of its own yet.
  const EngineServiceTable* s = ServedWith(*parent, &EngineServiceTable::SpawnEntity);
  if (s == nullptr) return false;
  s->SpawnEntity(parent, child);
  // True means the request was handed over; nothing is read back from the host.
  return true;
}

std::shared_ptr<Entity> HostPlayer1(const Entity& self) {
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::GetPlayer1Entity, &EngineServiceTable::EntityResContext);
  // Null covers two cases the caller cannot tell apart: no service, or a weak reference whose
  // entity is gone.
  return s != nullptr ? s->GetPlayer1Entity(s->EntityResContext).lock() : nullptr;
}

std::shared_ptr<Entity> HostPlayer2(const Entity& self) {
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::GetPlayer2Entity, &EngineServiceTable::EntityResContext);
  return s != nullptr ? s->GetPlayer2Entity(s->EntityResContext).lock() : nullptr;
}

const EntityLayerMap* HostEntityTable(const Entity& self) {
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::GetEntityTable, &EngineServiceTable::EntityResContext);
  return s != nullptr ? s->GetEntityTable(s->EntityResContext) : nullptr;
}

bool HostIsPointInView(const Entity& self, float x, float y) {
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::IsPointInView, &EngineServiceTable::EntityResContext);
  return s != nullptr && s->IsPointInView(s->EntityResContext, x, y);
}

const PathCell* HostPathCell(const Entity& self, float targetColumn, float targetRow,
                             float queryColumn, float queryRow) {
  const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::FindPathCell);
  // This slot takes the entity itself instead of a context word, so only the slot is tested.
  return s != nullptr ? s->FindPathCell(HostWeakRef(self), targetColumn, targetRow,
                                        queryColumn, queryRow)
                      : nullptr;
}

bool HostSightIsClear(const Entity& self, float column0, float row0, float column1, float row1) {
  const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::IsSightBlocked);
  // The host answers "blocked", the opposite of this function's result. Only that answer is
  // negated, not the whole condition: otherwise a missing service would count as a clear line.
  return s != nullptr &&
         !s->IsSightBlocked(HostWeakRef(self), column0, row0, column1, row1);
}

bool HostMapSize(const Entity& self, int& widthTiles, int& heightTiles) {
  // Cleared before the lookup so that both outputs are defined on the failure path too.
  widthTiles = heightTiles = 0;
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::GetMapSize, &EngineServiceTable::MapSizeContext);
  if (s == nullptr) return false;
  s->GetMapSize(s->MapSizeContext, &widthTiles, &heightTiles);
  return true;
}

const GlobalEntityMap& HostGlobalEntities(const Entity& self) {
  // Built once and kept for the rest of the run, so the returned reference stays valid after the
  // call.
  static const GlobalEntityMap kEmpty;
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::GetGlobalEntityMap, &EngineServiceTable::GameContext);
  const GlobalEntityMap* globals = s != nullptr ? s->GetGlobalEntityMap(s->GameContext) : nullptr;
  // Catches both a missing service and a host that answers null, so callers can iterate or search
  // the result at once.
  return globals != nullptr ? *globals : kEmpty;
}

std::shared_ptr<Entity> HostNearestGlobal(const Entity& self, float x, float y) {
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::FindNearestGlobalEntity, &EngineServiceTable::GameContext);
  return s != nullptr ? s->FindNearestGlobalEntity(s->GameContext, x, y).lock() : nullptr;
}

std::shared_ptr<Entity> HostNearestVisibleGlobal(const Entity& self, float x, float y) {
  const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::FindNearestVisibleGlobalEntity,
                                     &EngineServiceTable::GameContext);
  return s != nullptr ? s->FindNearestVisibleGlobalEntity(s->GameContext, x, y).lock() : nullptr;
}

std::shared_ptr<Entity> HostNearestGlobalOnSide(const Entity& self, float x, float y, int side) {
  const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::FindNearestGlobalEntityOnSide,
                                     &EngineServiceTable::GameContext);
  // `side` goes to the host as given; no range check happens here.
  return s != nullptr ? s->FindNearestGlobalEntityOnSide(s->GameContext, x, y, side).lock()
                      : nullptr;
}

std::shared_ptr<Entity> HostNearestVisibleGlobalOnSide(const Entity& self, float x, float y,
                                                       int side) {
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::FindNearestVisibleGlobalEntityOnSide,
           &EngineServiceTable::GameContext);
  return s != nullptr
             ? s->FindNearestVisibleGlobalEntityOnSide(s->GameContext, x, y, side).lock()
             : nullptr;
}

std::shared_ptr<Entity> HostEventPlayer(const Entity& self) {
  const EngineServiceTable* s =
      ServedWith(self, &EngineServiceTable::GetEventPlayerEntity, &EngineServiceTable::GameContext);
  return s != nullptr ? s->GetEventPlayerEntity(s->GameContext).lock() : nullptr;
}

void HostQuake(const Entity& self, int frames, bool strong) {
  if (const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::SetCameraQuake,
                                         &EngineServiceTable::GameContext)) {
    s->SetCameraQuake(s->GameContext, frames, strong);
  }
}

int HostDifficulty(const Entity& self, int neutral) {
  const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::DifficultyPointer);
  // This entry is a pointer to the value, not a function. It is read at every call, so a changed
  // setting shows at the next one.
  return s != nullptr ? *s->DifficultyPointer : neutral;
}

// The neutral value 1 makes a missing pointer count as not easy: 1 == 0 is false, while a stored 0
// gives true and a stored 2 gives false.
bool HostIsEasy(const Entity& self) { return HostDifficulty(self, 1) == 0; }

void HostQueueEvent(const Entity& self, const wchar_t* name, const wchar_t* trigger) {
  // The null test guards the read of the first character.
  if (name == nullptr || name[0] == L'\0') return;
  if (const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::QueueEvent,
                                         &EngineServiceTable::EventRunnerContext)) {
    s->QueueEvent(s->EventRunnerContext, name, trigger);
  }
}

void HostQueueEventIfDefined(const Entity& self, const wchar_t* name) {
  // The script is not consulted here; the condition travels to the host as the trigger value. Null
  // and empty names are dropped by HostQueueEvent.
  HostQueueEvent(self, name, kBootIfDefined);
}

void HostDamageNumber(const Entity& self, int amount, float x, float y, int kind) {
  if (const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::AddDamageNumber,
                                         &EngineServiceTable::DamageNumberContext)) {
    // The entity goes along as a weak reference, so a number still on display does not by itself
    // prolong the entity's life.
    s->AddDamageNumber(s->DamageNumberContext, amount, x, y, kind, HostWeakRef(self));
  }
}

void HostScreenFlash(const Entity& self, int frames) {
  if (const EngineServiceTable* s = ServedWith(self, &EngineServiceTable::StartScreenFlash,
                                         &EngineServiceTable::ScreenFlashContext)) {
    s->StartScreenFlash(s->ScreenFlashContext, frames);
  }
}
