// The entity manager: placement by the spawn rule, filing, templates, triggers, the list step,
// quadtree membership, tile breaks, the animation check and the script operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/world/map_file.h"
#include "platform/win32/message_box.h"
#include "world_entity_fixture.h"

namespace {

using Events = std::vector<std::pair<std::wstring, std::wstring>>;

EntityLoad Record(const wchar_t* name, int x, int y, std::initializer_list<EntityLoadFlag> flags,
                  const wchar_t* eid = L"", const wchar_t* event = L"") {
  EntityLoad r;
  r.name = name;
  r.x = x;
  r.y = y;
  r.eid = eid;
  r.event = event;
  for (auto f : flags) r.flags[f] = 1;
  return r;
}

TEST(SpawnRuleTest, Table) {
  struct Case {
    std::initializer_list<EntityLoadFlag> flags;
    int difficulty;
    bool inFlags, inSkip, placed;
  } cases[] = {
      {{}, 0, false, false, true},
      {{kFlagD0Hide, kFlagD0Show}, 0, false, false, false},  // d0Hide is tried first
      {{kFlagD0Hide, kFlagD0Show}, 1, false, false, true},
      {{kFlagD1Hide}, 1, false, false, false},
      {{kFlagD0Show}, 1, false, false, false},
      {{kFlagD1Show}, 1, false, false, true},
      {{kFlagD1Show, kFlagFShow}, 0, true, false, false},  // difficulty fails: flags not asked
      {{kFlagFShow}, 0, false, false, false},
      {{kFlagFShow}, 0, true, false, true},
      {{kFlagFHide, kFlagFShow}, 0, true, false, false},  // fHide decides
      {{kFlagFHide, kFlagSkShow}, 0, true, true, true},   // the skip test replaces the flag test
      {{kFlagFShow, kFlagSkHide}, 0, false, false, true},
      {{kFlagSkHide}, 0, false, true, false},
  };
  for (const auto& c : cases) {
    World w;
    w.difficulty = c.difficulty;
    if (c.inFlags) w.flags.insert(L"e1");
    if (c.inSkip) w.skipFlags.insert(L"e1");
    const EntityLoad r = Record(L"obj", 0, 0, c.flags, L"e1");
    EXPECT_EQ(w.res.PassesSpawnRule(r), c.placed)
        << "difficulty " << c.difficulty << " flags " << c.inFlags << c.inSkip;
    w.res.SetPlaceEveryRecord(true);  // the editor's previews
    EXPECT_TRUE(w.res.PassesSpawnRule(r));
  }
}

TEST(EntityResTest, PlacementFilesByGroupAtTileCentres) {
  World w;
  w.main.placements = {Record(L"obj_a", 3, 5, {kFlagLr}), Record(L"enemy_a", 1, 1, {}),
                       Record(L"fx_a", 2, 2, {}), Record(L"player_a", 4, 4, {}),
                       Record(L"obj_hidden", 0, 0, {kFlagD0Hide}),
                       Record(L"obj_ani", 6, 1, {kFlagSimpAni}, L"ui", L"bubble_size0")};
  EntityLayer& layer = w.res.GetEntityLayer(w.main);
  EXPECT_EQ(&w.res.GetEntityLayer(w.main), &layer);  // populated once
  ASSERT_EQ(layer.objects.size(), 2u);
  ASSERT_EQ(layer.enemies.size(), 1u);
  ASSERT_EQ(layer.effects.size(), 1u);
  const Entity& a = *layer.objects.front();
  EXPECT_EQ(a.x, 56.0f);
  EXPECT_EQ(a.y, 88.0f);
  EXPECT_EQ(a.prevX, 56.0f);
  EXPECT_EQ(a.direction, 1);  // SetAction(0, lr)
  EXPECT_EQ(a.spawned, 1);
  EXPECT_EQ(a.entityLayer, &layer);
  EXPECT_EQ(a.mapLayer, &w.main);
  EXPECT_EQ(a.services, &w.table);
  const Entity& ani = *layer.objects.back();
  EXPECT_EQ(ani.sheet, L"ui");
  EXPECT_EQ(ani.animation, L"bubble_size0");
  EXPECT_EQ(w.created.size(), 5u);  // the player was made but filed nowhere

  auto snp = w.res.SpawnEntity(L"obj_b", 3, 5, 0, nullptr, L"ev");
  ASSERT_TRUE(snp);
  EXPECT_EQ(snp->x, 56.0f);
  EXPECT_EQ(snp->y, 88.0f);
  EXPECT_EQ(snp->load.event, L"ev");
  EXPECT_FALSE(w.res.SpawnEntity(L"obj_b", 3, 5, 0, L"nope", nullptr));
}

TEST(EntityResTest, EntityLayersFollowTheMapOrder) {
  World w;
  MapLayer back, front;
  back.listIndex = 2;
  front.listIndex = 0;
  w.main.listIndex = 1;
  back.LayerType = front.LayerType = kParallaxLayer;
  w.res.GetEntityLayer(back);
  w.res.GetEntityLayer(w.main);
  w.res.GetEntityLayer(front);
  std::vector<const MapLayer*> order;
  for (const auto& [mapLayer, layer] : w.res.Layers()) order.push_back(mapLayer);
  EXPECT_EQ(order, (std::vector<const MapLayer*>{&front, &w.main, &back}));
  // Searches visit main layers first.
  auto inFront = w.res.CreateEntityAt(&front, L"obj", 0, 0, 0, 0).lock();
  auto inMain = w.res.CreateEntityAt(&w.main, L"obj", 0, 0, 0, 0).lock();
  inFront->load.event = inMain->load.event = L"ev";
  EXPECT_EQ(w.res.FindEntityByEvent(L"ev"), inMain);
}

TEST(EntityResTest, DeathTriggerIsRaisedOnce) {
  World w;
  w.main.placements = {Record(L"obj", 1, 1, {kFlagTDeath}, L"", L"dead"),
                       Record(L"obj", 2, 1, {kFlagTDeath}, L"", L"")};
  w.res.GetEntityLayer(w.main);
  for (auto& e : w.created) e->life = 0;
  w.Step();
  EXPECT_EQ(w.TakeEvents(), (Events{{L"dead", L"tDeath"}}));
  w.Step();
  w.Step();
  EXPECT_TRUE(w.TakeEvents().empty());
}

TEST(EntityResTest, KilledInTheExchangeLeavesInTheNextStep) {
  World w;
  auto victim = w.Add(L"obj", 100, 100);
  victim->load.event = L"gone";
  victim->load.flags[kFlagTDeath] = 1;
  victim->onUpdate = [](Probe& self) {
    if (self.life == 0) self.Remove();
  };
  auto enemy = w.Add(L"enemy", 104, 100);
  enemy->damage = 10;
  w.Step();  // frame n: killed by the exchange (after its own update)
  EXPECT_EQ(victim->life, 0);
  EXPECT_EQ(w.res.GetEntityLayer(w.main).objects.size(), 1u);
  EXPECT_TRUE(w.TakeEvents().empty());
  w.Step();  // frame n + 1: tDeath, then removed in the second pass
  EXPECT_EQ(w.TakeEvents(), (Events{{L"gone", L"tDeath"}}));
  EXPECT_TRUE(w.res.GetEntityLayer(w.main).objects.empty());
  EXPECT_FALSE(w.res.GetEntityLayer(w.main).members.count(victim.get()));
}

TEST(EntityResTest, SpawnedEntitiesAreFiledWithTheirTemplate) {
  World w;
  EntityLoad doorTemplate = Record(L"", 0, 0, {kFlagTCheck}, L"", L"knock");
  w.res.SetTemplate(L"obj_door", doorTemplate);
  w.main.placements = {Record(L"obj_door", 1, 1, {kFlagLr, kFlagTTouch}, L"", L"placed")};
  auto effect = w.Add(L"fx", 50, 50);
  bool spawned = false;
  effect->onUpdate = [&](Probe& self) {
    if (spawned) return;
    spawned = true;
    auto door = World::Create(L"obj_door");
    door->load.name = L"obj_door";
    door->load.flags[kFlagLr] = 1;
    door->x = 40;
    w.table.SpawnEntity(self.weakSelf.lock(), door);
    auto enemy = World::Create(L"enemy");
    w.table.SpawnEntity(self.weakSelf.lock(), enemy);
  };
  w.Step();
  EntityLayer& layer = w.res.GetEntityLayer(w.main);
  ASSERT_EQ(layer.objects.size(), 2u);  // filed in the same step
  EXPECT_EQ(layer.enemies.size(), 1u);
  EXPECT_TRUE(layer.pending.empty());
  const Entity& placed = *layer.objects.front();
  const Entity& door = *layer.objects.back();
  EXPECT_EQ(placed.load.event, L"placed");  // placed doors keep their own flags
  EXPECT_TRUE(placed.load.Has(kFlagLr));
  EXPECT_EQ(door.load.event, L"knock");
  EXPECT_TRUE(door.load.Has(kFlagTCheck));
  EXPECT_FALSE(door.load.Has(kFlagLr));  // every other flag off
  EXPECT_EQ(door.x, 40.0f);
  EXPECT_EQ(door.spawned, 1);
  EXPECT_EQ(door.entityLayer, &layer);
  EXPECT_EQ(door.mapLayer, &w.main);
}

TEST(EntityResTest, QuadtreeMembership) {
  World w;
  auto inside = w.Add(L"obj", 100, 100);
  auto outside = w.Add(L"obj", -50, 100);          // box wholly left of the map
  auto edge = w.Add(L"obj", 4, 100);               // box clipped at x 0
  auto inverted = w.Add(L"obj", 60, 60);
  inverted->collision.boxLeft = -10;               // extents sum to -2
  auto shifted = w.Add(L"obj", 200, 60);
  shifted->collision.boxLeft = -4;                 // box [204, 212]
  auto hidden = w.Add(L"obj", 120, 120);
  hidden->hidden = 1;
  auto effect = w.Add(L"fx", 100, 100);
  w.Step();
  EntityLayer& layer = w.res.GetEntityLayer(w.main);
  EXPECT_EQ(layer.members.size(), 3u);
  EXPECT_TRUE(layer.members.count(inside.get()));
  EXPECT_TRUE(layer.members.count(edge.get()));
  EXPECT_TRUE(layer.members.count(shifted.get()));
  EXPECT_EQ(edge->quadLeft, 0.0f);
  EXPECT_EQ(shifted->quadLeft, 204.0f);
  EXPECT_EQ(layer.quadtree->Count().items, 3u);
  for (int i = 0; i < 5; ++i) w.Step();  // leave and re-enter every step
  EXPECT_EQ(layer.quadtree->Count().items, 3u);
}

// The member set keeps every entity findable through growth and removals in any order.
TEST(EntityResTest, MemberTableChurn) {
  std::vector<Entity> entities(3000);
  QuadtreeMembers members;
  for (size_t i = 0; i < entities.size(); ++i) members.Add(&entities[i], int32_t(i));
  EXPECT_EQ(members.size(), 3000u);
  for (size_t i = 0; i < entities.size(); i += 3) {
    EXPECT_EQ(members.Take(&entities[i]), int32_t(i));
  }
  EXPECT_EQ(members.Take(&entities[0]), Quadtree::kNoHandle);  // not a member any more
  EXPECT_EQ(members.size(), 2000u);
  for (size_t i = 0; i < entities.size(); ++i) {
    ASSERT_EQ(members.count(&entities[i]), i % 3 == 0 ? 0u : 1u) << i;
  }
  for (size_t i = entities.size(); i-- > 0;) {
    if (i % 3 != 0) {
      ASSERT_EQ(members.Take(&entities[i]), int32_t(i)) << i;
    }
  }
  EXPECT_EQ(members.size(), 0u);
  members.Add(&entities[7], 70);
  EXPECT_EQ(members.Take(&entities[7]), 70);
}

// Leaving keeps an entity's entry as vacant and coming back reuses it; another entity may take a
// vacant entry of its probe run. Whatever the mix, the table answers as a plain map from entity
// to handle would: checked against one over a long random sequence of adds and takes.
TEST(EntityResTest, MemberTableAnswersAsAMapThroughLeavesAndReturns) {
  std::vector<Entity> entities(600);
  QuadtreeMembers members;
  std::map<const Entity*, int32_t> expected;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  for (int32_t op = 0; op < 200000; ++op) {
    const Entity* e = &entities[next(uint32_t(entities.size()))];
    const auto it = expected.find(e);
    if (it == expected.end()) {
      if (next(4) != 0) {  // adds outnumber takes of non-members: the crowd grows, then churns
        members.Add(e, op);
        expected.emplace(e, op);
      } else {
        ASSERT_EQ(members.Take(e), Quadtree::kNoHandle) << op;
      }
    } else {
      ASSERT_EQ(members.Take(e), it->second) << op;
      expected.erase(it);
    }
    ASSERT_EQ(members.size(), expected.size()) << op;
  }
  for (const Entity& e : entities) {
    ASSERT_EQ(members.count(&e), expected.count(&e));
  }
}

// The list step takes every entity out and puts it back: entities that left for good are no
// members, however many passed.
TEST(EntityResTest, MemberTableForgetsEntitiesThatNeverComeBack) {
  std::vector<Entity> entities(3000);
  QuadtreeMembers members;
  for (size_t i = 0; i < entities.size(); ++i) {
    members.Add(&entities[i], int32_t(i));
    if (i >= 40) {
      ASSERT_EQ(members.Take(&entities[i - 40]), int32_t(i - 40)) << i;
    }
  }
  EXPECT_EQ(members.size(), 40u);
  for (size_t i = entities.size() - 40; i < entities.size(); ++i) {
    EXPECT_EQ(members.count(&entities[i]), 1u) << i;
  }
  EXPECT_EQ(members.count(&entities[0]), 0u);
}

// Membership is the set's own: an entity of a set since destroyed is in no set, even in a new one
// made at the same address.
TEST(EntityResTest, MembershipBelongsToOneLiveSet) {
  Entity e;
  alignas(QuadtreeMembers) unsigned char storage[sizeof(QuadtreeMembers)];
  auto* first = new (storage) QuadtreeMembers;
  first->Add(&e, 5);
  ASSERT_EQ(first->count(&e), 1u);
  first->~QuadtreeMembers();
  auto* second = new (storage) QuadtreeMembers;
  EXPECT_EQ(second->count(&e), 0u);
  EXPECT_EQ(second->Take(&e), Quadtree::kNoHandle);
  second->Add(&e, 9);
  EXPECT_EQ(second->Take(&e), 9);
  EXPECT_EQ(second->size(), 0u);
  second->~QuadtreeMembers();
}

// The step keeps each list's order as it met it, dead entities dropped and spawned ones at the
// end, so that the next step fetches the right entities ahead of its visits.
TEST(EntityResTest, StepOrderFollowsTheLists) {
  World w;
  std::vector<std::shared_ptr<Probe>> objects;
  for (int i = 0; i < 12; ++i) objects.push_back(w.Add(L"obj", 20.0f + 10.0f * float(i), 60));
  auto enemy = w.Add(L"enemy", 40, 100);
  w.Step();
  const EntityLayer& layer = w.res.GetEntityLayer(w.main);
  objects[3]->alive = 0;
  objects[7]->alive = 0;
  w.Step();
  EXPECT_EQ(layer.stepOrder[0].size(), 12u);  // met before the sweep dropped two
  auto late = w.Add(L"obj", 150, 60);
  w.Step();
  std::vector<const Entity*> listed;
  for (const auto& e : layer.objects) listed.push_back(e.get());
  EXPECT_EQ(listed.size(), 11u);
  EXPECT_EQ(listed.back(), late.get());
  EXPECT_EQ(layer.stepOrder[0], listed);
  EXPECT_EQ(layer.stepOrder[1], std::vector<const Entity*>{enemy.get()});
  EXPECT_TRUE(layer.stepOrder[2].empty());
}

// A player is stepped with every main layer of the map: it must be in one quadtree only, or the
// other would keep its address after the player is dropped.
TEST(EntityResTest, RelinkedEntityLeavesTheOldQuadtree) {
  World w;
  MapLayer second;
  second.LayerType = kMainLayer;
  second.tileGrid = w.main.tileGrid;
  second.gridWidth = w.main.gridWidth;
  second.gridHeight = w.main.gridHeight;
  TileSetLinks links{w.attributes.data(), int(w.attributes.size()), 16};
  std::shared_ptr<Entity> player = World::Create(L"player");
  player->OnAdded(player);
  player->services = &w.table;
  player->x = player->y = 40;
  EntityLayer& first = w.res.GetEntityLayer(w.main);
  EntityLayer& other = w.res.GetEntityLayer(second);
  for (MapLayer* layer : {&w.main, &second, &w.main, &second}) {
    w.res.AttachTileLinks(*player, *layer, links);
    EntityRes::RemoveEntityFromQuadtree(*player);
    w.res.InsertEntityIntoQuadtree(*player);
    EntityLayer& now = layer == &w.main ? first : other;
    EntityLayer& before = layer == &w.main ? other : first;
    EXPECT_EQ(now.members.count(player.get()), 1u);
    EXPECT_EQ(before.members.count(player.get()), 0u);
    EXPECT_EQ(before.quadtree->Count().items, 0u);
  }
  EntityRes::RemoveEntityFromQuadtree(*player);
}

// A map with 20,000 records on one tile loads, places them all and steps: ten enemies that
// remember every victim for good hit each of the 19,990 objects once in the first step and
// never again.
TEST(EntityResTest, TwentyThousandRecordsOnOneSpotLoadAndStep) {
  constexpr size_t kRecords = 20000, kEnemies = 10;
  std::wstring xml = L"<Pxm MapW=\"20\" MapH=\"10\"><Layer Name=\"main\">";
  for (size_t i = 0; i < kRecords; ++i) {
    xml += i < kEnemies ? L"<ENT name=\"enemy\" x=\"5\" y=\"5\"/>" : L"<ENT name=\"obj\" x=\"5\" y=\"5\"/>";
  }
  xml += L"</Layer></Pxm>";
  MapFile file;
  const MapReadResult read = ParseMapText(xml, file);
  ASSERT_TRUE(read.ok()) << read.detail;
  ASSERT_EQ(file.layers.size(), 1u);
  World w;
  w.main.placements = std::move(file.layers[0].placements);
  EntityLayer& layer = w.res.GetEntityLayer(w.main);
  EXPECT_EQ(layer.enemies.size(), kEnemies);
  EXPECT_EQ(layer.objects.size(), kRecords - kEnemies);
  const uint64_t perStep[] = {kEnemies * (kRecords - kEnemies), 0, 0};
  for (uint64_t expected : perStep) {
    const uint64_t before = w.res.Counters().hitsTaken;
    w.Step();
    EXPECT_EQ(w.res.Counters().hitsTaken - before, expected);
    EXPECT_EQ(layer.members.size(), kRecords);
    EXPECT_EQ(layer.quadtree->Count().items, kRecords);
  }
  EXPECT_EQ(layer.enemies.front()->hitMemory.size(), kRecords - kEnemies);
}

TEST(EntityResTest, BrokenTilesApplyInKeyOrderWithSmokeAndSound) {
  World w;
  w.res.SetBreakSettings(L"fx_smoke", 4, L"break");
  auto breaker = w.Add(L"obj", 100, 100);
  breaker->onUpdate = [&w](Probe&) {
    if (w.main.changedTiles.empty() && w.sounds.empty()) {
      w.main.changedTiles[MakeCellKey(5, 2)] = 16 * 3 + 2;
      w.main.changedTiles[MakeCellKey(1, 2)] = 7;
    }
  };
  const size_t before = w.created.size();
  w.Step();
  EXPECT_EQ(w.main.tileMap.at(MakeCellKey(5, 2)), MakeCellKey(2, 3));
  EXPECT_EQ(w.main.tileMap.at(MakeCellKey(1, 2)), MakeCellKey(7, 0));
  EXPECT_TRUE(w.main.changedTiles.empty());
  EXPECT_EQ(w.sounds, (std::vector<std::wstring>{L"break", L"break"}));
  ASSERT_EQ(w.created.size(), before + 8);
  EXPECT_EQ(w.created[before]->x, 24.0f);  // cell (1, 2) first
  EXPECT_EQ(w.created[before]->y, 40.0f);
  EXPECT_EQ(w.created[before + 4]->x, 88.0f);
  EXPECT_EQ(w.res.GetEntityLayer(w.main).effects.size(), 8u);
}

TEST(EntityResTest, AnimationFrames) {
  struct Case {
    bool loop;
    int steps;
    int frame;
  } cases[] = {{false, 4, 0}, {false, 5, 1}, {false, 40, 2}, {true, 13, 0}, {true, 9, 2}};
  for (const auto& c : cases) {
    World w;
    PidAnimation animation;
    animation.Speed = 4;
    animation.Loop = c.loop;
    animation.layers = {std::vector<PidFrame>(3)};
    w.res.SetAnimationLookup(
        [&animation](const std::wstring&, std::wstring&) { return &animation; });
    auto e = w.Add(L"obj", 100, 100);
    e->sheet = L"s";
    e->animation = L"a";
    for (int i = 0; i < c.steps; ++i) w.Step();
    EXPECT_EQ(e->frame, c.frame) << "loop " << c.loop << " steps " << c.steps;
  }
}

TEST(EntityResTest, MissingAnimationAsksOnce) {
  World w;
  PidData sheet;
  sheet.animations[L"idle"] = PidAnimation{};
  w.res.SetAnimationLookup([&sheet](const std::wstring& name, std::wstring& animation) {
    return FindAnimationOrAsk(name, sheet, animation);
  });
  auto a = w.Add(L"obj", 100, 100);
  auto b = w.Add(L"obj", 120, 100);
  a->sheet = b->sheet = L"sheet";
  a->animation = L"walk";
  b->animation = L"run";
  win32::MessageBoxCapture capture(win32::MsgAnswer::Yes);
  w.Step();
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].text, L"sheet没有动画walk\n要继续运行嘛？");
  EXPECT_TRUE(a->animation.empty());
  EXPECT_TRUE(b->animation.empty());
}

TEST(EntityResTest, ScriptOperations) {
  World w;
  w.main.placements = {Record(L"obj_door", 1, 1, {}, L"", L"d"),
                       Record(L"obj_box", 2, 1, {}, L"", L"b"), Record(L"enemy_x", 3, 1, {})};
  EntityLayer& layer = w.res.GetEntityLayer(w.main);
  auto target = w.Add(L"obj_mark", 200, 80);
  target->load.event = L"mark";
  target->direction = 1;

  // MNP moves the position only; MOV to an event sets the previous position too.
  auto door = layer.objects.front();
  w.res.MoveEventEntitiesToEvent(L"d", L"mark");
  EXPECT_EQ(door->x, 200.0f);
  EXPECT_EQ(door->prevX, 24.0f);
  EXPECT_EQ(door->direction, 1);
  w.res.MoveEntityToEvent(door, L"mark");
  EXPECT_EQ(door->prevX, 200.0f);

  // RST "door": every enemy and effect goes, only door objects, and only door records return.
  w.res.ResetEntityTypes({L"door"});
  std::vector<std::wstring> names;
  for (const auto& e : layer.objects) names.push_back(e->load.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"obj_box", L"obj_mark", L"obj_door"}));
  EXPECT_TRUE(layer.enemies.empty());

  // CNP replaces dead entities of the event too, keeping the record but the type.
  auto box = layer.objects.front();
  box->Remove();
  box->load.arg = L"keep";
  w.res.ReplaceEventEntitiesDir(L"b", L"obj_crate", 0, 1);
  ASSERT_EQ(layer.objects.back()->load.name, L"obj_crate");
  EXPECT_EQ(layer.objects.back()->load.arg, L"keep");
  EXPECT_EQ(layer.objects.back()->load.event, L"b");
  EXPECT_EQ(layer.objects.back()->x, 40.0f);

  // DNP removes and clears the sheet.
  door = layer.objects.front();
  w.res.DeleteEventEntities(L"b");
  EXPECT_FALSE(layer.objects.back()->alive);
}

TEST(EntityResTest, ViewServices) {
  World w;
  EntityView view;
  view.scale = 2.5f;
  view.cameraX = 10.3f;  // floor(2.5 * 10.3) = 25
  view.cameraY = 0;
  view.width = 1600;
  view.height = 900;
  w.res.SetView(&view);
  w.res.SetMouseReader([](float& mx, float& my) {
    mx = 100;
    my = 50;
  });
  float x = -1, y = -1;
  EntityRes::ServiceGetMouseWorldPosition(&w.res, &x, &y);
  EXPECT_FLOAT_EQ(x, (100 + 25) / 2.5f);
  EXPECT_FLOAT_EQ(y, 20.0f);
  EXPECT_TRUE(EntityRes::ServiceIsPointInView(&w.res, 10, 0));      // px = 25 - 25 = 0
  EXPECT_FALSE(EntityRes::ServiceIsPointInView(&w.res, 9.9f, 0));   // just left of the view
  EXPECT_TRUE(EntityRes::ServiceIsPointInView(&w.res, 650, 360));   // px = 1600, py = 900
  EXPECT_FALSE(EntityRes::ServiceIsPointInView(&w.res, 650, 360.5f));
  float width = 0, scale = 0;
  EntityRes::ServiceGetViewInfo(&w.res, &width, nullptr, &scale, nullptr, nullptr);
  EXPECT_EQ(width, 1600.0f);
  EXPECT_EQ(scale, 2.5f);
}

// Entities killed while the list steps leave in the same step, by the sweep after the last
// update. One whose death comes before its own turn raises tDeath in its turn; one killed after
// its turn (or by itself) raises it in the sweep, which goes front to back.
TEST(EntityResTest, KilledDuringTheStepLeaveInItsSweep) {
  struct Case {
    int killer;
    std::vector<int> victims;
    std::vector<std::wstring> events;  // tDeath events, in the order raised
  };
  const Case cases[] = {
      {2, {}, {}},                    // nobody dies: the list stays whole
      {2, {0, 4}, {L"v4", L"v0"}},    // the later victim in its turn, the earlier in the sweep
      {5, {1, 0}, {L"v0", L"v1"}},    // the last kills two before it: the sweep's order
      {0, {5, 3}, {L"v3", L"v5"}},    // the first kills two after it: their turns' order
      {3, {3}, {L"v3"}},              // killed by its own update: raised by the sweep
  };
  for (const Case& c : cases) {
    World w;
    std::vector<std::shared_ptr<Probe>> objects;
    for (int i = 0; i < 6; ++i) objects.push_back(w.Add(L"obj", 20.0f + 20.0f * float(i), 60));
    w.Step();  // filed
    for (int i = 0; i < 6; ++i) {
      objects[size_t(i)]->life = 1;
      objects[size_t(i)]->load.event = L"v" + std::to_wstring(i);
      objects[size_t(i)]->load.flags[kFlagTDeath] = 1;
    }
    std::vector<Probe*> victims;
    for (int v : c.victims) victims.push_back(objects[size_t(v)].get());
    objects[size_t(c.killer)]->onUpdate = [victims](Probe&) {
      for (Probe* v : victims) {
        v->life = 0;
        v->Remove();
      }
    };
    w.Step();
    Events expected;
    for (const auto& e : c.events) expected.push_back({e, L"tDeath"});
    EXPECT_EQ(w.TakeEvents(), expected) << "killer " << c.killer;
    std::vector<const Entity*> left;
    for (const auto& e : w.res.GetEntityLayer(w.main).objects) left.push_back(e.get());
    std::vector<const Entity*> expectedLeft;
    for (int i = 0; i < 6; ++i) {
      const Probe* e = objects[size_t(i)].get();
      const bool killed = std::find(victims.begin(), victims.end(), e) != victims.end();
      if (!killed) expectedLeft.push_back(e);
      EXPECT_EQ(w.res.GetEntityLayer(w.main).members.count(e), killed ? 0u : 1u)
          << "killer " << c.killer << ", entity " << i;
    }
    EXPECT_EQ(left, expectedLeft) << "killer " << c.killer;
  }
}

// Who clears (or sets again) an alive flag, and when, against the step that drops the entity:
// the sweep after a list's loop drops every entity of the list that is dead by then, so a death
// during the loop of the entity's own list takes it out in that step, a death after that loop
// (in a later list, in the hit exchange) in the next step. Every write is a plain assignment.
TEST(EntityResTest, DeadLeaveByTheFirstSweepAfterTheirDeath) {
  // Objects 0 to 4 in step order; the enemy, whose list steps after the objects' and whose hits
  // are exchanged after that; an object spawned by its writer during step 1.
  constexpr int kEnemy = 5, kSpawned = 6;
  // Writers besides the entities: the host before step 1, and the hit exchange of step 1 (the
  // enemy hits the target, whose TakeDamage writes).
  constexpr int kHost = 7, kHits = 8;
  struct Write {
    int by;  // an entity, from its update in step 1; kHost; kHits
    int target;
    int value;
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;  // each writer's in this order
    std::vector<int> goneAfter1, goneAfter2;
  };
  const Case cases[] = {
      {"nobody dies", {}, {}, {}},
      {"by its own update", {{2, 2, 0}}, {2}, {2}},
      {"before its turn, by an earlier one", {{1, 3, 0}}, {3}, {3}},
      {"after its turn, by a later one", {{3, 1, 0}}, {1}, {1}},
      {"the first, by the last", {{4, 0, 0}}, {0}, {0}},
      {"an object, by the enemy", {{kEnemy, 2, 0}}, {}, {2}},
      {"the enemy, by an object", {{0, kEnemy, 0}}, {kEnemy}, {kEnemy}},
      {"by the host between steps", {{kHost, 2, 0}}, {2}, {2}},
      {"by the hit exchange", {{kHits, 2, 0}}, {}, {2}},
      {"after its turn, revived by a later one", {{2, 1, 0}, {4, 1, 1}}, {}, {}},
      {"before its turn, revived after it", {{0, 2, 0}, {4, 2, 1}}, {}, {}},
      {"by the host, revived before its turn", {{kHost, 3, 0}, {1, 3, 1}}, {}, {}},
      {"spawned and killed at once: filed dead", {{1, kSpawned, 0}}, {}, {kSpawned}},
  };
  for (const Case& c : cases) {
    World w;
    std::vector<std::shared_ptr<Probe>> all;
    for (int i = 0; i < 5; ++i) all.push_back(w.Add(L"obj", 20.0f + 20.0f * float(i), 60));
    all.push_back(w.Add(L"enemy", 300, 100));  // far from every object
    all.push_back(nullptr);                    // spawned in step 1
    w.Step();  // filed
    int step = 1;
    for (const Write& write : c.writes) {
      if (write.by == kHost) {
        all[size_t(write.target)]->alive = write.value;
      } else if (write.by == kHits) {
        Probe& enemy = *all[kEnemy];
        const Probe& target = *all[size_t(write.target)];
        enemy.x = enemy.prevX = target.x;
        enemy.y = enemy.prevY = target.y;
        enemy.damage = 1;
        all[size_t(write.target)]->onTakeDamage = [value = write.value](Probe& self) {
          self.alive = value;
        };
      } else {
        // The writer's earlier writes run first.
        auto before = std::move(all[size_t(write.by)]->onUpdate);
        all[size_t(write.by)]->onUpdate = [&w, &all, &step, before, write](Probe& self) {
          if (before) before(self);
          if (step != 1) return;
          if (write.target == kSpawned) {
            auto spawned = std::static_pointer_cast<Probe>(World::Create(L"obj"));
            spawned->x = 200;
            spawned->y = 60;
            w.table.SpawnEntity(self.weakSelf.lock(), spawned);
            all[kSpawned] = spawned;
          }
          all[size_t(write.target)]->alive = write.value;
        };
      }
    }
    for (const auto* gone : {&c.goneAfter1, &c.goneAfter2}) {
      w.Step();
      // What is left: the objects in their order (the spawned one filed last), the enemy.
      std::vector<const Entity*> expectedObjects, expectedEnemies;
      for (int i : {0, 1, 2, 3, 4, kSpawned, kEnemy}) {
        if (!all[size_t(i)] || std::find(gone->begin(), gone->end(), i) != gone->end()) continue;
        (i == kEnemy ? expectedEnemies : expectedObjects).push_back(all[size_t(i)].get());
      }
      const EntityLayer& layer = w.res.GetEntityLayer(w.main);
      std::vector<const Entity*> objects, enemies;
      for (const auto& e : layer.objects) objects.push_back(e.get());
      for (const auto& e : layer.enemies) enemies.push_back(e.get());
      EXPECT_EQ(objects, expectedObjects) << c.what << ", after step " << step;
      EXPECT_EQ(enemies, expectedEnemies) << c.what << ", after step " << step;
      ++step;
    }
  }
}

// A list stepped on its own (no layer) drops its dead by the same rule; an entity put into the
// list during the step where the loop has passed already is dropped too when it is dead.
TEST(EntityResTest, ListWithoutLayerDropsItsDeadInTheSameStep) {
  struct Case {
    const char* what;
    int killer, victim;  // victim -1: nobody dies
    bool putsDeadInFront;  // the killer puts a dead entity at the front of the list
  } cases[] = {
      {"nobody dies", 1, -1, false},
      {"by its own update", 1, 1, false},
      {"before its turn", 0, 2, false},
      {"after its turn", 2, 0, false},
      {"put in front, dead", 1, -1, true},
  };
  for (const Case& c : cases) {
    EntityRes res;
    EntityList list;
    std::vector<std::shared_ptr<Probe>> probes;
    for (int i = 0; i < 3; ++i) {
      probes.push_back(std::make_shared<Probe>());
      list.push_back(probes.back());
    }
    Probe* victim = c.victim >= 0 ? probes[size_t(c.victim)].get() : nullptr;
    probes[size_t(c.killer)]->onUpdate = [&list, victim, front = c.putsDeadInFront](Probe&) {
      if (victim) victim->alive = 0;
      if (front) {
        auto dead = std::make_shared<Probe>();
        dead->alive = 0;
        list.push_front(dead);
      }
    };
    res.UpdateEntities(list);
    std::vector<const Entity*> left, expected;
    for (const auto& e : list) left.push_back(e.get());
    for (int i = 0; i < 3; ++i) {
      if (i != c.victim) expected.push_back(probes[size_t(i)].get());
    }
    EXPECT_EQ(left, expected) << c.what;
  }
}

// The map is 320 x 160 px: an entity may end its update anywhere from 640 px left of it to 640 px
// right of it and from 360 px above it to 360 px below it; a layer larger than the map widens
// that on its axis. Scripts keep what they may still call on: a cut-scene actor and an entity
// the host placed with an event name (effects excepted) stay at any finite position, and beside
// or below the map they do not sink. Removing an entity with an event name says so on stderr.
TEST(EntityResTest, EntitiesBeyondOneScreenOutsideTheMapAreRemoved) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  enum Kind { kPlain, kStays, kActor, kPlaced, kSpawned };  // kPlaced, kSpawned: event "ev"
  struct Case {
    const char* what;
    const wchar_t* type;
    Kind kind;
    float x, y;
    float toY;   // where its update puts it (NaN: it stays)
    bool kept;
    float endY;  // where a kept one ends (NaN: where its update put it)
  } cases[] = {
      {"inside", L"obj", kPlain, 160, 80, kNaN, true, kNaN},
      {"on the left edge of the reach", L"obj", kPlain, -640, 80, kNaN, true, kNaN},
      {"past the left edge", L"obj", kPlain, -641, 80, kNaN, false, kNaN},
      {"on the right edge", L"enemy", kPlain, 960, 80, kNaN, true, kNaN},
      {"past the right edge", L"enemy", kPlain, 961, 80, kNaN, false, kNaN},
      {"on the top edge", L"obj", kPlain, 160, -360, kNaN, true, kNaN},
      {"past the top edge", L"obj", kPlain, 160, -361, kNaN, false, kNaN},
      {"on the bottom edge", L"fx", kPlain, 160, 520, kNaN, true, kNaN},
      {"past the bottom edge", L"fx", kPlain, 160, 521, kNaN, false, kNaN},
      {"falling past it in its update", L"enemy", kPlain, 160, 80, 521, false, kNaN},
      {"coming back in its update", L"obj", kPlain, 160, 9000, 80, true, kNaN},
      {"sinking beside the map", L"obj", kPlain, -40, 80, 81, true, kNaN},
      {"at x NaN", L"obj", kPlain, kNaN, 80, kNaN, false, kNaN},
      {"at y infinite", L"enemy", kPlain, 160, kInf, kNaN, false, kNaN},
      {"a kind that stays there", L"obj", kStays, 160, -5000, kNaN, true, kNaN},
      {"an actor far above the map", L"obj", kActor, 160, -5000, kNaN, true, kNaN},
      {"an actor above the map falls back in", L"obj", kActor, 160, -400, -399, true, kNaN},
      {"an actor beside the map keeps its height", L"obj", kActor, -40, 80, 81, true, 80},
      {"an actor beside the map rises", L"obj", kActor, 360, 80, 70, true, kNaN},
      {"an actor far beside and below", L"obj", kActor, -5000, 9000, 9001, true, 9000},
      {"an actor sinking out of the bottom", L"obj", kActor, 160, 159, 161, true, 159},
      {"an actor at y NaN", L"obj", kActor, 160, kNaN, kNaN, false, kNaN},
      {"placed with an event, far beside", L"obj", kPlaced, -641, 80, kNaN, true, kNaN},
      {"placed with an event, falling past", L"enemy", kPlaced, 160, 80, 521, true, 80},
      {"placed with an event, at x NaN", L"obj", kPlaced, kNaN, 80, kNaN, false, kNaN},
      {"an effect placed with an event", L"fx", kPlaced, 160, 521, kNaN, false, kNaN},
      {"spawned with a template's event", L"enemy", kSpawned, 961, 80, kNaN, false, kNaN},
  };
  for (const Case& c : cases) {
    World w;
    std::shared_ptr<Probe> p = w.Add(c.type, c.x, c.y);
    ASSERT_TRUE(p) << c.what;
    p->staysOutsideMap = c.kind == kStays;
    p->sceneActor = c.kind == kActor;
    p->hostPlaced = c.kind != kSpawned;
    if (c.kind == kPlaced || c.kind == kSpawned) p->load.event = L"ev";
    if (!std::isnan(c.toY)) p->onUpdate = [to = c.toY](Probe& self) { self.y = to; };
    testing::internal::CaptureStderr();
    w.Step();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p->updates, 1) << c.what;
    EXPECT_EQ(bool(p->alive), c.kept) << c.what;
    const EntityLayer& layer = w.res.GetEntityLayer(w.main);
    size_t listed = 0;
    for (const EntityList* list : {&layer.objects, &layer.enemies, &layer.effects}) {
      listed += size_t(std::count(list->begin(), list->end(), p));
    }
    EXPECT_EQ(listed, c.kept ? 1u : 0u) << c.what;
    if (c.kept) {
      const float endY = !std::isnan(c.endY) ? c.endY : !std::isnan(c.toY) ? c.toY : c.y;
      EXPECT_EQ(p->y, endY) << c.what;
    }
    const bool named = c.kind == kPlaced || c.kind == kSpawned;
    const std::string line = "entity \"" + std::string(c.type, c.type + wcslen(c.type)) +
                             "\" of event \"ev\" left the map at (";
    EXPECT_EQ(said.find(line) != std::string::npos, named && !c.kept) << c.what << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), named && !c.kept ? 1 : 0) << said;
  }
  // A layer larger than the map reaches a screen beyond its own edge on that axis: here 100 x 5
  // tiles on the 20 x 10 map, so x up to 1600 + 640 px and y, as before, up to 160 + 360 px.
  const struct {
    float x, y;
    bool kept;
  } wide[] = {{2240, 80, true}, {2241, 80, false}, {1700, 520, true}, {1700, 521, false}};
  for (const auto& c : wide) {
    World w;
    w.main.gridWidth = 100;
    w.main.gridHeight = 5;
    w.main.tileGrid.assign(500, 0);
    std::shared_ptr<Probe> p = w.Add(L"obj", c.x, c.y);
    ASSERT_TRUE(p);
    w.Step();
    EXPECT_EQ(bool(p->alive), c.kept) << c.x << " " << c.y;
  }
  // A list stepped without a layer (the HUD's) has no map to leave.
  EntityRes res;
  EntityList list{std::make_shared<Probe>()};
  list.front()->x = -5000;
  res.UpdateEntities(list);
  EXPECT_EQ(list.size(), 1u);
}

// An entity kept for scripts whose update carries it across a side of the 320 x 160 map above
// the map's top, from over the map, is turned back at that side: mirrored, its speed and facing
// turned round, so its arc comes down over the map. Every other move beside the map is as
// before: one staged beside it waits there (its fall stopped), one crossing a side within the
// map's rows keeps its height beside it, and one kept for nobody flies on.
TEST(EntityResTest, AKeptEntityCrossingASideAboveTheTopIsTurnedBack) {
  enum Kind { kPlain, kActor, kPlaced };  // kPlaced: placed with the event "ev"
  struct Case {
    const char* what;
    Kind kind;
    float x, y;      // before its update
    float toX, toY;  // where its update puts it
    float vx;        // its speed (its facing: right when above 0)
    float endX, endY, endVx;
  } cases[] = {
      {"an actor leaping out to the right", kActor, 318, -50, 322, -52, 4, 318, -52, -4},
      {"an actor leaping out to the left", kActor, 2, -50, -3, -49, -5, 3, -49, 5},
      {"placed with an event, from the side itself", kPlaced, 320, -10, 321.5f, -9, 1.5f, 318.5f,
       -9, -1.5f},
      {"an actor crossing within the map's rows", kActor, 318, 50, 322, 51, 4, 322, 50, 4},
      {"an actor staged beside the map above the top", kActor, -40, -50, -44, -49, -4, -44, -50,
       -4},
      {"an entity kept for nobody", kPlain, 318, -50, 322, -49, 4, 322, -49, 4},
  };
  for (const Case& c : cases) {
    World w;
    std::shared_ptr<Probe> p = w.Add(L"obj", c.x, c.y);
    ASSERT_TRUE(p) << c.what;
    p->sceneActor = c.kind == kActor;
    p->hostPlaced = 1;
    if (c.kind == kPlaced) p->load.event = L"ev";
    p->vx = c.vx;
    p->direction = c.vx > 0.0f ? 1 : 0;
    p->onUpdate = [&c](Probe& self) {
      self.x = c.toX;
      self.y = c.toY;
    };
    w.Step();
    ASSERT_TRUE(p->alive) << c.what;
    EXPECT_EQ(p->x, c.endX) << c.what;
    EXPECT_EQ(p->y, c.endY) << c.what;
    EXPECT_EQ(p->vx, c.endVx) << c.what;
    EXPECT_EQ(p->direction, c.endVx > 0.0f ? 1 : 0) << c.what;
  }
}

// The alive flag reads and writes as a byte; through the counter the host gives it, it counts
// each write that turns it from alive (non-zero) to dead (0).
TEST(EntityAliveFlagTest, CountsDeathsThroughItsCounterOnly) {
  EntityAliveFlag flag;
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(flag);
  EXPECT_EQ(flag.DeathCounter(), nullptr);
  flag = 0;  // no counter: counted nowhere
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(!flag);
  uint32_t deaths = 0;
  flag.CountDeathsIn(&deaths);
  struct Case {
    int written, read;
    uint32_t deaths;  // the count after the write
  } cases[] = {
      {0, 0, 0},    // dead already
      {1, 1, 0},    // revived
      {0, 0, 1},    // killed
      {7, 7, 1},    // any byte but 0 is alive
      {7, 7, 1},
      {256, 0, 2},  // kept as a byte: 256 is 0, a death
      {-1, 255, 2},
      {0, 0, 3},
  };
  for (const Case& c : cases) {
    flag = c.written;
    EXPECT_EQ(int(flag), c.read) << "after " << c.written;
    EXPECT_EQ(flag + 0, c.read) << "after " << c.written;
    EXPECT_EQ(deaths, c.deaths) << "after " << c.written;
  }
  flag = true;
  EXPECT_EQ(flag, 1);
  flag = false;
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(deaths, 4u);

  // A copy takes the value and no counter; assigning another flag writes the value into this
  // flag's own counter.
  flag = 1;
  const EntityAliveFlag copy = flag;
  EXPECT_EQ(copy, 1);
  EXPECT_EQ(copy.DeathCounter(), nullptr);
  EntityAliveFlag dead;
  dead = 0;
  flag = dead;
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(flag.DeathCounter(), &deaths);
  EXPECT_EQ(deaths, 5u);
  EntityAliveFlag uncounted = copy;
  uncounted = dead;
  EXPECT_EQ(uncounted, 0);
  EXPECT_EQ(deaths, 5u);

  // An entity's copy of another takes the alive value only.
  uint32_t entityDeaths = 0;
  auto from = std::make_shared<Probe>();
  from->alive = 0;
  from->alive.CountDeathsIn(&deaths);
  Probe into;
  into.alive.CountDeathsIn(&entityDeaths);
  into.CopyFrom(from);
  EXPECT_EQ(into.alive, 0);
  EXPECT_EQ(into.alive.DeathCounter(), &entityDeaths);
  EXPECT_EQ(entityDeaths, 1u);
}

}  // namespace
