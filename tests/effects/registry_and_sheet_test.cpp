#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/world/pid_data.h"
#include "entity/framework/effects/effect_animations.h"
#include "entity/framework/effects/emitters.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/pickup_sources.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/effects/water_effects.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/text.h"
#include "tests/sample_sheet.h"

namespace {

template <class T>
bool Is(const std::shared_ptr<Entity>& e) {
  return dynamic_cast<T*>(e.get()) != nullptr;
}

}  // namespace

TEST(EffectsRegistry, KeysCreateTheirClasses) {
  struct Case {
    const wchar_t* key;
    std::function<bool(const std::shared_ptr<Entity>&)> is;
    int group;
  } cases[] = {
      {L"BF_pe_smoke", Is<BF_PeSmoke>, kGroupEffect},
      {L"BF_pe_gunshothit", Is<BF_PeGunShotHit>, kGroupEffect},
      {L"BF_pe_water_droplet", Is<BF_PeWaterDroplet>, kGroupEffect},
      {L"BF_pe_bubblebeamhit", Is<BF_PeBubbleBeamHit>, kGroupEffect},
      {L"BF_pe_bubblebeamspark", Is<BF_PeBubbleBeamSpark>, kGroupEffect},
      {L"BF_pe_waterfallbase", Is<BF_PeWaterfallBase>, kGroupObject},
      {L"BF_pe_bubble_base", Is<BF_PeBubbleBase>, kGroupEffect},
      {L"BF_pe_fountain", Is<BF_PeFountain>, kGroupEffect},
      {L"BF_pe_rebirth_fountain", Is<BF_PeRebirthFountain>, kGroupEffect},
      {L"BF_pe_zzz_setter", Is<BF_PeZzzSetter>, kGroupEffect},
      {L"BF_exp", Is<BF_Exp>, kGroupObject},
      {L"BF_heart", Is<BF_Heart>, kGroupObject},
      {L"BF_hideitem", Is<BF_HiddenItem>, kGroupObject},
      {L"BF_lifecapsule", Is<BF_LifeCapsule>, kGroupObject},
      {L"BF_expcapsule", Is<BF_ExpCapsule>, kGroupObject},
      {L"BF_exp_placer", Is<BF_ExpPlacer>, kGroupObject},
      {L"BF_exptohealth", Is<BF_ExpToHealth>, kGroupObject},
      {L"BF_levelreset", Is<BF_LevelReset>, kGroupObject},
  };
  for (const Case& c : cases) {
    std::shared_ptr<Entity> e;
    BfEntityRegistry().Create(c.key, e);
    ASSERT_TRUE(e) << win32::WideToUtf8(c.key);
    EXPECT_TRUE(c.is(e)) << win32::WideToUtf8(c.key);
    EXPECT_EQ(e->group, c.group) << win32::WideToUtf8(c.key);
    EXPECT_EQ(e->weak_from_this().lock(), e);  // made in shared ownership
  }
}

// The sample sheet holds every animation the effects name, long enough for each to end.
TEST(EffectsSheet, SampleSheetHoldsEveryAnimationWithItsFrames) {
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  for (size_t i = 0; i < kEffectAnimationCount; ++i) {
    const EffectAnimation& want = kEffectAnimations[i];
    const std::string name = win32::WideToUtf8(want.name);
    auto it = sheet.animations.find(want.name);
    ASSERT_NE(it, sheet.animations.end()) << name;
    ASSERT_GE(int(it->second.layers.size()), want.layers) << name;
    for (const auto& layer : it->second.layers) {
      EXPECT_GE(int(layer.size()), want.minFrames) << name;
      for (const PidFrame& frame : layer) EXPECT_TRUE(sheet.rects.count(frame.id)) << name;
    }
  }
}

// The sheet keeps the first animation of a name and the first rect of an id, so a second one in
// the file is silently lost: every name and id stands once.
TEST(EffectsSheet, SampleSheetNamesEachAnimationAndRectOnce) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/data/pid/BF_BrackenfellMod.pid.xml");
  ASSERT_TRUE(in);
  std::set<std::string> animations, rects;
  std::string line;
  const auto valueAfter = [&line](const std::string& key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return std::string();
    const size_t begin = at + key.size();
    return line.substr(begin, line.find('"', begin) - begin);
  };
  while (std::getline(in, line)) {
    const std::string name = valueAfter("<Animation Name=\"");
    if (!name.empty()) {
      EXPECT_TRUE(animations.insert(name).second) << "animation " << name;
    }
    const std::string id = valueAfter("<Rect id=\"");
    if (!id.empty()) {
      EXPECT_TRUE(rects.insert(id).second) << "rect " << id;
    }
  }
  EXPECT_GT(animations.size(), 1000u);
}

// The cut-scene soap king starts with layers 0 and 1 hidden and shows them as his crown and wand:
// on the sample sheet every pose has the crown and the wand on those layers (one picture each,
// the same in every standing pose; beaten, he lies with both beside him on the floor) and its own
// body on layer 2.
TEST(EffectsSheet, SampleSoapKingWearsCrownAndWandOverHisBody) {
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  std::set<int> crowns, wands, bodies, lying;
  int poses = 0;
  for (const auto& [name, animation] : sheet.animations) {
    if (name.rfind(L"mc_soapking_", 0) != 0) continue;
    ++poses;
    ASSERT_EQ(animation.layers.size(), 3u) << win32::WideToUtf8(name);
    for (const auto& layer : animation.layers) ASSERT_FALSE(layer.empty()) << win32::WideToUtf8(name);
    const bool beaten = name.find(L"defeated") != std::wstring::npos;
    (beaten ? lying : crowns).insert(animation.layers[0][0].id);
    (beaten ? lying : wands).insert(animation.layers[1][0].id);
    EXPECT_TRUE(bodies.insert(animation.layers[2][0].id).second) << win32::WideToUtf8(name);
  }
  EXPECT_EQ(poses, 16);
  EXPECT_EQ(crowns.size(), 2u);  // one facing left, one right
  EXPECT_EQ(wands.size(), 2u);
  EXPECT_FALSE(lying.empty());
  for (int id : crowns) EXPECT_FALSE(wands.count(id) || bodies.count(id) || lying.count(id)) << id;
  for (int id : wands) EXPECT_FALSE(lying.count(id)) << id;
}
