// The magic floor pieces and their builders on a small stage, laid for a plain placed owner
// standing in for the king: the rows and columns of the press wall and its hurl, the floating
// floor's row, bobbing and removal, the wall's hurls and a dead owner, a piece's touch and the
// 180 frames it spares a player, and hurled pieces in a wall or at their own position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/fights/soapking_floors.h"
#include "entity/framework/effects/small_effects.h"
#include "tests/enemies/enemy_world.h"

namespace {

// 40 x 20 cells, the floor at row 18 (top at y 288), a wall column at 30 (x 480..495).
std::vector<std::string> Stage() {
  std::vector<std::string> rows(20, std::string(40, '.'));
  rows[18] = rows[19] = std::string(40, '#');
  for (auto& row : rows) row[30] = '#';
  return rows;
}

// A player stand-in whose spared frames run down as a character's do.
class SparedTarget : public TestTarget {
 public:
  void Update() override {
    TestTarget::Update();
    if (hazardImmunityTimer > 0) --hazardImmunityTimer;
  }
};

std::shared_ptr<SparedTarget> AddSparedTarget(EnemyWorld& w, float x, float y) {
  auto t = std::make_shared<SparedTarget>();
  t->x = t->prevX = x;
  t->y = t->prevY = y;
  t->services = &w.table;
  t->OnAdded(t);
  w.targets.push_back(t);
  w.globals[L"player" + std::to_wstring(w.targets.size())] = t;
  return t;
}

std::vector<std::shared_ptr<BF_Boss_SoapKingMagicFloor>> Pieces(const EnemyWorld& w) {
  std::vector<std::shared_ptr<BF_Boss_SoapKingMagicFloor>> out;
  for (const auto& s : w.SpawnsOf<BF_Boss_SoapKingMagicFloor>()) {
    out.push_back(std::dynamic_pointer_cast<BF_Boss_SoapKingMagicFloor>(s.child));
  }
  return out;
}

}  // namespace

TEST(MagicFloor, APieceAppearsSolidWithAPuffAndAbsorbsHits) {
  EnemyWorld w(Stage());
  auto king = w.Place<Entity>(L"BF_boss_null", 5, 5);
  auto piece = SpawnMagicFloor(king, 100.0f, 100.0f);
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->owner.lock(), king);
  EXPECT_EQ(piece->load.name, L"BF_boss_soapking_magicfloor");
  EXPECT_EQ(piece->collision.solid, 1);
  EXPECT_EQ(piece->collision.solidToPlayers, 1);
  EXPECT_EQ(piece->collision.collidesWithTiles, 0);
  EXPECT_EQ(piece->isProjectile, 1);
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 2u);
  EXPECT_EQ(w.SoundFrames(L"BF_012_block_destroy").size(), 1u);
  int dealt = -1;
  EXPECT_TRUE(piece->TakeDamage({}, 50, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  EXPECT_EQ(dealt, 0);
  EXPECT_TRUE(piece->alive);
}

// Build angle 180: a row to the left, 16 px apart (y moved by a negligible amount); 90: a column
// downward. Laid 8 frames apart from the 8th update; the count of pieces still to lay reaches 0 as
// the fourth is laid (update 32), and 60 frames on (update 91) all five are hurled along the
// launch angle at 4 px a frame. The pieces, enemies, step after the builder: their first flight
// frame is in the same update.
TEST(MagicFloor, PressWallLaysARowOrAColumnThenHurlsThemTogether) {
  const struct {
    float buildAngle, launchAngle, dx, dy, vx, vy;
  } cases[] = {{180.0f, 90.0f, -16.0f, 0.0f, 0.0f, 4.0f},
               {90.0f, 0.0f, 0.0f, 16.0f, 4.0f, 0.0f},
               {-180.0f, 270.0f, -16.0f, 0.0f, 0.0f, -4.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buildAngle);
    EnemyWorld w(Stage());
    w.difficulty = 1;
    auto king = w.Place<Entity>(L"BF_boss_null", 5, 5);
    auto wall = SpawnPressWall(king, 300.0f, 60.0f, c.buildAngle, 5, c.launchAngle);
    w.Step();  // filed
    w.Run(7);
    EXPECT_TRUE(Pieces(w).empty());
    w.Step();
    ASSERT_EQ(Pieces(w).size(), 1u);
    w.Run(32);
    const auto pieces = Pieces(w);
    ASSERT_EQ(pieces.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(pieces[i]->x, 300.0f + c.dx * float(i), 1e-3) << i;
      EXPECT_NEAR(pieces[i]->y, 60.0f + c.dy * float(i), 1e-3) << i;
      EXPECT_FALSE(pieces[i]->launched);
    }
    w.Run(50);
    EXPECT_FALSE(pieces[0]->launched);
    EXPECT_TRUE(wall->alive);
    w.Step();
    EXPECT_FALSE(wall->alive);
    for (const auto& p : pieces) {
      EXPECT_TRUE(p->launched);
      EXPECT_NEAR(p->vx, c.vx, 1e-5);
      EXPECT_NEAR(p->vy, c.vy, 1e-5);
      EXPECT_EQ(p->action, 299);
      EXPECT_EQ(p->collision.collidesWithTiles, 1);
    }
  }
}

// Four pieces at x - 24, -8, 8, 24, 8 frames apart, carried at the floor's height; the floor bobs
// toward its target height by 1/64 px per frame per frame; removing it removes its pieces.
TEST(MagicFloor, FloatingFloorCarriesFourPiecesAndBobs) {
  EnemyWorld w(Stage());
  auto king = w.Place<Entity>(L"BF_boss_null", 5, 5);
  auto floor = SpawnFloatFloor(king, 200.0f, 100.0f).lock();
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->targetY, 100.0f);
  w.Step();  // filed
  w.Run(32);
  const auto pieces = Pieces(w);
  ASSERT_EQ(pieces.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pieces[i]->x, 200.0f - 24.0f + 16.0f * float(i));
    EXPECT_EQ(pieces[i]->y, 100.0f);
  }
  floor->targetY = 50.0f;
  floor->vx = 2.0f;
  w.Run(3);  // vy -1/64, -2/64, -3/64: y 100 - 6/64
  EXPECT_FLOAT_EQ(floor->y, 100.0f - 6.0f / 64.0f);
  EXPECT_EQ(floor->x, 206.0f);
  EXPECT_EQ(pieces[0]->x, 182.0f);
  EXPECT_EQ(pieces[3]->y, floor->y);
  EXPECT_EQ(pieces[3]->prevX, floor->prevX + 24.0f);
  float fastest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    w.Step();
    fastest = std::min(fastest, floor->vy);
  }
  EXPECT_EQ(fastest, -1.0f);  // clamped
  floor->Remove();
  for (const auto& p : pieces) EXPECT_FALSE(p->alive);
  EXPECT_TRUE(floor->pieces.empty());
}

// Sixteen pieces stacked upward, 8 frames apart; each entry counts its 300 frames from the update
// that laid it (the first: updates 8..307) and is hurled at the player nearest the owner when
// they run out. A hurl stops that frame's walk, so every later entry loses a frame: piece i goes
// at update 307 + 9 i. The wall goes with its last entry.
TEST(MagicFloor, WallStacksSixteenPiecesAndHurlsEachAtTheNearestPlayer) {
  EnemyWorld w(Stage());
  w.difficulty = 1;
  auto target = w.AddTarget(100.0f, 280.0f);
  auto king = w.Place<Entity>(L"BF_boss_null", 20, 17);
  auto wall = SpawnMagicFloorWall(king, 200.0f, 280.0f);
  w.Step();  // filed
  w.Run(128);
  auto pieces = Pieces(w);
  ASSERT_EQ(pieces.size(), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(pieces[i]->y, 280.0f - 16.0f * float(i)) << i;
  w.Run(306 - 128);
  EXPECT_FALSE(pieces[0]->launched);
  w.Step();
  EXPECT_TRUE(pieces[0]->launched);
  EXPECT_EQ(pieces[0]->vx, -4.0f);
  EXPECT_EQ(pieces[0]->vy, 0.0f);
  w.Run(8);  // update 315
  EXPECT_FALSE(pieces[1]->launched);
  w.Step();
  EXPECT_TRUE(pieces[1]->launched);
  w.Run(307 + 9 * 15 - 1 - 316);
  EXPECT_FALSE(pieces[15]->launched);
  EXPECT_TRUE(wall->alive);
  w.Step();
  EXPECT_TRUE(pieces[15]->launched);
  EXPECT_FALSE(wall->alive);
}

// Pieces whose time comes while no player exists wait; once a player is there they are hurled
// at it, one an update in laying order, and the wall goes with the last.
TEST(MagicFloor, AWallHurlsItsDuePiecesOnceAPlayerExists) {
  EnemyWorld w(Stage());
  w.difficulty = 1;
  auto king = w.Place<Entity>(L"BF_boss_null", 20, 17);
  auto wall = SpawnMagicFloorWall(king, 200.0f, 280.0f);
  w.Step();  // filed
  w.Run(500);  // every piece laid (the last at update 128) and due (at 427)
  auto pieces = Pieces(w);
  ASSERT_EQ(pieces.size(), 16u);
  for (const auto& p : pieces) EXPECT_FALSE(p->launched);
  w.AddTarget(100.0f, 280.0f);
  for (size_t i = 0; i < 16; ++i) {
    w.Step();
    EXPECT_TRUE(pieces[i]->launched) << i;
    if (i + 1 < 16) {
      EXPECT_FALSE(pieces[i + 1]->launched) << i;
    }
  }
  EXPECT_FALSE(wall->alive);
}

// With its owner gone the wall lays nothing more, and entries whose hurl came then stay for good.
TEST(MagicFloor, AWallWhoseOwnerIsGoneLaysNoMorePieces) {
  EnemyWorld w(Stage());
  w.AddTarget(100.0f, 280.0f);
  auto king = w.Place<Entity>(L"BF_boss_null", 20, 17);
  auto wall = SpawnMagicFloorWall(king, 200.0f, 280.0f);
  w.Step();  // filed
  w.Run(20);  // two pieces
  ASSERT_EQ(Pieces(w).size(), 2u);
  king->Remove();
  w.Run(500);
  EXPECT_EQ(Pieces(w).size(), 2u);
  EXPECT_TRUE(wall->alive);
  EXPECT_EQ(wall->entries.size(), 2u);
  for (const auto& p : Pieces(w)) EXPECT_FALSE(p->launched);
}

// Touching a resting piece costs 1 (angle 315: facing left), then no piece hurts that player for
// 180 frames; then a piece hurts again; a hurled piece deals 10.
TEST(MagicFloor, APieceDealsOneThenSparesThePlayerFor180Frames) {
  EnemyWorld w(Stage());
  auto target = AddSparedTarget(w, 100.0f, 100.0f);
  target->direction = 0;
  auto king = w.Place<Entity>(L"BF_boss_null", 20, 17);
  auto first = SpawnMagicFloor(king, 100.0f, 100.0f);
  w.Step();  // filed
  w.Step();
  auto dealt = [&] {
    int sum = 0;
    for (const auto& h : target->hits) sum += h.damage;
    return sum;
  };
  ASSERT_EQ(dealt(), 1);
  EXPECT_EQ(target->hits[0].angle, 315.0f);
  EXPECT_EQ(target->hits[0].strength, 2.0f);
  EXPECT_EQ(target->hazardImmunityTimer, 180);
  first->Remove();
  auto second = SpawnMagicFloor(king, 100.0f, 100.0f);
  w.Run(170);
  EXPECT_EQ(dealt(), 1);
  second->Remove();
  w.Run(20);
  EXPECT_EQ(target->hazardImmunityTimer, 0);
  auto third = SpawnMagicFloor(king, 100.0f, 100.0f);
  third->Hurl(0.0f, 0.0f);
  w.Run(2);
  EXPECT_EQ(dealt(), 11);
}

// Hurled from inside the wall column, the first flight frame pushes it out and it flies on;
// hurled at a target on its own position it stays and shatters after 300 frames.
TEST(MagicFloor, HurledPiecesInAWallOrAtTheirOwnPosition) {
  {
    EnemyWorld w(Stage());
    w.difficulty = 1;
    auto king = w.Place<Entity>(L"BF_boss_null", 5, 17);
    auto target = w.AddTarget(300.0f, 100.0f);
    auto piece = SpawnMagicFloor(king, 474.0f, 100.0f);  // 2 px into the wall's face at 480
    w.Step();
    piece->Launch(target);
    w.Step();
    EXPECT_TRUE(piece->alive);
    EXPECT_EQ(piece->collision.blockedBySolids, 0);
    w.Run(10);
    EXPECT_TRUE(piece->alive);
    EXPECT_LT(piece->x, 440.0f);
  }
  {
    EnemyWorld w(Stage());
    auto king = w.Place<Entity>(L"BF_boss_null", 5, 17);
    auto target = w.AddTarget(100.0f, 100.0f);
    auto piece = SpawnMagicFloor(king, 100.0f, 100.0f);
    w.Step();
    piece->Launch(target);
    EXPECT_EQ(piece->vx, 0.0f);
    EXPECT_EQ(piece->vy, 0.0f);
    w.Run(299);
    EXPECT_TRUE(piece->alive);
    w.Step();
    EXPECT_FALSE(piece->alive);
  }
}
