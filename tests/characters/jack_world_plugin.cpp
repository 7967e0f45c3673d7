// jack_world: the BF_Entity registry plus three test kinds for the world harness's Jack runs.
//   jack_dummy    an enemy of life 100 that takes any positive damage and never dies; with a
//                 number as arg its touch deals that damage
//   jack_probe    shows, as its animation after every update, the enabled state kinds of the
//                 global entity "player1" ("kinds 5 51 ..."), then its meter, life, the Bubbler's
//                 ammunition and live bubbles ("meter 0 life 15 ammo 100 bubbles 0"); for Jack's
//                 swimming form the enabled kinds, then its beams flying and whether its charge
//                 lives ("beams 1 charge 0"); "none" without either. Placed entities are stepped after the players, so it shows the
//                 frame just stepped.
//   jack_command  stands in for the scripts: in its update number arg2 (1 when empty) it gives
//                 "player1" the ';'-separated words of arg: "meter=N", "life=N" and "ammo=N" set
//                 the meter, the life and the Bubbler's ammunition, "ai=N" the AI flag, any
//                 other word is a command with the facing as value; then it removes itself.
// The crusher of the crush run comes from the script tests' plug-in.
#include <memory>
#include <string>

#include "entity/characters/bf_jack.h"
#include "entity/characters/bf_swim_forms.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/global_entity_map.h"
#include "entity/plugin/bf_entity_tables.h"

namespace {

template <class C = BF_Jack>
std::shared_ptr<C> Player1(const Entity& e) {
  if (e.services == nullptr || e.services->GetGlobalEntityMap == nullptr) return nullptr;
  GlobalEntityMap* globals = e.services->GetGlobalEntityMap(e.services->GameContext);
  if (globals == nullptr) return nullptr;
  auto it = globals->find(L"player1");
  return it == globals->end() ? nullptr : std::dynamic_pointer_cast<C>(it->second.lock());
}

std::wstring EnabledKinds(const MyCharEntity& c) {
  std::wstring text = L"kinds";
  for (EntityState* state : c.states) {
    if (state->IsEnabled()) text += L" " + std::to_wstring(state->GetKind());
  }
  return text;
}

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

class JackProbe : public Entity {
 public:
  void Update() override {
    if (const std::shared_ptr<BF_JackFish> form = Player1<BF_JackFish>(*this)) {
      animation = EnabledKinds(*form) + L" beams " +
                  std::to_wstring(form->bubbleBeam.LiveBeams()) + L" charge " +
                  (form->bubbleBeam.ChargeAlive() ? L"1" : L"0");
      return;
    }
    const std::shared_ptr<BF_Jack> jack = Player1(*this);
    if (!jack) {
      animation = L"none";
      return;
    }
    std::wstring text = EnabledKinds(*jack);
    text += L" meter " + std::to_wstring(jack->meter) + L" life " + std::to_wstring(jack->life) +
            L" ammo " + std::to_wstring(jack->bubbler.ammo) + L" bubbles " +
            std::to_wstring(jack->bubbler.LiveBubbles());
    animation = text;
  }
};

class JackCommand : public Entity {
 public:
  void Update() override {
    ++updates;
    const int at = load.arg2.empty() ? 1 : std::stoi(load.arg2);
    if (updates != at) return;
    if (std::shared_ptr<BF_Jack> jack = Player1(*this)) {
      size_t start = 0;
      while (start <= load.arg.size()) {
        size_t end = load.arg.find(L';', start);
        if (end == std::wstring::npos) end = load.arg.size();
        const std::wstring word = load.arg.substr(start, end - start);
        if (word.rfind(L"meter=", 0) == 0) {
          jack->meter = std::stoi(word.substr(6));
        } else if (word.rfind(L"life=", 0) == 0) {
          jack->life = std::stoi(word.substr(5));
        } else if (word.rfind(L"ammo=", 0) == 0) {
          jack->bubbler.ammo = std::stoi(word.substr(5));
        } else if (word.rfind(L"ai=", 0) == 0) {
          jack->aiEnabled = std::stoi(word.substr(3)) != 0 ? 1 : 0;
        } else if (!word.empty()) {
          jack->Command(word, jack->direction);
        }
        start = end + 1;
      }
    }
    Remove();
  }
  int updates = 0;
};

constexpr const wchar_t* kNames[] = {L"jack_dummy", L"jack_probe", L"jack_command"};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = nullptr;
  if (typeKey == nullptr) return;
  const std::wstring key = typeKey;
  if (key == kNames[0]) {
    out = std::make_shared<Dummy>();
  } else if (key == kNames[1]) {
    out = std::make_shared<JackProbe>();
  } else if (key == kNames[2]) {
    out = std::make_shared<JackCommand>();
  } else {
    BfEntityRegistry().Create(typeKey, out);
  }
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
