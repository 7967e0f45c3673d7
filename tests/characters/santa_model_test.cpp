// Santa stepped by hand on the character host: her values, lists and registry row, the gun
// layers, the experience bar's borders, the ghost fire gained by its command, the fireballs her
// own update throws, and catching.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "entity/characters/bf_santa.h"
#include "entity/characters/skills/santa_blades.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/plugin/bf_entity_tables.h"
#include "quote_test_host.h"
#include "tests/sample_sheet.h"

namespace {

const uint32_t kSantaModelAttack = SkillKeyBit(0);

std::shared_ptr<BF_Santa> MakeSanta(QuoteTestHost& host) {
  return host.MakeGunner<BF_Santa>(100.0f, 100.0f);
}

// One update with the keys down, latching as the input reader does; she stands on ground.
void Frame(BF_Santa& s, uint32_t keys) {
  s.heldBits &= keys;
  s.inputBits = keys & ~s.heldBits;
  s.Update();
  if (s.collision.blockedBottom && s.vy > 0.0f) s.vy = 0.0f;
}

int LevelSigns(const QuoteTestHost& host, int direction) {
  int n = 0;
  for (const auto& sign : host.SpawnedOf<BF_PeLevelUp>()) n += sign->direction == direction;
  return n;
}

TEST(SantaModel, RegistryRowMakesSantaWithHerValuesStatesAndSkills) {
  QuoteTestHost host;
  std::shared_ptr<Entity> made;
  BfEntityRegistry().Create(L"BF_mychar_santa", made);
  auto s = std::dynamic_pointer_cast<BF_Santa>(made);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->weakSelf.lock(), s);
  s->services = &host.table;
  s->OnAdded(s);
  EXPECT_EQ(s->group, kGroupPlayer);
  EXPECT_EQ(s->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(s->life, 20);
  EXPECT_EQ(s->maxLife, 20);
  EXPECT_EQ(s->maxMeter, 50);
  EXPECT_EQ(s->uiName, L"tolvane");
  EXPECT_EQ(s->saveSection, L"BF_mychar_santa");
  EXPECT_EQ(s->aiTypeKey, L"BF_santa_ai");
  // Thirteen movement states, then the fireball and the ghost fire.
  ASSERT_EQ(s->states.size(), 15u);
  EXPECT_EQ(s->states[3], &s->water);
  EXPECT_EQ(s->states[12], &s->hurt);
  ASSERT_EQ(s->skills.size(), 2u);
  EXPECT_EQ(s->skills[0], &s->fireball);
  EXPECT_EQ(s->skills[1], &s->ghostFire);
  EXPECT_EQ(s->fireball.keyBit, kSantaModelAttack);
  EXPECT_EQ(s->fireball.unavailable, 0);
  EXPECT_EQ(s->ghostFire.keyBit, 0u);
  EXPECT_EQ(s->ghostFire.unavailable, 1);
  EXPECT_FALSE(s->OwnsGhostFire());
  EXPECT_TRUE(s->stand.IsEnabled());
  s->OnAdded(s);
  EXPECT_EQ(s->states.size(), 15u);
  std::wstring sheet, animation;
  int frame = -1;
  std::set<int> hidden;
  s->GetSaveSlotPicture(sheet, animation, frame, hidden);
  EXPECT_EQ(animation, L"mc_santa_stand_r");
}

// With the gun: layers 0, 3 and 4 drawn and 2 hidden; without: the reverse, from the next update.
TEST(SantaModel, GunLayers) {
  QuoteTestHost host;
  auto s = MakeSanta(host);
  const std::set<int> gunless = {0, 3, 4};
  EXPECT_EQ(s->hiddenLayers, gunless);
  s->hiddenLayers.insert(7);
  s->Command(L"show_gun", 1);
  Frame(*s, 0);
  EXPECT_EQ(s->hiddenLayers, (std::set<int>{2, 7}));
  s->Command(L"hide_gun", 1);
  Frame(*s, 0);
  EXPECT_EQ(s->hiddenLayers, (std::set<int>{0, 3, 4, 7}));
}

TEST(SantaModel, ExperienceBarBorders) {
  struct Row {
    int meter;
    int damage;  // 0: a crystal of value 1 instead
    int meterAfter;
    int levelDowns;
    int levelUps;
  };
  const Row rows[] = {
      {32, 5, 22, 1, 0}, {31, 1, 29, 1, 0}, {33, 1, 31, 0, 0}, {8, 4, 0, 0, 0},
      {9, 0, 10, 0, 1},  {29, 0, 30, 0, 1}, {30, 0, 31, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "meter " << r.meter << " damage " << r.damage);
    QuoteTestHost host;
    auto s = MakeSanta(host);
    s->meter = r.meter;
    if (r.damage > 0) {
      int dealt = 0;
      EXPECT_TRUE(s->TakeDamage({}, r.damage, 0.0f, false, 0, 0.0f, 0.0f, dealt));
      EXPECT_EQ(s->life, 20 - r.damage);
    } else {
      auto crystal = ExpCrystal(1);
      s->OnCollect(crystal);
    }
    EXPECT_EQ(s->meter, r.meterAfter);
    EXPECT_EQ(LevelSigns(host, 1), r.levelDowns);
    EXPECT_EQ(LevelSigns(host, 0), r.levelUps);
  }
}

// "ghostfire_get" gives the first free skill key and unblocks the ghost fire; from then on the
// fireballs of her own update are of level 2 even at meter 0, still at most 2 of them.
TEST(SantaModel, GhostFireCommandAndFireballLevels) {
  QuoteTestHost host;
  auto s = MakeSanta(host);
  s->direction = 1;
  for (int i = 0; i < 4; ++i) {
    Frame(*s, kSantaModelAttack);
    Frame(*s, 0);
  }
  auto balls = host.SpawnedOf<BF_SantaFireballBlade>();
  ASSERT_EQ(balls.size(), 2u);
  EXPECT_EQ(balls[0]->level, 0);
  EXPECT_EQ(balls[0]->x, 107.0f);
  EXPECT_EQ(balls[0]->vx, 2.0f);

  s->Command(L"ghostfire_get", 1);
  EXPECT_TRUE(s->OwnsGhostFire());
  EXPECT_EQ(s->ghostFire.keyBit, SkillKeyBit(1));
  EXPECT_EQ(s->ghostFire.barSlot, 0);
  for (const auto& b : balls) b->Remove();
  for (int i = 0; i < 4; ++i) {
    Frame(*s, kSantaModelAttack);
    Frame(*s, 0);
  }
  balls = host.SpawnedOf<BF_SantaFireballBlade>();
  ASSERT_EQ(balls.size(), 4u);
  EXPECT_EQ(balls[2]->level, 2);
  EXPECT_EQ(balls[3]->level, 2);

  // The ghost fire on its key: a size-1 flame at meter 0; the panel slot shows it.
  Frame(*s, SkillKeyBit(1));
  auto flames = host.SpawnedOf<BF_SantaGhostFireBlade>();
  ASSERT_EQ(flames.size(), 1u);
  EXPECT_EQ(flames[0]->size, 1);
  EXPECT_EQ(flames[0]->owner.lock(), s);
  EXPECT_EQ(host.panels[0].skillIcon[0], 2);
}

// Santa can be caught, except while she is invincible.
TEST(SantaModel, CaughtUnlessInvincible) {
  QuoteTestHost host;
  auto s = MakeSanta(host);
  auto catcher = std::make_shared<Entity>();
  EXPECT_EQ(s->TryCatch(catcher), s);
  s->invincible.counter = 10;
  EXPECT_EQ(s->TryCatch(catcher), nullptr);
  s->invincible.counter = 0;
  EXPECT_EQ(s->TryCatch(catcher), s);
}

// The names Santa's shots set: each in the sample sheet, with the images their indices reach
// (the fireball 0..10, the trail 0..17, a tail 0..3, a spark 0..9; a flame one layer per size).
TEST(SantaModel, EveryNameTheShotsSetIsInTheSampleSheet) {
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  const struct {
    const wchar_t* name;
    size_t layers;
    size_t frames;
  } wanted[] = {
      {L"am_fireball", 1, 11},       {L"am_fireball_trail", 1, 18}, {L"am_ghostfire_tail", 1, 4},
      {L"am_ghostfire_spark", 1, 10}, {L"am_ghostfire_l7", 4, 1},    {L"am_ghostfire_l8", 4, 1},
      {L"am_ghostfire_r8", 4, 1},    {L"am_ghostfire_r9", 4, 1},    {L"am_ghostfire_l4", 4, 1},
      {L"am_ghostfire_r6", 4, 1},    {L"am_ghostfire_l1", 4, 1},    {L"am_ghostfire_l2", 4, 1},
      {L"am_ghostfire_r2", 4, 1},    {L"am_ghostfire_r3", 4, 1},
  };
  for (const auto& w : wanted) {
    SCOPED_TRACE(win32::WideToUtf8(w.name));
    auto it = sheet.animations.find(w.name);
    ASSERT_NE(it, sheet.animations.end());
    ASSERT_EQ(it->second.layers.size(), w.layers);
    for (const auto& layer : it->second.layers) {
      EXPECT_EQ(layer.size(), w.frames);
      for (const PidFrame& f : layer) EXPECT_TRUE(sheet.rects.count(f.id));
    }
  }
}

}  // namespace
