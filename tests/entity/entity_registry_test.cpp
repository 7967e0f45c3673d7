/*
 * Checks the creator table, the name list beside it and the registry lookup that turns a key into
 * a new entity. The table and the list are compared as counted keys, so an entry repeated in just
 * one of them would show. Lookups then try near misses in spelling, and a final walk builds an
 * object for every table entry. Entities are only created here, not placed, so no service table is
 * involved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "entity/framework/entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/text.h"

namespace {

std::shared_ptr<Entity> Create(const wchar_t* key) {
  std::shared_ptr<Entity> out;
  // The pointer starts empty and the registry leaves it null for an unknown key, so callers can
  // test the result for null.
  BfEntityRegistry().Create(key, out);
  return out;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
// Four dashes are the most that all headers share, as "----Mission----" has no more.
bool IsHeader(const std::wstring& name) { return name.rfind(L"----", 0) == 0; }

}  // namespace

TEST(EntityRegistry, TablesHoldEveryKeyOnce) {
  EXPECT_EQ(BfEntityRegistry().DistinctKeys(), 360u);
  // The name list holds exactly the creator table's keys (the duplicate included) and 9 headers.
  std::map<std::wstring, int> tableKeys, listKeys;
  for (const EntityCreatorEntry& entry : EntityCreatorTable) ++tableKeys[entry.key];
  int headers = 0;
  for (const wchar_t* name : EntityNameList) {
    if (IsHeader(name)) {
      ++headers;
    } else {
      ++listKeys[name];
    }
  }
  EXPECT_EQ(headers, 9);
  EXPECT_EQ(tableKeys, listKeys);
  // The one repeated key explains why 361 table entries give 360 distinct keys. The equality above
  // means the name list repeats it too.
  EXPECT_EQ(tableKeys[L"BF_sparkitem"], 2);
  const wchar_t* expectedHeaders[] = {L"-------Ai------",   L"-------Am------",   L"-------Pe------",
                                      L"-------Mc------",   L"-------Ls------",   L"-------Enemy------",
                                      L"-------Boss------", L"-------Item------", L"----Mission----"};
  int h = 0;
  for (const wchar_t* name : EntityNameList) {
    if (IsHeader(name)) {
      EXPECT_STREQ(name, expectedHeaders[h++]);
    }
  }
  EXPECT_STREQ(EntityNameList[0], L"-------Ai------");
  // 361 keys and 9 headers make 370 names, so index 369 is the last.
  EXPECT_STREQ(EntityNameList[369], L"BF_mission_curly");
}

TEST(EntityRegistry, LookupIsExactAndCaseSensitive) {
  struct Case {
    const wchar_t* key;
    bool found;
  } cases[] = {
      {L"BF_enemy_fuzz", true},      {L"bf_enemy_fuzz", false},   {L"BF_Enemy_Fuzz", false},
      {L"bf_am_pawcore", true},      {L"BF_am_pawcore", false},   {L"bf_am_fishmissilebase", true},
      {L"BF_sparkitem", true},       {L"", false},                {L"null", false},
      {L"-------Ai------", false},   {L"BF_enemy_fuzz ", false},  {L"BF_mission_curly", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Create(c.key) != nullptr, c.found) << c.key;
  std::shared_ptr<Entity> out = Create(L"BF_door");
  // A null key counts as unknown and still clears the pointer, which held a door until now.
  BfEntityRegistry().Create(nullptr, out);
  EXPECT_EQ(out, nullptr);
}

TEST(EntityRegistry, CreatesNewObjectsAndReleasesTheReplacedOne) {
  const auto a = Create(L"BF_enemy_fuzz");
  const auto b = Create(L"BF_enemy_fuzz");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Both lookups of the repeated key must give the same class.
  EXPECT_EQ(typeid(*Create(L"BF_sparkitem")), typeid(*Create(L"BF_sparkitem")));

  std::shared_ptr<Entity> out = Create(L"BF_door");
  // A weak reference watches the first door without keeping it alive, so its expiry proves that
  // the registry released it.
  const std::weak_ptr<Entity> first = out;
  BfEntityRegistry().Create(L"BF_boss_null", out);
  EXPECT_TRUE(first.expired());
  ASSERT_TRUE(out);
  BfEntityRegistry().Create(L"nothing", out);
  EXPECT_EQ(out, nullptr);
}

TEST(EntityRegistry, BossNullIsAPlainEntityAndEveryOtherKeyHasItsClass) {
  const auto boss = Create(L"BF_boss_null");
  ASSERT_TRUE(boss);
  // typeid on the object gives its dynamic type, so a class derived from Entity would fail here.
  EXPECT_EQ(typeid(*boss), typeid(Entity));
  EXPECT_EQ(boss->life, 100);
  EXPECT_EQ(boss->maxLife, 100);
  const auto cage = Create(L"BF_cage");
  ASSERT_TRUE(cage);
  EXPECT_EQ(cage->services, nullptr);  // created unplaced
  EXPECT_TRUE(cage->load.name.empty());
  // Every other key of the table makes a class of its own.
  for (const EntityCreatorEntry& entry : EntityCreatorTable) {
    const auto e = Create(entry.key);
    ASSERT_TRUE(e) << entry.key;
    if (std::wstring(entry.key) == L"BF_boss_null") continue;
    EXPECT_NE(typeid(*e), typeid(Entity)) << win32::WideToUtf8(entry.key);
  }
}
