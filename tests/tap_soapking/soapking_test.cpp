// The SoapKing in a room with a floor and room above it, with two test players: walking, the
// fight's first wall, floating floor and ride, the cycle's wall specs, the floor's travel, the
// bubbles, the lightning, his defeat while riding, and broken commands and sparse services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "entity/fights/soapking_boss.h"
#include "entity/fights/soapking_floors.h"
#include "entity/fights/tap_boss.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/scene/bf_lightning_strike.h"
#include "entity/framework/scene/bf_lightning_strike_target.h"
#include "entity/framework/scene/bf_magic_bubble.h"
#include "tests/enemies/enemy_world.h"

namespace {

// 50 x 22 cells, walls at columns 0 and 49, the floor at row 20 (top at y 320): the king stands
// at y 312; his home height is 312, his floating floor is made at 216.
std::vector<std::string> Room() {
  std::vector<std::string> rows(22, std::string(50, '.'));
  rows[20] = rows[21] = std::string(50, '#');
  for (auto& row : rows) row[0] = row[49] = '#';
  return rows;
}

// A player stand-in that notes the commands it gets.
class CommandedTarget : public TestTarget {
 public:
  void Command(const std::wstring& name, int value) override {
    commands.push_back(name + L" " + std::to_wstring(value));
  }
  std::vector<std::wstring> commands;
};

struct KingRoom {
  explicit KingRoom(int players = 2, int difficulty = 1) : w(Room()) {
    w.difficulty = difficulty;
    for (int i = 0; i < players; ++i) {
      auto t = std::make_shared<CommandedTarget>();
      t->x = t->prevX = 200.0f + 300.0f * float(i);
      t->y = t->prevY = 312.0f;
      t->services = &w.table;
      t->OnAdded(t);
      w.targets.push_back(t);
      w.globals[L"player" + std::to_wstring(i + 1)] = t;
      targets.push_back(t);
    }
    w.UseGlobalMap();
    king = w.Place<BF_Boss_SoapKing>(L"BF_boss_soapking", 40, 19);
    king->load.event = L"KingDown";
    king->load.flags[kFlagTDeath] = 1;
    w.Step();
  }
  // Steps until the king is in `state` (at most `limit` frames); false when he never is.
  bool RunTo(int state, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (king->state == state) return true;
      w.Step();
    }
    return king->state == state;
  }

  // The king at home on the floor (y 312) given his floating floor at (600, 200), riding it as
  // the cycle reaches state 40; the floor, or null (a failure is recorded) when none was made.
  auto RideTheFloatingFloor() {
    king->homeY = 312.0f;
    king->fightBegun = true;
    king->floatFloor = SpawnFloatFloor(king, 600.0f, 200.0f);
    w.Step();
    auto floor = king->floatFloor.lock();
    EXPECT_TRUE(floor);
    king->ridingFloor = true;
    king->SetAction(40, 0);
    return floor;
  }

  EnemyWorld w;
  std::vector<std::shared_ptr<CommandedTarget>> targets;
  std::shared_ptr<BF_Boss_SoapKing> king;
};

}  // namespace

// Placed without "lr", the placement's SetAction(0, 0) stands him facing left; he then idles in
// state 0 where he stands, summoning nothing.
TEST(SoapKing, PlacedIdleInTheStandPose) {
  KingRoom r;
  ASSERT_TRUE(r.king);
  EXPECT_EQ(r.king->group, kGroupEnemy);
  EXPECT_EQ(r.king->life, 500);
  EXPECT_EQ(r.king->collision.boxTop, 35.0f);
  EXPECT_EQ(r.king->groundGraceFrames, 0);
  EXPECT_EQ(r.king->sheet, L"BF_BrackenfellMod");
  const float x = r.king->x;
  for (int i = 0; i < 120; ++i) {
    r.w.Step();
    ASSERT_EQ(r.king->state, 0) << i;
    ASSERT_EQ(r.king->animation, L"mc_soapking_stand_l") << i;
    ASSERT_EQ(r.king->x, x) << i;
    ASSERT_EQ(r.king->y, 312.0f) << i;
  }
  EXPECT_TRUE(r.w.spawns.empty());
}

// The single spells on player 1 (at 200, 312), facing either way: the spell pose; 30 frames later
// the bubble at the bubble place (40 px left, 2 px less facing right; 64 up) or the strike at
// player 1, each his own child, the strike with 30 frames of flashing; then 30 frames in the
// spell pose and the stand pose, idle again.
TEST(SoapKing, SingleSpellsOnPlayerOne) {
  const struct {
    const wchar_t* command;
    int value;
    bool bubble;
    float dx, y;  // the spell's place: from the king's x, or player 1's x for the strike
  } cases[] = {
      {L"magicbubble_player1", 0, true, -40.0f, 248.0f},
      {L"magicbubble_player1", 1, true, -38.0f, 248.0f},
      {L"lightningstrike_player1", 0, false, 0.0f, 312.0f},
      {L"lightningstrike_player1", 1, false, 0.0f, 312.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.command) + " " + std::to_string(c.value));
    KingRoom r;
    const float x = r.king->x;
    r.king->Command(c.command, c.value);
    EXPECT_EQ(r.king->state, c.bubble ? 2 : 4);
    EXPECT_EQ(r.king->animation, c.value ? L"mc_soapking_spell_r" : L"mc_soapking_spell_l");
    const auto made = [&] {
      return c.bubble ? r.w.SpawnsOf<BF_MagicBubble>() : r.w.SpawnsOf<BF_LightningStrike>();
    };
    r.w.Run(29);
    EXPECT_TRUE(made().empty());
    r.w.Step();
    const auto spells = made();
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0].parent.lock(), r.king);
    EXPECT_EQ(spells[0].x, c.bubble ? x + c.dx : r.targets[0]->x);
    EXPECT_EQ(spells[0].y, c.y);
    EXPECT_EQ(r.king->flashing, !c.bubble);
    const int spellFrames = c.bubble ? 30 : 60;
    r.w.Run(spellFrames - 1);
    EXPECT_NE(r.king->state, 0);
    EXPECT_EQ(r.king->animation, c.value ? L"mc_soapking_spell_r" : L"mc_soapking_spell_l");
    r.w.Step();
    EXPECT_EQ(r.king->state, 0);
    EXPECT_EQ(r.king->animation, c.value ? L"mc_soapking_stand_r" : L"mc_soapking_stand_l");
    EXPECT_FALSE(r.king->flashing);
    r.w.Run(60);
    EXPECT_EQ(made().size(), 1u);
    EXPECT_EQ(r.king->x, x);
  }
}

// "walk" 0: the first frame he does not move, then 1 px a frame to the left; "walk" 1 to the
// right; "normal" stops him.
TEST(SoapKing, WalkMovesHimFromTheSecondFrame) {
  const struct {
    int value;
    float perFrame;
    const wchar_t* animation;
  } cases[] = {{0, -1.0f, L"mc_soapking_move_l"}, {1, 1.0f, L"mc_soapking_move_r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    KingRoom r;
    const float x0 = r.king->x;
    r.king->Command(L"walk", c.value);
    EXPECT_EQ(r.king->animation, c.animation);
    r.w.Step();
    EXPECT_EQ(r.king->x, x0);
    r.w.Run(10);
    EXPECT_EQ(r.king->x, x0 + 10.0f * c.perFrame);
    r.king->Command(L"normal", 0);
    r.w.Run(5);
    EXPECT_EQ(r.king->x, x0 + 10.0f * c.perFrame);
    EXPECT_EQ(r.king->animation, L"mc_soapking_stand_l");
  }
}

// "fight": 31 updates on, the wall at (x - 96, y) that lays 16 pieces upward 8 frames apart; 136
// later the floating floor at (x, 312 - 96) with its 4 pieces; he jumps on and rides it (his y
// the floor's minus 16).
TEST(SoapKing, FightBuildsTheWallAndTheFloatingFloorAndRidesIt) {
  KingRoom r;
  const float x0 = r.king->x;
  r.king->Command(L"fight", 0);
  r.w.Run(31);
  const auto walls = r.w.SpawnsOf<BF_Boss_SoapKingMagicFloor_Wall>();
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0].x, x0 - 96.0f);
  EXPECT_EQ(walls[0].y, 312.0f);
  r.w.Run(136);
  const auto floors = r.w.SpawnsOf<BF_Boss_SoapKingMagicFloor_FloatFloor>();
  ASSERT_EQ(floors.size(), 1u);
  EXPECT_EQ(floors[0].x, x0);
  EXPECT_EQ(floors[0].y, 216.0f);
  const auto pieces = r.w.SpawnsOf<BF_Boss_SoapKingMagicFloor>();
  ASSERT_EQ(pieces.size(), 16u);
  for (size_t i = 1; i < 16; ++i) {
    EXPECT_EQ(pieces[i].frame - pieces[i - 1].frame, 8) << i;
    EXPECT_EQ(pieces[i].y, 312.0f - 16.0f * float(i)) << i;
    EXPECT_EQ(pieces[i].x, x0 - 96.0f);
  }
  ASSERT_TRUE(r.RunTo(27, 400));
  EXPECT_TRUE(r.king->ridingFloor);
  auto floor = r.king->floatFloor.lock();
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->pieces.size(), 4u);
  EXPECT_EQ(r.w.quakes.size(), 1u);
  r.w.Run(5);
  EXPECT_EQ(r.king->x, floor->x);
  EXPECT_EQ(r.king->y, floor->y - 16.0f);
}

// State 29 queues 14 press-wall specs: positions 0..6 (x - 40 - 80 i, 312 - 240), twice, each with
// build angle 180, 5 pieces and launch angle 90.
TEST(SoapKing, TheCycleQueuesFourteenPressWalls) {
  KingRoom r;
  r.king->homeY = 312.0f;
  const float x0 = r.king->x;
  r.king->SetAction(29, 0);
  r.w.Step();
  ASSERT_EQ(r.king->wallQueue.size(), 14u);
  for (size_t k = 0; k < 14; ++k) {
    const auto& s = r.king->wallQueue[k];
    EXPECT_EQ(s.x, x0 - 40.0f - 80.0f * float(k % 7)) << k;
    EXPECT_EQ(s.y, 72.0f);
    EXPECT_EQ(s.buildAngle, 180.0f);
    EXPECT_EQ(s.pieces, 5);
    EXPECT_EQ(s.launchAngle, 90.0f);
  }
  // Then a spell pose, and 30 frames on the front order becomes a press wall, every 41 frames.
  r.w.Run(1 + 30);
  const auto walls = r.w.SpawnsOf<BF_Boss_SoapKingMagicFloor_PressWall>();
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0].x, x0 - 40.0f);
  EXPECT_EQ(r.king->wallQueue.size(), 13u);
}

// From state 40 the floor goes 185 frames left at 3 px (555), later 92 and 93 frames right (276
// and 279), ending where it started when the cycle comes back to 29.
TEST(SoapKing, TheFloatingFloorTravelsLeftAndBackRight) {
  KingRoom r;
  // As the cycle reaches state 40: riding the floor, out of the way of the pieces he hurls.
  auto floor = r.RideTheFloatingFloor();
  ASSERT_TRUE(floor);
  std::vector<std::pair<int, float>> seen;
  int last = r.king->state;
  for (int i = 0; i < 2000 && seen.size() < 3; ++i) {
    r.w.Step();
    if (r.king->state != last && (r.king->state == 42 || r.king->state == 52 ||
                                   r.king->state == BF_Boss_SoapKing::kCycle)) {
      seen.push_back({r.king->state, floor->x});
    }
    last = r.king->state;
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<int, float>{42, 600.0f - 555.0f}));
  EXPECT_EQ(seen[1], (std::pair<int, float>{52, 600.0f - 555.0f + 276.0f}));
  EXPECT_EQ(seen[2], (std::pair<int, float>{BF_Boss_SoapKing::kCycle, 600.0f}));
}

// States 53 and 54 send a bubble at each player, as that player's child, 30 frames apart; each
// bubble reaching its player sends Command("transform_fish", 300).
TEST(SoapKing, MagicBubblesTurnBothPlayersIntoFish) {
  KingRoom r;
  r.king->SetAction(53, 0);
  r.king->action = 1;
  r.w.Run(400);
  const auto bubbles = r.w.SpawnsOf<BF_MagicBubble>();
  ASSERT_EQ(bubbles.size(), 2u);
  EXPECT_EQ(bubbles[0].parent.lock(), r.targets[0]);
  EXPECT_EQ(bubbles[1].parent.lock(), r.targets[1]);
  EXPECT_EQ(bubbles[1].frame - bubbles[0].frame, 30);
  EXPECT_EQ(bubbles[0].x, r.king->x - 40.0f);
  EXPECT_EQ(bubbles[0].y, 312.0f - 64.0f);
  for (const auto& t : r.targets) {
    EXPECT_EQ(t->commands, (std::vector<std::wstring>{L"transform_fish 300"}));
  }
}

// The lightning part: 10 volleys with 30 frames of waiting between them (5 with 60 on difficulty
// 0): a volley's step, its wait of 30 counted down in the next 30 updates, then the next volley's
// step, so 31 (61) updates from one volley to the next, as every wait of the fight is counted.
// Each volley is a marker at every player's x and the king's home height; each marker drops its
// strike 20 frames later. Without player 2 only player 1's markers come.
TEST(SoapKing, LightningCallsVolleysAtEachPlayer) {
  const struct {
    int difficulty, players, volleys, apart;
  } cases[] = {{1, 2, 10, 31}, {0, 2, 5, 61}, {1, 1, 10, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.players);
    KingRoom r(c.players, c.difficulty);
    r.king->homeY = 300.0f;
    r.king->fightBegun = true;
    r.king->SetAction(57, 0);
    r.king->action = 1;
    r.w.Run(700);
    const auto markers = r.w.SpawnsOf<BF_LightningStrikeTarget>();
    ASSERT_EQ(markers.size(), size_t(c.volleys * c.players));
    for (size_t i = 0; i < markers.size(); ++i) {
      const size_t volley = i / size_t(c.players), player = i % size_t(c.players);
      EXPECT_EQ(markers[i].frame - markers[0].frame, int(volley) * c.apart) << i;
      EXPECT_EQ(markers[i].x, r.targets[player]->x) << i;
      EXPECT_EQ(markers[i].y, 300.0f) << i;
    }
    const auto strikes = r.w.SpawnsOf<BF_LightningStrike>();
    ASSERT_EQ(strikes.size(), markers.size());
    for (size_t i = 0; i < strikes.size(); ++i) {
      EXPECT_EQ(strikes[i].frame - markers[i].frame, 20) << i;
    }
    EXPECT_FALSE(r.king->flashing);
  }
}

// A strike at a player's feet warns for 11 updates and begins to hurt with its frame 2 (its 17th
// update): a player that takes even a hit of nothing (a shield) is not touched by the warning,
// so the bolt strikes it once, for 10, anywhere in its column 232 px tall; beside the column
// nobody is hit.
TEST(SoapKing, HisLightningWarnsWithoutTouchingThenStrikesOnce) {
  const struct {
    float dx, dy;
    size_t hits;
  } cases[] = {{0.0f, 0.0f, 1}, {0.0f, -200.0f, 1}, {20.0f, 0.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    EnemyWorld w(Room());
    auto caster = w.Place<Entity>(L"BF_boss_null", 1, 1);
    auto target = w.AddTarget(300.0f + c.dx, 300.0f + c.dy);
    SpawnAt(caster, BF_LightningStrike::Create(), 300.0f, 300.0f);
    w.Step();  // filed
    for (int update = 1; update <= 16; ++update) {
      w.Step();
      ASSERT_TRUE(target->hits.empty()) << update;
    }
    w.Step();
    EXPECT_EQ(target->hits.size(), c.hits);
    w.Run(20);  // the bolt is gone after its 26th update
    ASSERT_EQ(target->hits.size(), c.hits);
    if (c.hits > 0) {
      EXPECT_EQ(target->hits[0].damage, 10);
    }
  }
}

// A fatal hit while riding: the floating floor and its pieces go, he falls from there under the
// state-100 gravity with a puff every 10 frames; hits at life 0 are refused, his touch is
// harmless, and "tDeath" comes once.
TEST(SoapKing, AFatalHitWhileRidingTakesTheFloorAway) {
  KingRoom r;
  r.king->Command(L"fight", 0);
  ASSERT_TRUE(r.RunTo(28, 600));
  auto floor = r.king->floatFloor.lock();
  ASSERT_TRUE(floor);
  std::vector<std::shared_ptr<Entity>> pieces;
  for (const auto& p : floor->pieces) pieces.push_back(p.lock());
  const float fromY = r.king->y;
  int dealt = 0;
  EXPECT_TRUE(r.king->TakeDamage({}, 499, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  EXPECT_EQ(r.king->life, 1);
  EXPECT_TRUE(r.king->TakeDamage({}, 5, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  EXPECT_EQ(dealt, 5);
  EXPECT_EQ(r.king->life, 0);
  EXPECT_EQ(r.king->state, BF_Boss_SoapKing::kFallen);
  EXPECT_FALSE(r.king->ridingFloor);
  EXPECT_FALSE(floor->alive);
  for (const auto& p : pieces) EXPECT_FALSE(p->alive);
  EXPECT_EQ(r.w.numbers.size(), 2u);
  auto puffs = [&] {
    int n = 0;
    for (const auto& s : r.w.SpawnsOf<BF_PeSmoke>()) n += s.parent.lock() == r.king ? 1 : 0;
    return n;
  };
  const int burst = puffs();
  EXPECT_EQ(burst, 16);
  r.w.Run(100);
  EXPECT_GT(r.king->y, fromY);
  EXPECT_EQ(puffs() - burst, 10);
  EXPECT_EQ(r.king->animation, L"mc_soapking_defeated2_l");
  EXPECT_FALSE(r.king->TakeDamage({}, 5, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  EXPECT_FALSE(r.king->TakeDamage({}, 0, 0.0f, true, 0, 1.0f, 2.0f, dealt));
  int damage = 0, kind = 0;
  float angle = 0, speed = 0, second = 0;
  bool flag = false;
  r.king->GetAttack(r.targets[0], damage, angle, flag, kind, speed, second);
  EXPECT_EQ(damage, 0);
  EXPECT_EQ(r.w.events, (std::vector<std::wstring>{L"KingDown tDeath"}));
}

// His defeat ends what he summoned: a press wall or a floor wall stops where it is and goes, and
// every piece laid, resting or hurled, shatters and goes in the next update; nothing more is laid
// or hurled and nobody is hurt by them afterwards.
TEST(SoapKing, HisDefeatEndsHisBuildersAndTheirPieces) {
  const struct {
    bool pressWall;
    int killedAfter;  // updates of the builder before the fatal hit
    size_t laid;      // pieces laid by then
    bool hurled;      // the pieces already fly
  } cases[] = {{true, 18, 2, false}, {true, 103, 5, true}, {false, 40, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pressWall << " " << c.killedAfter);
    KingRoom r;
    std::shared_ptr<Entity> builder;
    if (c.pressWall) {  // a row leftward above player 1 (x 200), hurled down at it
      builder = SpawnPressWall(r.king, 264.0f, 200.0f, 180.0f, 5, 90.0f);
    } else {
      builder = SpawnMagicFloorWall(r.king, 264.0f, 312.0f);
    }
    ASSERT_TRUE(builder);
    r.w.Step();  // filed
    r.w.Run(c.killedAfter);
    auto pieces = r.w.SpawnsOf<BF_Boss_SoapKingMagicFloor>();
    ASSERT_EQ(pieces.size(), c.laid);
    for (const auto& p : pieces) {
      EXPECT_EQ(std::static_pointer_cast<BF_Boss_SoapKingMagicFloor>(p.child)->launched,
                c.hurled);
    }
    const size_t hitsBefore = r.targets[0]->hits.size();
    int dealt = 0;
    ASSERT_TRUE(r.king->TakeDamage({}, 500, 0.0f, true, 0, 1.0f, 2.0f, dealt));
    r.w.Step();
    EXPECT_FALSE(builder->alive);
    for (const auto& p : pieces) EXPECT_FALSE(p.child->alive);
    r.w.Run(400);
    EXPECT_EQ(r.w.SpawnsOf<BF_Boss_SoapKingMagicFloor>().size(), c.laid);
    EXPECT_EQ(r.targets[0]->hits.size(), hitsBefore);
  }
}

// Beaten rising in his jump (tile collision off) or riding his floating floor, he falls onto the
// floor and lies there: y 312 with his collision on, for good.
TEST(SoapKing, BeatenInTheAirHeLiesOnTheFloor) {
  struct Case {
    const char* what;
    int state;
    int frames;  // updates in that state before the killing hit
  };
  for (const Case& c : {Case{"rising", 26, 10}, Case{"riding", 28, 1}}) {
    SCOPED_TRACE(c.what);
    KingRoom r;
    r.king->Command(L"fight", 0);
    ASSERT_TRUE(r.RunTo(c.state, 600));
    r.w.Run(c.frames);
    ASSERT_LT(r.king->y, 312.0f - 32.0f);
    if (c.state == 26) {
      ASSERT_EQ(r.king->collision.collidesWithTiles, 0);
    }
    int dealt = 0;
    ASSERT_TRUE(r.king->TakeDamage({}, 500, 0.0f, true, 0, 1.0f, 2.0f, dealt));
    r.w.Run(600);
    EXPECT_EQ(r.king->y, 312.0f);
    EXPECT_EQ(r.king->collision.collidesWithTiles, 1);
    r.w.Run(2000);
    EXPECT_EQ(r.king->y, 312.0f);
    EXPECT_EQ(r.king->state, BF_Boss_SoapKing::kFallen);
    EXPECT_TRUE(r.king->alive);
  }
}

// His touch: 10, angle 315 for a victim facing left, 225 facing right, knock-back 1, second 2.
TEST(SoapKing, HisTouchDealsTen) {
  KingRoom r;
  for (const int facing : {0, 1}) {
    r.targets[0]->direction = facing;
    int damage = 0, kind = 0;
    float angle = 0, speed = 0, second = 0;
    bool flag = false;
    r.king->GetAttack(r.targets[0], damage, angle, flag, kind, speed, second);
    EXPECT_EQ(damage, 10);
    EXPECT_EQ(angle, facing == 0 ? 315.0f : 225.0f);
    EXPECT_EQ(speed, 1.0f);
    EXPECT_EQ(second, 2.0f);
  }
}

// Commands with any value and actions neither table has leave him running or idle; the fight
// runs on without player 2.
TEST(SoapKing, UnknownCommandsAndActionsLeaveHimRunning) {
  KingRoom r(1);
  for (const int value : {-7, 0, 1, 1000000}) {
    r.king->Command(L"walk", value);
    r.w.Run(3);
    r.king->Command(L"fight", value);
    r.w.Run(3);
  }
  for (const int action : {7, -5, 99, 150, 1000}) {
    r.king->SetAction(action, 1);
    r.w.Run(10);
  }
  r.king->Command(L"Fight", 1);
  r.king->Command(L"", 1);
  r.king->Command(L"fight", 1);
  r.w.Run(2000);
  EXPECT_TRUE(r.king->alive);
  EXPECT_GE(r.king->state, 20);
}

// Under the editor's sparse table both bosses are placed and stepped 600 frames, fighting.
TEST(TapSoapKing, BothBossesRunUnderTheSparseTable) {
  for (const bool tapFirst : {true, false}) {
    EnemyWorld w(Room());
    w.UsePreviewTable();
    w.Place<Entity>(L"BF_tapscissorsrain_locater", 10, 3);
    auto tap = w.Place<BF_Boss_Tap>(L"BF_boss_tap", 10, 19);
    auto king = w.Place<BF_Boss_SoapKing>(L"BF_boss_soapking", 40, 19);
    ASSERT_TRUE(tap && king);
    tap->load.arg = L"1 48";
    if (tapFirst) tap->Command(L"fight", 1);
    king->Command(L"fight", 0);
    tap->SetAction(1030, 0);
    tap->Command(L"fight", 1);
    w.Run(600);
    EXPECT_TRUE(tap->alive);
    EXPECT_TRUE(king->alive);
    // Both still in their fights, neither defeated.
    EXPECT_GE(tap->fightState, 2);
    EXPECT_LT(tap->fightState, 100);
    EXPECT_GE(king->state, 20);
    EXPECT_LT(king->state, 100);
  }
}

// Riding his floating floor while it carries him left at 3 px a frame (state 41), he is given a
// command out of the fight's cycle by a script: the floor stops under him where it is and he
// stays there, over the room, for good (the floor set moving would carry him off the map).
TEST(SoapKing, ACommandOutOfTheCycleStopsTheFloorHeRides) {
  for (const wchar_t* command :
       {L"defeated", L"normal", L"walk", L"magicbubble_player1", L"lightningstrike_player1"}) {
    SCOPED_TRACE(std::string(command, command + std::wcslen(command)));
    KingRoom r;
    auto floor = r.RideTheFloatingFloor();
    ASSERT_TRUE(floor);
    r.w.Run(21);
    ASSERT_EQ(floor->vx, -3.0f);
    r.king->Command(command, 0);
    const float x = floor->x;
    ASSERT_LT(x, 600.0f);
    r.w.Run(600);
    EXPECT_EQ(floor->x, x);
    EXPECT_EQ(r.king->x, x);
    EXPECT_TRUE(floor->alive);
  }
}

// A script gives him a step of the fight's cycle while he rides his floating floor as it carries
// him left at 3 px a frame (state 41, 21 frames in): whatever step comes next and whatever order
// the later steps take, the floor keeps to its run, from where it carried him as he landed on it
// (made at his x, 648, then 30 frames at 0.75 px to the right: 670.5) to 185 frames at 3 px left
// of that (115.5), and he rides it there, on the map.
TEST(SoapKing, ACycleStepGivenWhileHeRidesKeepsTheFloorOnItsRun) {
  for (int action : {21, 22, 25, 26, 29, 40, 41, 42, 50, 51, 60, 61}) {
    SCOPED_TRACE(action);
    KingRoom r;
    r.king->SetAction(BF_Boss_SoapKing::kFight, 0);
    ASSERT_TRUE(r.RunTo(41));
    auto floor = r.king->floatFloor.lock();
    ASSERT_TRUE(floor);
    r.w.Run(21);
    ASSERT_EQ(floor->vx, -3.0f);
    r.king->SetAction(action, 0);
    EXPECT_EQ(floor->vx, 0.0f) << "the action stops the floor";
    float least = floor->x, most = floor->x;
    for (int i = 0; i < 3000; ++i) {
      r.w.Step();
      least = std::min(least, floor->x);
      most = std::max(most, floor->x);
    }
    EXPECT_GE(least, 648.0f + 22.5f - 555.0f);
    EXPECT_LE(most, 648.0f + 22.5f);
    EXPECT_TRUE(r.king->alive);
    EXPECT_GE(r.king->x, 0.0f);
    EXPECT_LE(r.king->x, 800.0f);
  }
}

// Given an actor's step in his jump onto the floating floor (state 26, rising with his tile
// collision off), he comes down and stands again on the floor (y 312), or lands on the floating
// floor and rides it 16 px above it, instead of falling through the map.
TEST(SoapKing, AnActionGivenInHisJumpLetsHimLandAgain) {
  for (int action : {0, 1, 2, 4, 24, 27, 28}) {
    SCOPED_TRACE(action);
    KingRoom r;
    r.king->SetAction(BF_Boss_SoapKing::kFight, 0);
    ASSERT_TRUE(r.RunTo(BF_Boss_SoapKing::kJumpRise));
    r.w.Run(5);
    ASSERT_FALSE(r.king->collision.collidesWithTiles);
    r.king->SetAction(action, 1);
    r.w.Run(600);
    if (r.king->ridingFloor) {
      auto floor = r.king->floatFloor.lock();
      ASSERT_TRUE(floor);
      EXPECT_EQ(r.king->y, floor->y - 16.0f);
    } else {
      EXPECT_EQ(r.king->y, 312.0f);
    }
  }
}
