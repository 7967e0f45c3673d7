/*
 * Checks the common states of an entity one by one: gravity, friction, splash, invincibility, the
 * flash effect and the data a skill publishes to its owner's panel. A test typically attaches a
 * state to an entity, sets the owner's fields, calls Step or PostStep by hand and reads the result
 * from the owner. Attaching comes first because the states act on their owner. Splash and skill
 * tests also use a TestHost, which records the entities spawned and holds the panels written. The
 * last test covers the mapping between skill keys and input bits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_state.h"
#include "test_services.h"

namespace {

struct GravityCase {
  float vy;
  bool alive;
  float expected;
};

// A skill with a name, for publication tests.
class TestSkill : public EntitySkillState {
 public:
  // The pointer leads into this object, so it is valid only while the skill lives.
  const std::wstring* GetName() override { return &name; }
  const std::wstring* GetSkillId() override { return &id; }
  std::wstring name = L"skill";
  std::wstring id = L"sid";
};

}  // namespace

TEST(EntityStateGravity, FallsUpToButNotOntoTheMaximum) {
  const GravityCase cases[] = {
      {5.4f, true, 5.9f},   // below the maximum: accelerates
      {5.9f, true, 5.9f},   // 6.4 would not stay below 6: unchanged, not raised to 6
      {-1.0f, true, -0.5f}, // rising keeps the last working acceleration
      {5.4f, false, 5.4f},  // a dead owner is left alone
  };
  for (const GravityCase& c : cases) {
    auto owner = std::make_shared<Entity>();
    // The first two values are the acceleration and maximum in air, so 5.4 becomes 5.9 and 5.9
    // would become 6.4. The fourth is the maximum in water.
    EntityStateGravity gravity(0.5f, 6.0f, 0.25f, 3.0f, 1.0f);
    gravity.Attach(owner);
    owner->vy = c.vy;
    owner->alive = c.alive;
    gravity.Step();
    EXPECT_FLOAT_EQ(owner->vy, c.expected) << c.vy;
  }
  auto owner = std::make_shared<Entity>();
  EntityStateGravity gravity(0.5f, 6.0f, 0.25f, 3.0f, 1.0f);
  gravity.Attach(owner);
  // In air 2.9 would grow to 3.4. The water maximum of 3 stops that, so the speed does not change.
  gravity.SetInWater(1);
  owner->vy = 2.9f;
  gravity.Step();
  EXPECT_FLOAT_EQ(owner->vy, 2.9f);  // water maximum 3
  EXPECT_EQ(gravity.GetKind(), StateKind::kGravity);
}

TEST(EntityStateGravity, OnlyTheReservedKindTurnsItOff) {
  EntityStateGravity gravity;
  // The same object goes through all these kinds, so it has to stay enabled throughout; the
  // reserved kind comes last because it turns gravity off.
  for (int kind : {StateKind::kGravity, StateKind::kResist, StateKind::kSplash, 50, 113}) {
    gravity.OnStateSwitched(kind);
    EXPECT_TRUE(gravity.IsEnabled()) << kind;
  }
  gravity.OnStateSwitched(StateKind::kReserved);
  EXPECT_FALSE(gravity.IsEnabled());
}

TEST(EntityStateResist, FrictionOnlyOnFrictionSurfaces) {
  struct Case {
    bool standing;
    int ground;
    float vx;
    float expected;
  } cases[] = {
      {true, 0, 0.15f, 0.0f},        // slower than the step: stops
      {true, 0, -1.0f, -0.8f},       // moves toward 0 by the step
      {true, 0, 1.0f, 0.8f},
      {true, 2, -0.1f, 0.0f},        // a solid entity gives friction
      {true, 0x22, 1.0f, 1.0f / 1.1f},  // slippery attribute
      {true, 0xF7, 1.0f, 1.0f / 1.1f},
      {true, 0x92, -1.0f, -0.8f},    // between the slippery ranges
      {false, 0, 1.0f, 1.0f / 1.1f}, // in the air
  };
  for (const Case& c : cases) {
    auto owner = std::make_shared<Entity>();
    // The first value is the step taken off the speed on a friction surface, 1.0 to 0.8. The
    // second is the drag used elsewhere, which divides the speed by 1 + 0.1.
    EntityStateResist resist(0.2f, 0.1f);
    resist.Attach(owner);
    // The ground kind counts only while the owner stands; in the air the drag applies even with
    // kind 0.
    owner->collision.blockedBottom = c.standing;
    owner->collision.groundKind = c.ground;
    owner->vx = c.vx;
    resist.Step();
    EXPECT_FLOAT_EQ(owner->vx, c.expected) << c.ground << " " << c.vx;
  }
}

TEST(EntityStateSplash, OnlyAFastCleanEntrySplashes) {
  struct Case {
    std::vector<std::pair<bool, float>> steps;  // in water, vy
    size_t splashes;
  } cases[] = {
      {{{false, 0.0f}, {true, 2.0f}, {true, 2.0f}}, 1},            // one splash per entry
      {{{false, 0.0f}, {true, 1.0f}, {true, 2.0f}}, 0},            // slow entry, then faster
      {{{false, 0.0f}, {true, 1.5f}, {false, 0.0f}, {true, 3.0f}}, 2},
      {{{true, 3.0f}}, 0},                                         // starts in water
  };
  for (const Case& c : cases) {
    TestHost host;
    host.OfferCreation();
    auto owner = std::make_shared<Entity>();
    owner->services = &host.table;
    owner->x = 40.0f;
    EntityStateSplash splash;
    splash.Attach(owner);
    for (const auto& [inWater, vy] : c.steps) {
      // Both fields are set before Step, which compares the water flag with the one it saw on the
      // previous step.
      owner->collision.inWater = inWater;
      owner->vy = vy;
      splash.Step();
    }
    ASSERT_EQ(host.spawned.size(), c.splashes);
    for (const auto& e : host.spawned) {
      EXPECT_EQ(e->load.name, L"pe_splash");
      EXPECT_EQ(e->x, 40.0f);
    }
  }
  // Deadly water tints the splash; a host without the creation service gets none.
  TestHost host;
  host.OfferCreation();
  auto owner = std::make_shared<Entity>();
  owner->services = &host.table;
  EntityStateSplash splash;
  splash.Attach(owner);
  // This dry step is needed: without it the owner would count as having started in water and no
  // splash would come.
  splash.Step();
  owner->collision.inWater = 1;
  owner->collision.inHazardLiquid = 1;
  owner->vy = 2.0f;
  splash.Step();
  ASSERT_EQ(host.spawned.size(), 1u);
  EXPECT_EQ(host.spawned[0]->tintColor, 0xff0000ffu);
  EngineServiceTable sparse;
  ClearServiceTable(sparse);
  owner->services = &sparse;
  // Leaving and entering again at the same speed would normally splash, so the missing creation
  // service is really reached.
  owner->collision.inWater = 0;
  splash.Step();
  owner->collision.inWater = 1;
  EXPECT_NO_FATAL_FAILURE(splash.Step());
}

TEST(EntityStateInvincible, AQuarterOfMaximumLifeWithinThePeriod) {
  struct Case {
    int gapSteps;  // steps between the two hits of 6 and 4
    int counterAfter;
  } cases[] = {{10, 180}, {359, 180}, {360, 0}, {500, 0}};
  for (const Case& c : cases) {
    auto owner = std::make_shared<Entity>();
    owner->maxLife = 40;
    EntityStateInvincible invincible(360);
    invincible.Attach(owner);
    invincible.AddDamage(6);
    // PostStep is what ages the damage collected so far.
    for (int i = 0; i < c.gapSteps; ++i) invincible.PostStep();
    invincible.AddDamage(4);
    EXPECT_EQ(invincible.counter, c.counterAfter) << c.gapSteps;
    int damage = 3, a = 0, dealt = 0;
    float angle = 0, b = 0, cc = 0;
    bool flag = false, taken = true;
    // A true result means the state has decided the hit, and taken is then set to false. With the
    // counter at 0 it returns false and leaves taken at true.
    const bool decided = invincible.FilterDamage({}, damage, angle, flag, a, b, cc, dealt, taken);
    EXPECT_EQ(decided, c.counterAfter > 0);
    EXPECT_EQ(taken, c.counterAfter == 0);
    std::shared_ptr<Entity> caught = owner;
    // Catching is refused for as long as damage is.
    EXPECT_EQ(invincible.FilterCatch({}, caught), c.counterAfter > 0);
  }
}

TEST(EntityStateInvincible, BlinksWhileCountingDown) {
  auto owner = std::make_shared<Entity>();
  owner->maxLife = 4;
  EntityStateInvincible invincible;
  invincible.blink = 1;
  invincible.Attach(owner);
  invincible.AddDamage(1);  // a quarter: 180 steps
  // The alpha changes every two steps, following the bit of value 2 in the counter: set in 179 and
  // 178, clear in 177 and 176.
  const uint32_t expectedAlpha[] = {0xC0, 0xC0, 0x40, 0x40};  // counters 179, 178, 177, 176
  for (uint32_t alpha : expectedAlpha) {
    invincible.PostStep();
    EXPECT_EQ(owner->tintColor, (alpha << 24) | 0xFFFFFFu);
  }
  owner->hazardImmunityTimer = 5;
  invincible.PostStep();
  // While the hazard timer runs, the colour part changes from white to a tint; the mask leaves the
  // blinking alpha out of the comparison.
  EXPECT_EQ(owner->tintColor & 0xFFFFFFu, 0x8080FFu);
  // With the counter at 0 the blinking ends and the owner is fully opaque again.
  invincible.counter = 0;
  invincible.PostStep();
  EXPECT_EQ(owner->tintColor >> 24, 0xFFu);
}

TEST(EntityStateFlashEffect, DrawsWithTheFlashShadersWhileCounting) {
  auto owner = std::make_shared<Entity>();
  EntityStateFlashEffect flash;
  flash.Attach(owner);
  flash.counter = 2;
  flash.PostStep();
  EXPECT_EQ(owner->customShader, 1);
  EXPECT_EQ(owner->pixelShader, L"flash");
  flash.PostStep();
  EXPECT_EQ(owner->customShader, 1);
  // The counter of 2 covered the two calls above. This third one finds it used up and clears the
  // flag, but the shader names stay set.
  flash.PostStep();
  EXPECT_EQ(owner->customShader, 0);
  EXPECT_EQ(owner->vertexShader, L"flash");
}

TEST(EntitySkillState, PublishSkillSlot) {
  struct Case {
    int barSlot;
    int count;
    int total;
    bool written;
    float ratio;
  } cases[] = {
      {0, 0, 60, true, 1.0f},  {5, 30, 60, true, 0.5f}, {2, 60, 60, true, 0.0f},
      {3, 5, 0, true, 1.0f},   // no total: ready, never a division by zero
      {1, 5, -4, true, 1.0f},
      {-1, 0, 60, false, 0.0f}, {6, 0, 60, false, 0.0f},
  };
  for (const Case& c : cases) {
    TestHost host;
    auto owner = std::make_shared<Entity>();
    owner->services = &host.table;
    host.OfferPanels(owner);
    TestSkill skill;
    skill.Attach(owner);
    skill.barSlot = c.barSlot;
    skill.cooldownCount = c.count;
    skill.cooldownTotal = c.total;
    skill.icon = 7;
    // This flag reaches the panel as skillDisabled.
    skill.panelFlag = 1;
    skill.PublishSkillSlot();
    int writtenSlots = 0;
    for (int i = 0; i < kSkillBarSlots; ++i) {
      const PlayerStatusPanel& view = host.panels[0];
      const size_t k = static_cast<size_t>(i);
      // An icon of -1 marks a slot that was not written, so the loop finds the written one and
      // also notices writes to a wrong slot.
      if (view.skillIcon[k] == -1) continue;
      ++writtenSlots;
      EXPECT_EQ(i, c.barSlot);
      EXPECT_EQ(view.skillIcon[k], 7);
      EXPECT_FLOAT_EQ(view.skillReady[k], c.ratio);
      EXPECT_TRUE(view.skillDisabled[k]);
      EXPECT_EQ(view.skillId[k], L"sid");
      EXPECT_TRUE(view.skillCheckId[k].empty());
    }
    EXPECT_EQ(writtenSlots, c.written ? 1 : 0) << c.barSlot;
  }
  // No panel for an entity that is no player, nor without the services.
  TestSkill orphan;
  // The slot number is valid, so only the missing owner can prevent publication; the call must
  // simply return.
  orphan.barSlot = 0;
  EXPECT_EQ(orphan.GetPlayerPanel(), nullptr);
  orphan.PublishSkillSlot();
}

TEST(EntityState, SkillKeyBits) {
  // Key 0 has a bit of its own, 0x80. Keys 1 to 6 use consecutive bits from 0x4000, so key 3 is
  // 0x2000 << 3 = 0x10000.
  const uint32_t bits[] = {0x80, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000};
  for (int key = 0; key <= 6; ++key) {
    EXPECT_EQ(SkillKeyBit(key), bits[key]);
    EXPECT_EQ(SkillKeyOfBit(bits[key]), key);
  }
  // A key out of range gives no bits, so testing it against the input never matches. A bit that
  // belongs to no key gives -1, as 0 is a real key.
  EXPECT_EQ(SkillKeyBit(7), 0u);
  EXPECT_EQ(SkillKeyBit(-1), 0u);
  EXPECT_EQ(SkillKeyOfBit(0x100), -1);
}
