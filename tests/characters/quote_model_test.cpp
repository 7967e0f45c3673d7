// Quote's model: construction, the state and skill lists, the registry row, damage, collecting,
// the save round trip, the air-tank bubble and crushing.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity_registry.h"
#include "entity/plugin/bf_entity_tables.h"
#include "quote_test_host.h"

namespace {

// A state that rewrites the damage of every hit it is asked about.
class DamageSetter : public EntityState {
 public:
  explicit DamageSetter(int newDamage) : newDamage_(newDamage) {}
  // Damage arrives by reference, so the write changes the hit the caller goes on to weigh. The
  // remaining arguments stay as they came, which leaves the replaced amount as the only difference
  // from a plain hit.
  bool FilterDamage(std::weak_ptr<Entity>, int& damage, float&, bool&, int&, float&, float&, int&,
                    bool&) override {
    damage = newDamage_;
    return false;
  }

 private:
  // May be zero or negative: RefusedHits puts 0 and -4 here and expects the hit to be turned down.
  int newDamage_;
};

// Passes an empty weak_ptr where the entity goes, so the hit has no striker. The result is that of
// TakeDamage: true for a hit that landed, false for one refused or absorbed. The amount written to
// dealt is dropped; the tests read life and the host's records instead.
bool Hit(BF_Quote& q, int damage, float angle = 0.0f, float knockBack = 0.0f) {
  int dealt = 0;
  return q.TakeDamage(std::weak_ptr<Entity>(), damage, angle, false, 0, knockBack, 0.0f, dealt);
}

}  // namespace

// No frame is run before the checks, so these are the values a character has straight after
// MakeQuote. Later tests build on them: 55 life and 200 meter are also the caps for hearts and
// crystals.
TEST(QuoteModel, ConstructionValues) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  EXPECT_EQ(q->group, kGroupPlayer);
  EXPECT_EQ(q->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(q->life, 55);
  EXPECT_EQ(q->maxLife, 55);
  EXPECT_EQ(q->meter, 200);
  EXPECT_EQ(q->maxMeter, 200);
  EXPECT_EQ(q->uiName, L"quote");
  EXPECT_EQ(q->saveSection, L"BF_mychar_quote");
  EXPECT_EQ(q->aiTypeKey, L"BF_actioncopy_ai");
  EXPECT_EQ(q->collision.deadlyTileDamage, 10);
  EXPECT_TRUE(q->collision.collidesWithTiles && q->collision.blockedBySolids);
  EXPECT_EQ(q->collision.boxLeft, 5.0f);
  EXPECT_EQ(q->collision.boxTop, 6.0f);
  EXPECT_EQ(q->collision.boxRight, 5.0f);
  EXPECT_EQ(q->collision.boxBottom, 8.0f);
  // A different number from the counter a hit leaves behind:
  // NormalHitHopsFlashesAndGivesInvincibility expects 180 there, so the two must not be merged
  // into one constant.
  EXPECT_EQ(q->invincible.resetPeriod, 360);
  EXPECT_TRUE(q->invincible.blink);
  // The Spur is the weapon shown: layers 2 to 9 hidden, 10 drawn.
  EXPECT_EQ(q->hiddenLayers, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(QuoteModel, StateListOrderKindsAndEnabledFlags) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  // Kinds in list order: the flash, invincibility and drown states keep -1.
  const std::vector<int> kinds = {
      -1, -1, StateKind::kQuoteGravity, StateKind::kQuoteWater, -1, StateKind::kQuoteControl,
      StateKind::kQuoteResist, StateKind::kQuoteJump, StateKind::kQuoteStand,
      StateKind::kQuoteMove, StateKind::kQuoteAir, StateKind::kQuoteFaceToBack,
      StateKind::kQuoteHurt, StateKind::kQuoteBooster, StateKind::kQuoteTeleport,
      StateKind::kQuoteFire, StateKind::kQuoteSpur, StateKind::kQuoteSuperMissile,
      StateKind::kQuoteLock};
  // Fatal on purpose: the loop and the checks of entries 0 and 14 index the list and would read
  // past the end of a shorter one.
  ASSERT_EQ(q->states.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(q->states[i]->GetKind(), kinds[i]) << "entry " << i;
    // The owner is a weak reference and has to lock to this very character; a state whose owner
    // has expired could not reach the entity it works on.
    EXPECT_EQ(q->states[i]->owner.lock(), q) << "entry " << i;
  }
  // Addresses are compared, not kinds: the list points at the states that are members of the
  // character. For flash this is the only way to tell, since its kind of -1 is shared with two
  // other entries.
  EXPECT_EQ(q->states[0], &q->flash);
  EXPECT_EQ(q->states[14], &q->teleport);
  // After OnAdded only the stand state of the exclusive ones is enabled.
  EXPECT_TRUE(q->stand.enabled);
  // The first four stand for what the body is doing and give way to standing; drown also waits
  // until it is needed. The next list holds the states that are already enabled while he stands.
  for (EntityState* s : std::vector<EntityState*>{&q->move, &q->air, &q->faceToBack, &q->hurt,
                                                  &q->drown}) {
    EXPECT_FALSE(s->enabled);
  }
  for (EntityState* s : std::vector<EntityState*>{&q->gravity, &q->water, &q->control,
                                                  &q->resist, &q->jump, &q->booster,
                                                  &q->teleport}) {
    EXPECT_TRUE(s->enabled);
  }
  // Adding the character to a layer again does not list its states twice.
  q->OnAdded(q);
  EXPECT_EQ(q->states.size(), kinds.size());
}

TEST(QuoteModel, SkillsNamesKeysAndBarSlots) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  struct Row {
    EntitySkillState* skill;
    const wchar_t* name;
    uint32_t keyBit;
    int barSlot;
    int icon;
    int cost;
    int cooldown;
  };
  // Bar slot n goes with key bit 0x4000 shifted left by n: slot 0 is 0x4000, slot 1 is 0x8000,
  // slot 2 is 0x10000. Fire has its own key 0x80 and no slot, hence -1. Only the missile costs
  // meter.
  const Row rows[] = {{&q->fire, L"Fire", 0x80u, -1, -1, 0, 30},
                      {&q->spur, L"Spur", 0x4000u, 0, 0, 0, 1},
                      {&q->superMissile, L"Missile", 0x8000u, 1, 1, 5, 1},
                      {&q->lock, L"Lock", 0x10000u, 2, 2, 0, 1}};
  ASSERT_EQ(q->skills.size(), 4u);
  // List order matters as well as content, so row i is compared with skill i by address before its
  // values are read.
  for (size_t i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(q->skills[i], r.skill);
    EXPECT_EQ(*r.skill->GetName(), r.name);
    EXPECT_EQ(r.skill->keyBit, r.keyBit);
    EXPECT_EQ(r.skill->barSlot, r.barSlot);
    EXPECT_EQ(r.skill->icon, r.icon);
    EXPECT_EQ(r.skill->meterCost, r.cost);
    EXPECT_EQ(r.skill->cooldownTotal, r.cooldown);
    EXPECT_FALSE(r.skill->unavailable);
  }
  EXPECT_EQ(*q->spur.GetSkillId(), L"QuoteSkill_Spur");
  EXPECT_EQ(*q->superMissile.GetCheckId(), L"QuoteSkill_SuperMissile_Check");
  EXPECT_EQ(*q->lock.GetSkillId(), L"QuoteSkill_Lock");
  EXPECT_EQ(*q->fire.GetSkillId(), L"");
}

// No host is made here, so the character comes from the registry row alone. The cast gives null if
// the row builds any other type, and the fatal check then stops before the pointer is used.
TEST(QuoteModel, RegistryRowCreatesQuote) {
  std::shared_ptr<Entity> e;
  BfEntityRegistry().Create(L"BF_mychar_quote", e);
  auto q = std::dynamic_pointer_cast<BF_Quote>(e);
  ASSERT_NE(q, nullptr);
  // Creation through the registry must also set the self reference, and to the pointer handed out,
  // not to a second owner of the same object.
  EXPECT_EQ(q->weakSelf.lock(), q);
}

TEST(QuoteModel, SaveSlotPictureAndWeaponLayers) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  std::wstring sheet, animation;
  // Starts at -1 so that the expected 0 proves the call wrote the frame.
  int frame = -1;
  std::set<int> hidden;
  q->GetSaveSlotPicture(sheet, animation, frame, hidden);
  EXPECT_EQ(sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(animation, L"mc_quote_stand_r");
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(hidden, q->hiddenLayers);
  q->currentWeapon = &q->superMissile;
  q->UpdateWeaponLayers();
  // One layer is left out of the hidden set for the weapon in hand: 8 for the missile, 10 for the
  // Spur. With no weapon, as after hide_weapon, all of 2 to 10 are hidden.
  EXPECT_EQ(q->hiddenLayers, (std::set<int>{2, 3, 4, 5, 6, 7, 9, 10}));
  q->Command(L"hide_weapon", 0);
  EXPECT_EQ(q->currentWeapon, nullptr);
  q->UpdateWeaponLayers();
  EXPECT_EQ(q->hiddenLayers, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// ---- damage -----------------------------------------------------------------------------------

TEST(QuoteDamage, NormalHitHopsFlashesAndGivesInvincibility) {
  QuoteTestHost host;
  auto q = host.MakeQuote(100.0f, 80.0f);
  // Traced: life 55 - 3 = 52, and the number appears 16 px above the character, at 80 - 16 = 64.
  // The hop of -2 is upward, since y grows downward.
  ASSERT_TRUE(Hit(*q, 3));
  EXPECT_EQ(q->life, 52);
  EXPECT_EQ(q->vy, -2.0f);
  EXPECT_EQ(q->flash.counter, 5);
  EXPECT_EQ(q->invincible.counter, 180);
  EXPECT_TRUE(q->hurt.enabled);
  EXPECT_FALSE(q->stand.enabled);
  EXPECT_EQ(host.SoundCount(L"BF_016_quote_hurt"), 1);
  ASSERT_EQ(host.numbers.size(), 1u);
  EXPECT_EQ(host.numbers[0].amount, 3);
  EXPECT_EQ(host.numbers[0].x, 100.0f);
  EXPECT_EQ(host.numbers[0].y, 64.0f);
  EXPECT_EQ(host.numbers[0].kind, 1);
  // Invincible now: the next hit is absorbed by the invincibility state.
  EXPECT_FALSE(Hit(*q, 3));
  EXPECT_EQ(q->life, 52);
  // Knock-back by angle: 180 degrees at speed 2 pushes left and up by the extra 1.0; the hurt hop
  // then sets vy.
  q->invincible.counter = 0;
  ASSERT_TRUE(Hit(*q, 1, 180.0f, 2.0f));
  // Compared with a tolerance because the push comes from an angle, and the cosine of 180 degrees
  // converted to radians need not give exactly -2 in float.
  EXPECT_FLOAT_EQ(q->vx, -2.0f);
  EXPECT_EQ(q->vy, -2.0f);
}

// In fish form a hit sets the action timer to 30 instead of starting invincibility, and the speed
// set beforehand must survive because there is no hop.
TEST(QuoteDamage, FishFormHitLocksControlsWithoutHop) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->Command(L"transform_fish", 0);
  q->vy = 0.5f;
  ASSERT_TRUE(Hit(*q, 2));
  EXPECT_EQ(q->action, 30);
  EXPECT_EQ(q->vy, 0.5f);
  EXPECT_EQ(q->invincible.counter, 0);
  q->direction = 1;
  // The hurt state is stepped directly, so the animation name is checked without a whole frame
  // changing anything else.
  q->hurt.Step();
  EXPECT_EQ(q->animation, L"mc_quotefish_hurt_r");
}

TEST(QuoteDamage, RefusedHits) {
  struct Case {
    const char* name;
    bool aiEnabled;
    bool eventsQueued;
    // The marker -1 means that no DamageSetter is added, so a filter result of exactly -1 cannot
    // be expressed in this table; -4 covers the negative side.
    int filteredDamage;  // -1: no filter
  };
  const Case cases[] = {{"AI-driven", true, false, -1},
                        {"events queued", false, true, -1},
                        {"filtered to 0", false, false, 0},
                        {"filtered below 0", false, false, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteTestHost host;
    auto q = host.MakeQuote();
    DamageSetter setter(c.filteredDamage);
    // Put in front of the character's own states so it is the first in the list. The list takes
    // only the address, so the setter must outlive the hit.
    if (c.filteredDamage != -1) q->states.insert(q->states.begin(), &setter);
    q->aiEnabled = c.aiEnabled ? 1 : 0;
    host.eventsQueued = c.eventsQueued;
    // A refused hit has to leave no trace at all: life, flash, the enabled state and the damage
    // numbers are checked one by one, because a refusal that came too late could already have
    // changed some of them.
    EXPECT_FALSE(Hit(*q, 5));
    EXPECT_EQ(q->life, 55);
    EXPECT_EQ(q->flash.counter, 0);
    EXPECT_TRUE(q->stand.enabled);
    EXPECT_FALSE(q->hurt.enabled);
    EXPECT_TRUE(host.numbers.empty());
  }
}

TEST(QuoteDamage, HitToExactlyZeroKillsOnceAndStillKnocksBack) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->life = 4;
  // Life 4 - 4 = 0 already counts as death; it need not go below. Angle 0 at speed 1.5 pushes
  // right by exactly 1.5, so the dying character is still knocked back and flashes, but the death
  // sound replaces the hurt sound.
  ASSERT_TRUE(Hit(*q, 4, 0.0f, 1.5f));
  EXPECT_EQ(q->life, 0);
  EXPECT_TRUE(q->hidden);
  EXPECT_EQ(q->vx, 1.5f);
  EXPECT_EQ(q->flash.counter, 5);
  EXPECT_EQ(host.SoundCount(L"BF_017_quote_die"), 1);
  EXPECT_EQ(host.SoundCount(L"BF_016_quote_hurt"), 0);
  EXPECT_EQ(host.musicPauses, 1);
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].first, L"Died");
  EXPECT_EQ(host.events[0].second, L"tDeath");
  ASSERT_EQ(host.numbers.size(), 1u);
  EXPECT_EQ(host.panels[0].life, 0);
  // Eight smoke puffs (and the burst's flash) were spawned.
  EXPECT_GE(host.spawned.size(), 8u);
  // Dying hides the character but does not remove him; the entity stays alive after the Died event
  // has been queued.
  EXPECT_TRUE(q->alive);
}

// A map of 20 x 12 tiles: Quote's own clamp holds him 8 px inside it (y at most 184), so only a
// position that is not a number is left below it; he then dies as when his life runs out.
TEST(QuoteDamage, AtAPositionThatIsNotANumberHeDies) {
  struct Case {
    const char* name;
    float y;
    bool dies;
  } cases[] = {
      {"inside", 100.0f, false},
      {"far below: clamped to the bottom edge", 5000.0f, false},
      {"y not a number", std::numeric_limits<float>::quiet_NaN(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteTestHost host;
    host.table.GetMapSize = [](void*, int* w, int* h) {
      *w = 20;
      *h = 12;
    };
    // The collision data keeps a pointer to this grid, so it is declared before the character and
    // stays in place through the update. Its size matches the 20 x 12 the map callback reports.
    const std::vector<int32_t> grid(20 * 12, 0);
    auto q = host.MakeQuote(100.0f, c.y);
    q->collision.tileGrid = &grid;
    q->collision.gridWidth = 20;
    q->Update();
    EXPECT_EQ(q->life == 0, c.dies);
    EXPECT_EQ(bool(q->hidden), c.dies);
    // Fatal, since events[0] is read next. The count also shows that one update queues the event
    // once.
    ASSERT_EQ(host.events.size(), c.dies ? 1u : 0u);
    if (c.dies) {
      EXPECT_EQ(host.events[0].first, L"Died");
      EXPECT_EQ(host.events[0].second, L"tDeath");
    } else {
      EXPECT_LE(q->y, 184.0f + 8.0f);
    }
  }
}

TEST(QuoteDamage, DeathWithoutEventServiceIsSilent) {
  QuoteTestHost host;
  // Emptied before the character is made. The hit still lands and life stops at 0, not at 1 - 9 =
  // -8, but the sound and the music pause that go with the event are left out.
  host.table.QueueEvent = nullptr;
  auto q = host.MakeQuote();
  q->life = 1;
  ASSERT_TRUE(Hit(*q, 9));
  EXPECT_EQ(q->life, 0);
  EXPECT_EQ(host.SoundCount(L"BF_017_quote_die"), 0);
  EXPECT_EQ(host.musicPauses, 0);
}

// ---- collecting -------------------------------------------------------------------------------

TEST(QuoteCollect, ExperienceAndHearts) {
  QuoteTestHost host;
  auto q = host.MakeQuote(50.0f, 40.0f);
  auto exp = ExpCrystal(7);
  q->meter = 190;
  q->OnCollect(exp);
  // 190 + 7 = 197 stays below the cap, so the full amount is added. The second crystal would give
  // 197 + 50 = 247 and is cut to 200.
  EXPECT_EQ(q->meter, 197);
  EXPECT_EQ(host.panels[0].meterBlink, 30);
  EXPECT_FALSE(exp->alive);
  EXPECT_EQ(host.SoundCount(L"BF_014_get_xp"), 1);
  ASSERT_EQ(host.numbers.size(), 1u);
  EXPECT_EQ(host.numbers[0].kind, 3);
  EXPECT_EQ(host.numbers[0].amount, 7);
  EXPECT_EQ(host.numbers[0].y, 24.0f);
  // The meter is capped; a removed item is not collected again.
  auto big = ExpCrystal(50);
  q->OnCollect(big);
  EXPECT_EQ(q->meter, 200);
  q->OnCollect(big);
  // Two sounds for three calls: the first crystal, the big one, and nothing for the big one once
  // it has been removed.
  EXPECT_EQ(host.SoundCount(L"BF_014_get_xp"), 2);

  auto heart = Heart(5);
  q->life = 52;
  q->OnCollect(heart);
  // 52 + 5 = 57 is cut to the maximum of 55, and the heart is used up all the same.
  EXPECT_EQ(q->life, 55);
  EXPECT_FALSE(heart->alive);
  EXPECT_EQ(host.SoundCount(L"BF_020_health_refill"), 1);

  auto other = std::make_shared<Entity>();
  // A name that matches no pick-up: the entity must be left in the world, not removed as if
  // collected.
  other->load.name = L"BF_something";
  q->OnCollect(other);
  EXPECT_TRUE(other->alive);
}

// ---- saves, bubble, crushing ------------------------------------------------------------------

TEST(QuoteModel, SaveRoundTripKeepsValuesAndSkillKeys) {
  QuoteTestHost host;
  // Both coordinates are exact binary fractions, so they can be compared for equality after the
  // trip through saved text.
  auto q = host.MakeQuote(123.5f, 45.25f);
  q->direction = 1;
  q->life = 30;
  q->meter = 77;
  // One saved number carries a skill's whole key state: -2 unavailable, -1 off the bar, otherwise
  // the bar position counted from 1. Fire has no bar slot either, so -2 has to take precedence
  // over -1.
  q->fire.unavailable = 1;                   // -2
  q->RemoveSkillFromBar(&q->lock);           // -1
  q->AssignSkillKey(&q->superMissile, 6);    // 6
  q->SaveState();
  const auto& s = host.saved[L"BF_mychar_quote"];
  EXPECT_EQ(s.at(L"Fire"), L"-2");
  EXPECT_EQ(s.at(L"Spur"), L"1");
  EXPECT_EQ(s.at(L"Missile"), L"6");
  EXPECT_EQ(s.at(L"Lock"), L"-1");

  // A fresh character starts with full life and meter and the default keys, so every changed value
  // found below must have come from the save.
  auto loaded = host.MakeQuote();
  loaded->LoadState();
  EXPECT_EQ(loaded->x, 123.5f);
  EXPECT_EQ(loaded->y, 45.25f);
  EXPECT_EQ(loaded->direction, 1);
  EXPECT_EQ(loaded->life, 30);
  EXPECT_EQ(loaded->meter, 77);
  EXPECT_TRUE(loaded->fire.unavailable);
  EXPECT_EQ(loaded->spur.keyBit, 0x4000u);
  // Saved position 6 is slot 5, and 0x4000 shifted left by 5 is 0x80000. Spur went out as 1 and
  // returns to slot 0 with 0x4000.
  EXPECT_EQ(loaded->superMissile.keyBit, 0x80000u);
  EXPECT_EQ(loaded->superMissile.barSlot, 5);
  EXPECT_EQ(loaded->lock.keyBit, 0u);
}

TEST(QuoteModel, AirTankBubbleFollowsAndComesBack) {
  QuoteTestHost host;
  auto q = host.MakeQuote(60.0f, 70.0f);
  QuoteTestHost::Frame(*q, 0);
  auto bubbles = host.SpawnedOf<BF_PeAirTankBubble>();
  ASSERT_EQ(bubbles.size(), 1u);
  EXPECT_EQ(bubbles[0]->group, kGroupEffect);
  EXPECT_EQ(bubbles[0]->animation, L"pe_airtankbubble");
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(bubbles[0]->x, q->x);
  EXPECT_EQ(bubbles[0]->y, q->y);
  // Counts every bubble ever spawned, so 1 means the second frame moved the existing bubble
  // instead of making another.
  EXPECT_EQ(host.SpawnedOf<BF_PeAirTankBubble>().size(), 1u);
  // Shown in water in the normal form, hidden otherwise.
  q->collision.inWater = 1;
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(bubbles[0]->sheet, L"BF_BrackenfellMod");
  q->collision.inWater = 0;
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(bubbles[0]->sheet, L"");
  // Removed by something else: a new one the next frame. Quote's own removal takes it along.
  bubbles[0]->Remove();
  QuoteTestHost::Frame(*q, 0);
  auto again = host.SpawnedOf<BF_PeAirTankBubble>();
  // The removed bubble is still in the host's record, so the replacement is entry 1, and that is
  // the one that must go with Quote.
  ASSERT_EQ(again.size(), 2u);
  q->Remove();
  EXPECT_FALSE(q->alive);
  EXPECT_FALSE(again[1]->alive);
}

namespace {
class Platform : public Entity {
 public:
  // Keeps only the action code; the value is ignored.
  void SetAction(int action, int value) override { told.push_back(action); }
  // Codes in order of arrival, so told[0] is the first thing the platform heard.
  std::vector<int> told;
};
}  // namespace

TEST(QuoteModel, CrushingNeighbourIsToldAndQuoteKeepsItsLife) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  auto above = std::make_shared<Platform>();
  above->collision.solid = 1;
  above->vy = 1.0f;  // coming down onto the standing character
  // Ground below and a solid coming down from above: both contacts are needed for a squeeze. They
  // are set by hand, without any tiles.
  q->collision.blockedBottom = 1;
  q->collision.neighbourTop = above;
  QuoteTestHost::Frame(*q, 0);
  ASSERT_FALSE(above->told.empty());
  EXPECT_EQ(above->told[0], 200);
  EXPECT_EQ(q->life, 55);
  EXPECT_TRUE(q->alive);
  EXPECT_FALSE(q->hidden);
}
