// The scene entities behind their registry keys, and their animations for the sprite sheet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/world/pid_data.h"
#include "entity/framework/entity_registry.h"
#include "entity/framework/scene/bf_icon_entities.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/text.h"
#include "tests/sample_sheet.h"

namespace {

// Checks that registry keys yield entities of the right class and that the sample sheet can draw
// what they name. Create looks a key up in the registry and hands back the sole reference; the
// entities get no host, so only their state straight after construction is tested. The icon table
// kIconEntities feeds both the class test and the sheet test, so a new row there is covered by
// both, provided the sheet holds its animation.
std::shared_ptr<Entity> Create(const wchar_t* key) {
  std::shared_ptr<Entity> out;
  BfEntityRegistry().Create(key, out);
  return out;
}

TEST(SceneRegistry, EveryIconKeyMakesItsOwnClassWithItsAnimation) {
  std::set<std::type_index> classes;
  std::set<std::wstring> animations;
  for (const IconEntityInfo& icon : kIconEntities) {
    SCOPED_TRACE(std::string(icon.key, icon.key + std::wcslen(icon.key)));
    std::shared_ptr<Entity> e = Create(icon.key);
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->sheet, L"BF_BrackenfellMod");
    EXPECT_EQ(e->animation, icon.animation);
    EXPECT_EQ(e->group, kGroupObject);
    EXPECT_EQ(e->frame, 0);
    EXPECT_EQ(e->collision.boxLeft, 8.0f);
    // The registry must keep no reference of its own to what it creates.
    EXPECT_EQ(e.use_count(), 1);
    classes.insert(std::type_index(typeid(*e)));
    animations.insert(e->animation);
  }
  // Sets drop duplicates, so two keys that shared a class would leave this one smaller than the
  // icon count; the animation names are held to the same rule.
  EXPECT_EQ(classes.size(), size_t(kIconEntityCount));
  EXPECT_EQ(animations.size(), size_t(kIconEntityCount));
  // The loop compares entities with the table they come from; these two literals pin the names
  // independently of it.
  EXPECT_EQ(Create(L"BF_item_spur")->animation, L"item_spur");
  EXPECT_EQ(Create(L"BF_mission_curly")->animation, L"mission_curly");
}

TEST(SceneRegistry, SceneKeysMakeClassesOfTheirOwn) {
  const wchar_t* keys[] = {L"BF_giantmagicball", L"BF_magicthunder",  L"BF_lightningstrike_target",
                           L"BF_lightningstrike", L"BF_pe_fireworks", L"BF_fireworks_sound",
                           L"BF_speechbubble",   L"BF_exclamation",   L"BF_quake",
                           L"BF_credit_line",    L"BF_credit_ending", L"BF_key",
                           L"BF_sparkitem"};
  for (const wchar_t* key : keys) {
    std::shared_ptr<Entity> e = Create(key);
    ASSERT_TRUE(e);
    EXPECT_NE(std::type_index(typeid(*e)), std::type_index(typeid(Entity)))
        << win32::WideToUtf8(key);
  }
  int sparkRows = 0;
  // Create returns one object per key, so the rows are walked directly to run the creator of each
  // row that carries this key.
  for (const EntityCreatorEntry& entry : EntityCreatorTable) {
    if (std::wstring(entry.key) == L"BF_sparkitem") {
      ++sparkRows;
      const std::shared_ptr<Entity> made = entry.create();
      EXPECT_NE(std::type_index(typeid(*made)), std::type_index(typeid(Entity)));
    }
  }
  EXPECT_EQ(sparkRows, 2);
}

}  // namespace

namespace {

// The sample sheet "BF_BrackenfellMod" holds every animation the scene classes name,
// with the frames and layers they show (the strike reaches frame 5 in its last update).
TEST(SceneSheet, SampleSheetHoldsEveryAnimationWithItsFrames) {
  PidData sheet;
  // A fatal failure inside the helper would only leave the helper; the wrapper ends this test too,
  // before an unfilled sheet is searched.
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  struct Want {
    std::wstring name;
    size_t frames, layers;
  };
  std::vector<Want> wants = {{L"ls_lightningstrike_target", 2, 1}, {L"ls_lightningstrike", 6, 1},
                             {L"pe_fireworks_bomb", 12, 1},        {L"pe_fireworks", 12, 2},
                             {L"ls_exclamation", 1, 1},            {L"ls_key", 1, 1},
                             {L"ls_sparkitem", 1, 1}};
  for (const IconEntityInfo& icon : kIconEntities) wants.push_back({icon.animation, 1, 1});
  for (const Want& want : wants) {
    const std::string name = win32::WideToUtf8(want.name);
    auto it = sheet.animations.find(want.name);
    ASSERT_NE(it, sheet.animations.end()) << name;
    ASSERT_EQ(it->second.layers.size(), want.layers) << name;
    for (const auto& layer : it->second.layers) {
      // The count holds for each layer separately: pe_fireworks needs 12 frames in both of its
      // layers, 24 in all.
      EXPECT_EQ(layer.size(), want.frames) << name;
      // Each frame refers to its rectangle by id, so an id absent from rects would leave that
      // frame with no area of the sheet to show.
      for (const PidFrame& frame : layer) EXPECT_TRUE(sheet.rects.count(frame.id)) << name;
    }
    EXPECT_EQ(it->second.Speed, 0) << name;  // the entities choose their frames themselves
  }
}

}  // namespace
