// Santa's skills:
//  - BF_SantaFireball ("Fireball", attack key): one bouncing fireball per press while fewer than
//    2, 3 or 4 live fireballs (strength 0, 1, 2) are out. Its fireballs are of the strength of
//    the meter, and of level 2 once Santa owns the ghost fire.
//  - BF_SantaGhostFire ("GhostFire", a free skill key given by "ghostfire_get"): a flame of size
//    1, 2 or 3 by the strength, with a cool-down of 60 updates; the HUD slot shows it.
// Strength: 2 with meter 30 or more, 1 with 10 to 29, 0 below. Neither spends meter.
//
// The skills work on any MyCharEntity that lists them (Santa, or a test owner): the fireball
// finds the ghost fire among its owner's skills. Every owner operation locks the weak owner
// first and does nothing when it is gone. Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity_state.h"
#include "entity/framework/my_char_entity.h"

class BF_SantaFireball : public EntitySkillState {
 public:
  BF_SantaFireball();
  const std::wstring* GetName() override;
  // Triggers on the key with the cool-down at 0; counts the cool-down; strength from the meter.
  void PostStep() override;
  // Own kind below the limit: a fireball spawned and listed, the key latched. Never enabled.
  bool OnStateSwitched(int switchedKind) override;

  // Fireballs in flight (entries gone or no longer alive dropped first).
  int LiveBlades();
  // The most fireballs alive at strength `level`.
  static int Limit(int level) { return level + 2; }

  std::vector<std::weak_ptr<Entity>> blades;
  int level = 0;
};

class BF_SantaGhostFire : public EntitySkillState {
 public:
  BF_SantaGhostFire();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;  // "SantaSkill_GhostFire"
  const std::wstring* GetCheckId() override;  // "SantaSkill_GhostFire_Check"
  // Triggers on the key with the cool-down at 0; counts the cool-down; strength from the meter;
  // publishes the HUD slot.
  void PostStep() override;
  // Own kind: a flame of size strength + 1, the cool-down restarted, the key latched.
  bool OnStateSwitched(int switchedKind) override;

  int level = 0;
};

// The strength of a meter value: 2 from 30, 1 from 10, else 0.
int SantaStrengthOf(int meter);
// The skill of class S among `character`'s skills, or null (also for a null or a non-character).
template <class S>
S* FindSantaSkill(Entity* character) {
  auto* c = dynamic_cast<MyCharEntity*>(character);
  if (c == nullptr) return nullptr;
  for (EntitySkillState* skill : c->skills) {
    if (auto* s = dynamic_cast<S*>(skill)) return s;
  }
  return nullptr;
}
