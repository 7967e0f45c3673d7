// Jack's body stepped by hand on the character host: his values and lists, the experience bar's
// borders on hits and crystals, hits while AI-driven, the gun layers and their save, the script
// words and actions, the carry offset, the skill commands and the catch refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "entity/characters/bf_jack.h"
#include "jack_test_host.h"

namespace {

// Layers 0 and 3 have to agree for either helper to return true. With only one of them hidden,
// both GunShown and GunHidden return false, so a half-applied gun fails whichever one a test
// expects. For that reason neither is written as the negation of the other.
bool GunShown(const BF_Jack& j) {
  return j.hiddenLayers.count(0) == 0 && j.hiddenLayers.count(3) == 0;
}
bool GunHidden(const BF_Jack& j) {
  return j.hiddenLayers.count(0) == 1 && j.hiddenLayers.count(3) == 1;
}

// Pins the start values that later tests build on: life 15 of 15, meter 0 of 50, gun hidden.
TEST(JackModel, ValuesStatesAndSkillsAtStart) {
  JackTestHost host;
  auto j = host.MakeJack();
  EXPECT_EQ(j->group, kGroupPlayer);
  EXPECT_EQ(j->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(j->life, 15);
  EXPECT_EQ(j->maxLife, 15);
  EXPECT_EQ(j->meter, 0);
  EXPECT_EQ(j->maxMeter, 50);
  EXPECT_EQ(j->throwItemType, 1);
  EXPECT_EQ(j->uiName, L"tolvane");
  EXPECT_EQ(j->saveSection, L"BF_mychar_jack");
  EXPECT_EQ(j->aiTypeKey, L"BF_jack_ai");
  EXPECT_EQ(j->collision.deadlyTileDamage, 0);
  EXPECT_EQ(j->collision.boxLeft, 5.0f);
  EXPECT_EQ(j->collision.boxTop, 6.0f);
  EXPECT_EQ(j->collision.boxRight, 5.0f);
  EXPECT_EQ(j->collision.boxBottom, 8.0f);
  // Thirteen movement states, then the three skills.
  ASSERT_EQ(j->states.size(), 16u);
  // The lists hold the addresses of the body's own members, so these checks fix both identity and
  // order. Index 12 is the last movement state, which leaves 13 to 15 for the skills.
  EXPECT_EQ(j->states[0], &j->flash);
  EXPECT_EQ(j->states[2], &j->gravity);
  EXPECT_EQ(j->states[3], &j->water);
  EXPECT_EQ(j->states[12], &j->hurt);
  ASSERT_EQ(j->skills.size(), 3u);
  EXPECT_TRUE(j->stand.IsEnabled());
  EXPECT_FALSE(j->move.IsEnabled());
  EXPECT_EQ(j->water.airTick, 0);
  // Checked before any frame has run, so the gun layers must already be hidden when Jack is made
  // and not only after his first update.
  EXPECT_TRUE(GunHidden(*j));

  struct Row {
    EntitySkillState* skill;
    const wchar_t* name;
    const wchar_t* skillId;
    uint32_t key;
    uint8_t blocked;
    int icon;
    int cooldown;
  };
  // Only the Bubbler starts usable, on key bit 0. The other two start blocked with key 0 and no
  // bar slot, the same values that taking a skill away puts back.
  const Row rows[] = {
      {&j->bubbler, L"Bubbler", L"", SkillKeyBit(0), 0, 0, 7},
      {&j->catcher, L"Catcher", L"JackSkill_Catcher", 0, 1, 1, 60},
      {&j->levelReset, L"LevelReset", L"", 0, 1, 3, 1},
  };
  for (size_t i = 0; i < 3; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(j->skills[i], r.skill);
    EXPECT_EQ(*r.skill->GetName(), r.name);
    EXPECT_EQ(*r.skill->GetSkillId(), r.skillId);
    EXPECT_EQ(r.skill->keyBit, r.key);
    EXPECT_EQ(r.skill->unavailable, r.blocked);
    EXPECT_EQ(r.skill->icon, r.icon);
    EXPECT_EQ(r.skill->cooldownTotal, r.cooldown);
    EXPECT_EQ(r.skill->meterCost, 0);
    EXPECT_EQ(r.skill->barSlot, -1);
  }
  EXPECT_EQ(*j->catcher.GetCheckId(), L"JackSkill_Catcher_Check");
  // A second entry into a layer lists nothing twice.
  j->OnAdded(j);
  EXPECT_EQ(j->states.size(), 16u);
}

// A hit takes twice its damage from the meter, stopping at 0, and the sign appears when the meter
// was at or above a border and ends below it. From 12, damage 1 leaves 10, which still holds the
// level, while 11 drops to 9 and shows the sign. The largest damage is 14, so Jack keeps at least
// 1 life in every row.
TEST(JackModel, HitsCostTwiceTheDamageAndShowTheLevelDownOnCrossing10Or30) {
  struct Row {
    int meter;
    int damage;
    int meterAfter;
    bool levelDown;
  };
  const Row rows[] = {
      {32, 5, 22, true},   // 32 - 10 falls below 30
      {31, 1, 29, true},   {33, 1, 31, false}, {30, 1, 28, true},
      {11, 1, 9, true},    {12, 1, 10, false}, {10, 1, 8, true},
      {8, 1, 6, false},    {8, 4, 0, false},   // never below 0
      {50, 14, 22, true},  {40, 14, 12, true},
      {35, 13, 9, true},   // both borders crossed: still one sign
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "meter " << r.meter << " damage " << r.damage);
    // A fresh host and Jack per row keep sounds, signs and numbers countable from zero, and no
    // invincible time carries over from the row before.
    JackTestHost host;
    auto j = host.MakeJack();
    j->meter = r.meter;
    int dealt = 0;
    EXPECT_TRUE(j->TakeDamage({}, r.damage, 0.0f, false, 0, 0.0f, 0.0f, dealt));
    // The reported damage is the life lost, not the doubled amount taken from the meter.
    EXPECT_EQ(dealt, r.damage);
    EXPECT_EQ(j->life, 15 - r.damage);
    EXPECT_EQ(j->meter, r.meterAfter);
    EXPECT_EQ(host.LevelSigns(1), r.levelDown ? 1 : 0);
    EXPECT_EQ(host.SoundCount(L"BF_050_tolvane_squeak"), 1);
    EXPECT_EQ(j->flash.counter, 5);
    EXPECT_TRUE(j->hurt.IsEnabled());
    ASSERT_EQ(host.numbers.size(), 1u);
    EXPECT_EQ(host.numbers[0].kind, 1);
  }
}

// The mirror of the hit rule: the sign shows when the meter was below a border and ends on or
// above it, so 9 + 1 = 10 counts but 30 + 1 does not. A jump over both borders, 0 to 35, still
// gives one sign, and 45 + 10 stops at the maximum of 50.
TEST(JackModel, CrystalsShowTheLevelUpOnReaching10Or30) {
  struct Row {
    int meter;
    int value;
    int meterAfter;
    bool levelUp;
  };
  const Row rows[] = {
      {9, 1, 10, true},  {29, 1, 30, true},  {30, 1, 31, false}, {30, 20, 50, false},
      {8, 1, 9, false},  {10, 19, 29, false}, {0, 35, 35, true},  {45, 10, 50, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "meter " << r.meter << " crystal " << r.value);
    JackTestHost host;
    auto j = host.MakeJack();
    j->meter = r.meter;
    auto crystal = ExpCrystal(r.value);
    j->OnCollect(crystal);
    EXPECT_EQ(j->meter, r.meterAfter);
    EXPECT_FALSE(crystal->alive);
    // Argument 0 counts the level-up signs; the hit test counts the level-down signs with 1.
    EXPECT_EQ(host.LevelSigns(0), r.levelUp ? 1 : 0);
    EXPECT_EQ(host.SoundCount(L"BF_027_level_up"), r.levelUp ? 1 : 0);
    EXPECT_EQ(host.SoundCount(L"BF_014_get_xp"), 1);
    EXPECT_EQ(host.panels[0].meterBlink, 30);
  }
}

TEST(JackModel, HeartsFillLifeUpToTheMaximum) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->life = 10;
  auto heart = Heart(8);
  j->OnCollect(heart);
  // 10 + 8 would be 18, so the result shows the cap at maxLife.
  EXPECT_EQ(j->life, 15);
  EXPECT_FALSE(heart->alive);
  EXPECT_EQ(host.SoundCount(L"BF_020_health_refill"), 1);
}

TEST(JackModel, AnAiDrivenJackIsHitAndCanDie) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->aiEnabled = 1;
  j->meter = 12;
  int dealt = 0;
  EXPECT_TRUE(j->TakeDamage({}, 5, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(j->life, 10);
  j->invincible.counter = 0;  // past the invincible time of the first hit
  EXPECT_TRUE(j->TakeDamage({}, 10, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(j->life, 0);
  // The first hit takes the meter from 12 to 2, and the second would take 20 more, so it stops at
  // 0.
  EXPECT_EQ(j->meter, 0);
  EXPECT_TRUE(j->hidden);
  EXPECT_EQ(host.SoundCount(L"BF_017_quote_die"), 1);
  EXPECT_EQ(host.musicPauses, 1);
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].first, L"Died");
  EXPECT_EQ(host.events[0].second, L"tDeath");
  // While an event is queued no hit counts.
  auto other = host.MakeJack();
  // A second, unhurt Jack is used so that the refusal can only come from the queued event and not
  // from the first one's death.
  host.eventsQueued = true;
  EXPECT_FALSE(other->TakeDamage({}, 1, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(other->life, 15);
}

TEST(JackModel, KnockBackAlongTheAngleWithAHop) {
  JackTestHost host;
  auto j = host.MakeJack();
  int dealt = 0;
  // At 180 degrees the speed of 2 points wholly left, giving vx -2 and nothing vertical. The -1 in
  // vy is therefore the hop alone, up being negative.
  EXPECT_TRUE(j->TakeDamage({}, 1, 180.0f, false, 0, 2.0f, 0.0f, dealt));
  EXPECT_NEAR(j->vx, -2.0f, 1e-5f);
  EXPECT_NEAR(j->vy, -1.0f, 1e-5f);
}

TEST(JackModel, GunLayersFollowShowGunAtTheNextUpdate) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->hiddenLayers.insert(7);  // a layer the gun does not own stays as it is
  j->Command(L"show_gun", 1);
  // The command only records the wish; the layers change in the next frame, so the old look must
  // still hold here.
  EXPECT_TRUE(GunHidden(*j));
  JackTestHost::Frame(*j, 0);
  EXPECT_TRUE(GunShown(*j));
  j->Command(L"hide_gun", 1);
  EXPECT_TRUE(GunShown(*j));
  JackTestHost::Frame(*j, 0);
  EXPECT_TRUE(GunHidden(*j));
  EXPECT_EQ(j->hiddenLayers.count(7), 1u);
}

TEST(JackModel, ShowGunSurvivesTheSaveRoundTrip) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->Command(L"show_gun", 1);
  j->SaveState();
  EXPECT_EQ(host.saved[L"BF_mychar_jack"][L"showGun"], L"1");
  // The second Jack shares the host, and so its saved values, which makes this a real load into
  // another body.
  auto restored = host.MakeJack();
  restored->LoadState();
  EXPECT_EQ(restored->showGun, 1);
  // Loading restores the flag, and a frame is run before the layers are compared because they
  // follow it at an update.
  JackTestHost::Frame(*restored, 0);
  EXPECT_TRUE(GunShown(*restored));
  std::wstring sheet, animation;
  int frame = -1;
  std::set<int> hidden;
  restored->GetSaveSlotPicture(sheet, animation, frame, hidden);
  EXPECT_EQ(sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(animation, L"mc_jack_stand_r");
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(hidden, restored->hiddenLayers);
  // A value that is no number hides the gun.
  host.saved[L"BF_mychar_jack"][L"showGun"] = L"yes";
  restored->LoadState();
  // The flag was 1 before this load, so 0 proves that a bad value overwrites it instead of leaving
  // it alone.
  EXPECT_EQ(restored->showGun, 0);
}

TEST(JackModel, CopyFromTakesShowGunFromAnotherJack) {
  JackTestHost host;
  auto a = host.MakeJack();
  auto b = host.MakeJack();
  a->showGun = 1;
  b->CopyFrom(a);
  EXPECT_EQ(b->showGun, 1);
}

// The command's value doubles as the facing, 1 for right and 0 for left, and picks the _r or _l
// animation. Jack starts facing right, moving and with a marker animation, so anything a word
// leaves alone can be told apart.
TEST(JackModel, ScriptWordsSetTheActions) {
  struct Row {
    const wchar_t* word;
    int value;
    int action;
    const wchar_t* animation;  // null: unchanged
  };
  const Row rows[] = {
      {L"back", 1, 2, L"mc_jack_back_r"}, {L"back", 0, 2, L"mc_jack_back_l"},
      {L"lie", 1, 3, L"mc_jack_lie_r"},   {L"lie", 0, 3, L"mc_jack_lie_l"},
      {L"hurt", 1, 4, L"mc_jack_hurt_r"}, {L"hurt", 0, 4, L"mc_jack_hurt_l"},
      {L"normal", 0, 0, nullptr},         {L"no_such_word", 0, 0, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    JackTestHost host;
    auto j = host.MakeJack();
    j->direction = 1;
    j->vx = 0.5f;
    j->animation = L"before";
    j->Command(r.word, r.value);
    EXPECT_EQ(j->scriptAction, r.action);
    // This holds for the unknown word too: it turns Jack left although it changes neither action,
    // speed nor animation.
    EXPECT_EQ(j->direction, r.value);
    EXPECT_EQ(j->animation, r.animation != nullptr ? r.animation : L"before");
    // "hurt" and words the table does not list keep the speed.
    const bool keepsSpeed = r.action == 4 || std::wstring(r.word) == L"no_such_word";
    EXPECT_EQ(j->vx, keepsSpeed ? 0.5f : 0.0f);
  }
}

TEST(JackModel, WalkStepsAtOnceAndSkipsTheNextMovement) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->scriptSpeed = 0.75f;
  j->Command(L"walk", 0);
  EXPECT_EQ(j->scriptAction, 1);
  // Value 0 means left, so scriptSpeed is applied with a minus sign.
  EXPECT_EQ(j->vx, -0.75f);
  EXPECT_EQ(j->animation, L"mc_jack_move_l");  // the move step ran at once
  JackTestHost::Frame(*j, 0);
  EXPECT_EQ(j->x, 100.0f);  // the movement step was skipped once
  JackTestHost::Frame(*j, 0);
  // The second frame is the first to move him: 100 - 0.75 = 99.25.
  EXPECT_EQ(j->x, 99.25f);
  j->Command(L"normal", 1);
  EXPECT_EQ(j->scriptAction, 0);
  EXPECT_EQ(j->vx, 0.0f);
}

// The puffs are checked against ranges, not exact values: within 12 px of Jack on each axis, at
// most 341/512 (about 0.67) sideways, and never moving down at the start.
TEST(JackModel, SmokeMakesFourPuffsAroundJack) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->Command(L"smoke", 1);
  const auto puffs = host.SpawnedOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 4u);
  for (const auto& p : puffs) {
    EXPECT_LE(std::abs(p->x - 100.0f), 12.0f);
    EXPECT_LE(std::abs(p->y - 100.0f), 12.0f);
    EXPECT_GE(p->vx, -341.0f / 512.0f);
    EXPECT_LE(p->vx, 341.0f / 512.0f);
    EXPECT_GE(p->vy, -3.0f);
    EXPECT_LE(p->vy, 0.0f);
  }
}

TEST(JackModel, CarryOffsetBobsWithTheWalkAndRisesInTheAir) {
  JackTestHost host;
  auto j = host.MakeJack();
  // Both start at 1 so that the zeros below show the call really writes its outputs.
  float dx = 1.0f, dy = 1.0f;
  j->GetCarryOffset(dx, dy);
  EXPECT_EQ(dx, 0.0f);
  EXPECT_EQ(dy, 0.0f);  // standing
  j->SwitchState(StateKind::kJackMove);
  j->frame = 2;
  j->GetCarryOffset(dx, dy);
  // Negative is up: the carried thing rises 1 px on walk frame 2 and is back down on frame 3.
  EXPECT_EQ(dy, -1.0f);
  j->frame = 3;
  j->GetCarryOffset(dx, dy);
  EXPECT_EQ(dy, 0.0f);
  j->SwitchState(StateKind::kJackAir);
  j->GetCarryOffset(dx, dy);
  EXPECT_EQ(dy, -1.0f);
}

TEST(JackModel, SkillCommandsGiveAndTakeTheSkills) {
  JackTestHost host;
  auto j = host.MakeJack();
  j->Command(L"catcher_get", 1);
  EXPECT_EQ(j->catcher.unavailable, 0);
  EXPECT_EQ(j->catcher.keyBit, SkillKeyBit(1));
  // The Catcher takes bar slot 0 and the level reset, given after it, slot 1. The Bubbler has no
  // slot, so it does not shift them.
  EXPECT_EQ(j->catcher.barSlot, 0);
  j->Command(L"levelreset_get", 1);
  EXPECT_EQ(j->levelReset.unavailable, 0);
  EXPECT_EQ(j->levelReset.keyBit, SkillKeyBit(2));
  EXPECT_EQ(j->levelReset.barSlot, 1);
  j->Command(L"levelreset_lose", 1);
  EXPECT_EQ(j->levelReset.unavailable, 1);
  EXPECT_EQ(j->levelReset.keyBit, 0u);
  EXPECT_EQ(j->levelReset.barSlot, -1);
  EXPECT_EQ(j->catcher.unavailable, 0);  // the Catcher stays
}

TEST(JackModel, JackIsNeverCaught) {
  JackTestHost host;
  auto j = host.MakeJack();
  auto catcher = std::make_shared<Entity>();
  EXPECT_EQ(j->TryCatch(catcher), nullptr);
  // Clearing the counter rules out invincible time as the reason for the refusal.
  j->invincible.counter = 0;
  EXPECT_EQ(j->TryCatch(catcher), nullptr);
}

}  // namespace
