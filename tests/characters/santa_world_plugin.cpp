// santa_world: the BF_Entity registry plus two test kinds for the world harness's Santa runs.
//   santa_dummy    an enemy of life 100 that takes any positive damage and never dies (a hit
//                  that deals nothing is refused)
//   santa_command  stands in for the scripts: in its update number arg2 (1 when empty) it gives
//                  the global entity "player1" the ';'-separated words of arg: "meter=N" sets
//                  the meter, any other word is a command with the facing as value; then it
//                  removes itself. Placed entities are stepped after the players.
#include <memory>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/global_entity_map.h"
#include "entity/plugin/bf_entity_tables.h"

namespace {

class SantaDummy : public Entity {
 public:
  SantaDummy() : Entity(kGroupEnemy) {
    life = maxLife = 100;
    collision.boxLeft = collision.boxRight = 8.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    if (damage <= 0) return false;
    life -= damage;
    dealt = damage;
    return true;
  }
};

std::shared_ptr<Entity> Player1(const Entity& e) {
  if (e.services == nullptr || e.services->GetGlobalEntityMap == nullptr) return nullptr;
  GlobalEntityMap* globals = e.services->GetGlobalEntityMap(e.services->GameContext);
  if (globals == nullptr) return nullptr;
  auto it = globals->find(L"player1");
  return it == globals->end() ? nullptr : it->second.lock();
}

class SantaCommand : public Entity {
 public:
  void Update() override {
    ++updates;
    const int at = load.arg2.empty() ? 1 : std::stoi(load.arg2);
    if (updates != at) return;
    if (std::shared_ptr<Entity> santa = Player1(*this)) {
      size_t start = 0;
      while (start <= load.arg.size()) {
        size_t end = load.arg.find(L';', start);
        if (end == std::wstring::npos) end = load.arg.size();
        const std::wstring word = load.arg.substr(start, end - start);
        if (word.rfind(L"meter=", 0) == 0) {
          santa->meter = std::stoi(word.substr(6));
        } else if (!word.empty()) {
          santa->Command(word, santa->direction);
        }
        start = end + 1;
      }
    }
    Remove();
  }
  int updates = 0;
};

constexpr const wchar_t* kNames[] = {L"santa_dummy", L"santa_command"};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = nullptr;
  if (typeKey == nullptr) return;
  const std::wstring key = typeKey;
  if (key == kNames[0]) {
    out = std::make_shared<SantaDummy>();
  } else if (key == kNames[1]) {
    out = std::make_shared<SantaCommand>();
  } else {
    BfEntityRegistry().Create(typeKey, out);
  }
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
