// The registry rows of the fish missiles, the turrets and the red demon, the booster puffs the
// missiles leave, and the sample data their classes name: animations of "BF_BrackenfellMod" and
// sounds of the sound table with their descriptions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "entity/bosses/bf_boss_reddemon.h"
#include "entity/bosses/fish_missiles.h"
#include "entity/bosses/missile_demon_animations.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/text.h"
#include "tests/sample_sheet.h"

namespace {

// Makes an entity from its registry key alone, with no world and no placement. The pointer starts
// null, so a key that makes nothing shows up as a failed cast in the caller.
std::shared_ptr<Entity> Create(const wchar_t* key) {
  std::shared_ptr<Entity> e;
  BfEntityRegistry().Create(key, e);
  return e;
}

// Without TAZZO_SOURCE_DIR the path is relative to the working directory, as in
// "./data/soundTable.lua", so the tests then have to run from the source root.
std::string SourceFile(const std::string& relative) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/" + relative;
}

}  // namespace

// Nothing here is added to a layer or stepped, so the values checked are those the entities have
// straight after creation. The casts also prove that each key makes the expected class, not merely
// some entity.
TEST(MissilesDemonRegistry, KeysMakeTheirClassesWithoutOwner) {
  auto base = std::dynamic_pointer_cast<BF_AmFishMissileBase>(Create(L"bf_am_fishmissilebase"));
  auto core = std::dynamic_pointer_cast<BF_AmPawcore>(Create(L"bf_am_pawcore"));
  auto small = std::dynamic_pointer_cast<BF_AmFishMissile>(Create(L"BF_am_fishmissile"));
  auto big = std::dynamic_pointer_cast<BF_AmFishMissileBig>(Create(L"BF_am_fishmissile_big"));
  auto demon = std::dynamic_pointer_cast<BF_Boss_RedDemon>(Create(L"BF_boss_reddemon"));
  // Has to be an ASSERT: the lines below dereference all five pointers.
  ASSERT_TRUE(base && core && small && big && demon);
  for (Entity* e : {static_cast<Entity*>(base.get()), static_cast<Entity*>(core.get()),
                    static_cast<Entity*>(small.get()), static_cast<Entity*>(big.get()),
                    static_cast<Entity*>(demon.get())}) {
    EXPECT_EQ(e->group, kGroupEnemy);
    EXPECT_TRUE(e->owner.expired());
  }
  // The missiles draw nothing until their first update names the sheet; neither collides.
  EXPECT_TRUE(small->sheet.empty());
  EXPECT_TRUE(big->sheet.empty());
  // The comparison is exact, so the space after the underscore is part of the name.
  EXPECT_EQ(small->animation, L"am_ fishmissile");
  EXPECT_EQ(small->isProjectile, 1);
  EXPECT_EQ(small->collision.boxLeft, 4.0f);
  EXPECT_EQ(big->collision.boxTop, 16.0f);
  EXPECT_EQ(big->life, 32);
  EXPECT_EQ(small->collision.collidesWithTiles, 0);
  EXPECT_EQ(big->collision.collidesWithTiles, 0);
  EXPECT_EQ(base->collision.collidesWithTiles, 0);
  EXPECT_EQ(core->collision.collidesWithTiles, 0);
  EXPECT_EQ(core->animation, L"am_pawcore");
  EXPECT_EQ(core->collision.boxLeft, 8.0f);
  EXPECT_EQ(demon->collision.boxTop, 18.0f);
  EXPECT_EQ(demon->collision.boxBottom, 12.0f);
  EXPECT_EQ(demon->hitMemoryFrames, 60);
  EXPECT_EQ(demon->attackRearmFrames, 60);
}

// The two makers of booster puffs: by side code and by facing with a vertical code.
TEST(MissilesDemonRegistry, BoosterPuffsBySideAndByFacing) {
  // A vertical code other than 0 overrides the facing, and only its sign counts: 1 and 5 both give
  // vy -2, and -1 gives vy 2. With vertical 0 the puff drifts against the facing: facing 0 gives
  // vx 2, and 1 or 7 gives vx -2.
  const struct {
    int facing, vertical;
    float vx, vy;
  } cases[] = {{0, 0, 2, 0}, {1, 0, -2, 0}, {7, 0, -2, 0}, {0, -1, 0, 2}, {1, 1, 0, -2},
               {0, 5, 0, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facing << " " << c.vertical);
    auto puff = BF_PeBooster::CreateFacing(c.facing, c.vertical);
    ASSERT_TRUE(std::dynamic_pointer_cast<BF_PeBooster>(puff));
    EXPECT_EQ(puff->vx, c.vx);
    EXPECT_EQ(puff->vy, c.vy);
    EXPECT_EQ(puff->group, kGroupEffect);
    EXPECT_EQ(puff->drawBefore, 1);
    EXPECT_EQ(puff->animation, L"pe_booster");
  }
  EXPECT_EQ(BF_PeBooster::Create(4)->vy, 2.0f);
}

TEST(MissilesDemonSheet, SampleSheetHoldsEveryAnimationWithItsFrames) {
  PidData sheet;
  // A fatal failure inside the helper would only leave the helper; the macro ends this test as
  // well, before an unfilled sheet is searched.
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  for (size_t i = 0; i < kMissileDemonAnimationCount; ++i) {
    const MissileDemonAnimation& want = kMissileDemonAnimations[i];
    const std::string name = win32::WideToUtf8(want.name);
    auto it = sheet.animations.find(want.name);
    // Ends the test on a missing name, since the iterator is dereferenced below.
    ASSERT_NE(it, sheet.animations.end()) << name;
    ASSERT_GE(int(it->second.layers.size()), want.layers) << name;
    if (want.codeFrames) {
      EXPECT_LE(it->second.Speed, 0) << name;
    }
    // Layers beyond the wanted number are allowed, but they too must hold minFrames frames, and
    // each frame id needs a rectangle in the sheet.
    for (const auto& layer : it->second.layers) {
      EXPECT_GE(int(layer.size()), want.minFrames) << name;
      for (const PidFrame& frame : layer) EXPECT_TRUE(sheet.rects.count(frame.id)) << name;
    }
  }
}

TEST(MissilesDemonSheet, SoundTableHoldsEverySoundTheyPlay) {
  std::ifstream in(SourceFile("data/soundTable.lua"));
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* name :
       {"BF_026_quake", "BF_028_shot_hit", "BF_039_em_fire", "BF_051_enemy_hurt",
        "BF_054_enemy_hurt_cool", "BF_071_little_crash", "BF_072_big_crash", "BF_110"}) {
    // The row is searched as plain text, for example AddSoundTable("BF_110", "BF_110"), so other
    // spacing or quotes in the table would fail the test.
    const std::string row = std::string("AddSoundTable(\"") + name + "\", \"" + name + "\")";
    EXPECT_NE(text.str().find(row), std::string::npos) << name;
    // Either format is enough.
    const bool hasFile =
        std::filesystem::exists(SourceFile(std::string("data/wav/") + name + ".pxt")) ||
        std::filesystem::exists(SourceFile(std::string("data/wav/") + name + ".wav"));
    EXPECT_TRUE(hasFile) << name;
  }
}
