// The swimming forms' bubble beam stepped by hand on the character host: the skill on every
// form's attack key, the one charge per hold, the two-beam limit, the charge following its
// owner, firing on release and in a volley once complete, and the beam list kept by the
// callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/bubble_beam.h"
#include "entity/characters/bf_swim_forms.h"
#include "quote_test_host.h"

namespace {

const uint32_t kAttack = SkillKeyBit(0);

template <class T>
std::vector<std::shared_ptr<T>> Spawned(const QuoteTestHost& host) {
  std::vector<std::shared_ptr<T>> found;
  for (const std::shared_ptr<Entity>& e : host.spawned) {
    if (auto t = std::dynamic_pointer_cast<T>(e)) found.push_back(t);
  }
  return found;
}

// One world step: the form with the input word, in water, then everything it spawned that is
// still alive (what a step spawns runs from the next step on).
void Step(QuoteTestHost& host, SwimForm& form, uint32_t keys) {
  form.collision.inWater = 1;
  form.collision.blockedBottom = 0;
  form.inputBits = keys;
  form.Update();
  const std::vector<std::shared_ptr<Entity>> now = host.spawned;
  for (const std::shared_ptr<Entity>& e : now) {
    if (e->alive) e->Update();
  }
}

template <class C>
std::shared_ptr<C> MakeForm(QuoteTestHost& host) {
  std::shared_ptr<C> form = host.MakeGunner<C>(100.0f, 100.0f);
  form->collision.blockedBottom = 0;
  form->collision.inWater = 1;
  return form;
}

TEST(FishBubbleBeam, EveryFormCarriesItOnTheAttackKey) {
  QuoteTestHost host;
  auto jack = MakeForm<BF_JackFish>(host);
  auto puppy = MakeForm<BF_PuppyFish>(host);
  auto santa = MakeForm<BF_SantaFish>(host);
  for (SwimForm* form : {static_cast<SwimForm*>(jack.get()), static_cast<SwimForm*>(puppy.get()),
                         static_cast<SwimForm*>(santa.get())}) {
    ASSERT_EQ(form->skills.size(), 1u);
    EntitySkillState* skill = form->skills[0];
    EXPECT_EQ(*skill->GetName(), L"BubblerBeam");
    EXPECT_EQ(*skill->GetSkillId(), L"");
    EXPECT_EQ(skill->keyBit, kAttack);
    EXPECT_EQ(skill->unavailable, 0);
    EXPECT_EQ(skill->barSlot, -1);
    EXPECT_EQ(skill->cooldownTotal, 1);
    EXPECT_EQ(skill->meterCost, 0);
    EXPECT_EQ(form->states.back(), skill);
  }
  EXPECT_EQ(&jack->bubbleBeam, jack->skills[0]);
  EXPECT_EQ(&santa->bubbleBeam, santa->skills[0]);
  // A second entry into a layer lists the skill once.
  jack->OnAdded(jack);
  EXPECT_EQ(jack->skills.size(), 1u);
}

// Santa's form keeps its beams in its own list.
TEST(FishBubbleBeam, SantaFormListsItsBeams) {
  QuoteTestHost host;
  auto santa = MakeForm<BF_SantaFish>(host);
  Step(host, *santa, kAttack);
  Step(host, *santa, 0);
  auto beams = Spawned<BF_AmBubbleBeam>(host);
  ASSERT_EQ(beams.size(), 1u);
  EXPECT_EQ(santa->bubbleBeam.LiveBeams(), 1);
  beams[0]->Remove();
  EXPECT_TRUE(santa->bubbleBeam.beams.empty());
}

TEST(FishBubbleBeam, HoldingAttackMakesOneChargeEightPixelsAhead) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  form->direction = 1;
  for (int i = 0; i < 20; ++i) Step(host, *form, kAttack);
  auto charges = Spawned<BF_AmBubbleBeamCharge>(host);
  ASSERT_EQ(charges.size(), 1u);
  EXPECT_EQ(host.SoundCount(L"BF_bubblebeam_charge"), 1);
  EXPECT_TRUE(Spawned<BF_AmBubbleBeam>(host).empty());
  EXPECT_EQ(charges[0]->load.name, L"BF_AmBubbleBeamCharge");
  EXPECT_EQ(charges[0]->x, form->x + 8.0f);
  EXPECT_EQ(charges[0]->y, form->y);
  // It follows: the owner turned left and moved, the charge is 8 px on the new side.
  form->direction = 0;
  form->x = 60.0f;
  form->y = 40.0f;
  charges[0]->Update();
  EXPECT_EQ(charges[0]->x, 52.0f);
  EXPECT_EQ(charges[0]->y, 40.0f);
  EXPECT_EQ(charges[0]->direction, 0);
}

// The press sequence, one step per entry: a new charge only once the last one has gone and
// fewer than 2 beams fly. Each hold is one step, so each charge fires one beam on release.
TEST(FishBubbleBeam, ANewChargeOnlyWhenTheLastHasGoneAndFewerThanTwoBeamsFly) {
  QuoteTestHost host;
  auto form = MakeForm<BF_PuppyFish>(host);
  struct Row {
    uint32_t keys;
    size_t charges;  // made so far
    size_t beams;    // fired so far
    int listed;      // live entries in the skill's list
  };
  const Row rows[] = {
      {kAttack, 1, 0, 0},  // charge 1
      {0, 1, 1, 1},        // released: beam 1
      {kAttack, 2, 1, 1},  // charge 2 (1 beam flies)
      {0, 2, 2, 2},        // beam 2
      {kAttack, 2, 2, 2},  // 2 beams fly: nothing
      {0, 2, 2, 2},
      {kAttack, 2, 2, 2},
  };
  int step = 0;
  for (const Row& r : rows) {
    Step(host, *form, r.keys);
    SCOPED_TRACE(step++);
    EXPECT_EQ(Spawned<BF_AmBubbleBeamCharge>(host).size(), r.charges);
    EXPECT_EQ(Spawned<BF_AmBubbleBeam>(host).size(), r.beams);
    EXPECT_EQ(form->bubbleBeam.LiveBeams(), r.listed);
  }
  // Beam 1 ends: its entry leaves the list and the next press charges again.
  auto beams = Spawned<BF_AmBubbleBeam>(host);
  beams[0]->Remove();
  beams[0]->Remove();  // reported once
  EXPECT_EQ(form->bubbleBeam.beams.size(), 1u);
  EXPECT_EQ(form->bubbleBeam.beams[0].lock(), beams[1]);
  Step(host, *form, 0);
  Step(host, *form, kAttack);
  EXPECT_EQ(Spawned<BF_AmBubbleBeamCharge>(host).size(), 3u);
  EXPECT_EQ(host.SoundCount(L"BF_bubblebeam_charge"), 3);
}

TEST(FishBubbleBeam, ReleaseFiresOneBeamFromTheChargeAndEndsIt) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  form->direction = 0;
  Step(host, *form, kAttack);
  Step(host, *form, 0);
  auto charge = Spawned<BF_AmBubbleBeamCharge>(host).at(0);
  auto beams = Spawned<BF_AmBubbleBeam>(host);
  ASSERT_EQ(beams.size(), 1u);
  EXPECT_EQ(charge->alive, 0);
  EXPECT_EQ(beams[0]->load.name, L"BF_bubblebeam");
  EXPECT_EQ(beams[0]->owner.lock(), form);
  EXPECT_EQ(beams[0]->x, 92.0f);
  EXPECT_EQ(beams[0]->vx, -4.0f);
  EXPECT_EQ(host.SoundCount(L"BF_bubblebeam"), 1);
  EXPECT_EQ(host.SoundCount(L"BF_bubblebeam_charge_on"), 0);
  // The beam flies 4 px a step and ends after its 30th update.
  Step(host, *form, 0);
  EXPECT_EQ(beams[0]->x, 88.0f);
  for (int i = 1; i < 29; ++i) Step(host, *form, 0);
  EXPECT_EQ(beams[0]->alive, 1);
  Step(host, *form, 0);
  EXPECT_EQ(beams[0]->alive, 0);
  EXPECT_EQ(form->bubbleBeam.LiveBeams(), 0);
  EXPECT_TRUE(form->bubbleBeam.beams.empty());
}

// A charge held 60 of its updates is complete; released, it fires at once, 4 updates later and 9
// updates later, 3 beams in all, and ends with the third.
TEST(FishBubbleBeam, ACompleteChargeFiresAVolleyEveryFiveUpdates) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  for (int i = 0; i < 60; ++i) Step(host, *form, kAttack);
  EXPECT_EQ(host.SoundCount(L"BF_bubblebeam_charge_on"), 1);
  auto charge = Spawned<BF_AmBubbleBeamCharge>(host).at(0);
  EXPECT_EQ(charge->chargeTimer, 0);
  const std::pair<int, size_t> volley[] = {{1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}};
  int stepsAfterRelease = 0;
  for (const auto& [at, beams] : volley) {
    while (stepsAfterRelease < at) {
      Step(host, *form, 0);
      ++stepsAfterRelease;
    }
    SCOPED_TRACE(at);
    EXPECT_EQ(Spawned<BF_AmBubbleBeam>(host).size(), beams);
  }
  EXPECT_EQ(charge->alive, 0);
  // The two-beam limit governs new charges only: all three beams of the volley are listed.
  EXPECT_EQ(form->bubbleBeam.LiveBeams(), 3);
}

TEST(FishBubbleBeam, StrengthFollowsTheMeter) {
  const std::pair<int, int> cases[] = {{0, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 2}, {50, 2}};
  for (const auto& [meter, level] : cases) {
    QuoteTestHost host;
    auto form = MakeForm<BF_JackFish>(host);
    form->meter = meter;
    Step(host, *form, 0);
    Step(host, *form, kAttack);
    SCOPED_TRACE(meter);
    EXPECT_EQ(form->bubbleBeam.strength, level);
    ASSERT_EQ(Spawned<BF_AmBubbleBeamCharge>(host).size(), 1u);
    EXPECT_EQ(Spawned<BF_AmBubbleBeamCharge>(host)[0]->beamType, level);
    Step(host, *form, 0);
    auto beam = Spawned<BF_AmBubbleBeam>(host).at(0);
    int damage = 0, a = -1;
    float angle = 0.0f, b = 0.0f, c = 0.0f;
    bool flag = true;
    beam->GetAttack({}, damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, level + 2);
  }
}

// The callbacks find the list through the beam's owner: a gone owner, or an owner of another
// form class, changes nothing; a charge whose owner is gone ends without firing.
TEST(FishBubbleBeam, CallbacksNeedTheOwnerAliveAndOfTheSkillsOwnClass) {
  QuoteTestHost host;
  auto jack = MakeForm<BF_JackFish>(host);
  Step(host, *jack, kAttack);
  Step(host, *jack, 0);
  auto beam = Spawned<BF_AmBubbleBeam>(host).at(0);
  ASSERT_EQ(jack->bubbleBeam.beams.size(), 1u);
  jack->alive = 0;
  beam->Remove();
  EXPECT_EQ(jack->bubbleBeam.beams.size(), 1u);

  // A puppy-form skill's callbacks given a Jack-form owner.
  auto puppy = MakeForm<BF_PuppyFish>(host);
  auto other = MakeForm<BF_JackFish>(host);
  puppy->bubbleBeam.owner = other;
  other->inputBits = kAttack;
  puppy->bubbleBeam.OnStateSwitched(StateKind::kFishBubbleBeam);
  auto charge = Spawned<BF_AmBubbleBeamCharge>(host).back();
  other->inputBits = 0;
  charge->Update();
  EXPECT_TRUE(puppy->bubbleBeam.beams.empty());
  EXPECT_TRUE(other->bubbleBeam.beams.empty());

  // The owner gone before release: no beam.
  const size_t beamsBefore = Spawned<BF_AmBubbleBeam>(host).size();
  puppy->bubbleBeam.owner = puppy;
  puppy->inputBits = kAttack;
  puppy->bubbleBeam.OnStateSwitched(StateKind::kFishBubbleBeam);
  auto orphan = Spawned<BF_AmBubbleBeamCharge>(host).back();
  puppy->alive = 0;
  puppy->inputBits = 0;
  orphan->Update();
  EXPECT_EQ(orphan->alive, 0);
  EXPECT_EQ(Spawned<BF_AmBubbleBeam>(host).size(), beamsBefore);
}

}  // namespace
