/*
 * Sets up Jack on top of the body he shares with Santa: the constructor hands that body a table of
 * picture names and pointers to his states, OnAdded registers his states and skills, and script
 * words later unlock or withdraw two of the skills.
 */
#include "entity/characters/bf_jack.h"
#include "entity/framework/entity_blocks.h"

#include <utility>

namespace {

const JackSantaLooks kJackLooks = {L"mc_jack_stand_r", L"mc_jack_back_r", L"mc_jack_back_l",
                                   L"mc_jack_lie_r",   L"mc_jack_lie_l",  L"mc_jack_hurt_r",
                                   L"mc_jack_hurt_l",  {0, 3, -1},        -1};

}  // namespace

// The base constructor runs before the state members are built, so the addresses passed here may
// be stored by it but not used yet.
BF_Jack::BF_Jack()
    : JackSantaCharacter(Parts{&kJackLooks, StateKind::kJackStand, StateKind::kJackHurt, &water,
                               &stand, &move, &air}) {
  life = maxLife = 15;
  saveSection = L"BF_mychar_jack";
  aiTypeKey = L"BF_jack_ai";
}

BF_Jack::~BF_Jack() = default;

std::shared_ptr<Entity> BF_Jack::Create() {
  std::shared_ptr<BF_Jack> jack = MakeEntity<BF_Jack>();
  jack->weakSelf = jack;
  return jack;
}

void BF_Jack::OnAdded(std::weak_ptr<Entity> self) {
  AddStatesAndSkills({&water, &drown, &control, &resist, &jump, &stand, &move, &air, &faceToBack,
                      &hurt},
                     {&bubbler, &catcher, &levelReset});
  Entity::OnAdded(std::move(self));
}

void BF_Jack::CopyFrom(const std::shared_ptr<Entity>& other) {
  MyCharEntity::CopyFrom(other);
  if (const auto* jack = dynamic_cast<const BF_Jack*>(other.get())) showGun = jack->showGun;
}

// Returns true just for a word handled here. The unavailable flag must change along with the bar,
// since OwnsCatcher reads that flag alone.
bool BF_Jack::SkillCommand(const std::wstring& name, int) {
  if (name == L"catcher_get") {
    AssignFreeSkillKey(&catcher);
    catcher.unavailable = 0;
  } else if (name == L"levelreset_get") {
    AssignFreeSkillKey(&levelReset);
    levelReset.unavailable = 0;
  } else if (name == L"levelreset_lose") {
    RemoveSkillFromBar(&levelReset);
    levelReset.unavailable = 1;
  } else {
    return false;
  }
  return true;
}
