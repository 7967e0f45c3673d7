// Quote's skills stepped by hand on the character host: the attack key and the weapon keys, the
// Spur's shot, charge and laser, the laser and its tail, the lock, the HUD slots, and the ready
// bar of a character that is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_ready_bar.h"
#include "quote_test_host.h"
#include "tests/sample_sheet.h"

namespace {

// Bits of the input word that Frame takes. A step's keys are OR-ed together, and an input of 0
// releases them all.
constexpr uint32_t kLeft = 0x4, kAttack = 0x80, kSpurKey = 0x4000, kMissileKey = 0x8000,
                   kLockKey = 0x10000;

// Repeats one input for n steps, so the key counts as held from the first step to the last. A new
// press needs a step without the key in between: attack 1, none 1, attack 1 is two presses, while
// attack 2 is one press held.
void Frames(BF_Quote& q, uint32_t input, int n) {
  for (int i = 0; i < n; ++i) QuoteTestHost::Frame(q, input);
}

// A host whose item-count service answers `items` for every item id.
class SkillHost : public QuoteTestHost {
 public:
  // The lambda captures nothing and reaches its host through ctx. The cast is unchecked, so ctx
  // has to point at this very SkillHost.
  SkillHost() {
    table.GetItemCount = [](void* ctx, const wchar_t* item) {
      auto* host = static_cast<SkillHost*>(ctx);
      host->asked.push_back(item);
      return host->items;
    };
  }
  // 0 gives the plain Spur and 1 the upgraded one, with more charge levels and a higher maximum.
  // The charge tests set it before they make Quote.
  int items = 0;
  // The item ids in the order they were asked for, so a test can check which item decided the
  // charge maximum.
  std::vector<std::wstring> asked;
};

}  // namespace

TEST(QuoteSkills, SpurBladePlacementByAimAndFacing) {
  struct Row {
    const char* name;
    int facing;
    // -1 aims up, 0 level and 1 down. Facing is 1 for right and 0 for left, and still matters for
    // a vertical shot: it picks x 101 or 99.
    int aim;
    float x, y, vx, vy;
    const wchar_t* animation;
    float sparkX, sparkY;
  };
  // Quote at (100, 100): level shots start 6 px ahead and 3 px down with the spark 12 px ahead;
  // vertical ones 1 px toward the facing and 8 px up or down with the spark on the blade.
  const Row rows[] = {
      {"level right", 1, 0, 106.0f, 103.0f, 8.0f, 0.0f, L"am_polarstar3_lr", 112.0f, 103.0f},
      {"level left", 0, 0, 94.0f, 103.0f, -8.0f, 0.0f, L"am_polarstar3_lr", 88.0f, 103.0f},
      {"up right", 1, -1, 101.0f, 92.0f, 0.0f, -8.0f, L"am_polarstar3_ud", 101.0f, 92.0f},
      {"up left", 0, -1, 99.0f, 92.0f, 0.0f, -8.0f, L"am_polarstar3_ud", 99.0f, 92.0f},
      {"down right", 1, 1, 101.0f, 108.0f, 0.0f, 8.0f, L"am_polarstar3_ud", 101.0f, 108.0f},
      {"down left", 0, 1, 99.0f, 108.0f, 0.0f, 8.0f, L"am_polarstar3_ud", 99.0f, 108.0f},
  };
  // Each row gets a host of its own, so the spark and sound counts start from zero and one row
  // cannot satisfy the next.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SkillHost host;
    auto q = host.MakeQuote(100.0f, 100.0f);
    q->direction = r.facing;
    q->lookDirection = r.aim;
    host.spawned.clear();
    // The constructor reads Quote's facing and aim to place the blade, and it also spawns the
    // spark and plays the sound. Both fields must therefore be set first; no SpawnEntity call is
    // needed for these checks.
    BF_QuoteSpurBlade blade(q);
    EXPECT_EQ(blade.x, r.x);
    EXPECT_EQ(blade.y, r.y);
    EXPECT_EQ(blade.vx, r.vx);
    EXPECT_EQ(blade.vy, r.vy);
    EXPECT_EQ(blade.animation, r.animation);
    EXPECT_EQ(blade.group, kGroupEnemy);
    EXPECT_EQ(blade.owner.lock(), q);
    EXPECT_EQ(blade.sheet, L"BF_BrackenfellMod");
    // blockedBySolids holds only at the start: the first Update clears it, as
    // SpurBladeLifeWallAndHits checks.
    EXPECT_TRUE(blade.collision.collidesWithTiles && blade.collision.blockedBySolids &&
                blade.collision.ignoreSolidEntities);
    EXPECT_EQ(blade.collision.boxLeft, 6.0f);
    auto sparks = host.SpawnedOf<BF_PeGunShotSpark>();
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0]->x, r.sparkX);
    EXPECT_EQ(sparks[0]->y, r.sparkY);
    EXPECT_EQ(host.SoundCount(L"BF_049_polar_star_l3"), 1);
  }
}

// Holds the attack key for a set number of frames, then releases it for one. The charge reached at
// that moment picks the laser level, and the release puts the charge back to zero whether or not a
// laser came out.
TEST(QuoteSkills, SpurReleaseFiresTheLaserOfTheChargeReached) {
  struct Row {
    bool upgraded;
    int framesHeld;  // the first frame shoots, every later one adds 2
    int charge;
    int level;       // -1: no laser
    const wchar_t* sound;
  };
  // The rows sit on both sides of the first and the highest limit. Charge is 2 × (frames - 1), so
  // 20 frames give 38 (no laser) and 21 give 40 (level 0). Levels begin at 40, 100 and 300 without
  // the upgrade, and at 30, 80, 150, 250 and 400 with it.
  const Row rows[] = {
      {false, 20, 38, -1, nullptr},
      {false, 21, 40, 0, L"BF_062_spur_fire_l2"},
      {false, 50, 98, 0, L"BF_062_spur_fire_l2"},
      {false, 51, 100, 1, L"BF_063_spur_fire_l3"},
      {false, 150, 298, 1, L"BF_063_spur_fire_l3"},
      {false, 151, 300, 2, L"BF_064_spur_fire_max"},
      {true, 15, 28, -1, nullptr},
      {true, 16, 30, 0, L"BF_062_spur_fire_l2"},
      {true, 41, 80, 1, L"BF_063_spur_fire_l3"},
      {true, 76, 150, 2, L"BF_064_spur_fire_max"},
      {true, 126, 250, 3, L"BF_spur_fire_l5"},
      {true, 200, 398, 3, L"BF_spur_fire_l5"},
      {true, 201, 400, 4, L"BF_spur_fire_l6"},
  };
  // One sound per laser level, in level order. Adding up the counts of all five shows that a
  // release plays its own level's sound and no other level's as well.
  const wchar_t* const releaseSounds[] = {L"BF_062_spur_fire_l2", L"BF_063_spur_fire_l3",
                                          L"BF_064_spur_fire_max", L"BF_spur_fire_l5",
                                          L"BF_spur_fire_l6"};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "upgraded " << r.upgraded << " held " << r.framesHeld);
    SkillHost host;
    host.items = r.upgraded ? 1 : 0;
    auto q = host.MakeQuote();
    q->direction = 1;
    Frames(*q, kAttack, r.framesHeld);
    EXPECT_EQ(q->spur.charge, r.charge);
    EXPECT_TRUE(q->spur.charging);
    // Even 201 frames of holding make one blade: the shot belongs to the press, and the later
    // frames only charge.
    EXPECT_EQ(host.SpawnedOf<BF_QuoteSpurBlade>().size(), 1u);
    // One frame without the key is the release: it fires the laser if the charge suffices and
    // clears charge, flag and progress together.
    Frames(*q, 0, 1);
    EXPECT_EQ(q->spur.charge, 0);
    EXPECT_FALSE(q->spur.charging);
    EXPECT_EQ(q->spur.progress, 0.0f);
    auto lasers = host.SpawnedOf<BF_QuoteSpurLaser>();
    int releaseSoundCount = 0;
    for (const wchar_t* s : releaseSounds) releaseSoundCount += host.SoundCount(s);
    if (r.level < 0) {
      EXPECT_TRUE(lasers.empty());
      EXPECT_EQ(releaseSoundCount, 0);
    } else {
      ASSERT_EQ(lasers.size(), 1u);
      EXPECT_EQ(lasers[0]->level, r.level);
      EXPECT_EQ(host.SoundCount(r.sound), 1);
      EXPECT_EQ(releaseSoundCount, 1);
      EXPECT_EQ(lasers[0]->x, 106.0f);  // the standard level placement, facing right
    }
  }
}

TEST(QuoteSkills, ChargeStopsAtItsMaximumWithOneChargedSound) {
  struct Row {
    bool upgraded;
    int maximum;
    const wchar_t* charged;
    const wchar_t* other;
  };
  const Row rows[] = {{false, 300, L"BF_065_spur_charged", L"BF_spur_charged2"},
                      {true, 400, L"BF_spur_charged2", L"BF_065_spur_charged"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.maximum);
    SkillHost host;
    host.items = r.upgraded ? 1 : 0;
    auto q = host.MakeQuote();
    // Long enough for both maxima: 300 is reached at frame 151 and 400 at frame 201. The remaining
    // frames show that the charge stays capped (2 × 259 would be 518) and that the charged sound
    // does not repeat.
    Frames(*q, kAttack, 260);
    EXPECT_EQ(q->spur.charge, r.maximum);
    EXPECT_EQ(q->spur.chargeMax, r.maximum);
    EXPECT_EQ(q->spur.progress, 1.0f);
    EXPECT_EQ(host.SoundCount(r.charged), 1);
    EXPECT_EQ(host.SoundCount(r.other), 0);
    // The maximum depends on this item, so its id must be the latest one asked of the item-count
    // service.
    EXPECT_EQ(host.asked.back(), L"SpurCharger");
  }
}

TEST(QuoteSkills, ChargeProgressAndSoundsByCharge) {
  SkillHost host;
  auto q = host.MakeQuote();
  // Held 11 frames: charge 20 of the 40 of level 0, progress 0.5. The blink counter reached 10:
  // the counter values 2, 3, 6, 7, 10 (halves odd) played the first charge sound.
  Frames(*q, kAttack, 11);
  // The first of the 11 frames shoots and the other ten add 2 each. The blink counter moved by one
  // in each of those ten.
  EXPECT_EQ(q->spur.charge, 20);
  EXPECT_EQ(q->spur.blink, 10);
  EXPECT_FLOAT_EQ(q->spur.progress, 0.5f);
  EXPECT_EQ(host.SoundCount(L"BF_059_spur_charge0"), 5);
  // Charge 70: (70 - 40) / 60 of level 1.
  Frames(*q, kAttack, 25);
  EXPECT_EQ(q->spur.charge, 70);
  // Progress is measured within the current level and not over the whole charge; 70 of 300 would
  // be about 0.23.
  EXPECT_FLOAT_EQ(q->spur.progress, 0.5f);
  // One bar, white while (blink / 2) is odd, else the bar colour.
  auto bars = host.SpawnedOf<PeReadyBar>();
  ASSERT_EQ(bars.size(), 1u);
  // The bar holds a plain pointer into Quote's Spur and so shows the live value without being
  // told. That pointer is good only while Quote exists, which is why the bar must notice when he
  // is gone.
  EXPECT_EQ(bars[0]->ratio, &q->spur.progress);
  EXPECT_EQ(bars[0]->dy, -16.0f);
  EXPECT_EQ(q->spur.readyBar.lock(), bars[0]);
  // The expected colour is worked out from the counter as it stands, so the check holds in either
  // phase. A counter of 10 gives 5, which is odd, so white.
  EXPECT_EQ(bars[0]->tintColor, (q->spur.blink / 2) % 2 ? 0xFFFFFFFFu : 0xFF00B5FFu);
}

// Counts blades that are alive, not blades ever fired. With two in flight the attack key neither
// shoots nor charges; as soon as one is gone, a key that is still held charges again.
TEST(QuoteSkills, TwoLiveSpurBladesStopShotAndCharge) {
  SkillHost host;
  auto q = host.MakeQuote();
  Frames(*q, kAttack, 1);
  // The release makes the next attack frame a new press. The charge is still 0 here, so no laser
  // comes out.
  Frames(*q, 0, 1);
  Frames(*q, kAttack, 1);
  ASSERT_EQ(host.SpawnedOf<BF_QuoteSpurBlade>().size(), 2u);
  Frames(*q, kAttack, 10);
  EXPECT_EQ(host.SpawnedOf<BF_QuoteSpurBlade>().size(), 2u);
  EXPECT_EQ(q->spur.charge, 0);
  // One blade ends (removed: it unlinks itself): charging goes on.
  host.SpawnedOf<BF_QuoteSpurBlade>()[0]->Remove();
  EXPECT_EQ(q->spur.blades.size(), 1u);
  Frames(*q, kAttack, 3);
  // Three held frames at 2 each. The key was not released after the second shot, so none of these
  // frames is spent on a new shot.
  EXPECT_EQ(q->spur.charge, 6);
  // A blade gone from the world without Remove no longer counts either.
  Frames(*q, 0, 1);
  // The host's spawn list keeps removed entities, so index 1 is still the second blade. Clearing
  // alive skips the unlinking that Remove does.
  host.SpawnedOf<BF_QuoteSpurBlade>()[1]->alive = 0;
  Frames(*q, kAttack, 1);
  // The total counts all blades fired so far, dead ones included: the release frame above made
  // this attack a new press, which fired the third.
  EXPECT_EQ(host.SpawnedOf<BF_QuoteSpurBlade>().size(), 3u);
}

TEST(QuoteSkills, NoShotWithoutAWeaponInTheFishFormOrWhenBlocked) {
  struct Row {
    const char* name;
    void (*setUp)(BF_Quote&);
  };
  // Each row breaks one condition and leaves the others as MakeQuote set them, so a failure points
  // to that condition.
  const Row rows[] = {
      {"fish form", [](BF_Quote& q) { q.fishForm = 1; }},
      {"no weapon", [](BF_Quote& q) { q.currentWeapon = nullptr; }},
      {"fire blocked", [](BF_Quote& q) { q.fire.unavailable = 1; }},
      {"missile selected", [](BF_Quote& q) { q.currentWeapon = &q.superMissile; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SkillHost host;
    auto q = host.MakeQuote();
    r.setUp(*q);
    // Five frames cover both outcomes: the first would shoot and the other four would charge to 8.
    Frames(*q, kAttack, 5);
    EXPECT_TRUE(host.SpawnedOf<BF_QuoteSpurBlade>().empty());
    EXPECT_EQ(q->spur.charge, 0);
  }
}

TEST(QuoteSkills, WeaponKeysSelectAndMarkTheHudSlots) {
  SkillHost host;
  auto q = host.MakeQuote();
  Frames(*q, 0, 1);
  // A reference, so the later checks read what the latest step wrote to the panel and not a copy
  // from the first step.
  const PlayerStatusPanel& panel = host.panels[0];
  // The Spur is selected from the start: marked; the launcher and the lock are not.
  EXPECT_EQ(panel.skillIcon[0], 0);
  EXPECT_EQ(panel.skillIcon[1], 1);
  EXPECT_EQ(panel.skillIcon[2], 2);
  // This mark has two causes: the weapon is the selected one, as here, or it is blocked, as at the
  // end of the test.
  EXPECT_TRUE(panel.skillDisabled[0]);
  EXPECT_FALSE(panel.skillDisabled[1]);
  EXPECT_FALSE(panel.skillDisabled[2]);
  EXPECT_EQ(panel.skillReady[0], 1.0f);
  EXPECT_EQ(panel.skillId[0], L"QuoteSkill_Spur");
  EXPECT_EQ(panel.skillCheckId[1], L"QuoteSkill_SuperMissile_Check");
  // The Spur's key while it is selected: no switch sound.
  Frames(*q, kSpurKey, 3);
  EXPECT_EQ(host.SoundCount(L"BF_004_switchweapon"), 0);
  // The launcher's key: selected once, one sound however long the key is held.
  Frames(*q, kMissileKey, 4);
  EXPECT_EQ(q->currentWeapon, &q->superMissile);
  EXPECT_EQ(host.SoundCount(L"BF_004_switchweapon"), 1);
  Frames(*q, 0, 1);
  EXPECT_FALSE(panel.skillDisabled[0]);
  EXPECT_TRUE(panel.skillDisabled[1]);
  EXPECT_EQ(q->skillInUse, &q->superMissile);
  // Back to the Spur.
  Frames(*q, kSpurKey, 1);
  EXPECT_EQ(q->currentWeapon, &q->spur);
  // The count runs over the whole test: one switch to the launcher and one back.
  EXPECT_EQ(host.SoundCount(L"BF_004_switchweapon"), 2);
  // A blocked Spur is marked and cannot be selected.
  Frames(*q, kMissileKey, 1);
  q->spur.unavailable = 1;
  Frames(*q, kSpurKey, 2);
  EXPECT_EQ(q->currentWeapon, &q->superMissile);
  // The launcher is selected at this point, so the Spur's mark can only come from its being
  // unavailable.
  EXPECT_TRUE(panel.skillDisabled[0]);
}

// The lock changes once per press, which needs a release between two presses. The ready value of
// its slot runs the other way round: 0 while the lock is on and 1 while it is off.
TEST(QuoteSkills, LockTogglesPerPressAndTheFishFormTurnsItOff) {
  SkillHost host;
  auto q = host.MakeQuote();
  const PlayerStatusPanel& panel = host.panels[0];
  Frames(*q, kLockKey, 1);
  EXPECT_TRUE(q->lock.on);
  EXPECT_TRUE(q->heldBits & kLockKey);  // latched: the reader drops the key until released
  EXPECT_EQ(panel.skillReady[2], 0.0f);
  EXPECT_FALSE(panel.skillDisabled[2]);
  // Facing and aim stay while the lock is on.
  q->direction = 1;
  Frames(*q, kLeft, 5);
  EXPECT_EQ(q->direction, 1);
  // Releases the lock key's latch; without this step the next press would be dropped and the lock
  // would stay on.
  Frames(*q, 0, 1);
  Frames(*q, kLockKey, 1);
  EXPECT_FALSE(q->lock.on);
  Frames(*q, 0, 1);
  EXPECT_EQ(panel.skillReady[2], 1.0f);
  Frames(*q, kLockKey, 1);
  EXPECT_TRUE(q->lock.on);
  q->fishForm = 1;
  // No key is pressed in this step: the fish form alone turns the lock off and marks its slot.
  Frames(*q, 0, 1);
  EXPECT_FALSE(q->lock.on);
  EXPECT_TRUE(panel.skillDisabled[2]);
  Frames(*q, kLockKey, 1);
  // In the fish form a press must not turn the lock on again.
  EXPECT_FALSE(q->lock.on);
}

TEST(QuoteSkills, SpurBladeLifeWallAndHits) {
  SkillHost host;
  auto q = host.MakeQuote();
  q->direction = 1;
  // Life: 16 updates at 8 px, then a spark and removal.
  auto blade = std::make_shared<BF_QuoteSpurBlade>(q);
  q->services->SpawnEntity(q, blade);
  // The attack key would link the blade to the Spur itself. Here it is done by hand, so that the
  // empty list further down proves that the blade unlinked itself.
  q->spur.blades.push_back(blade);
  for (int i = 0; i < 15; ++i) blade->Update();
  EXPECT_TRUE(blade->alive);
  EXPECT_EQ(blade->x, 106.0f + 15 * 8.0f);
  // Drops the spark of the blade's constructor, so that the one counted next is the spark of its
  // end.
  host.spawned.clear();
  blade->Update();
  EXPECT_FALSE(blade->alive);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotSpark>().size(), 1u);
  EXPECT_TRUE(q->spur.blades.empty());

  // A wall: the first update only clears the push-out flag, the second ends the blade.
  auto walled = std::make_shared<BF_QuoteSpurBlade>(q);
  q->services->SpawnEntity(q, walled);
  walled->collision.blockedRight = 1;
  walled->Update();
  EXPECT_TRUE(walled->alive);
  EXPECT_FALSE(walled->collision.blockedBySolids);
  walled->Update();
  EXPECT_FALSE(walled->alive);
  // The first blade has already ended in this test, so a count of one also shows that running out
  // of life plays no hit sound. The hit effect below is counted the same way.
  EXPECT_EQ(host.SoundCount(L"BF_028_shot_hit"), 1);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotHit>().size(), 1u);

  // Hits: 4 damage at angle 270 and strength 3; a shot dealing nothing bounces; the first hit ends
  // it.
  auto shot = std::make_shared<BF_QuoteSpurBlade>(q);
  q->services->SpawnEntity(q, shot);
  int damage = 0, a = 0;
  float angle = 0, b = 0, c = 0;
  // Starts as true so that the false expected below proves GetAttack wrote it.
  bool flag = true;
  shot->GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
  EXPECT_EQ(damage, 4);
  EXPECT_EQ(angle, 270.0f);
  EXPECT_FALSE(flag);
  EXPECT_EQ(a, 3);
  auto victim = std::make_shared<Entity>();
  victim->life = 10;
  host.spawned.clear();
  // The last argument is the damage dealt; 0 chooses the bounce sound. The effect appears at the
  // given hit point (5, 6) and not at the blade.
  shot->OnHitAt(victim, 5.0f, 6.0f, 0);
  EXPECT_EQ(host.SoundCount(L"BF_031_shot_bounce"), 1);
  ASSERT_EQ(host.SpawnedOf<BF_PeGunShotHit>().size(), 1u);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotHit>()[0]->x, 5.0f);
  shot->OnHit(victim);
  EXPECT_FALSE(shot->alive);
}

// Checks the laser and its tail for each level. Both deal damage only while hitCount is 0: the
// first victim takes the full amount and later ones take nothing.
TEST(QuoteSkills, LaserAndTailValuesByLevel) {
  struct Row {
    int level;
    int hits;        // maximum hits and the first victim's damage
    int life;
    float box;       // resting hit box
    float moveBox;   // while moving
    int tailDamage;
  };
  // Hits rise by four a level, 4 × (level + 1), and also serve as the laser's damage. Level 4
  // stands apart: its box stays 16 while moving and it does not collide with tiles.
  const Row rows[] = {{0, 4, 30, 6.0f, 2.0f, 3},    {1, 8, 30, 6.0f, 2.0f, 6},
                      {2, 12, 30, 6.0f, 2.0f, 11},  {3, 16, 45, 8.0f, 2.0f, 15},
                      {4, 20, 60, 16.0f, 16.0f, 24}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    SkillHost host;
    auto q = host.MakeQuote();
    BF_QuoteSpurLaser laser(q, r.level);
    EXPECT_EQ(laser.maxHits, r.hits);
    EXPECT_EQ(laser.hitMemoryFrames, 2);
    EXPECT_EQ(laser.actionLimit, r.life);
    EXPECT_EQ(laser.collision.boxRight, r.box);
    EXPECT_EQ(laser.movingBox, r.moveBox);
    EXPECT_EQ(laser.collision.collidesWithTiles != 0, r.level != 4);
    // Levels count from 0 but the animation names from 1: level 0 uses am_spur1_lr and level 4
    // am_spur5_lr.
    const std::wstring name = L"am_spur" + std::to_wstring(r.level + 1) + L"_lr";
    EXPECT_EQ(laser.animation, name);
    int damage = 0, a = 0;
    float angle = 0, b = 0, c = 0;
    bool flag = false;
    laser.GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, r.hits);
    // Stands in for an earlier hit, so the second GetAttack call answers for a later victim.
    laser.hitCount = 1;
    laser.GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, 0);

    BF_QuoteSpurLaserTail tail(q, r.level, 0, 1);
    EXPECT_EQ(tail.maxHits, 100);
    EXPECT_EQ(tail.hitMemoryFrames, 2);
    EXPECT_EQ(tail.actionLimit, r.life);
    EXPECT_EQ(tail.animation, name);
    EXPECT_EQ(tail.vx, 0.0f);
    tail.GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, r.tailDamage);
    tail.hitCount = 1;
    tail.GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, 0);
  }
}

TEST(QuoteSkills, LaserLeavesATailEachUpdateThatFadesAfterTwenty) {
  SkillHost host;
  auto q = host.MakeQuote();
  // Aim is read when the laser is made. Up selects the "_ud" animation and sends the laser 8 px up
  // in each update.
  q->lookDirection = -1;
  auto laser = std::make_shared<BF_QuoteSpurLaser>(q, 1);
  q->services->SpawnEntity(q, laser);
  EXPECT_EQ(laser->animation, L"am_spur2_ud");
  laser->Update();
  laser->Update();
  auto tails = host.SpawnedOf<BF_QuoteSpurLaserTail>();
  ASSERT_EQ(tails.size(), 2u);
  // The laser starts at y 92, 8 above Quote, and moves before it drops the tail, so the first tail
  // lies at 84 and the second at 76.
  EXPECT_EQ(tails[0]->y, 92.0f - 8.0f);
  EXPECT_EQ(tails[1]->y, 92.0f - 16.0f);
  EXPECT_EQ(tails[0]->owner.lock(), q);
  EXPECT_EQ(tails[0]->animation, L"am_spur2_ud");
  const auto& tail = tails[0];
  for (int i = 0; i < 22; ++i) tail->Update();
  EXPECT_TRUE(tail->alive);
  EXPECT_EQ(tail->frame, 2);
  // The tail stays where it was dropped while it plays its images; the 23rd update ends it.
  EXPECT_EQ(tail->y, 84.0f);
  tail->Update();
  EXPECT_FALSE(tail->alive);
}

TEST(QuoteSkills, ReadyBarOfAGoneCharacterEndsWithoutCallingIt) {
  SkillHost host;
  auto q = host.MakeQuote();
  Frames(*q, kAttack, 10);
  auto bars = host.SpawnedOf<PeReadyBar>();
  ASSERT_EQ(bars.size(), 1u);
  std::shared_ptr<PeReadyBar> bar = bars[0];
  // While Quote lives and charges the bar stays; at charge 0 it is done.
  bar->Update();
  EXPECT_TRUE(bar->alive);
  // Dropping the host's two references and the local one destroys Quote. The bar's ratio would
  // then point into freed memory, so its next Update has to find its owner gone before it reads
  // the value.
  host.owned.clear();
  host.player0.reset();
  q.reset();
  bar->Update();
  EXPECT_FALSE(bar->alive);
}

TEST(QuoteSkills, MissileVolleyPositionsByAimAndFacing) {
  struct Row {
    const char* name;
    int facing;
    int aim;
    // In launch order. A level volley is mirrored by facing: x 94, 100, 104 becomes 106, 100, 96.
    // Aiming up, only the first missile changes sides; aiming down, the second and third also swap
    // places.
    float x[3], y[3];
  };
  // Quote at (100, 100).
  const Row rows[] = {
      {"level left", 0, 0, {94, 100, 104}, {101, 92, 99}},
      {"level right", 1, 0, {106, 100, 96}, {101, 92, 99}},
      {"up left", 0, -1, {99, 103, 97}, {92, 100, 100}},
      {"up right", 1, -1, {101, 103, 97}, {92, 100, 100}},
      {"down left", 0, 1, {99, 103, 97}, {108, 100, 100}},
      {"down right", 1, 1, {101, 97, 103}, {108, 100, 100}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SkillHost host;
    auto q = host.MakeQuote(100.0f, 100.0f);
    q->currentWeapon = &q->superMissile;
    q->direction = r.facing;
    q->lookDirection = r.aim;
    q->skillInUse = &q->fire;
    // Enters the fire state directly instead of through the attack key, so the weapon, the aim and
    // the skill in use all have to be set before this call.
    q->SwitchState(StateKind::kQuoteFire);
    auto missiles = host.SpawnedOf<BF_QuoteSuperMissileBlade>();
    ASSERT_EQ(missiles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(missiles[i]->startX, r.x[i]) << "missile " << i + 1;
      EXPECT_EQ(missiles[i]->startY, r.y[i]) << "missile " << i + 1;
      EXPECT_EQ(missiles[i]->owner.lock(), q);
      EXPECT_EQ(missiles[i]->actionLimit, 40);
    }
    // A volley costs 5 of a full meter of 200, however many of its missiles hit.
    EXPECT_EQ(q->meter, 195);
    EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), 1);
    EXPECT_TRUE(q->heldBits & kAttack);
    EXPECT_EQ(q->superMissile.missiles.size(), 3u);
  }
}

// The attack key is never released here: unlike the Spur, the launcher fires again on a held key
// whenever three or fewer missiles are alive. That lets the number in the air reach six.
TEST(QuoteSkills, LauncherFiresWhileAtMostThreeMissilesFly) {
  SkillHost host;
  auto q = host.MakeQuote();
  Frames(*q, kMissileKey, 1);
  Frames(*q, kAttack, 1);
  EXPECT_EQ(q->superMissile.LiveMissiles(), 3);
  Frames(*q, kAttack, 1);  // three alive: three more
  EXPECT_EQ(q->superMissile.LiveMissiles(), 6);
  Frames(*q, kAttack, 1);
  EXPECT_EQ(q->superMissile.LiveMissiles(), 6);
  auto missiles = host.SpawnedOf<BF_QuoteSuperMissileBlade>();
  missiles[0]->Remove();
  missiles[1]->alive = 0;  // gone from the world without Remove
  Frames(*q, kAttack, 1);  // four alive: blocked
  EXPECT_EQ(host.SpawnedOf<BF_QuoteSuperMissileBlade>().size(), 6u);
  // Two volleys were paid for, 200 - 2 × 5. The blocked attempts cost nothing.
  EXPECT_EQ(q->meter, 190);
  // Brings the living missiles from four down to three, which is just enough for the next volley.
  missiles[2]->Explode();
  Frames(*q, kAttack, 1);
  EXPECT_EQ(host.SpawnedOf<BF_QuoteSuperMissileBlade>().size(), 9u);
  EXPECT_EQ(q->meter, 185);
}

TEST(QuoteSkills, LauncherWithoutMeterClicksAndShowsTheSignOncePerSixtyFrames) {
  struct Row {
    int frames;
    int signs;
  };
  // Signs follow (frames - 1) / 60 + 1 in whole numbers: 60 frames still give one and frame 61
  // brings the second.
  const Row rows[] = {{1, 1}, {60, 1}, {61, 2}, {121, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.frames);
    SkillHost host;
    auto q = host.MakeQuote();
    q->currentWeapon = &q->superMissile;
    // One less than a volley costs, so the launcher refuses although the meter is not empty.
    q->meter = 4;
    Frames(*q, kAttack, r.frames);
    EXPECT_EQ(host.SpawnedOf<BF_PeOutOfAmmo>().size(), static_cast<size_t>(r.signs));
    // The click has no pause of its own: it sounds in each refused frame, while the sign waits.
    EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), r.frames);
    EXPECT_TRUE(host.SpawnedOf<BF_QuoteSuperMissileBlade>().empty());
    EXPECT_EQ(q->meter, 4);
  }
}

TEST(QuoteSkills, MissileFlightSteersAndLeavesExhaust) {
  SkillHost host;
  auto q = host.MakeQuote(100.0f, 100.0f);
  q->direction = 1;
  auto m = std::make_shared<BF_QuoteSuperMissileBlade>(q);
  EXPECT_EQ(m->animation, L"am_supermissile_r");
  // The position is set before SpawnEntity because the first vertical speed depends on where the
  // missile starts relative to Quote: y 101 is below his 100, so it drifts down.
  m->x = 106.0f;
  m->y = 101.0f;
  q->services->SpawnEntity(q, m);
  EXPECT_EQ(m->vy, 0.5f);  // below Quote: drifts down first
  EXPECT_GE(m->vx, -1.0f);
  EXPECT_LE(m->vx, 1.0f);
  // The launch speed is known only as a range, so it is fixed at 0 to make the following numbers
  // exact. An acceleration of 256 adds 0.5 px to the speed in each update.
  m->vx = 0.0f;
  m->acceleration = 256;
  host.spawned.clear();
  // 1: moves (0, 0.5), then vx 0.5 and vy 0.5 - 0.125 (below its start line).
  m->Update();
  EXPECT_EQ(m->y, 101.5f);
  // The missile moves by its old speed first and then changes it: x is still 106 after this
  // update, and the new 0.5 first shows in the next one.
  EXPECT_EQ(m->vx, 0.5f);
  EXPECT_EQ(m->vy, 0.375f);
  m->Update();
  EXPECT_EQ(m->x, 106.5f);
  EXPECT_EQ(m->vx, 1.0f);
  EXPECT_EQ(m->vy, 0.25f);
  EXPECT_TRUE(host.SpawnedOf<BF_PeBooster>().empty());
  m->Update();  // the third update: exhaust 8 px behind
  auto puffs = host.SpawnedOf<BF_PeBooster>();
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(puffs[0]->x, m->x - 8.0f);
  EXPECT_EQ(puffs[0]->y, m->y);
  // Speeds stay within -10..10.
  m->vx = 9.9f;
  m->Update();
  // 9.9 + 0.5 would be 10.4; the limit cuts it to 10.
  EXPECT_EQ(m->vx, 10.0f);
  // A wall ahead: the explosion at the missile, which is gone and unlinked.
  q->superMissile.missiles.push_back(m);
  m->collision.blockedRight = 1;
  m->Update();
  EXPECT_FALSE(m->alive);
  // The missile was put on this list by hand just before the wall, so an empty list shows that
  // exploding unlinked it.
  EXPECT_TRUE(q->superMissile.missiles.empty());
  auto blasts = host.SpawnedOf<BF_QuoteSuperMissileBladeExplode>();
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0]->x, m->x);
  EXPECT_EQ(host.SoundCount(L"BF_044_missile_hit"), 1);
}

TEST(QuoteSkills, MissileTakesOnlyRealDamageAndExplodesOnce) {
  SkillHost host;
  auto q = host.MakeQuote();
  auto m = std::make_shared<BF_QuoteSuperMissileBlade>(q);
  q->services->SpawnEntity(q, m);
  int dealt = -1;
  EXPECT_FALSE(m->TakeDamage(std::weak_ptr<Entity>(), 0, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_TRUE(m->alive);
  EXPECT_TRUE(m->TakeDamage(std::weak_ptr<Entity>(), 1, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_FALSE(m->alive);
  // The missile has already exploded from the damage. A hit reported afterwards must not make a
  // second explosion, which would deal its damage again.
  m->OnHit(std::weak_ptr<Entity>());
  EXPECT_EQ(host.SpawnedOf<BF_QuoteSuperMissileBladeExplode>().size(), 1u);
  // Its own attack deals nothing.
  int damage = -1, a = 0;
  float angle = 0, b = 0, c = 0;
  bool flag = false;
  m->GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
  // The harm comes from the explosion, which deals 2 a hit, and not from the missile's own touch.
  EXPECT_EQ(damage, 0);
  // A missile whose character is gone makes no explosion.
  auto orphan = std::make_shared<BF_QuoteSuperMissileBlade>(q);
  q->services->SpawnEntity(q, orphan);
  host.owned.clear();
  host.player0.reset();
  // The missile was made while Quote lived and outlives him here. It must still end, but without
  // its owner it spawns nothing, so the count stays at the one explosion from before.
  q.reset();
  orphan->Explode();
  EXPECT_FALSE(orphan->alive);
  EXPECT_EQ(host.SpawnedOf<BF_QuoteSuperMissileBladeExplode>().size(), 1u);
}

TEST(QuoteSkills, ExplosionLastsSevenUpdatesWithSmokeOnThreeOfThem) {
  SkillHost host;
  auto q = host.MakeQuote();
  auto blast = std::make_shared<BF_QuoteSuperMissileBladeExplode>(q);
  blast->x = 50.0f;
  blast->y = 60.0f;
  q->services->SpawnEntity(q, blast);
  EXPECT_EQ(host.SoundCount(L"BF_044_missile_hit"), 1);
  EXPECT_EQ(blast->collision.boxLeft, 12.0f);
  EXPECT_EQ(blast->maxHits, 100);
  EXPECT_EQ(blast->hitMemoryFrames, 1);
  int damage = 0, a = 0;
  float angle = 0, b = 0, c = 0;
  bool flag = false;
  blast->GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
  EXPECT_EQ(damage, 2);
  host.spawned.clear();
  // Running totals after each update: new flashes come in the first, fourth and seventh, and the
  // seventh also ends the blast.
  const size_t flashesAfter[7] = {1, 1, 1, 2, 2, 2, 3};
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(blast->alive) << i;
    blast->Update();
    EXPECT_EQ(host.SpawnedOf<BF_PeFlash>().size(), flashesAfter[i]) << i;
  }
  EXPECT_FALSE(blast->alive);
  auto smoke = host.SpawnedOf<BF_PeSmoke>();
  ASSERT_EQ(smoke.size(), 6u);
  for (const auto& puff : smoke) {
    EXPECT_EQ(puff->colour, 1);
    EXPECT_EQ(puff->animation, L"pe_smoke_gold");
    EXPECT_LE(std::abs(puff->x - 50.0f), 52.0f);
    EXPECT_LE(std::abs(puff->y - 60.0f), 52.0f);
  }
}

namespace {

constexpr uint32_t kUp = 0x1, kDown = 0x2, kRight = 0x8, kJump = 0x40;
// This is 3 - 1/512, which a float holds exactly, as it does the half of it, 1.4990234375. The
// checks can therefore compare speeds with EXPECT_EQ.
constexpr float kThrustSpeed = 2.998046875f;

// Quote on ground with a full tank, then jumped and in the air with the jump key released: the
// next jump press starts the booster.
std::shared_ptr<BF_Quote> AirborneQuote(SkillHost& host) {
  auto q = host.MakeQuote();
  q->direction = 1;
  // A step on the ground fills the tank, and the jump has to start from the ground too. Only then
  // is the ground flag cleared by hand, and the step without keys makes the next jump press a new
  // one.
  Frames(*q, 0, 1);
  Frames(*q, kJump, 1);
  q->collision.blockedBottom = 0;
  Frames(*q, 0, 1);
  return q;
}

}  // namespace

// Follows one flight from the press to the empty tank. The flight makes Quote immune, changes his
// tint and turns gravity off; its end has to undo all three, or he would stay that way.
TEST(QuoteBooster, FullTankFliesFiftyFramesWithSeventeenPuffs) {
  SkillHost host;
  auto q = AirborneQuote(host);
  EXPECT_EQ(q->booster.fuel, 50);
  host.spawned.clear();
  Frames(*q, kJump, 1);
  ASSERT_TRUE(q->booster.boosting);
  EXPECT_EQ(q->vx, 0.0f);
  EXPECT_EQ(q->vy, -kThrustSpeed);
  EXPECT_EQ(q->tintColor, 0x80FFFFFFu);
  EXPECT_FALSE(q->gravity.enabled);
  const int life = q->life;
  int dealt = 0;
  q->TakeDamage(std::weak_ptr<Entity>(), 5, 0.0f, false, 0, 0.0f, 0.0f, dealt);
  EXPECT_EQ(q->life, life);
  // With the first frame this makes 49 of 50, so the flight is still on with one unit of fuel
  // left.
  Frames(*q, kJump, 48);
  EXPECT_TRUE(q->booster.boosting);
  EXPECT_EQ(q->booster.fuel, 1);
  EXPECT_EQ(q->vy, -kThrustSpeed);
  Frames(*q, kJump, 1);  // the 50th frame empties the tank and stops
  EXPECT_FALSE(q->booster.boosting);
  EXPECT_EQ(q->booster.fuel, 0);
  // About one puff for every three of the 50 frames. The equal counts show that each puff has its
  // sound.
  EXPECT_EQ(host.SoundCount(L"BF_113"), 17);
  EXPECT_EQ(host.SpawnedOf<BF_PeBooster>().size(), 17u);
  EXPECT_EQ(q->tintColor, 0xFFFFFFFFu);
  EXPECT_TRUE(q->gravity.enabled);
  // The jump key is still down when the tank runs dry, so it is latched and has to be released
  // before it counts again.
  EXPECT_TRUE(q->jump.keyLatch);
  auto dashes = host.SpawnedOf<BF_QuoteBoosterDash>();
  ASSERT_EQ(dashes.size(), 1u);
  EXPECT_FALSE(dashes[0]->alive);
  // The empty tank turns the bar blue; landing refills it.
  auto bars = host.SpawnedOf<PeReadyBar>();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->tintColor, 0xFF0000B5u);
  EXPECT_EQ(bars[0]->dy, -20.0f);
  // Landing is only the ground flag here; the refill happens in the next step.
  q->collision.blockedBottom = 1;
  Frames(*q, 0, 1);
  EXPECT_EQ(q->booster.fuel, 50);
  EXPECT_EQ(q->booster.fuelRatio, 1.0f);
}

TEST(QuoteBooster, DirectionByHeldKeysAndReleaseHalvesTheThrustAxis) {
  struct Row {
    const char* name;
    uint32_t keys;
    // 0 is up, 1 right, 2 down and 3 left. Up is also the choice when no direction is held.
    int direction;
    float vx, vy;             // during the flight
    float releasedVx, releasedVy;
  };
  const Row rows[] = {
      {"none: up", 0, 0, 0.0f, -kThrustSpeed, 0.0f, -kThrustSpeed / 2},
      // Up wins; right still steers by the air acceleration (0.0625).
      {"up and right: up", kUp | kRight, 0, 0.0625f, -kThrustSpeed, 0.0625f, -kThrustSpeed / 2},
      {"right", kRight, 1, kThrustSpeed, 0.0f, kThrustSpeed / 2, 0.0f},
      {"down keeps its speed", kDown, 2, 0.0f, kThrustSpeed, 0.0f, kThrustSpeed},
      {"left", kLeft, 3, -kThrustSpeed, 0.0f, -kThrustSpeed / 2, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SkillHost host;
    auto q = AirborneQuote(host);
    // Clears what the jump left behind, so the speeds after one step come from the thrust and the
    // air steering alone.
    q->vx = q->vy = 0.0f;
    Frames(*q, kJump | r.keys, 1);
    ASSERT_TRUE(q->booster.boosting);
    EXPECT_EQ(q->booster.thrustDirection, r.direction);
    // A horizontal thrust is beyond the top speed: steering adds nothing to it.
    EXPECT_EQ(q->vx, r.vx);
    EXPECT_EQ(q->vy, r.vy);
    // Stop is called directly instead of releasing the key, because a further step would let
    // gravity change the speeds before they are read.
    q->booster.Stop();
    EXPECT_EQ(q->vx, r.releasedVx);
    EXPECT_EQ(q->vy, r.releasedVy);
  }
}

TEST(QuoteBooster, WallCreepWaterCrossingAndFishForm) {
  {
    SCOPED_TRACE("a horizontal flight into a wall rises 0.5 a frame");
    SkillHost host;
    auto q = AirborneQuote(host);
    Frames(*q, kJump | kRight, 1);
    q->collision.blockedRight = 1;
    Frames(*q, kJump | kRight, 1);
    EXPECT_EQ(q->vy, -0.5f);
  }
  {
    SCOPED_TRACE("crossing the surface halves and then doubles the thrust");
    SkillHost host;
    auto q = AirborneQuote(host);
    Frames(*q, kJump, 1);
    q->booster.SetInWater(1);
    EXPECT_EQ(q->vy, -kThrustSpeed);  // still out of water: unchanged
    // The collision flag must be set before SetInWater is called: the call above, made while the
    // flag was still 0, changed nothing.
    q->collision.inWater = 1;
    q->booster.SetInWater(1);
    EXPECT_EQ(q->vy, -1.4990234375f);
    q->collision.inWater = 0;
    q->booster.SetInWater(0);
    // Leaving the water doubles the halved speed back to exactly its first value, so crossing the
    // surface costs nothing in the end.
    EXPECT_EQ(q->vy, -kThrustSpeed);
  }
  {
    SCOPED_TRACE("the fish form starts no flight and stops one");
    SkillHost host;
    auto q = AirborneQuote(host);
    q->fishForm = 1;
    Frames(*q, kJump, 1);
    EXPECT_FALSE(q->booster.boosting);
    q->fishForm = 0;
    // The press made in the fish form was swallowed; this release makes the next one count as new.
    Frames(*q, 0, 1);
    Frames(*q, kJump, 1);
    ASSERT_TRUE(q->booster.boosting);
    q->fishForm = 1;
    Frames(*q, kJump, 1);
    EXPECT_FALSE(q->booster.boosting);
  }
}

TEST(QuoteBooster, DashBoxDamageAndEnd) {
  struct Row {
    const char* name;
    int facing;
    int aim;
    float left, top, right, bottom;  // Quote's box is 5, 6, 5, 8
  };
  // Quote's box grows by 4 on each side, to 9, 10, 9, 12, and by 4 more toward the thrust: right 5
  // + 8 = 13, top 6 + 8 = 14, bottom 8 + 8 = 16.
  const Row rows[] = {{"level right", 1, 0, 9, 10, 13, 12},
                      {"level left", 0, 0, 13, 10, 9, 12},
                      {"up", 1, -1, 9, 14, 9, 12},
                      {"down", 0, 1, 9, 10, 9, 16}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SkillHost host;
    auto q = host.MakeQuote(100.0f, 100.0f);
    q->direction = r.facing;
    q->lookDirection = r.aim;
    auto dash = std::make_shared<BF_QuoteBoosterDash>(q);
    q->services->SpawnEntity(q, dash);
    EXPECT_EQ(dash->group, kGroupEnemy);
    EXPECT_EQ(dash->collision.boxLeft, r.left);
    EXPECT_EQ(dash->collision.boxTop, r.top);
    EXPECT_EQ(dash->collision.boxRight, r.right);
    EXPECT_EQ(dash->collision.boxBottom, r.bottom);
    auto tails = host.SpawnedOf<PeLightTail>();
    ASSERT_EQ(tails.size(), 1u);
    // The trail is as wide as the box measured across the flight: 9 + 9 = 18 for up and down, 10 +
    // 12 = 22 for a level dash.
    EXPECT_EQ(tails[0]->width, r.aim != 0 ? r.left + r.right : r.top + r.bottom);
    EXPECT_EQ(tails[0]->pointCount, 40);
    EXPECT_EQ(tails[0]->alphaDivisor, 2.0f);
    int damage = 0, a = -1;
    float angle = 0, b = 0, c = 0;
    bool flag = true;
    dash->GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, 15);
    EXPECT_EQ(angle, 270.0f);
    EXPECT_EQ(a, 0);
    auto victim = std::make_shared<Entity>();
    victim->life = 3;
    dash->OnHitAt(victim, 1.0f, 2.0f, 15);
    EXPECT_EQ(host.SpawnedOf<BF_PeHurt>().size(), 3u);
    victim->life = 0;
    dash->OnHitAt(victim, 1.0f, 2.0f, 15);
    // A victim with no life left adds no effects, so the total stays at the three from the first
    // hit.
    EXPECT_EQ(host.SpawnedOf<BF_PeHurt>().size(), 3u);
    // It follows Quote and ends, letting its trail go, when Quote is gone.
    q->x = 130.0f;
    dash->Update();
    EXPECT_EQ(dash->x, 130.0f);
    host.owned.clear();
    host.player0.reset();
    q.reset();
    // With Quote destroyed the dash has nobody to follow. It ends itself and detaches its trail,
    // which is an entity of its own.
    dash->Update();
    EXPECT_FALSE(dash->alive);
    EXPECT_TRUE(tails[0]->detached);
  }
}

TEST(QuoteSkills, BladeAnimationsAreInTheSampleSheet) {
  PidData sheet;
  // A fatal failure inside the helper would only leave the helper. The macro stops this test as
  // well, so the loop does not run on a sheet that was not read.
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  struct Row {
    const wchar_t* name;
    size_t frames;  // the laser tails show images 0 to 2 as they fade
  };
  const Row rows[] = {
      {L"am_polarstar3_lr", 1}, {L"am_polarstar3_ud", 1}, {L"am_spur1_lr", 3},
      {L"am_spur1_ud", 3},      {L"am_spur2_lr", 3},      {L"am_spur2_ud", 3},
      {L"am_spur3_lr", 3},      {L"am_spur3_ud", 3},      {L"am_spur4_lr", 3},
      {L"am_spur4_ud", 3},      {L"am_spur5_lr", 3},      {L"am_spur5_ud", 3},
      {L"am_supermissile_l", 1}, {L"am_supermissile_r", 1}, {L"am_supermissile_u", 1},
      {L"am_supermissile_d", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.name));
    auto it = sheet.animations.find(r.name);
    ASSERT_NE(it, sheet.animations.end());
    // Must come before layers[0] is used, since indexing an empty list would be undefined.
    ASSERT_FALSE(it->second.layers.empty());
    EXPECT_GE(it->second.layers[0].size(), r.frames);
    for (const PidFrame& f : it->second.layers[0]) EXPECT_TRUE(sheet.rects.count(f.id));
  }
}

// Has Quote make one of each kind of helper, then checks that the host's spawn list holds the only
// strong reference to each. A second one would keep an entity in memory after the world had
// dropped it.
TEST(QuoteSkills, NothingButTheWorldHoldsABladeBarOrDash) {
  SkillHost host;
  auto q = AirborneQuote(host);
  // The first frame shoots and 24 more give 48, which passes the 40 needed for the level-0 laser
  // on release.
  Frames(*q, kAttack, 25);  // a Spur shot and a charge (48) with its bar
  Frames(*q, 0, 1);         // a level-0 laser
  Frames(*q, kMissileKey, 1);
  Frames(*q, kAttack, 1);   // a missile volley
  ASSERT_EQ(host.SpawnedOf<BF_QuoteSpurLaser>().size(), 1u);
  // The tail comes from the laser's own Update, so the test calls it once. The lists from
  // SpawnedOf are temporaries here: one kept in a variable would raise the reference counts
  // checked below.
  host.SpawnedOf<BF_QuoteSpurLaser>()[0]->Update();  // its first tail
  Frames(*q, 0, 1);
  Frames(*q, kJump, 3);     // a flight with its dash and fuel bar
  ASSERT_TRUE(q->booster.boosting);
  int checked = 0;
  // Taken by reference, and tested through raw pointers, so that the loop itself adds no owner.
  for (const std::shared_ptr<Entity>& e : host.spawned) {
    // GunBlade takes in the Spur blade, the laser, its tail and the missiles in one test.
    const bool kept = dynamic_cast<GunBlade*>(e.get()) != nullptr ||
                      dynamic_cast<PeReadyBar*>(e.get()) != nullptr ||
                      dynamic_cast<BF_QuoteBoosterDash*>(e.get()) != nullptr ||
                      dynamic_cast<PeLightTail*>(e.get()) != nullptr;
    if (!kept) continue;
    ++checked;
    EXPECT_EQ(e.use_count(), 1) << typeid(*e).name();
  }
  // Spur blade, laser, tail, three missiles, two bars, dash and trail.
  EXPECT_GE(checked, 10);
}
