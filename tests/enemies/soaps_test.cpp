// The soaps and the soap bubbles on the small stage: the bubble's burst by time and by a hit, the
// soaps' front rectangles, their walk, turn, hops and bounces, and their hurt reaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/enemies/soaps.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

struct Letter {
  const wchar_t* bubbleKey;
  const wchar_t* soapKey;
  std::shared_ptr<Entity> (*spawn)(const std::shared_ptr<Entity>&, float, float, float, float);
  bool (*isSoap)(const Entity&);
  int rectDamage;
};

template <class T>
bool IsA(const Entity& e) {
  return dynamic_cast<const T*>(&e) != nullptr;
}

const Letter kLetters[] = {
    {L"BF_puububble_soapa", L"BF_enemy_soapa", BF_PuuBubble_SoapA::Spawn, IsA<BF_Enemy_SoapA>, 1},
    {L"BF_puububble_soapb", L"BF_enemy_soapb", BF_PuuBubble_SoapB::Spawn, IsA<BF_Enemy_SoapB>, 2},
    {L"BF_puububble_soapc", L"BF_enemy_soapc", BF_PuuBubble_SoapC::Spawn, IsA<BF_Enemy_SoapC>, 1},
};

// A plain owner on the stage, as a boss blowing bubbles would be.
std::shared_ptr<Entity> AddBlower(EnemyWorld& w) {
  return w.Place<Entity>(L"BF_boss_null", 2, 2);
}

std::shared_ptr<BF_Enemy_Soap> SoapSpawnedBy(const EnemyWorld& w, const Entity& bubble) {
  for (const auto& s : w.spawns) {
    if (s.parent.lock().get() == &bubble) {
      if (auto soap = std::dynamic_pointer_cast<BF_Enemy_Soap>(s.child)) return soap;
    }
  }
  return nullptr;
}

// A player's character as the solid-entity pass sees it: it falls (0.25 px per frame per frame up
// to 3) and collides with the map and with what is solid to players.
class Faller : public TestTarget {
 public:
  Faller() { collision.collidesWithTiles = collision.blockedBySolids = 1; }
  void Update() override {
    vy = std::min(vy + 0.25f, 3.0f);
    Entity::ClearContacts();
    Entity::Update();
    Entity::CollideWithMap();
  }
};

}  // namespace

// Players stand on every soap: one dropped onto a resting soap comes to rest on its top (the
// soap's top 5 px above its centre, the player's bottom 8 px below its own).
TEST(Soap, PlayersStandOnIt) {
  for (const Letter& l : kLetters) {
    SCOPED_TRACE(win32::WideToUtf8(l.soapKey));
    EnemyWorld w(kHall);
    auto soap = w.Place<BF_Enemy_Soap>(l.soapKey, 14, 10);
    auto player = std::make_shared<Faller>();
    player->x = player->prevX = 232.0f;
    player->y = player->prevY = 120.0f;
    player->services = &w.table;
    player->OnAdded(player);
    w.targets.push_back(player);
    bool stood = false;
    for (int i = 0; i < 60 && !stood; ++i) {
      const float top = soap->y - 5.0f;
      soap->x = soap->prevX = 232.0f;  // held under the player
      soap->vx = soap->vy = 0.0f;
      w.Step();
      stood = player->collision.blockedBottom && player->y + 8.0f <= top + 1.0f;
    }
    EXPECT_TRUE(stood);
    EXPECT_LT(player->y, soap->y);
  }
}

// Blown through Spawn: the owner's child at the given place with its velocity, facing its way
// (vx 0 counts as right). Untouched, it bursts in its 480th update into the soap of its letter
// where it was, facing the way it last moved, with that soap's key in the placement record;
// "BF_021_bubble" and two water puffs, no damage number.
TEST(SoapBubble, BurstsAfter480FramesIntoItsSoap) {
  for (const Letter& l : kLetters) {
    for (float vx : {0.5f, -0.5f}) {
      SCOPED_TRACE(win32::WideToUtf8(l.bubbleKey) + " vx " + std::to_string(vx));
      EnemyWorld w(kHall);
      auto blower = AddBlower(w);
      const float x0 = vx > 0 ? 88.0f : 392.0f;
      auto bubble = l.spawn(blower, x0, 40.0f, vx, 0.0f);
      ASSERT_EQ(w.spawns.size(), 1u);
      EXPECT_EQ(w.spawns[0].parent.lock(), blower);
      EXPECT_EQ(bubble->x, x0);
      EXPECT_EQ(bubble->vx, vx);
      EXPECT_EQ(bubble->load.name, l.bubbleKey);
      w.Step();  // it joins the layer at the end of this frame
      w.Run(479);
      ASSERT_EQ(bubble->alive, 1);
      EXPECT_TRUE(w.SoundFrames(L"BF_021_bubble").empty());
      // It drifted 0.5 px a frame without meeting a wall.
      EXPECT_EQ(bubble->x, x0 + 479.0f * vx);
      const float x = bubble->x, y = bubble->y;  // it bursts before its move
      w.Step();
      EXPECT_EQ(bubble->alive, 0);
      EXPECT_EQ(bubble->life, 0);
      EXPECT_EQ(w.SoundFrames(L"BF_021_bubble"), std::vector<int>{480});
      EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 2u);
      EXPECT_TRUE(w.numbers.empty());
      auto soap = SoapSpawnedBy(w, *bubble);
      ASSERT_TRUE(soap);
      EXPECT_TRUE(l.isSoap(*soap));
      EXPECT_EQ(soap->load.name, l.soapKey);
      EXPECT_EQ(soap->x, x);
      EXPECT_EQ(soap->y, y);
      EXPECT_EQ(soap->direction, vx > 0 ? 1 : 0);
      EXPECT_FALSE(soap->frontRect.expired());
    }
  }
  // Facing follows vx >= 0.
  EnemyWorld w(kHall);
  auto still = BF_PuuBubble_SoapA::Spawn(AddBlower(w), 200.0f, 40.0f, 0.0f, 0.0f);
  w.Step();
  still->direction = 0;
  w.Step();
  EXPECT_EQ(still->direction, 1);
}

// A hit of 1 or more bursts it at once (life 1) with no damage number, shake or knock-back; 0 is
// refused and changes nothing. Its own contact attack deals 1 as the usual one.
TEST(SoapBubble, AHitBurstsItAtOnce) {
  struct Case {
    int damage;
    bool taken;
    bool burst;
  } cases[] = {{0, false, false}, {1, true, true}, {7, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    EnemyWorld w(kHall);
    auto bubble = BF_PuuBubble_SoapB::Spawn(AddBlower(w), 200.0f, 60.0f, -0.25f, 0.0f);
    w.Step();
    const float vx = bubble->vx;
    int dealt = -1;
    EXPECT_EQ(bubble->TakeDamage({}, c.damage, 45.0f, true, 0, 3.0f, 2.0f, dealt), c.taken);
    EXPECT_EQ(dealt, c.taken ? c.damage : -1);
    EXPECT_EQ(bubble->alive, c.burst ? 0 : 1);
    EXPECT_EQ(bubble->hurtTimer, 0);
    EXPECT_EQ(bubble->vx, vx);
    EXPECT_TRUE(w.numbers.empty());
    auto soap = SoapSpawnedBy(w, *bubble);
    EXPECT_EQ(soap != nullptr, c.burst);
    if (soap) {
      EXPECT_TRUE(IsA<BF_Enemy_SoapB>(*soap));
      EXPECT_EQ(soap->direction, 0);
    }
  }
  auto bubble = std::make_shared<BF_PuuBubble_SoapC>();
  const AttackOut a = Attack(*bubble);
  EXPECT_EQ(a.damage, 1);
  EXPECT_EQ(a.strength, 1.0f);
}

// A bubble is only flagged by walls, never pushed back: flying into the left wall it comes back
// at the same speed.
TEST(SoapBubble, BouncesOffWallsKeepingItsSpeed) {
  EnemyWorld w(kHall);
  auto bubble = BF_PuuBubble_SoapA::Spawn(AddBlower(w), 40.0f, 80.0f, -1.5f, 0.0f);
  bool bounced = false;
  for (int i = 0; i < 40 && !bounced; ++i) {
    w.Step();
    bounced = bubble->vx > 0.0f;
  }
  ASSERT_TRUE(bounced);
  EXPECT_EQ(bubble->vx, 1.5f);
  EXPECT_EQ(bubble->direction, 1);
}

// The front rectangle: 5 px ahead of the soap (from where the soap stood before its move), at
// its height, 4 px square; SoapB's deals 2, SoapA's and SoapC's 1, with the usual knock-back;
// the soap's own attack deals nothing; a catcher gets the soap; death removes both.
TEST(Soap, FrontRectangleByLetter) {
  for (const Letter& l : kLetters) {
    SCOPED_TRACE(win32::WideToUtf8(l.soapKey));
    EnemyWorld w(kHall);
    auto soap = w.Place<BF_Enemy_Soap>(l.soapKey, 14, 10, true);
    ASSERT_TRUE(soap);
    auto rect = std::dynamic_pointer_cast<BF_Enemy_SoapFrontDmgRect>(soap->frontRect.lock());
    ASSERT_TRUE(rect);
    // Ahead from the start.
    EXPECT_EQ(rect->x, 237.0f);
    EXPECT_EQ(rect->y, 168.0f);
    w.Run(3);
    EXPECT_EQ(rect->x, soap->prevX + 5.0f);
    EXPECT_EQ(rect->y, soap->prevY);
    EXPECT_EQ(rect->collision.boxRight, 2.0f);
    EXPECT_EQ(rect->sheet, L"");
    auto left = w.AddTarget(0, 0, 0);
    const AttackOut a = Attack(*rect, left);
    EXPECT_EQ(a.damage, l.rectDamage);
    EXPECT_EQ(a.angle, 315.0f);
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.strength, 1.0f);
    EXPECT_EQ(a.sixth, 2.0f);
    EXPECT_EQ(Attack(*soap).damage, 0);
    EXPECT_EQ(rect->TryCatch(left), soap);
    soap->SetAction(0, 0);
    w.Step();
    EXPECT_EQ(rect->x, soap->prevX - 5.0f);
    ASSERT_TRUE(Hit(*soap, 5));
    EXPECT_EQ(soap->alive, 0);
    EXPECT_EQ(rect->alive, 0);
  }
  // A rectangle gone first is skipped.
  EnemyWorld w(kHall);
  auto soap = w.Place<BF_Enemy_Soap>(L"BF_enemy_soapb", 14, 10);
  soap->frontRect.lock()->Remove();
  w.spawns.clear();
  w.Run(3);
  EXPECT_TRUE(soap->frontRect.expired());
  EXPECT_EQ(soap->x, 230.5f);
  soap->Remove();
  EXPECT_EQ(soap->alive, 0);
}

// Every ground frame draws the soap's chances from the generator: SoapA hops when rand() % 241
// is 10; SoapB hops when rand() % 121 is 10 and then turns when a second rand() % 121 is 10;
// SoapC leaves the ground every frame at (rand() % 897 - 1792) / 512 px per frame, between -3.5
// and -1.75, showing frame 0 rising and 1 falling. Walls turn it the frame after it meets them.
// It walks at 0.5 px per frame.
TEST(Soap, GroundFramesHopTurnAndBounceByTheGenerator) {
  for (const Letter& l : kLetters) {
    SCOPED_TRACE(win32::WideToUtf8(l.soapKey));
    win32::CrtSrand(77);
    win32::CrtRandom draws(77);
    EnemyWorld w(kHall);
    auto soap = w.Place<BF_Enemy_Soap>(l.soapKey, 14, 10, true);
    const int letter = soap->Kind().letter;
    int hops = 0, turns = 0, bounces = 0, wallTurns = 0;
    for (int i = 0; i < 3000; ++i) {
      const bool onGround = soap->collision.blockedBottom;
      int facing = soap->direction;
      const bool wall = soap->collision.blockedLeft || soap->collision.blockedRight;
      if (soap->collision.blockedLeft) facing = 1;
      if (soap->collision.blockedRight) facing = 0;
      float vy = NAN;
      if (onGround) {
        if (letter == 0) {
          if (draws.Next() % 241 == 10) vy = -1.75f;
        } else if (letter == 1) {
          if (draws.Next() % 121 == 10) vy = -1.75f;
          if (draws.Next() % 121 == 10) {
            facing = 1 - facing;
            ++turns;
          }
        } else {
          vy = float(draws.Next() % 897 - 1792) / 512.0f;
          ASSERT_GE(vy, -3.5f);
          ASSERT_LE(vy, -1.75f);
          ++bounces;
        }
      }
      if (wall && facing != soap->direction) ++wallTurns;
      w.Step();
      ASSERT_EQ(soap->direction, facing) << i;
      ASSERT_LE(std::fabs(soap->vx), 0.5f) << i;
      if (!std::isnan(vy)) {
        ASSERT_EQ(soap->vy, vy) << i;  // moving up: nothing stops it in the frame of the hop
        if (letter != 2) ++hops;
      }
      if (letter == 2) {
        EXPECT_EQ(soap->animation, facing == 1 ? L"ls_soapC_jump_r" : L"ls_soapC_jump_l");
        ASSERT_EQ(soap->frame, soap->vy >= 0.0f ? 1 : 0) << i;
      } else {
        const wchar_t* ground = facing == 1 ? soap->Kind().moveRight : soap->Kind().moveLeft;
        const wchar_t* air = facing == 1 ? soap->Kind().jumpRight : soap->Kind().jumpLeft;
        // The animation follows the contacts the frame began with.
        ASSERT_EQ(soap->animation, onGround ? ground : air) << i;
      }
    }
    EXPECT_GT(wallTurns, 0);
    if (letter == 2) {
      EXPECT_GT(bounces, 20);
    } else {
      EXPECT_GT(hops, 0);
    }
    if (letter == 1) {
      EXPECT_GT(turns, 0);
    }
  }
}

// A hit gives the pignon's reaction: "BF_055_enemy_squeak2", the knock-back, then a lurch of 1.0
// toward its facing, and the damage number 16 px up. For the 30 frames of hurt it keeps what the
// reaction gave it: the lurch drives it into the wall, and it neither turns nor changes its
// animation; the frame after, it turns away from the wall and walks at 0.5.
TEST(Soap, HurtKeepsTheReactionsVelocity) {
  EnemyWorld w(kHall);
  auto soap = w.Place<BF_Enemy_Soap>(L"BF_enemy_soapa", 28, 10, true);  // x 456, the wall at 464
  ASSERT_TRUE(Hit(*soap, 1, 270.0f, 1.0f));
  EXPECT_EQ(soap->vx, 1.0f);
  EXPECT_FLOAT_EQ(soap->vy, -2.0f);
  EXPECT_EQ(w.SoundFrames(L"BF_055_enemy_squeak2").size(), 1u);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].y, 152.0f);
  bool pressed = false;
  for (int i = 1; i <= 30; ++i) {
    w.Step();
    pressed = pressed || soap->collision.blockedRight;
    ASSERT_EQ(soap->direction, 1) << i;
    ASSERT_EQ(soap->animation, L"ls_soapA_stand_r") << i;
  }
  EXPECT_TRUE(pressed);
  EXPECT_EQ(soap->hurtTimer, 0);
  w.Step();
  EXPECT_EQ(soap->direction, 0);
  EXPECT_EQ(soap->vx, -0.5f);
}
