// The framework's light and particle effects stepped in the entity-manager fixture: lifetimes,
// movement, spawning, removal and the geometry they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "entity/framework/pe_life_recover.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_lights.h"
#include "entity/framework/pe_ready_bar.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"
#include "world_entity_fixture.h"

namespace {

// A test world with one host entity, the means to spawn an effect on it, count its updates and
// collect entities by type. Each test makes its own, so nothing carries over between tests or
// between the cases of the lifetime table.
class EffectWorld : public World {
 public:
  // A fixed seed makes the effects that draw on the C runtime's random numbers repeat the same
  // values in every run.
  EffectWorld() { win32::CrtSrand(7); }

  // Hands the effect to the layer as the host's child; it is filed at the end of one step and
  // updated from the next one.
  template <class T>
  std::shared_ptr<T> Spawn(std::shared_ptr<T> effect, float x = 160.0f, float y = 80.0f) {
    // Set before the spawn, so this position replaces the one the effect was built with.
    effect->x = x;
    effect->y = y;
    table.SpawnEntity(host, effect);
    Step();
    return effect;
  }
  // The update in which the entity removed itself (1 = the first after filing), or -1.
  int UpdatesUntilRemoved(const Entity& e, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      // The entity is read after its removal, so the caller must hold a shared pointer to it
      // throughout.
      if (!e.alive) return i;
    }
    return -1;
  }
  // Collects the entities of the main layer that are a T or derive from it, list by list and in
  // list order; tests that index the result rely on that order.
  template <class T>
  std::vector<std::shared_ptr<T>> All() {
    std::vector<std::shared_ptr<T>> found;
    EntityLayer& layer = res.GetEntityLayer(main);
    for (EntityList* list : {&layer.objects, &layer.enemies, &layer.effects})
      for (const auto& e : *list)
        if (auto t = std::dynamic_pointer_cast<T>(e)) found.push_back(t);
    return found;
  }

  // Initialised after the World base is built, so Add can already be used here.
  std::shared_ptr<Probe> host = Add(L"obj_host", 160.0f, 80.0f);
};

TEST(EffectLifetime, EachEffectEndsInItsUpdate) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Entity>(EffectWorld&)> make;
    int removedIn;
  };
  // Counts start at the first update after filing: a life shape with action 70 goes in update 70,
  // while a light tail of length 40 whose end test is true from the start goes in update 41.
  const Case cases[] = {
      {"spark of length 25", [](EffectWorld&) {
         auto s = PeSpark::Create();
         s->length = s->initialLength = 25.0f;
         return s; }, 14},
      {"spark of length 50", [](EffectWorld&) {
         auto s = PeSpark::Create();
         s->length = s->initialLength = 50.0f;
         return s; }, 16},
      {"smog at frame 4", [](EffectWorld&) {
         auto s = PeSmog::Create();
         s->frame = 4;
         return s; }, 1},
      {"life line", [](EffectWorld&) { return std::make_shared<PeLifeRecoverLine>(0.0f, 0.0f); }, 60},
      {"life shape of 70", [](EffectWorld&) {
         auto s = std::make_shared<PeLifeRecoverShape>();
         s->action = s->actionLimit = 70;
         return s; }, 70},
      {"ready bar done at once", [](EffectWorld& w) {
         // Static because the bar keeps the pointer after this function has returned; a plain
         // local would leave it dangling.
         static const float ratio = 0.5f;
         return std::make_shared<PeReadyBar>(w.host, &ratio, 0xFFFFFFFFu, 0.0f, -16.0f,
                                             [](std::weak_ptr<Entity>) { return true; }, nullptr); }, 20},
      {"light tail of 40 whose end test fires", [](EffectWorld& w) {
         auto t = std::make_shared<PeLightTail>(w.host, 40, 16.0f);
         t->endTest = [](std::weak_ptr<Entity>) { return true; };
         return t; }, 41},
      {"player lights spawner", [](EffectWorld&) { return BF_AllPlayerLight::Create(); }, 1},
  };
  for (const Case& c : cases) {
    EffectWorld w;
    std::shared_ptr<Entity> e = w.Spawn(c.make(w));
    EXPECT_EQ(w.UpdatesUntilRemoved(*e, 200), c.removedIn) << c.name;
  }
}

// The counterpart of the "smog at frame 4" case: left at its starting frame, the puff survives all
// 60 updates with a zero alpha byte.
TEST(EffectLifetime, SmogWithoutFrameFourStaysTransparent) {
  EffectWorld w;
  auto puff = w.Spawn(PeSmog::Create());
  EXPECT_EQ(w.UpdatesUntilRemoved(*puff, 60), -1);
  EXPECT_EQ(puff->tintColor >> 24, 0u);
}

TEST(ReadyBar, DoneTestOnceNoticeAtRemovalAndFill) {
  EffectWorld w;
  int tests = 0, notices = 0;
  float ratio = 0.0f;
  auto bar = w.Spawn(std::make_shared<PeReadyBar>(
      w.host, &ratio, 0xFF00FF00u, 0.0f, -16.0f,
      [&](std::weak_ptr<Entity>) { ++tests; return true; },
      [&](std::weak_ptr<Entity> owner) { EXPECT_FALSE(owner.expired()); ++notices; }));
  // The rightmost x of the bar's vertices, relative to the bar: the results run from -10 to 10
  // although the bar stands at the host's x. With no vertices it gives -100, which matches neither
  // expectation.
  auto fillRight = [&] {
    float right = -100.0f;
    for (const ColorVertex& v : bar->triangles.current) right = std::max(right, v.x);
    return right;
  };
  w.Step();
  EXPECT_FLOAT_EQ(fillRight(), -10.0f);  // ratio 0: only the outline has width
  EXPECT_FLOAT_EQ(bar->x, w.host->x);
  EXPECT_FLOAT_EQ(bar->y, w.host->y - 16.0f);
  // The bar holds a pointer to the ratio, so the change shows at the next step without telling the
  // bar.
  ratio = 1.0f;
  w.Step();
  EXPECT_FLOAT_EQ(fillRight(), 10.0f);
  // Two updates were already made above, so 18 more give the 20 of the lifetime table.
  EXPECT_EQ(w.UpdatesUntilRemoved(*bar, 40), 18);
  // The done test answered true in the first update and must not be asked again while the bar
  // lives on.
  EXPECT_EQ(tests, 1);
  EXPECT_EQ(notices, 1);
}

TEST(ReadyBar, OwnerGoneRemovesTheBarWithoutTouchingTheSkill) {
  EffectWorld w;
  // Holding the ratio inside the entity makes both end together, as the bar's pointer must expect.
  struct Character : Entity {
    float skillRatio = 0.25f;
  };
  auto owner = std::make_shared<Character>();
  int tests = 0, notices = 0;
  auto bar = w.Spawn(std::make_shared<PeReadyBar>(
      owner, &owner->skillRatio, 0xFFFFFFFFu, 0.0f, 0.0f,
      [&](std::weak_ptr<Entity>) { ++tests; return false; },
      [&](std::weak_ptr<Entity>) { ++notices; }));
  w.Step();
  EXPECT_EQ(tests, 1);
  owner.reset();  // the character and its skill are gone; the ratio pointer dangles
  // The bar must notice the lost owner before it reads the ratio or calls either function, so both
  // counters keep their values.
  EXPECT_EQ(w.UpdatesUntilRemoved(*bar, 5), 1);
  EXPECT_EQ(tests, 1);
  EXPECT_EQ(notices, 0);
}

TEST(LifeRecover, ShapesOnlyWhenLifePassesTheHighestSeen) {
  EffectWorld w;
  w.host->life = 10;
  auto glitter = w.Spawn(std::make_shared<PeLifeRecover>(
      w.host, [](std::weak_ptr<Entity>) { return false; }, 0.0f, 8.0f));
  // Only a new highest value makes a shape: 10 equals the starting life, 12 makes the first, 11
  // and the second 12 do not pass it, 13 makes the second and its repeat none. That gives 2.
  for (int life : {10, 12, 11, 12, 13, 13}) {
    w.host->life = life;
    w.Step();
  }
  EXPECT_EQ(w.All<PeLifeRecoverShape>().size(), 2u);
  EXPECT_FLOAT_EQ(glitter->y, w.host->y + 8.0f);
  EXPECT_EQ(glitter->drawLevel, 1);
  for (const auto& line : w.All<PeLifeRecoverLine>()) {
    EXPECT_LE(std::fabs(line->x - glitter->x), 12.0f);
    EXPECT_LT(line->y, glitter->y);  // lines rise
  }
}

TEST(LightTail, FirstFrameEmptyThenCollapsedStrip) {
  EffectWorld w;
  auto tail = w.Spawn(std::make_shared<PeLightTail>(w.host, 4, 16.0f));
  w.Step();
  tail->Interpolate(0.5f);
  EXPECT_TRUE(tail->triangleVertices.empty());
  w.Step();
  tail->Interpolate(1.0f);
  // With n = 4 points there are 2 * 4 - 2 = 6 triangles of 3 vertices, so 18.
  ASSERT_EQ(tail->triangleVertices.size(), 18u);  // 2n - 2 triangles
  for (const ColorVertex& v : tail->triangleVertices) {
    // Vertices are stored relative to the tail, so its position is added back before comparing.
    EXPECT_FLOAT_EQ(v.x + tail->x, w.host->x);  // all points at the target
    EXPECT_FLOAT_EQ(v.y + tail->y, w.host->y);
  }
  EXPECT_EQ(tail->triangleVertices.front().color >> 24, 31u);  // 255 / 8 at the newest end
  // The host moves along x only, so the strip's width lies along y and the first two vertices are
  // its two edges.
  w.host->vx = 4.0f;
  for (int i = 0; i < 4; ++i) w.Step();
  tail->Interpolate(1.0f);
  const ColorVertex& a = tail->triangleVertices[0];
  const ColorVertex& b = tail->triangleVertices[1];
  EXPECT_NEAR(std::fabs(a.y - b.y), 16.0f, 0.01f);  // full width across the motion
}

TEST(SpawnFunctions, CountsAndPlaces) {
  EffectWorld w;
  // A count of 0 must add nothing: the 9 puffs expected below are the 8 of the burst and the
  // single one.
  SpawnSmogBurst(w.host, 100.0f, 50.0f, 0);
  SpawnSparks(w.host, 100.0f, 50.0f, 3, 3, 90.0f);
  SpawnSmogBurst(w.host, 100.0f, 50.0f, 8);
  SpawnSmog(w.host, 10.0f, 20.0f, 90.0f);
  // One step only files the new entities, so the checks below see them as they were spawned,
  // before any update.
  w.Step();
  const auto sparks = w.All<PeSpark>();
  const auto puffs = w.All<PeSmog>();
  ASSERT_EQ(sparks.size(), 3u);
  ASSERT_EQ(puffs.size(), 9u);
  for (const auto& s : sparks) {
    EXPECT_GE(s->direction, 60.0f);
    EXPECT_LE(s->direction, 120.0f);
  }
  // Puffs come back in spawn order: 0 to 7 are the burst, 8 is the one from SpawnSmog.
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_LE(std::fabs(puffs[i]->x - 100.0f), 8.0f);
    EXPECT_LE(std::fabs(puffs[i]->y - 50.0f), 8.0f);
  }
  const float speed = std::hypot(puffs[8]->vx, puffs[8]->vy);
  EXPECT_GE(speed, 1.0f);
  EXPECT_LE(speed, 3.5f);
  EXPECT_GT(puffs[8]->vy, 0.0f);  // within 45 degrees of straight down
}

TEST(Lights, LightFadeSizeArgumentAndFacing) {
  struct Case {
    const wchar_t* arg;
    int action, direction;
    const wchar_t* animation;
    bool hidden;
    const wchar_t* argAfter;
  };
  // A usable number picks the size and is used up; 9 is used up too but gives the smallest size.
  // Text that is no number stays, and the action picks the size, as it does for an empty argument.
  // Direction 1 hides the light.
  const Case cases[] = {
      {L"", 0, 0, L"r1x1", false, L""},      {L"6", 0, 0, L"r6x6", false, L""},
      {L"6", 0, 1, L"r6x6", true, L""},      {L"", 5, 0, L"r5x5", false, L""},
      {L"9", 0, 0, L"r1x1", false, L""},     {L"x", 7, 0, L"r7x7", false, L"x"},
  };
  for (const Case& c : cases) {
    BF_PeLightFade light;
    light.load.arg = c.arg;
    light.SetAction(c.action, c.direction);
    EXPECT_EQ(light.animation, c.animation) << c.arg;
    EXPECT_EQ(light.hidden != 0, c.hidden) << c.arg;
    EXPECT_EQ(light.load.arg, c.argAfter) << c.arg;
    EXPECT_TRUE(light.isLight);
    EXPECT_EQ(light.group, kGroupEffect);
  }
  BF_PeLightFade light;  // a script's later size wins over the applied argument
  light.load.arg = L"6";
  light.SetAction(0, 0);
  // The first call emptied the argument, so this one goes by its action, 5.
  light.SetAction(5, 0);
  EXPECT_EQ(light.animation, L"r5x5");
}

TEST(Lights, RectLightCoversItsTiles) {
  struct Case {
    const wchar_t* arg;
    float right, bottom;
    const wchar_t* argAfter;
  };
  // Tiles are 16 pixels and the first starts at -8, so "3 2" ends at -8 + 3 * 16 = 40 and -8 + 2 *
  // 16 = 24. A lone number is used up but leaves one tile; text that is no number is kept.
  const Case cases[] = {{L"3 2", 40.0f, 24.0f, L""}, {L"5", 8.0f, 8.0f, L""}, {L"a b", 8.0f, 8.0f, L"a b"}};
  for (const Case& c : cases) {
    BF_PeRectLight light;
    light.load.arg = c.arg;
    light.SetAction(0, 0);
    light.Update();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const ColorVertex& v : light.triangles.current) {
      minX = std::min(minX, v.x);
      minY = std::min(minY, v.y);
      maxX = std::max(maxX, v.x);
      maxY = std::max(maxY, v.y);
    }
    EXPECT_FLOAT_EQ(minX, -8.0f) << c.arg;
    EXPECT_FLOAT_EQ(minY, -8.0f) << c.arg;
    EXPECT_FLOAT_EQ(maxX, c.right) << c.arg;
    EXPECT_FLOAT_EQ(maxY, c.bottom) << c.arg;
    EXPECT_EQ(light.load.arg, c.argAfter) << c.arg;
  }
}

TEST(Lights, PlayerLightFollowsAShownPlayer) {
  EffectWorld w;
  auto player = std::make_shared<Probe>(kGroupPlayer);
  player->x = 50.0f;
  player->y = 60.0f;
  player->load.name = L"probe_player";
  auto nobody = std::make_shared<Probe>(kGroupPlayer);
  nobody->load.name = L"null";
  w.player1 = player;
  w.player2 = nobody;
  auto one = w.Spawn(BF_PlayerLight::Create(0));
  auto two = w.Spawn(BF_PlayerLight::Create(1));
  w.Step();
  EXPECT_EQ(one->sheet, L"light_fade");
  EXPECT_FLOAT_EQ(one->x, 50.0f);
  EXPECT_FLOAT_EQ(one->y, 60.0f);
  EXPECT_EQ(two->sheet, L"");  // player 2's type is "null"
  player->hidden = 1;
  w.Step();
  EXPECT_EQ(one->sheet, L"");
  // The test's own pointer must go as well as the world's, or the player would still exist.
  player.reset();
  w.player1.reset();
  w.Step();
  EXPECT_EQ(one->sheet, L"");
  EXPECT_TRUE(one->alive);  // lights outlive their players

  auto spawner = w.Spawn(BF_AllPlayerLight::Create());
  // Counted while the spawner is filed but not yet updated; the lights of the earlier part are
  // still included, hence the comparison with before + 2.
  const size_t before = w.All<BF_PlayerLight>().size();
  w.Step();
  EXPECT_FALSE(spawner->alive);
  EXPECT_EQ(w.All<BF_PlayerLight>().size(), before + 2);
}

}  // namespace
