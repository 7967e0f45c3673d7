/*
 * Fills the body shared with Jack with Santa's looks, states and two skills. OnAdded registers
 * them before the common entry step, and SkillCommand later unlocks the ghost fire by clearing the
 * flag that OwnsGhostFire reads.
 */
#include "entity/characters/bf_santa.h"
#include "entity/framework/entity_blocks.h"

#include <utility>

namespace {

const JackSantaLooks kSantaLooks = {L"mc_santa_stand_r", L"mc_santa_back_r", L"mc_santa_back_l",
                                    L"mc_santa_lie_r",   L"mc_santa_lie_l",  L"mc_santa_hurt_r",
                                    L"mc_santa_hurt_l",  {0, 3, 4},          2};

}  // namespace

// The base is constructed before the states, so it may only store the pointers in Parts at this
// point.
BF_Santa::BF_Santa()
    : JackSantaCharacter(Parts{&kSantaLooks, StateKind::kSantaStand, StateKind::kSantaHurt,
                               &water, &stand, &move, &air}) {
  life = maxLife = 20;
  saveSection = L"BF_mychar_santa";
  aiTypeKey = L"BF_santa_ai";
}

BF_Santa::~BF_Santa() = default;

std::shared_ptr<Entity> BF_Santa::Create() {
  std::shared_ptr<BF_Santa> santa = MakeEntity<BF_Santa>();
  santa->weakSelf = santa;
  return santa;
}

void BF_Santa::OnAdded(std::weak_ptr<Entity> self) {
  AddStatesAndSkills({&water, &drown, &control, &resist, &jump, &stand, &move, &air, &faceToBack,
                      &hurt},
                     {&fireball, &ghostFire});
  Entity::OnAdded(std::move(self));
}

std::shared_ptr<Entity> BF_Santa::TryCatch(std::weak_ptr<Entity> catcher) {
  return CatchUnlessRefused(catcher);
}

bool BF_Santa::SkillCommand(const std::wstring& name, int) {
  if (name != L"ghostfire_get") return false;
  // The key is assigned first and the skill then made usable; returning true reports the command
  // as handled.
  AssignFreeSkillKey(&ghostFire);
  ghostFire.unavailable = 0;
  return true;
}
