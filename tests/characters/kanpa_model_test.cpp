// Kanpa stepped by hand on the character host: the set-up after OnAdded, the sprite layers and
// sweat, the level meter on hits and crystals, the scripted actions and command words, the
// cut-scene hook commands, the saved values, the camera position and the cut-scene figure.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_smog.h"
#include "entity/objects/bf_kanpa_ani_hook.h"
#include "kanpa_test_host.h"

namespace {

// Drives Kanpa from the outside: a test builds a KanpaTestHost, gets a Kanpa standing on ground,
// acts on him with command words, numbered actions, hits, crystals or single frames, then compares
// his fields with what the host recorded as spawned entities, sounds, events and saved values. The
// cut-scene figure is the exception, created and added by hand. Table-driven tests build a new
// host and Kanpa per row, so no row inherits the meter, pose or spawn list of the one before.
// Hidden cuts his hidden layers down to sprite layers 0 to 5, so numbers outside that range cannot
// upset the layer comparison.
std::set<int> Hidden(const BF_Kanpa& k) {
  std::set<int> out;
  for (int layer : k.hiddenLayers) {
    if (layer >= 0 && layer <= 5) out.insert(layer);
  }
  return out;
}

}  // namespace

TEST(KanpaModel, AddedWithItsStatesSkillsAndKeys) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  EXPECT_EQ(k->life, 3);
  EXPECT_EQ(k->maxLife, 3);
  EXPECT_EQ(k->meter, 0);
  EXPECT_EQ(k->maxMeter, 20);
  EXPECT_EQ(k->uiName, L"tolvane");
  EXPECT_EQ(k->saveSection, L"BF_mychar_kanpa");
  EXPECT_EQ(k->throwItemType, 1);
  EXPECT_EQ(k->collision.deadlyTileDamage, 0);
  EXPECT_EQ(k->group, kGroupPlayer);
  // Fatal on a mismatch, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(k->states.size(), 16u);
  // The list points at Kanpa's own members, so comparing addresses checks both which state it is
  // and where it stands in the order.
  EXPECT_EQ(k->states[0], &k->flash);
  EXPECT_EQ(k->states[12], &k->hurt);
  ASSERT_EQ(k->skills.size(), 3u);
  EXPECT_EQ(k->skills[0], &k->stepOn);
  EXPECT_EQ(k->skills[1], &k->fishing);
  EXPECT_EQ(k->skills[2], &k->grapplingHook);
  // Only the rod has a key: skill key 1, the first bar slot.
  EXPECT_EQ(k->fishing.keyBit, 0x4000u);
  EXPECT_EQ(k->fishing.barSlot, 0);
  EXPECT_FALSE(k->fishing.unavailable);
  // A skill without a key is also marked unavailable. The grappling hook gets its key later,
  // through a command word.
  EXPECT_EQ(k->stepOn.keyBit, 0u);
  EXPECT_TRUE(k->stepOn.unavailable);
  EXPECT_EQ(k->grapplingHook.keyBit, 0u);
  EXPECT_TRUE(k->grapplingHook.unavailable);
  EXPECT_EQ(k->fishing.cooldownTotal, 60);
  EXPECT_EQ(k->grapplingHook.cooldownTotal, 30);
  EXPECT_EQ(k->grapplingHook.icon, 4);
  EXPECT_TRUE(k->stand.IsEnabled());
  EXPECT_FALSE(k->move.IsEnabled());
  EXPECT_EQ(*k->fishing.GetName(), L"Fishing");
  EXPECT_EQ(*k->grapplingHook.GetSkillId(), L"KanpaSkill_GrapplingHook");
  EXPECT_EQ(*k->stepOn.GetName(), L"StepOn");
}

TEST(KanpaModel, LayersFollowPoseRodAndFace) {
  struct Row {
    int moveMode;
    bool rod;
    int face;
    std::set<int> hidden;
  };
  // The rows pair the layers up: 1 or 2 shows by face, 3 or 4 by pose, and 0 and 5 show together
  // with the rod. The last row has pose 7, which counts like 1, so layer 3 is hidden and 4 shows;
  // with face 1 and the rod out, just 1 and 3 are hidden.
  const Row rows[] = {
      {0, false, 0, {0, 2, 4, 5}},
      {1, false, 0, {0, 2, 3, 5}},
      {0, true, 0, {2, 4}},
      {0, false, 1, {0, 1, 4, 5}},
      {7, true, 1, {1, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.moveMode << " " << r.rod << " " << r.face);
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->moveMode = r.moveMode;
    k->showFishingRod = r.rod;
    k->faceLayer = r.face;
    // The fields were written directly, so the hidden set is rebuilt from them during this frame.
    KanpaTestHost::Frame(*k, 0);
    EXPECT_EQ(Hidden(*k), r.hidden);
  }
}

TEST(KanpaModel, SweatDropEvery24Frames) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->Command(L"show_sweat", 1);
  for (int i = 0; i < 48; ++i) KanpaTestHost::Frame(*k, 0);
  // Frames 1 and 25; the third comes with frame 49.
  EXPECT_EQ(host.SpawnedOf<BF_PeSweat>().size(), 2u);
  KanpaTestHost::Frame(*k, 0);
  EXPECT_EQ(host.SpawnedOf<BF_PeSweat>().size(), 3u);
  k->Command(L"hide_sweat", 1);
  // More than two periods of 24 frames, so a sweat still running would have added at least two
  // drops.
  for (int i = 0; i < 60; ++i) KanpaTestHost::Frame(*k, 0);
  EXPECT_EQ(host.SpawnedOf<BF_PeSweat>().size(), 3u);
}

// The meter after a hit is the larger of 0 and meter - 2 x damage. Level 2 begins at 5 and level 3
// at 10, and a sign is due when the loss takes the meter below one of them: 11 - 2 = 9 shows it,
// 12 - 2 = 10 does not.
TEST(KanpaModel, HitsCostTwiceTheirDamageOfMeter) {
  struct Row {
    int meter;
    int damage;
    int meterAfter;
    bool levelDown;
  };
  const Row rows[] = {
      {11, 1, 9, true},    // level 3 to 2
      {11, 3, 5, true},    // 11 >= 10 and 5 < 10
      {12, 1, 10, false},  // stays at 3
      {10, 2, 6, true},
      {9, 2, 5, false},    // stays at 2
      {6, 1, 4, true},     // level 2 to 1
      {4, 1, 2, false},
      {1, 2, 0, false},    // never below 0
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "meter " << r.meter << " damage " << r.damage);
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    // Above his usual 3, so that the hit of 3 in the table is survived; a fatal hit shows no sign.
    k->life = 10;
    k->meter = r.meter;
    int dealt = 0;
    EXPECT_TRUE(k->TakeDamage({}, r.damage, 0.0f, false, 0, 0.0f, 0.0f, dealt));
    EXPECT_EQ(dealt, r.damage);
    EXPECT_EQ(k->meter, r.meterAfter);
    EXPECT_EQ(host.SoundCount(L"BF_050_tolvane_squeak"), 1);
    size_t signs = 0;
    // Level-up and level-down share one class. Direction 1 marks the sign counted here, the loss
    // of a level.
    for (const auto& s : host.SpawnedOf<BF_PeLevelUp>()) signs += s->direction == 1 ? 1 : 0;
    EXPECT_EQ(signs, r.levelDown ? 1u : 0u);
    EXPECT_TRUE(k->hurt.IsEnabled());
  }
}

TEST(KanpaModel, LethalHitDiesAndStillCostsMeter) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->meter = 11;
  k->aiEnabled = 1;  // Kanpa takes hits while an AI drives him
  int dealt = 0;
  EXPECT_TRUE(k->TakeDamage({}, 3, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(k->life, 0);
  // 11 - 2 x 3 = 5 drops him from level 3 to 2, yet no level sign is expected below, since this
  // hit kills.
  EXPECT_EQ(k->meter, 5);
  EXPECT_TRUE(k->hidden);
  EXPECT_EQ(host.SoundCount(L"BF_050_tolvane_squeak"), 0);
  EXPECT_EQ(host.SoundCount(L"BF_017_quote_die"), 1);
  EXPECT_TRUE(host.SpawnedOf<BF_PeLevelUp>().empty());
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].first, L"Died");
  EXPECT_EQ(host.events[0].second, L"tDeath");
  // While events are queued every hit is refused.
  auto other = host.MakeKanpa();
  host.eventsQueued = true;
  EXPECT_FALSE(other->TakeDamage({}, 1, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(other->life, 3);
}

// A sign is due when the crystal carries the meter up to or past 5 or 10. From 4, a crystal of 6
// reaches 10 and crosses both, but gives one sign and one level-up sound. Moving from 10 to 11, or
// from 19 to the maximum of 20, reaches no new level.
TEST(KanpaModel, CrystalsShowTheLevelUpWhenALevelIsReached) {
  struct Row {
    int meter;
    int value;
    int meterAfter;
    bool levelUp;
  };
  const Row rows[] = {
      {4, 1, 5, true},    {3, 1, 4, false},  {0, 5, 5, true},   {4, 6, 10, true},
      {5, 4, 9, false},   {9, 1, 10, true},  {5, 5, 10, true},  {10, 1, 11, false},
      {19, 5, 20, false},  // the meter stops at its maximum
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "meter " << r.meter << " crystal " << r.value);
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->meter = r.meter;
    auto crystal = ExpCrystal(r.value);
    k->OnCollect(crystal);
    EXPECT_EQ(k->meter, r.meterAfter);
    EXPECT_FALSE(crystal->alive);
    EXPECT_EQ(host.SpawnedOf<BF_PeLevelUp>().size(), r.levelUp ? 1u : 0u);
    EXPECT_EQ(host.SoundCount(L"BF_027_level_up"), r.levelUp ? 1 : 0);
    // Expected for each crystal, whether or not it brings a level.
    EXPECT_EQ(host.SoundCount(L"BF_014_get_xp"), 1);
  }
}

TEST(KanpaModel, ScriptedActionsByWord) {
  struct Row {
    const wchar_t* word;
    int value;
    int action;
    int facing;
    const wchar_t* animation;  // null: not set
    float vx, vy;
  };
  // Each starts from a standing Kanpa facing right with scriptSpeed 1; the values are those the
  // action sets (read before any frame).
  const Row rows[] = {
      {L"back", 0, 2, 0, L"mc_kanpa_back_l", 0.0f, 0.15625f},
      {L"sit", 1, 3, 1, L"mc_kanpa_sit_r", 0.0f, 0.0f},
      {L"start_push", 1, 4, 1, L"mc_kanpa_push_r", 0.25f, 0.15625f},
      {L"MYB", 1, 6, 0, nullptr, 1.0f, -2.0f},
      {L"lie", 0, 7, 0, L"mc_kanpa_lie_l", 0.0f, 0.0f},
      {L"up_look", 1, 8, 1, L"mc_kanpa_stand_ru", 0.0f, 0.0f},
      {L"down", 1, 10, 1, L"mc_kanpa_down_r", -4.0f, 0.0f},
      {L"down", 0, 10, 0, L"mc_kanpa_down_l", 4.0f, 0.0f},
      {L"cheer", 0, 11, 0, L"mc_kanpa_cheer_l", 0.0f, 0.0f},
      {L"credit_walk", 1, 12, 1, L"mc_kanpa_move_r", 0.0f, 0.0f},
  };
  for (const Row& r : rows) {
    // The words are plain ASCII, so copying each wide character into a char loses nothing.
    SCOPED_TRACE(testing::Message() << "word " << std::string(r.word, r.word + wcslen(r.word))
                                    << " value " << r.value);
    KanpaTestHost host;
    auto k = host.MakeKanpa();
    k->direction = 1;
    // Taken before the command, so that a row with a null name can show that the animation was
    // left alone.
    const std::wstring before = k->animation;
    // The value becomes the facing in these rows except for MYB, which turns him left on value 1.
    // With "down" he moves against his facing: value 1 faces right with vx -4, value 0 faces left
    // with vx 4.
    k->Command(r.word, r.value);
    EXPECT_EQ(k->scriptAction, r.action);
    EXPECT_EQ(k->direction, r.facing);
    EXPECT_EQ(k->animation, r.animation != nullptr ? std::wstring(r.animation) : before);
    EXPECT_FLOAT_EQ(k->vx, r.vx);
    EXPECT_FLOAT_EQ(k->vy, r.vy);
  }
}

TEST(KanpaModel, PushSetsTheSolidBodyAndTheStrainedFaceUntilItEnds) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->Command(L"start_push", 1);
  EXPECT_TRUE(k->collision.solid);
  EXPECT_TRUE(k->sweating);
  EXPECT_EQ(k->faceLayer, 1);
  const float x = k->x;
  KanpaTestHost::Frame(*k, 0);  // the first frame of the push does not move
  EXPECT_EQ(k->x, x);
  // The value is the facing here too, so ending the push with 0 leaves him in the left standing
  // animation.
  k->Command(L"end_push", 0);
  EXPECT_FALSE(k->collision.solid);
  EXPECT_FALSE(k->sweating);
  EXPECT_EQ(k->faceLayer, 0);
  EXPECT_EQ(k->animation, L"mc_kanpa_stand_l");
  EXPECT_EQ(k->vx, 0.0f);
}

TEST(KanpaModel, SwitchesBy200Numbers) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->Command(L"show_fishing_rod", 1);
  EXPECT_TRUE(k->showFishingRod);
  k->Command(L"close_the_eyes", 1);
  EXPECT_EQ(k->frame, 1);
  k->Command(L"open_the_eyes", 1);
  EXPECT_EQ(k->frame, 0);
  k->Command(L"> <_face", 1);
  EXPECT_EQ(k->faceLayer, 1);
  k->Command(L"normal_face", 1);
  EXPECT_EQ(k->faceLayer, 0);
  k->SetAction(204, 0);
  EXPECT_EQ(k->moveMode, 1);
  k->SetAction(205, 0);
  EXPECT_EQ(k->moveMode, 0);
  k->Command(L"hide_fishing_rod", 1);
  EXPECT_FALSE(k->showFishingRod);
  // For this word the value picks the image of the animation instead of a facing.
  k->Command(L"hook_ani", 2);
  EXPECT_EQ(k->animation, L"mc_kanpa_hookani");
  EXPECT_EQ(k->frame, 2);
  // Shifts him by the value in pixels: 100 - 7 = 93.
  k->Command(L"dx", -7);
  EXPECT_EQ(k->x, 93.0f);
  k->Command(L"topdraw", 1);
  EXPECT_TRUE(k->drawLast);
  k->Command(L"topdraw", 0);
  EXPECT_FALSE(k->drawLast);
  EXPECT_EQ(k->scriptAction, 9);  // the switches leave the scripted action alone
}

TEST(KanpaModel, CheerHopsSlowlyAndKeepsTheSlowGravity) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->Command(L"cheer", 1);
  k->Update();  // on ground: a hop of -2, then gravity 0.4 x 0.15625
  EXPECT_FLOAT_EQ(k->vy, -2.0f + 0.0625f);
  EXPECT_EQ(k->gravity.scale, 0.4f);
  // Going back to the normal action does not undo the gravity scale that the cheer set; it is
  // still 0.4 after the next frame.
  k->Command(L"normal", 1);
  KanpaTestHost::Frame(*k, 0);
  EXPECT_EQ(k->gravity.scale, 0.4f);
}

TEST(KanpaModel, CutSceneHookThrownAimedAndFinished) {
  KanpaTestHost host;
  auto k = host.MakeKanpa(50.0f, 60.0f);
  MapLayer main;
  auto placed = std::make_shared<Entity>();
  // The event name is what a target word is matched against.
  placed->load.event = L"bucket";
  host.layers.Insert(&main).objects.push_back(placed);

  // A name given before any hook is thrown is consumed.
  k->Command(L"hook_ani_set_target", 0);
  // After hook_ani_set_target the next word is taken as a target name. So "walk" is not obeyed as
  // an action: scriptAction stays 0, and the pending flag is cleared although there is no hook to
  // aim.
  k->Command(L"walk", 1);
  EXPECT_FALSE(k->hookTargetPending);
  EXPECT_EQ(k->scriptAction, 0);

  k->Command(L"hook_ani_throw", 0);
  auto hooks = host.SpawnedOf<BF_KanpaAniHook>();
  ASSERT_EQ(hooks.size(), 1u);
  EXPECT_EQ(hooks[0]->owner.lock(), k);
  EXPECT_EQ(k->aniHook.lock(), hooks[0]);
  k->Command(L"hook_ani_set_target", 0);
  k->Command(L"bucket", 0);
  EXPECT_EQ(hooks[0]->target.lock(), placed);

  // Moves the hook away from Kanpa at (50, 60), so the puff's position shows that it appears at
  // the hook and not at him.
  hooks[0]->x = 70.0f;
  hooks[0]->y = 90.0f;
  // Counted beforehand because the host's list keeps puffs spawned earlier.
  const size_t smog = host.SpawnedOf<PeSmog>().size();
  k->Command(L"hook_finish", 0);
  EXPECT_FALSE(hooks[0]->alive);
  // The hooks vector still owns the hook, so its weak pointer would not expire by itself; this
  // passes because Kanpa's link was cleared.
  EXPECT_TRUE(k->aniHook.expired() || !k->aniHook.lock());
  auto puffs = host.SpawnedOf<PeSmog>();
  ASSERT_EQ(puffs.size(), smog + 1);
  EXPECT_EQ(puffs.back()->x, 70.0f);
  EXPECT_EQ(puffs.back()->y, 90.0f);
  // Finishing again does nothing.
  k->Command(L"hook_finish", 0);
  EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), smog + 1);
}

TEST(KanpaModel, GrapplingHookWordGivesTheLowestFreeKey) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->Command(L"grappling_hook", 0);
  EXPECT_EQ(k->grapplingHook.keyBit, 0x8000u);  // key 2: key 1 is the rod's
  EXPECT_EQ(k->grapplingHook.barSlot, 1);
  EXPECT_FALSE(k->grapplingHook.unavailable);
}

TEST(KanpaModel, RodAndPoseSurviveTheSaveStore) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  k->Command(L"show_fishing_rod", 0);
  k->SetAction(204, 0);
  k->SaveState();
  EXPECT_EQ(host.saved[L"BF_mychar_kanpa"][L"showFishingRod"], L"1");
  EXPECT_EQ(host.saved[L"BF_mychar_kanpa"][L"moveMode"], L"1");
  // A second Kanpa starts with the defaults, so what he has after LoadState must come from the
  // store.
  auto loaded = host.MakeKanpa();
  EXPECT_FALSE(loaded->showFishingRod);
  loaded->LoadState();
  EXPECT_TRUE(loaded->showFishingRod);
  EXPECT_EQ(loaded->moveMode, 1);
  // Defaults without saved values; a damaged value falls back to 0.
  host.saved.clear();
  host.saved[L"BF_mychar_kanpa"][L"moveMode"] = L"x1";
  // He still has the rod and pose 1 from the load before, so this also shows that a missing or
  // unreadable value overwrites the old one rather than leaving it.
  loaded->LoadState();
  EXPECT_FALSE(loaded->showFishingRod);
  EXPECT_EQ(loaded->moveMode, 0);
}

TEST(KanpaModel, CutSceneFigureRefusesEveryHitAndTopDraws) {
  KanpaTestHost host;
  auto e = BF_KanpaAni::Create();
  auto k = std::static_pointer_cast<BF_Kanpa>(e);
  // Handed over before OnAdded, so that the host's services are in place for the set-up.
  k->services = &host.table;
  k->OnAdded(k);
  EXPECT_EQ(k->group, kGroupObject);
  EXPECT_EQ(k->life, 0);
  int dealt = 0;
  EXPECT_FALSE(k->TakeDamage({}, 5, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(dealt, 0);
  EXPECT_TRUE(host.sounds.empty());
  // A value other than 1 switches it on as well.
  k->Command(L"topdraw", 3);
  EXPECT_TRUE(k->drawLast);
  // Always scripted: standing still even with input.
  k->inputBits = 0x4;
  k->collision.blockedBottom = 1;
  k->Update();
  EXPECT_EQ(k->vx, 0.0f);
}

TEST(KanpaModel, SaveSlotPictureAndJumpNames) {
  KanpaTestHost host;
  auto k = host.MakeKanpa();
  std::wstring sheet, animation;
  // Starts at an impossible image, so a 0 afterwards proves that the call wrote it.
  int frame = -1;
  std::set<int> hidden;
  k->GetSaveSlotPicture(sheet, animation, frame, hidden);
  EXPECT_EQ(sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(animation, L"mc_kanpa_stand_r");
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(hidden, k->hiddenLayers);
  k->direction = 0;
  // A look direction of 1 is down, which with facing 0 gives the "_ld" name; the argument 2
  // becomes the image.
  k->lookDirection = 1;
  k->SetJumpAnimation(2);
  EXPECT_EQ(k->animation, L"mc_kanpa_jump_ld");
  EXPECT_EQ(k->frame, 2);
}
