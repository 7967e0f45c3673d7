// The exports of BF_Entity (see entity/framework/entity_exports.h for the contract).
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/plugin/bf_entity_tables.h"

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  BfEntityRegistry().Create(typeKey, out);
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return kEntityNameCount; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  if (index < 0 || index >= kEntityNameCount) return nullptr;
  return EntityNameList[index];
}
