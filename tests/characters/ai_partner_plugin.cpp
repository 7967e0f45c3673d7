// ai_partner: a test plug-in with one playable character for the base partner AI's runs.
//   test_partner  Quote (his states, skills and values) whose AI type key is "BF_mychar_ai", so
//                 that the game drives him with the base AI when his AI switch is on.
#include <memory>
#include <string>

#include "entity/characters/bf_quote.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"

namespace {
constexpr const wchar_t* kNames[] = {L"test_partner"};
}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = nullptr;
  if (typeKey == nullptr || std::wstring(typeKey) != kNames[0]) return;
  out = BF_Quote::Create();
  out->aiTypeKey = L"BF_mychar_ai";
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
