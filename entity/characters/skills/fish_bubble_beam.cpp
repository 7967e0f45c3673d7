/*
 * Turns a press of the attack key into a charge entity and keeps track of the beams that come out
 * of it. PostStep watches the key and asks the form to switch to the skill's kind; OnStateSwitched
 * answers that switch by spawning the charge with the current strength. The two callbacks handed
 * to the charge add and drop entries in the beam list, and the length of that list decides whether
 * the next charge may start.
 */
#include "entity/characters/skills/fish_bubble_beam.h"

#include <algorithm>

#include "entity/bosses/bubble_beam.h"
#include "entity/characters/bf_swim_forms.h"
#include "entity/characters/skills/gun_blade.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"

namespace {

const std::wstring kBeamName = L"BubblerBeam";

int StrengthOf(int meter) { return meter >= 30 ? 2 : meter >= 10 ? 1 : 0; }

// Each form class gets its own instance of this template, so the base class can find the skill
// through a plain function pointer without knowing the form's type.
template <class Form>
FishBubbleBeam* SkillIn(Entity& form) {
  Form* f = dynamic_cast<Form*>(&form);
  return f != nullptr ? &f->bubbleBeam : nullptr;
}

FishBubbleBeam* SkillOfOwner(const std::weak_ptr<Entity>& owner,
                             FishBubbleBeam* (*skillOf)(Entity&)) {
  const std::shared_ptr<Entity> o = owner.lock();
  if (!o || !o->alive) return nullptr;
  return skillOf(*o);
}

}  // namespace

FishBubbleBeam::FishBubbleBeam(SkillOf skillOf)
    : EntitySkillState(StateKind::kFishBubbleBeam), skillOf_(skillOf) {
  icon = 0;
  meterCost = 0;
  cooldownTotal = 1;
}

const std::wstring* FishBubbleBeam::GetName() { return &kBeamName; }

int FishBubbleBeam::LiveBeams() { return CountLiveShots(beams); }

bool FishBubbleBeam::ChargeAlive() const {
  const std::shared_ptr<Entity> c = charge.lock();
  return c && c->alive;
}

void FishBubbleBeam::PostStep() {
  const std::shared_ptr<Entity> o = owner.lock();
  auto* form = dynamic_cast<MyCharEntity*>(o.get());
  if (form == nullptr) return;
  if (!unavailable && keyBit != 0 && (form->inputBits & keyBit) != 0 && cooldownCount == 0 &&
      form->meter >= meterCost) {
    form->skillInUse = this;
    form->SwitchState(kind);
  }
  if (cooldownCount > 0) --cooldownCount;
  strength = StrengthOf(form->meter);
}

bool FishBubbleBeam::OnStateSwitched(int switchedKind) {
  enabled = 0;
  if (switchedKind != kind || LiveBeams() >= kMaxBeams || ChargeAlive()) return false;
  const std::shared_ptr<Entity> form = owner.lock();
  if (!form) return false;
  // The callbacks copy this function pointer instead of capturing the skill, because the charge
  // and its beams may outlive it.
  const SkillOf skillOf = skillOf_;
  auto onFired = [skillOf](std::weak_ptr<Entity> beamOwner, std::weak_ptr<Entity> beam) {
    if (FishBubbleBeam* skill = SkillOfOwner(beamOwner, skillOf)) skill->beams.push_back(beam);
  };
  auto onEnded = [skillOf](std::weak_ptr<Entity> beamOwner, std::weak_ptr<Entity> beam) {
    FishBubbleBeam* skill = SkillOfOwner(beamOwner, skillOf);
    if (skill == nullptr) return;
    std::vector<std::weak_ptr<Entity>>& list = skill->beams;
    // A beam whose last strong reference is gone can't be matched by identity, so the first
    // expired entry goes in its place. Either way a call removes at most one entry.
    const std::shared_ptr<Entity> ended = beam.lock();
    auto entry = ended ? std::find_if(list.begin(), list.end(),
                                      [&](const auto& w) { return w.lock() == ended; })
                       : std::find_if(list.begin(), list.end(),
                                      [](const auto& w) { return w.expired(); });
    if (entry != list.end()) list.erase(entry);
  };
  auto made = MakeEntity<BF_AmBubbleBeamCharge>(form, keyBit, strength, onFired, onEnded);
  SpawnFrom(form, made);
  charge = made;
  if (form->services != nullptr && form->services->PlaySoundByName != nullptr) {
    form->services->PlaySoundByName(L"BF_bubblebeam_charge");
  }
  return false;
}

BF_JackFishBubbleBeam::BF_JackFishBubbleBeam() : FishBubbleBeam(&SkillIn<BF_JackFish>) {}
BF_PuppyFishBubbleBeam::BF_PuppyFishBubbleBeam() : FishBubbleBeam(&SkillIn<BF_PuppyFish>) {}
BF_SantaFishBubbleBeam::BF_SantaFishBubbleBeam() : FishBubbleBeam(&SkillIn<BF_SantaFish>) {}
