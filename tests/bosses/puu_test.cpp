// Puu and the group life it shares, and the bubbles it blows, on a small hall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/bf_boss_grouphpbar.h"
#include "entity/bosses/bf_puububble_empty.h"
#include "entity/enemies/soaps.h"
#include "entity/fights/bf_boss_puu.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"
#include "tests/enemies/walkers_fixture.h"

using walkers::Attack;
using walkers::kHall;

namespace {

// A player stand-in that agrees to be caught.
class CatchablePlayer : public TestTarget {
 public:
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override {
    ++asked;
    return shared_from_this();
  }
  int asked = 0;
};

// Puu on the hall's floor at column 15 (x 248, y 168: its box bottom 8 px below on row 11),
// with its death event "PuuDown".
std::shared_ptr<BF_Boss_Puu> PlacePuu(EnemyWorld& w, int column = 15) {
  auto puu = w.Place<BF_Boss_Puu>(L"BF_boss_puu", column, 10);
  puu->load.event = L"PuuDown";
  puu->load.flags[kFlagTDeath] = 1;
  return puu;
}

std::shared_ptr<BF_Boss_GroupHpBar> PlaceBar(EnemyWorld& w) {
  auto bar = w.Place<BF_Boss_GroupHpBar>(L"BF_boss_grouphpbbar", 2, 2);
  bar->load.event = L"GroupDown";
  bar->load.flags[kFlagTDeath] = 1;
  return bar;
}

bool Hit(Entity& e, int damage, int* dealtOut = nullptr) {
  int dealt = -1;
  const bool taken = e.TakeDamage({}, damage, 0.0f, true, 1, 0.0f, 0.0f, dealt);
  if (dealtOut) *dealtOut = dealt;
  return taken;
}

int Count(const std::vector<std::wstring>& events, const std::wstring& text) {
  int n = 0;
  for (const auto& e : events) n += e == text ? 1 : 0;
  return n;
}

}  // namespace

// The bar takes a total only with direction 1 and a total of 1 or more; a bad total writes one
// line to stderr and changes nothing.
TEST(GroupLife, SetActionTakesOnlyAPositiveTotalWithDirection1) {
  const struct {
    int total, direction, life;
    bool logged;
  } cases[] = {{500, 1, 500, false}, {1, 1, 1, false}, {500, 0, 100, false},
               {500, 2, 100, false}, {0, 1, 100, true},  {-5, 1, 100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " " << c.direction);
    BF_Boss_GroupHpBar bar;
    ASSERT_EQ(bar.life, 100);
    testing::internal::CaptureStderr();
    bar.SetAction(c.total, c.direction);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bar.life, c.life);
    EXPECT_EQ(bar.maxLife, c.life);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.logged ? 1 : 0) << log;
  }
}

// The bar falls by exactly what Puu loses: at 3 life a hit of 10 lowers it by 3. Puu's and the
// bar's "tDeath" come once each.
TEST(GroupLife, BarFallsByWhatPuuLosesAndBothDieOnce) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  auto bar = PlaceBar(w);
  auto puu = PlacePuu(w);
  bar->SetAction(500, 1);
  w.Step();
  ASSERT_FALSE(puu->groupLife.expired());
  int dealt = 0;
  EXPECT_TRUE(Hit(*puu, 40, &dealt));
  EXPECT_EQ(dealt, 40);
  EXPECT_EQ(puu->life, 260);
  EXPECT_EQ(bar->life, 460);
  EXPECT_EQ(puu->hurtTimer, 30);
  EXPECT_EQ(bar->hurtTimer, 30);
  EXPECT_EQ(w.SoundFrames(L"BF_051_enemy_hurt").size(), 1u);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].amount, 40);
  EXPECT_EQ(w.numbers[0].y, puu->y - 16.0f);
  puu->life = 3;
  EXPECT_TRUE(Hit(*puu, 10));
  EXPECT_EQ(puu->life, 0);
  EXPECT_EQ(bar->life, 457);
  EXPECT_EQ(puu->fightState, BF_Boss_Puu::kDefeated);
  EXPECT_EQ(w.SoundFrames(L"BF_071_little_crash").size(), 1u);
  EXPECT_FALSE(Hit(*puu, 10)) << "a defeated Puu refuses hits";
  EXPECT_EQ(bar->life, 457);
  w.Run(3);
  EXPECT_EQ(Count(w.events, L"PuuDown tDeath"), 1);
  EXPECT_EQ(Count(w.events, L"GroupDown tDeath"), 0);
  int barDealt = 0;
  EXPECT_TRUE(bar->TakeDamage({}, 999, 0, false, 0, 0, 0, barDealt));
  EXPECT_EQ(barDealt, 999);
  EXPECT_EQ(bar->life, 0);
  w.Run(3);
  EXPECT_EQ(Count(w.events, L"PuuDown tDeath"), 1);
  EXPECT_EQ(Count(w.events, L"GroupDown tDeath"), 1);
  EXPECT_EQ(Attack(*puu).damage, -7) << "no touch at life 0";
}

// Without a bar in the layer Puu loses only its own life.
TEST(GroupLife, WithoutABarPuuLosesOnlyItsOwnLife) {
  EnemyWorld w(kHall);
  auto puu = PlacePuu(w);
  w.Step();
  EXPECT_TRUE(puu->groupLife.expired());
  EXPECT_TRUE(Hit(*puu, 300));
  EXPECT_EQ(puu->life, 0);
  w.Run(2);
  EXPECT_EQ(w.events, std::vector<std::wstring>{L"PuuDown tDeath"});
}

// Walking into a player that agrees: a hit of 10 and a swallow; the player stays hidden 120
// frames, comes out at vx 4 ahead of Puu and vy -2.5, and a 60-frame pause follows; hits are
// refused while Puu holds the player. Standing, its touch hits for 5 and swallows nobody.
TEST(Puu, SwallowsAnAgreeingPlayerAndSpitsItOut) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  auto puu = PlacePuu(w);
  auto player = std::make_shared<CatchablePlayer>();
  player->x = player->prevX = puu->x + 20.0f;
  player->y = player->prevY = puu->y;
  player->services = &w.table;
  player->OnAdded(player);
  w.targets.push_back(player);
  w.globals[L"player1"] = player;

  puu->SetAction(BF_Boss_Puu::kStand, 1);
  puu->standTimer = 1000;
  w.Step();
  ASSERT_EQ(player->hits.size(), 1u);
  EXPECT_EQ(player->hits[0].damage, 5);
  EXPECT_EQ(player->hits[0].angle, 315.0f) << "the player faces left";
  EXPECT_EQ(player->asked, 0);
  EXPECT_EQ(player->hidden, 0);

  puu->hitMemory.clear();
  puu->attackArmed = 1;
  puu->walkTimer = 1000;
  puu->SetAction(BF_Boss_Puu::kWalk, 1);
  w.Step();
  ASSERT_EQ(player->hits.size(), 2u);
  EXPECT_EQ(player->hits[1].damage, 10);
  EXPECT_EQ(player->asked, 1);
  EXPECT_EQ(player->hidden, 1);
  EXPECT_EQ(puu->swallowTimer, 120);
  EXPECT_EQ(puu->animation, L"mc_puu_caught_r");
  EXPECT_FALSE(Hit(*puu, 50));
  EXPECT_EQ(puu->life, 300);

  w.Run(119);
  EXPECT_EQ(player->hidden, 1);
  EXPECT_FALSE(Hit(*puu, 50));
  w.Step();
  EXPECT_EQ(player->hidden, 0);
  EXPECT_EQ(player->vx, 4.0f);
  EXPECT_EQ(player->vy, -2.5f);
  EXPECT_EQ(puu->action, 60);
  w.Run(59);
  EXPECT_EQ(puu->action, 1);
  EXPECT_EQ(puu->animation, L"mc_puu_jump_r");
  EXPECT_EQ(puu->fightState, BF_Boss_Puu::kWalk) << "the state waits out the pause";
  EXPECT_TRUE(Hit(*puu, 50));
  EXPECT_EQ(puu->life, 250);
}

// The swallowing touch (walking or jumping) deals 10 with no knock-back: no angle, flag or
// strength, whether the player lets itself be swallowed or not; the standing touch of 5 has it.
TEST(Puu, SwallowingTouchHasNoKnockBack) {
  const struct {
    int state;
    bool agrees;
    int damage;
    bool flag;
    float strength;
  } cases[] = {{BF_Boss_Puu::kWalk, true, 10, false, 0.0f},
               {BF_Boss_Puu::kJump, true, 10, false, 0.0f},
               {BF_Boss_Puu::kWalk, false, 10, false, 0.0f},
               {BF_Boss_Puu::kJump, false, 10, false, 0.0f},
               {BF_Boss_Puu::kStand, false, 5, true, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.agrees);
    EnemyWorld w(kHall);
    w.difficulty = 1;
    auto puu = PlacePuu(w);
    std::shared_ptr<TestTarget> player = std::make_shared<TestTarget>();
    if (c.agrees) player = std::make_shared<CatchablePlayer>();
    player->x = player->prevX = puu->x + 20.0f;
    player->y = player->prevY = puu->y;
    player->direction = 0;
    player->services = &w.table;
    player->OnAdded(player);
    w.targets.push_back(player);
    w.globals[L"player1"] = player;
    puu->SetAction(c.state, 1);
    puu->walkTimer = puu->windUp = puu->standTimer = 1000;
    w.Step();
    ASSERT_EQ(player->hits.size(), 1u);
    const TestTarget::Hit& h = player->hits[0];
    EXPECT_EQ(h.damage, c.damage);
    EXPECT_EQ(h.flag, c.flag);
    EXPECT_EQ(h.strength, c.strength);
    EXPECT_EQ(h.angle, c.flag ? 315.0f : 0.0f);
    EXPECT_EQ(h.sixth, c.flag ? 2.0f : 0.0f);
    EXPECT_EQ(player->hidden, c.agrees ? 1 : 0);
  }
}

// A jump's speed of 2 to 4 px per frame is cut to 1.5 in the same frame on normal difficulty; on
// difficulty 0 it is 1 to 1.5 and kept (the limit there is 3).
TEST(Puu, JumpSpeedHeldByTheLimit) {
  for (int difficulty : {1, 0}) {
    SCOPED_TRACE(difficulty);
    EnemyWorld w(kHall);
    w.difficulty = difficulty;
    win32::CrtSrand(3);
    auto puu = PlacePuu(w);
    w.Step();
    for (int round = 0; round < 20; ++round) {
      puu->vx = 0.0f;
      puu->windUp = 1;
      puu->SetAction(BF_Boss_Puu::kJump, round % 2);
      w.Step();
      const float sign = round % 2 == 0 ? -1.0f : 1.0f;
      if (difficulty == 1) {
        EXPECT_EQ(puu->vx, sign * 1.5f);
      } else {
        EXPECT_GE(sign * puu->vx, 1.0f);
        EXPECT_LE(sign * puu->vx, 1.5f);
      }
      EXPECT_EQ(puu->vy, -2.0f + 0.0625f);
      int airborne = 0;
      while (puu->fightState == BF_Boss_Puu::kJump && airborne < 200) {
        w.Step();
        ++airborne;
      }
      EXPECT_EQ(puu->fightState, BF_Boss_Puu::kStand) << "landed";
      EXPECT_GT(airborne, 50) << "a jump at vy -2 under 0.0625 a frame lasts about 64 frames";
    }
  }
}

// The walk (state 3) from x 248 for a walk timer of 40: 0.0625 px a frame faster each frame
// toward the facing, held at 1.5 (3 on the easy setting, not reached in 40 frames), in the move
// pose; then it stands still for 30 frames in the stand pose and chooses again.
TEST(Puu, WalksFasterEachFrameThenStandsThirtyFrames) {
  const struct {
    int difficulty, facing;
    float endX;  // 248 plus or minus 0.0625 * (1 + ... + 24) + 16 * 1.5, or 0.0625 * (1 + ... + 40)
  } cases[] = {
      {1, 1, 290.75f}, {1, 0, 205.25f}, {0, 1, 299.25f}, {0, 0, 196.75f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.facing);
    EnemyWorld w(kHall);
    w.difficulty = c.difficulty;
    auto puu = PlacePuu(w);
    w.Step();
    puu->vx = 0.0f;
    puu->walkTimer = 40;
    puu->SetAction(BF_Boss_Puu::kWalk, c.facing);
    const float sign = c.facing ? 1.0f : -1.0f;
    float x = 248.0f, vx = 0.0f;
    for (int i = 1; i <= 40; ++i) {
      w.Step();
      vx = std::min(vx + 0.0625f, c.difficulty == 0 ? 3.0f : 1.5f);
      x += sign * vx;
      ASSERT_EQ(puu->vx, sign * vx) << i;
      ASSERT_EQ(puu->x, x) << i;
      ASSERT_EQ(puu->y, 168.0f) << i;
      ASSERT_EQ(puu->animation, c.facing ? L"mc_puu_move_r" : L"mc_puu_move_l") << i;
    }
    EXPECT_EQ(puu->x, c.endX);
    EXPECT_EQ(puu->fightState, BF_Boss_Puu::kStand);
    for (int i = 1; i <= 30; ++i) {
      w.Step();
      ASSERT_EQ(puu->x, c.endX) << i;
      ASSERT_EQ(puu->vx, 0.0f) << i;
      ASSERT_EQ(puu->fightState, i < 30 ? BF_Boss_Puu::kStand : BF_Boss_Puu::kChoose) << i;
      ASSERT_EQ(puu->animation, c.facing ? L"mc_puu_stand_r" : L"mc_puu_stand_l") << i;
    }
  }
}

// An open mouth of 2000 frames blows a bubble on every odd count: 1000 bubbles from 4 px ahead,
// upward and forward at 1 to 4 px per frame, "BF_021_bubble" each; kinds by m = rand() % 101:
// empty 81 in 101, soap A 10, B 5, C 5 (expected 802, 99, 50, 50; bounds about 5 deviations).
TEST(Puu, BubbleKindsFollowTheirOdds) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  win32::CrtSrand(77);
  auto puu = PlacePuu(w);
  puu->SetAction(BF_Boss_Puu::kMouthOpen, 1);
  puu->mouthTimer = 2000;
  w.Run(2000);
  const size_t empty = w.SpawnsOf<BF_PuuBubble_Empty>().size();
  const size_t a = w.SpawnsOf<BF_PuuBubble_SoapA>().size();
  const size_t b = w.SpawnsOf<BF_PuuBubble_SoapB>().size();
  const size_t c = w.SpawnsOf<BF_PuuBubble_SoapC>().size();
  EXPECT_EQ(empty + a + b + c, 1000u);
  EXPECT_EQ(w.SoundFrames(L"BF_021_bubble", puu.get()).size(), 1000u);
  EXPECT_GE(empty, 740u);
  EXPECT_LE(empty, 865u);
  EXPECT_GE(a, 55u);
  EXPECT_LE(a, 145u);
  for (size_t n : {b, c}) {
    EXPECT_GE(n, 20u);
    EXPECT_LE(n, 85u);
  }
  for (const auto& s : w.spawns) {
    if (s.parent.lock() != puu) continue;
    EXPECT_EQ(s.y, puu->y);
    const double speed = std::hypot(s.vx, s.vy);
    EXPECT_GE(speed, 1.0 - 1e-5);
    EXPECT_LE(speed, 2048.0 / 512.0 + 1e-5);
    double degrees = std::atan2(s.vy, s.vx) * 180.0 / 3.14159265358979;
    if (degrees < 0) degrees += 360.0;
    EXPECT_GE(degrees, 285.0 - 1e-3);
    EXPECT_LE(degrees, 345.0 + 1e-3);
  }
  EXPECT_EQ(puu->fightState, BF_Boss_Puu::kChoose);
}

// A bubble left alone pops on its 480th frame through its own pop: "BF_021_bubble" and two water
// puffs; a hit of 1 pops it at once, a hit of 0 is refused.
TEST(PuuBubble, EmptyBubblePopsAfter480Frames) {
  EnemyWorld w(kHall);
  auto bubble = w.Place<BF_PuuBubble_Empty>(L"BF_puububble_empty", 15, 5);
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->group, kGroupEnemy);
  EXPECT_EQ(bubble->life, 1);
  EXPECT_EQ(Attack(*bubble).damage, 1);
  w.Run(479);
  EXPECT_EQ(bubble->alive, 1);
  EXPECT_TRUE(w.SoundFrames(L"BF_021_bubble").empty());
  w.Step();
  EXPECT_EQ(bubble->alive, 0);
  EXPECT_EQ(bubble->life, 0);
  EXPECT_EQ(w.SoundFrames(L"BF_021_bubble", bubble.get()), std::vector<int>{479});
  size_t puffs = 0;
  for (const auto& s : w.SpawnsOf<BF_PeSmoke>()) puffs += s.parent.lock() == bubble ? 1 : 0;
  EXPECT_EQ(puffs, 2u);

  auto other = w.Place<BF_PuuBubble_Empty>(L"BF_puububble_empty", 10, 5);
  EXPECT_FALSE(Hit(*other, 0));
  EXPECT_EQ(other->alive, 1);
  EXPECT_TRUE(Hit(*other, 1));
  EXPECT_EQ(other->alive, 0);
}

// An action outside 0 .. 7 idles: no bubble, no move, the state kept.
TEST(Puu, UnknownActionIdles) {
  for (int action : {8, -1, 99}) {
    EnemyWorld w(kHall);
    auto puu = PlacePuu(w);
    w.AddTarget(puu->x + 40, puu->y);
    puu->SetAction(action, 1);
    w.Run(200);
    EXPECT_EQ(puu->fightState, action);
    EXPECT_TRUE(w.spawns.empty());
    EXPECT_EQ(puu->vx, 0.0f);
  }
}

// What Puu's fight let loose goes with its defeat: the bubbles it blew and the soaps the soap
// bubbles let out (which belong to Puu, not to the bubble), none of which is left the frame after
// it is beaten; the soaps still hurt until then.
TEST(Puu, ItsBubblesAndTheirSoapsGoWhenItIsBeaten) {
  EnemyWorld w(kHall);
  w.difficulty = 1;
  win32::CrtSrand(77);
  auto puu = PlacePuu(w);
  puu->SetAction(BF_Boss_Puu::kMouthOpen, 1);
  puu->mouthTimer = 200;
  w.Run(100);
  puu->SetAction(BF_Boss_Puu::kStand, 1);
  puu->standTimer = 100000;  // it blows no more and stays put
  auto released = [&] {
    size_t bubbles = 0, soaps = 0;
    for (const auto& e : w.Layer().enemies) {
      if (!e->alive || e == puu) continue;
      const bool soap = e->load.name.rfind(L"BF_enemy_soap", 0) == 0;
      soaps += soap ? 1 : 0;
      bubbles += e->load.name.rfind(L"BF_puububble_", 0) == 0 ? 1 : 0;
      if (soap) {
        EXPECT_EQ(e->owner.lock(), puu);
      }
    }
    return std::pair{bubbles, soaps};
  };
  EXPECT_GT(released().first, 10u);
  w.Run(500);  // the bubbles pop, the soap bubbles let their soaps out
  EXPECT_GT(released().second, 0u);
  Hit(*puu, 1000);
  ASSERT_EQ(puu->life, 0);
  w.Run(2);
  EXPECT_EQ(released(), std::pair(size_t(0), size_t(0)));
}
