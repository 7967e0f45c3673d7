// monsterx_striker: a test plug-in for MonsterX's room in the real program. Its one kind,
// "test_monsterx_striker", placed in the room after MonsterX, stands in for a player who wins
// fast. It watches the body (the first entity of its layer placed as "BF_boss_monsterx") through
// the Entity operations only:
//   - once the fight has started (an eye of the body is drawn) and the body has had an update in
//     it (to choose its first attack, whether the room's event started the fight before or after
//     the entities' updates), it hits the body for 500 (to 500
//     life, the end of the first form) and sends it back to choosing (SetAction 1) in this and
//     the next two updates: the body takes the two attacks left in its queue off unplayed and,
//     with the queue empty, ends the first form on its third update;
//   - from then on it hits the body for 600 every update until its life is 0: the first form
//     takes such hits without effect, the second form's first one is the finishing blow.
// With the environment variable MONSTERX_STRIKER_ORDER it first waits for attack 1's missile
// launchers and paw cores (the body's "bf_am_fishmissilebase" and "bf_am_pawcore") and, for
// "launchers": shoots them all down (a hit of 100, attack kind 1, on each, one a update), then
// strikes as above once none is left; for "halflife": strikes the 500 first, with them out, then,
// 800 updates later, shoots them all down before sending the body back to choosing; for
// "duringbox": the same, shooting them 120 updates after the strike, while the box of the
// half-life event is still up.
// It is not drawn, never attacks and takes no hits.
#include <cstdlib>
#include <memory>
#include <string>

#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/layer_view.h"

namespace {

class Striker : public Entity {
 public:
  void Update() override {
    const std::shared_ptr<Entity> body = Body();
    if (!body) return;
    const char* order = std::getenv("MONSTERX_STRIKER_ORDER");
    const std::string mode = order != nullptr ? order : "";
    int dealt = 0;
    if (!mode.empty() && !struck) {
      // Waits for the launchers, and shoots them first in the order "launchers".
      const std::shared_ptr<Entity> launcher = Launcher(body.get());
      if (launcher) seenLaunchers = true;
      if (!seenLaunchers) return;
      if (mode == "launchers" && launcher) {
        launcher->TakeDamage(weak_from_this(), 100, 0.0f, true, 1, 1.0f, 2.0f, dealt);
        return;
      }
    }
    if (resends == 0 && !struck) {
      if (!EyeShown(body.get())) return;
      if (!fightSeen) {
        fightSeen = true;
        return;
      }
      body->TakeDamage(weak_from_this(), 500, 0.0f, true, 0, 1.0f, 2.0f, dealt);
      struck = true;
      resends = 3;
    }
    if (resends > 0) {
      // In the orders "halflife" and "duringbox" the launchers still out are shot before the body
      // is sent on: 800 updates after the strike (the half-life box has closed, the launchers
      // box is up) or 120 (the half-life box is still up).
      if (const std::shared_ptr<Entity> launcher = Launcher(body.get())) {
        if (++waited <= (mode == "duringbox" ? kHalfLifeBoxUp : kReadingUpdates)) return;
        launcher->TakeDamage(weak_from_this(), 100, 0.0f, true, 1, 1.0f, 2.0f, dealt);
        return;
      }
      body->SetAction(1, body->direction);
      --resends;
      return;
    }
    if (body->life > 0) body->TakeDamage(weak_from_this(), 600, 0.0f, true, 1, 1.0f, 2.0f, dealt);
  }

 private:
  std::shared_ptr<Entity> Body() const {
    if (entityLayer == nullptr) return nullptr;
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) {
      if (e && e->alive && e->load.name == L"BF_boss_monsterx") return e;
    }
    return nullptr;
  }
  bool EyeShown(const Entity* body) const {
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) {
      if (e && e->owner.lock().get() == body && !e->sheet.empty()) return true;
    }
    return false;
  }
  // A live missile launcher or paw core of the body's attack 1; empty when none is out.
  std::shared_ptr<Entity> Launcher(const Entity* body) const {
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) {
      if (e && e->alive && e->owner.lock().get() == body &&
          (e->load.name == L"bf_am_fishmissilebase" || e->load.name == L"bf_am_pawcore")) {
        return e;
      }
    }
    return nullptr;
  }
  bool struck = false;
  bool fightSeen = false;
  bool seenLaunchers = false;
  int resends = 0;
  int waited = 0;
  static constexpr int kReadingUpdates = 800;
  static constexpr int kHalfLifeBoxUp = 120;
};

constexpr const wchar_t* kKey = L"test_monsterx_striker";

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey != nullptr && std::wstring(typeKey) == kKey ? std::make_shared<Striker>() : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return 1; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return index == 0 ? kKey : nullptr; }
