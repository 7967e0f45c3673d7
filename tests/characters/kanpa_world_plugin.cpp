// kanpa_world: the BF_Entity registry plus three test kinds for the world harness's Kanpa runs.
//   test_fish    the catchable fish of test_fish.h (life 30, maximum 100, resistance 0.5); arg
//                "weak" makes it life 10, maximum 10
//   test_dummy   an enemy of life 100 that takes any positive damage and never dies; with a
//                number as arg its touch deals that damage
//   kanpa_probe  shows, as its animation after every update, the enabled state kinds of the
//                global entity "player1" ("kinds 41 43 ..."), its shake timer and meter
//                ("shake 29 meter 5"),
//                then, while its fishing hook has a
//                bite bar, "bar <windowStart> <windowEnd> <cursor>" (%.6g); "none" without such
//                a character. Placed entities are stepped after the players and before the
//                enemies, so it shows the bar as the frame's press finds it.
//   kanpa_command  stands in for the scripts: in its update number arg2 (1 when empty) it gives
//                "player1" the ';'-separated words of arg: "#N" is the numbered action N with
//                the facing, "meter=N" and "life=N" set the meter and the life, any other word
//                is a command with the
//                facing as value; then it removes itself.
#include <cstdio>
#include <memory>
#include <string>

#include "entity/characters/bf_kanpa.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/global_entity_map.h"
#include "entity/plugin/bf_entity_tables.h"
#include "test_fish.h"

namespace {

std::shared_ptr<BF_Kanpa> Player1(const Entity& e);

class WorldFish : public TestFish {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override {
    if (load.arg == L"weak") life = maxLife = 10;
    Entity::OnAdded(std::move(self));
  }
};

class Dummy : public Entity {
 public:
  Dummy() : Entity(kGroupEnemy) {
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
  void GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag, int& a, float& b,
                 float& c) override {
    damage = load.arg.empty() ? 0 : std::stoi(load.arg);
    angle = 0.0f;
    flag = false;
    a = 0;
    b = c = 0.0f;
  }
};

class KanpaProbe : public Entity {
 public:
  void Update() override {
    const std::shared_ptr<BF_Kanpa> kanpa = Player1(*this);
    if (!kanpa) {
      animation = L"none";
      return;
    }
    std::wstring text = L"kinds";
    for (EntityState* state : kanpa->states) {
      if (state->IsEnabled()) text += L" " + std::to_wstring(state->GetKind());
    }
    text += L" shake " + std::to_wstring(kanpa->hurtTimer) + L" meter " +
            std::to_wstring(kanpa->meter);
    auto hook = std::dynamic_pointer_cast<BF_KanpaFishingBlade>(kanpa->fishing.hook.lock());
    auto bar = hook ? std::dynamic_pointer_cast<BF_KanpaFishingBladeHitbox>(hook->biteBar.lock())
                    : nullptr;
    if (bar && bar->alive) {
      wchar_t buffer[96];
      std::swprintf(buffer, std::size(buffer), L" bar %.6g %.6g %.6g", bar->windowStart,
                    bar->windowEnd, bar->cursor);
      text += buffer;
    }
    animation = text;
  }
};

std::shared_ptr<BF_Kanpa> Player1(const Entity& e) {
  if (e.services == nullptr || e.services->GetGlobalEntityMap == nullptr) return nullptr;
  GlobalEntityMap* globals = e.services->GetGlobalEntityMap(e.services->GameContext);
  if (globals == nullptr) return nullptr;
  auto it = globals->find(L"player1");
  return it == globals->end() ? nullptr : std::dynamic_pointer_cast<BF_Kanpa>(it->second.lock());
}

class KanpaCommand : public Entity {
 public:
  void Update() override {
    ++updates;
    const int at = load.arg2.empty() ? 1 : std::stoi(load.arg2);
    if (updates != at) return;
    if (std::shared_ptr<BF_Kanpa> kanpa = Player1(*this)) {
      size_t start = 0;
      while (start <= load.arg.size()) {
        size_t end = load.arg.find(L';', start);
        if (end == std::wstring::npos) end = load.arg.size();
        const std::wstring word = load.arg.substr(start, end - start);
        if (word.rfind(L"#", 0) == 0) {
          kanpa->SetAction(std::stoi(word.substr(1)), kanpa->direction);
        } else if (word.rfind(L"meter=", 0) == 0) {
          kanpa->meter = std::stoi(word.substr(6));
        } else if (word.rfind(L"life=", 0) == 0) {
          kanpa->life = std::stoi(word.substr(5));
        } else if (!word.empty()) {
          kanpa->Command(word, kanpa->direction);
        }
        start = end + 1;
      }
    }
    Remove();
  }
  int updates = 0;
};

constexpr const wchar_t* kNames[] = {L"test_fish", L"test_dummy", L"kanpa_probe",
                                     L"kanpa_command"};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = nullptr;
  if (typeKey == nullptr) return;
  const std::wstring key = typeKey;
  if (key == kNames[0]) {
    out = std::make_shared<WorldFish>();
  } else if (key == kNames[1]) {
    out = std::make_shared<Dummy>();
  } else if (key == kNames[2]) {
    out = std::make_shared<KanpaProbe>();
  } else if (key == kNames[3]) {
    out = std::make_shared<KanpaCommand>();
  } else {
    BfEntityRegistry().Create(typeKey, out);
  }
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
