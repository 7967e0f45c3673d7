// The scene entities behind their registry keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>

#include "entity/framework/entity_registry.h"
#include "entity/framework/scene/bf_icon_entities.h"
#include "entity/plugin/bf_entity_tables.h"

namespace {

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
    ASSERT_TRUE(e);
    EXPECT_FALSE(IsPlaceholderEntity(e.get()));
    EXPECT_EQ(e->sheet, L"BF_BrackenfellMod");
    EXPECT_EQ(e->animation, icon.animation);
    EXPECT_EQ(e->group, kGroupObject);
    EXPECT_EQ(e->frame, 0);
    EXPECT_EQ(e->collision.boxLeft, 8.0f);
    EXPECT_EQ(e.use_count(), 1);
    classes.insert(std::type_index(typeid(*e)));
    animations.insert(e->animation);
  }
  EXPECT_EQ(classes.size(), size_t(kIconEntityCount));
  EXPECT_EQ(animations.size(), size_t(kIconEntityCount));
  EXPECT_EQ(Create(L"BF_item_spur")->animation, L"item_spur");
  EXPECT_EQ(Create(L"BF_mission_curly")->animation, L"mission_curly");
}

TEST(SceneRegistry, SceneKeysAreNoLongerPlaceholders) {
  const wchar_t* keys[] = {L"BF_giantmagicball", L"BF_magicthunder",  L"BF_lightningstrike_target",
                           L"BF_lightningstrike", L"BF_pe_fireworks", L"BF_fireworks_sound",
                           L"BF_speechbubble",   L"BF_exclamation",   L"BF_quake",
                           L"BF_credit_line",    L"BF_credit_ending", L"BF_key",
                           L"BF_sparkitem"};
  for (const wchar_t* key : keys) {
    std::shared_ptr<Entity> e = Create(key);
    ASSERT_TRUE(e);
    EXPECT_FALSE(IsPlaceholderEntity(e.get())) << std::wstring(key).size();
  }
  int sparkRows = 0;
  for (const EntityCreatorEntry& entry : EntityCreatorTable) {
    if (std::wstring(entry.key) == L"BF_sparkitem") {
      ++sparkRows;
      EXPECT_FALSE(IsPlaceholderEntity(entry.create().get()));
    }
  }
  EXPECT_EQ(sparkRows, 2);
}

}  // namespace
