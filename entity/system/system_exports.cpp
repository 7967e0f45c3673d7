// The exports of BF_System (see entity/framework/entity_exports.h for the contract).
#include "entity/framework/entity_exports.h"
#include "entity/system/system_registry.h"

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  SystemEntityRegistry().Create(typeKey, out);
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return kSystemEntityNameCount; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  if (index < 0 || index >= kSystemEntityNameCount) return nullptr;
  return SystemEntityNameList[index];
}
