// The movement states of Curly, King, Kanpa, Jack, Santa and the Puppy, each character's set
// attached in its list order to a small test character and stepped by hand on the character
// test host: animation names by facing and vertical facing, footsteps and landings, jumps (King's
// wall jump and swim, Kanpa's poses), King's wall grip, friction, water, air and drowning, hurt,
// examining and the Puppy's sitting and wagging.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "entity/characters/states/land_states.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/text.h"
#include "quote_test_host.h"
#include "tests/sample_sheet.h"

namespace {

enum class Who { kCurly, kKing, kKanpa, kJack, kSanta, kPuppy };

const char* NameOf(Who who) {
  switch (who) {
    case Who::kCurly: return "Curly";
    case Who::kKing: return "King";
    case Who::kKanpa: return "Kanpa";
    case Who::kJack: return "Jack";
    case Who::kSanta: return "Santa";
    case Who::kPuppy: return "Puppy";
  }
  return "?";
}

constexpr Who kEveryone[] = {Who::kCurly, Who::kKing,  Who::kKanpa,
                             Who::kJack,  Who::kSanta, Who::kPuppy};

// A character that is nothing but its states; the test fills its list.
class TestCharacter : public MyCharEntity, public LandCharacter {
 public:
  TestCharacter() : MyCharEntity(kGroupPlayer) { collision.boxTop = 6.0f; }

  template <class T>
  T* Add() {
    auto state = std::make_shared<T>();
    storage.push_back(state);
    AddState(state.get());
    return state.get();
  }

  // The character's update in player mode: PostStep and Step of each state in list order, then
  // the action counters.
  void Update() override {
    for (EntityState* state : states) {
      state->PostStep();
      if (state->IsEnabled()) state->Step();
    }
    if (actionValue > 0) {
      --actionValue;
    } else if (action > 0) {
      --action;
    }
  }

  bool StopBooster() override {
    if (!boosterRunning) return false;
    boosterRunning = false;
    return true;
  }
  bool WaterShieldOn() const override { return shieldOn; }

  bool boosterRunning = false;
  bool shieldOn = false;
  std::vector<std::shared_ptr<void>> storage;
};

struct Rig {
  std::shared_ptr<TestCharacter> c;
  BF_QuoteGravity* gravity = nullptr;
  LandWater* water = nullptr;
  LandControl* control = nullptr;
  LandResist* resist = nullptr;
  LandJump* jump = nullptr;
  EntityState* stand = nullptr;
  EntityState* move = nullptr;
  EntityState* air = nullptr;
  EntityState* back = nullptr;  // null for the Puppy
  EntityState* hurt = nullptr;
  EntityState* drown = nullptr;  // null for Curly and the Puppy
  EntityState* climb = nullptr;  // King only
  EntityStateInvincible* invincible = nullptr;
};

template <class Water, class Drown, class Control, class Resist, class Jump, class Stand,
          class Move, class Air, class Back>
void Fill(Rig& r) {
  r.invincible = r.c->Add<EntityStateInvincible>();
  r.gravity = r.c->Add<BF_QuoteGravity>();
  r.water = r.c->Add<Water>();
  r.drown = r.c->Add<Drown>();
  r.control = r.c->Add<Control>();
  r.resist = r.c->Add<Resist>();
  r.jump = r.c->Add<Jump>();
  r.stand = r.c->Add<Stand>();
  r.move = r.c->Add<Move>();
  r.air = r.c->Add<Air>();
  r.back = r.c->Add<Back>();
}

// The character's states in its list order, standing on ground at (100, 100), player 0 of the
// host when it has none yet.
Rig MakeRig(QuoteTestHost& host, Who who) {
  Rig r;
  r.c = std::make_shared<TestCharacter>();
  r.c->services = &host.table;
  r.c->x = 100.0f;
  r.c->y = 100.0f;
  r.c->direction = 1;
  switch (who) {
    case Who::kCurly:
      Fill<BF_CurlyWater, BF_CurlyDrown, BF_CurlyControl, BF_CurlyResist, BF_CurlyJump,
           BF_CurlyStand, BF_CurlyMove, BF_CurlyAir, BF_CurlyFaceToBack>(r);
      r.drown = nullptr;
      r.hurt = r.c->Add<BF_CurlyHurt>();
      break;
    case Who::kKing:
      Fill<BF_KingWater, BF_KingDrown, BF_KingControl, BF_KingResist, BF_KingJump, BF_KingStand,
           BF_KingMove, BF_KingAir, BF_KingFaceToBack>(r);
      r.climb = r.c->Add<BF_KingClimb>();
      r.hurt = r.c->Add<BF_KingHurt>();
      break;
    case Who::kKanpa:
      Fill<BF_KanpaWater, BF_KanpaDrown, BF_KanpaControl, BF_KanpaResist, BF_KanpaJump,
           BF_KanpaStand, BF_KanpaMove, BF_KanpaAir, BF_KanpaFaceToBack>(r);
      r.hurt = r.c->Add<BF_KanpaHurt>();
      break;
    case Who::kJack:
      Fill<BF_JackWater, BF_JackDrown, BF_JackControl, BF_JackResist, BF_JackJump, BF_JackStand,
           BF_JackMove, BF_JackAir, BF_JackFaceToBack>(r);
      r.hurt = r.c->Add<BF_JackHurt>();
      break;
    case Who::kSanta:
      Fill<BF_SantaWater, BF_SantaDrown, BF_SantaControl, BF_SantaResist, BF_SantaJump,
           BF_SantaStand, BF_SantaMove, BF_SantaAir, BF_SantaFaceToBack>(r);
      r.hurt = r.c->Add<BF_SantaHurt>();
      break;
    case Who::kPuppy:
      r.invincible = r.c->Add<EntityStateInvincible>();
      r.gravity = r.c->Add<BF_QuoteGravity>();
      r.water = r.c->Add<BF_PuppyWater>();
      r.control = r.c->Add<BF_PuppyControl>();
      r.resist = r.c->Add<BF_PuppyResist>();
      r.jump = r.c->Add<BF_PuppyJump>();
      r.stand = r.c->Add<BF_PuppyStand>();
      r.move = r.c->Add<BF_PuppyMove>();
      r.air = r.c->Add<BF_PuppyAir>();
      r.hurt = r.c->Add<BF_PuppyHurt>();
      break;
  }
  r.c->SwitchState(r.stand->kind);
  r.c->SetInWater(0);
  r.c->collision.blockedBottom = 1;
  if (host.player0.expired()) host.player0 = r.c;
  return r;
}

// One update with the given input word; a standing character's vy is kept at 0, as the
// collision pass would.
void Frame(Rig& r, uint32_t input) {
  r.c->inputBits = input;
  r.c->Update();
  if (r.c->collision.blockedBottom && r.c->vy > 0.0f) r.c->vy = 0.0f;
}

// The kind ids of the enabled exclusive states.
std::set<int> Enabled(const Rig& r) {
  std::set<int> kinds;
  for (EntityState* s : {r.stand, r.move, r.air, r.back, r.hurt, r.drown, r.climb}) {
    if (s != nullptr && s->enabled) kinds.insert(s->kind);
  }
  return kinds;
}

}  // namespace

TEST(Family, KindIdsAreDistinctAndInTheCharactersRange) {
  QuoteTestHost host;
  std::set<int> seen;
  for (Who who : kEveryone) {
    Rig r = MakeRig(host, who);
    for (EntityState* s : r.c->states) {
      if (s == r.gravity || s->kind == StateKind::kNone) continue;
      EXPECT_TRUE(seen.insert(s->kind).second) << NameOf(who) << " kind " << s->kind;
      EXPECT_GT(s->kind, StateKind::kQuoteLock) << NameOf(who);
      EXPECT_LE(s->kind, StateKind::kLast) << NameOf(who);
    }
  }
  // Curly 9, King 11, Kanpa, Jack and Santa 10 each, the Puppy 8 (Curly's drown keeps -1).
  EXPECT_EQ(seen.size(), 58u);
}

// ---- animation names --------------------------------------------------------------------------

namespace {

enum class Pick { kStand, kMove, kAirRising, kAirFalling, kBack, kHurt, kDrown, kClimb };

struct NameCase {
  Who who;
  Pick state;
  int direction;
  int look;
  bool fish;
  const wchar_t* expected;
};

EntityState* StateOf(const Rig& r, Pick pick) {
  switch (pick) {
    case Pick::kStand: return r.stand;
    case Pick::kMove: return r.move;
    case Pick::kAirRising:
    case Pick::kAirFalling: return r.air;
    case Pick::kBack: return r.back;
    case Pick::kHurt: return r.hurt;
    case Pick::kDrown: return r.drown;
    case Pick::kClimb: return r.climb;
  }
  return nullptr;
}

// Runs one state's Step with the given facings; the animation name it leaves.
std::wstring NameAfter(Rig& r, Pick pick, int direction, int look, bool fish) {
  r.c->animation = L"unchanged";
  r.c->direction = direction;
  r.c->lookDirection = look;
  r.c->fishForm = fish ? 1 : 0;
  r.c->vy = pick == Pick::kAirRising ? -1.0f : 1.0f;
  StateOf(r, pick)->Step();
  return r.c->animation;
}

}  // namespace

TEST(Family, AnimationNamesByFacingAndVerticalFacing) {
  const NameCase cases[] = {
      // Six-name sets: up, level, down, and no name outside -1..1.
      {Who::kKing, Pick::kAirRising, 1, -1, false, L"mc_king_jump_ru"},
      {Who::kKing, Pick::kAirFalling, 0, 1, false, L"mc_king_jump_ld"},
      {Who::kJack, Pick::kAirRising, 0, 0, false, L"mc_jack_jump_l"},
      {Who::kSanta, Pick::kAirFalling, 1, 2, false, L""},
      {Who::kKanpa, Pick::kAirRising, 0, -2, false, L""},
      {Who::kCurly, Pick::kAirFalling, 1, 1, false, L"mc_curly_jump_rd"},
      {Who::kCurly, Pick::kStand, 0, 2, true, L""},
      {Who::kCurly, Pick::kStand, 1, 1, true, L"mc_curlyfish_stand_rd"},
      {Who::kCurly, Pick::kMove, 0, -1, true, L"mc_curlyfish_swim_lu"},
      {Who::kCurly, Pick::kAirRising, 1, 0, true, L"mc_curlyfish_swim_r"},
      // Four-name sets: down and anything else shows the level names.
      {Who::kCurly, Pick::kStand, 1, -1, false, L"mc_curly_stand_ru"},
      {Who::kKing, Pick::kStand, 0, 1, false, L"mc_king_stand_l"},
      {Who::kKanpa, Pick::kMove, 1, -1, false, L"mc_kanpa_move_ru"},
      {Who::kJack, Pick::kMove, 0, 2, false, L"mc_jack_move_l"},
      {Who::kSanta, Pick::kStand, 1, 0, false, L"mc_santa_stand_r"},
      // Two-name sets ignore the vertical facing.
      {Who::kPuppy, Pick::kMove, 1, -1, false, L"mc_puppy_move_r"},
      {Who::kPuppy, Pick::kAirFalling, 0, 1, false, L"mc_puppy_jump_l"},
      {Who::kPuppy, Pick::kHurt, 1, 2, false, L"mc_puppy_hurt_r"},
      {Who::kKing, Pick::kBack, 0, -1, false, L"mc_king_back_l"},
      {Who::kCurly, Pick::kBack, 1, 0, true, L"mc_curlyfish_back_r"},
      {Who::kCurly, Pick::kBack, 0, 0, false, L"mc_curly_back_l"},
      {Who::kKing, Pick::kClimb, 1, 0, false, L"mc_king_climb_r"},
      {Who::kKing, Pick::kClimb, 0, -1, false, L"mc_king_climb_l"},
      // Hurt and drown: King drowns in his second hurt pose; the others in their hurt pose.
      {Who::kKing, Pick::kHurt, 1, 0, false, L"mc_king_hurt_r"},
      {Who::kKing, Pick::kDrown, 0, 0, false, L"mc_king_hurt2_l"},
      {Who::kJack, Pick::kDrown, 1, 0, false, L"mc_jack_hurt_r"},
      {Who::kKanpa, Pick::kHurt, 0, 0, false, L"mc_kanpa_hurt_l"},
      {Who::kSanta, Pick::kDrown, 0, 1, false, L"mc_santa_hurt_l"},
      // Curly's hurt state names only the fish form.
      {Who::kCurly, Pick::kHurt, 0, 0, true, L"mc_curlyfish_hurt_l"},
      {Who::kCurly, Pick::kHurt, 1, 0, false, L"unchanged"},
  };
  QuoteTestHost host;
  for (const NameCase& c : cases) {
    Rig r = MakeRig(host, c.who);
    EXPECT_EQ(NameAfter(r, c.state, c.direction, c.look, c.fish), c.expected)
        << NameOf(c.who) << " state " << static_cast<int>(c.state) << " facing " << c.direction
        << " look " << c.look << " fish " << c.fish;
  }
}

TEST(Family, AirImagesRiseAndFallAndKingsSwimExchangesThem) {
  struct Case {
    Who who;
    float vy;
    int waterFlip;
    int expectedImage;
  };
  const Case cases[] = {
      {Who::kJack, -0.5f, 0, 0},  {Who::kJack, 0.0f, 0, 1},  {Who::kCurly, -1.0f, 0, 0},
      {Who::kKing, -1.0f, 0, 0},  {Who::kKing, 0.0f, 0, 1},  {Who::kKing, -1.0f, 1, 1},
      {Who::kKing, 1.0f, 1, 0},   {Who::kPuppy, -1.0f, 0, 7},  // the Puppy leaves the image
  };
  QuoteTestHost host;
  for (const Case& c : cases) {
    Rig r = MakeRig(host, c.who);
    if (c.who == Who::kKing) static_cast<BF_KingJump*>(r.jump)->waterFlip = c.waterFlip;
    r.c->frame = 7;
    r.c->vy = c.vy;
    r.air->Step();
    EXPECT_EQ(r.c->frame, c.expectedImage) << NameOf(c.who) << " vy " << c.vy;
  }
}

// Every name the states can set, from each state in both forms, both facings and every
// vertical facing.
TEST(Family, SampleSheetHoldsEveryAnimationName) {
  PidData sheet;
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  QuoteTestHost host;
  std::set<std::wstring> names;
  for (Who who : kEveryone) {
    Rig r = MakeRig(host, who);
    for (Pick pick : {Pick::kStand, Pick::kMove, Pick::kAirRising, Pick::kBack, Pick::kHurt,
                      Pick::kDrown, Pick::kClimb}) {
      if (StateOf(r, pick) == nullptr) continue;
      for (bool fish : {false, true}) {
        for (int direction : {0, 1}) {
          for (int look : {-1, 0, 1}) {
            const std::wstring name = NameAfter(r, pick, direction, look, fish);
            if (name != L"unchanged") names.insert(name);
          }
        }
      }
    }
    if (who == Who::kPuppy) {
      // The stand names while the sit countdown runs (a new puppy sits at once).
      for (int direction : {0, 1}) {
        r.c->direction = direction;
        static_cast<BF_PuppyStand*>(r.stand)->sitCountdown = 10;
        r.stand->Step();
        names.insert(r.c->animation);
      }
    }
  }
  // Curly: 4 stand, 4 move, 6 jump, 2 back, 6 fish stand, 6 swim, 2 fish back, 2 fish hurt;
  // King: 4, 4, 6, 2, 2 hurt, 2 second hurt, 2 climb; Kanpa, Jack, Santa: 4, 4, 6, 2, 2 hurt;
  // the Puppy: 2 stand, 2 sit, 2 move, 2 jump, 2 hurt.
  EXPECT_EQ(names.size(), 32u + 22u + 3u * 18u + 10u);
  for (const std::wstring& name : names) {
    auto it = sheet.animations.find(name);
    ASSERT_NE(it, sheet.animations.end()) << win32::WideToUtf8(name);
    for (const auto& layer : it->second.layers) {
      EXPECT_FALSE(layer.empty()) << win32::WideToUtf8(name);
      for (const PidFrame& f : layer) {
        EXPECT_TRUE(sheet.rects.count(f.id)) << win32::WideToUtf8(name);
      }
    }
  }
  // The walks show four images (footsteps on images 1 and 3); the Puppy blinks on two layers.
  EXPECT_EQ(sheet.animations.at(L"mc_king_move_r").layers[0].size(), 4u);
  EXPECT_EQ(sheet.animations.at(L"mc_puppy_stand_r").layers.size(), 2u);
  EXPECT_EQ(sheet.animations.at(L"mc_puppy_sit_l").layers.size(), 2u);
}

// ---- sounds -----------------------------------------------------------------------------------

TEST(Family, FootstepsOnImagesOneAndThreeOnlyOnceEach) {
  struct Case {
    Who who;
    const wchar_t* sound;
  };
  const Case cases[] = {{Who::kCurly, L"BF_024_quote_walk"}, {Who::kKing, L"BF_024_quote_walk"},
                        {Who::kKanpa, L"BF_024_quote_walk"}, {Who::kJack, L"BF_024_quote_walk"},
                        {Who::kSanta, L"BF_024_quote_walk"}, {Who::kPuppy, L"BF_puppy_move"}};
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, c.who);
    r.c->SwitchState(r.move->kind);
    // Images 0 1 1 1 2 3 3 0 1: steps on the first 1, the 3 and the last 1.
    for (int image : {0, 1, 1, 1, 2, 3, 3, 0, 1}) {
      r.c->frame = image;
      r.move->Step();
    }
    EXPECT_EQ(host.SoundCount(c.sound), 3) << NameOf(c.who);
    EXPECT_EQ(host.sounds.size(), 3u) << NameOf(c.who);
  }
  // Curly's fish form swims silently.
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kCurly);
  r.c->fishForm = 1;
  for (int image : {0, 1, 2, 3}) {
    r.c->frame = image;
    r.move->Step();
  }
  EXPECT_TRUE(host.sounds.empty());
}

TEST(Family, LandingAndHeadBumpSounds) {
  struct Case {
    Who who;
    int group;
    bool fish;
    const wchar_t* landing;  // null: a silent landing
  };
  const Case cases[] = {
      {Who::kKing, kGroupPlayer, false, L"BF_023_thud"},
      {Who::kJack, kGroupPlayer, false, L"BF_023_thud"},
      {Who::kSanta, kGroupObject, false, L"BF_023_thud"},
      {Who::kKanpa, kGroupPlayer, false, L"BF_023_thud"},
      {Who::kKanpa, kGroupObject, false, nullptr},  // the cut-scene Kanpa lands silently
      {Who::kCurly, kGroupPlayer, false, L"BF_023_thud"},
      {Who::kCurly, kGroupPlayer, true, nullptr},  // not in the fish form
      {Who::kPuppy, kGroupPlayer, false, L"BF_puppy_landing"},
  };
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, c.who);
    r.c->group = c.group;
    r.c->fishForm = c.fish ? 1 : 0;
    r.c->collision.blockedBottom = 0;
    Frame(r, 0);
    r.c->collision.blockedTop = 1;  // a head bump on the way
    Frame(r, 0);
    Frame(r, 0);  // still touching: one bump
    EXPECT_EQ(host.SoundCount(L"BF_003_quote_bonkhead"), 1) << NameOf(c.who);
    EXPECT_EQ(host.SpawnedOf<Entity>().size(), 2u) << NameOf(c.who);  // two little stars
    r.c->collision.blockedTop = 0;
    r.c->collision.blockedBottom = 1;
    Frame(r, 0);
    Frame(r, 0);
    EXPECT_EQ(host.sounds.size(), c.landing != nullptr ? 2u : 1u) << NameOf(c.who);
    if (c.landing != nullptr) {
      EXPECT_EQ(host.SoundCount(c.landing), 1) << NameOf(c.who);
    }
  }
}

// ---- jumping ----------------------------------------------------------------------------------

TEST(Family, JumpSpeedsAndSoundsOnLandAndInWater) {
  struct Case {
    Who who;
    bool inWater;
    float vy;
    const wchar_t* sound;
  };
  const Case cases[] = {
      {Who::kCurly, false, -2.5f, L"BF_015_quote_jump"},
      {Who::kKing, false, -2.5f, L"BF_015_quote_jump"},
      {Who::kKing, true, -1.25f, L"BF_015_quote_jump"},
      {Who::kJack, false, -2.5f, L"BF_015_quote_jump"},
      {Who::kSanta, true, -1.25f, L"BF_015_quote_jump"},
      {Who::kKanpa, false, -2.5f, L"jumpNormal"},  // the first pose
      {Who::kKanpa, true, -1.25f, L"jumpNormal"},
      {Who::kPuppy, false, -2.5f, L"jumpNormal"},
      {Who::kPuppy, true, -1.25f, L"jumpNormal"},
  };
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, c.who);
    r.c->collision.inWater = c.inWater ? 1 : 0;
    Frame(r, 0);
    r.c->action = 5;  // not free: no jump
    Frame(r, 0x40);
    EXPECT_EQ(r.c->vy, 0.0f) << NameOf(c.who);
    r.c->action = 0;
    Frame(r, 0);
    Frame(r, 0x40);
    // The jump set the speed; gravity of the same frame ran before it.
    EXPECT_EQ(r.c->vy, c.vy) << NameOf(c.who) << " water " << c.inWater;
    EXPECT_EQ(host.SoundCount(c.sound), 1) << NameOf(c.who);
    EXPECT_EQ(Enabled(r), std::set<int>{r.air->kind}) << NameOf(c.who);
    EXPECT_EQ(r.c->action, 0);
    // Held on: no second jump after landing until the key is released.
    r.c->collision.blockedBottom = 1;
    for (int i = 0; i < 3; ++i) Frame(r, 0x40);
    EXPECT_EQ(host.SoundCount(c.sound), 1) << NameOf(c.who);
  }
}

TEST(Family, JumpBlockedByTheAnswerKeyUntilReleased) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kJack);
  Frame(r, 0);
  r.c->jumpBlocked = 1;
  Frame(r, 0x40);
  EXPECT_EQ(r.c->vy, 0.0f);
  Frame(r, 0);
  EXPECT_EQ(r.c->jumpBlocked, 0);
  Frame(r, 0x40);
  EXPECT_EQ(r.c->vy, -2.5f);
}

TEST(Family, KanpasJumpSpeedFollowsHerPoseOneFrameLater) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kKanpa);
  auto* jump = static_cast<BF_KanpaJump*>(r.jump);
  Frame(r, 0);
  EXPECT_EQ(jump->normalSpeed, 2.5f);
  EXPECT_EQ(jump->waterSpeed, 1.25f);
  r.c->moveMode = 1;
  Frame(r, 0x40);  // the water step copied the old speed before the pose was read
  EXPECT_EQ(r.c->vy, -2.5f);
  EXPECT_EQ(jump->normalSpeed, 2.6875f);
  EXPECT_EQ(jump->waterSpeed, 1.34375f);
  r.c->vy = 0.0f;
  r.c->collision.blockedBottom = 1;
  Frame(r, 0);
  Frame(r, 0x40);
  EXPECT_EQ(r.c->vy, -2.6875f);
  // ForceJump: no test of ground or press, no switch.
  r.c->SwitchState(r.stand->kind);
  r.c->vy = 0.0f;
  r.c->collision.blockedBottom = 0;
  jump->ForceJump();
  EXPECT_EQ(r.c->vy, -2.6875f);
  EXPECT_EQ(jump->airborne, 1);
  EXPECT_EQ(jump->keyLatch, 1);
  EXPECT_EQ(Enabled(r), std::set<int>{r.stand->kind});
  EXPECT_EQ(host.SoundCount(L"jumpNormal"), 3);
}

TEST(Family, CurlysJumpStopsHerBoosterInsteadOfRising) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kCurly);
  Frame(r, 0);
  r.c->boosterRunning = true;
  Frame(r, 0x40);
  EXPECT_FALSE(r.c->boosterRunning);
  EXPECT_EQ(r.c->vy, 0.0f);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 1);
}

// ---- King on walls ----------------------------------------------------------------------------

TEST(Family, KingSlidesDownAWallWithAPuffEveryTwentyFrames) {
  struct Case {
    const char* what;
    float vy;      // the speed each frame starts with
    bool inWater;
    float vyAfter;
    int puffs;     // in 45 frames against the wall
  };
  const Case cases[] = {
      {"falling", 2.0f, false, 0.79296875f, 2},      // puffs at frames 20 and 40
      {"in water", 2.0f, true, 0.396484375f, 0},    // half the water top speed, no puff
      {"rising", -1.0f, false, -0.84375f, 0},         // the countdown stands still
  };
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, Who::kKing);
    Frame(r, 0);  // a frame off the wall loads the countdown
    r.c->collision.blockedBottom = 0;
    r.c->collision.blockedRight = 1;
    r.c->collision.inWater = c.inWater ? 1 : 0;
    int puffs = 0;
    for (int frame = 1; frame <= 45; ++frame) {
      r.c->vy = c.vy;
      Frame(r, 0x8);
      if (c.vy < 0.0f) {
        EXPECT_EQ(r.c->vy, c.vyAfter) << c.what;
      }
      ASSERT_EQ(Enabled(r), std::set<int>{StateKind::kKingClimb}) << c.what << frame;
      const int made = host.SoundCount(L"Climb");
      if (made > puffs) {
        puffs = made;
        EXPECT_EQ(frame % 20, 0) << c.what << " puff at frame " << frame;
      }
    }
    EXPECT_EQ(puffs, c.puffs) << c.what;
    EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), static_cast<size_t>(c.puffs)) << c.what;
    if (c.vy > 0.0f) {
      EXPECT_EQ(r.c->vy, c.vyAfter) << c.what;
    }
  }
}

TEST(Family, KingGripsOnlyInTheAirAndOnlyTheWallHePushes) {
  struct Case {
    bool ground;
    bool leftWall;
    bool rightWall;
    uint32_t input;
    bool grips;
  };
  const Case cases[] = {
      {false, false, true, 0x8, true},   {false, true, false, 0x4, true},
      {false, true, false, 0x8, false},  {true, false, true, 0x8, false},
      {false, false, true, 0x0, false},  {false, true, true, 0xc, true},  // left wins
  };
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, Who::kKing);
    r.c->collision.blockedBottom = c.ground ? 1 : 0;
    r.c->collision.blockedLeft = c.leftWall ? 1 : 0;
    r.c->collision.blockedRight = c.rightWall ? 1 : 0;
    Frame(r, c.input);
    EXPECT_EQ(static_cast<BF_KingControl*>(r.control)->climbing, c.grips ? 1 : 0)
        << c.ground << c.leftWall << c.rightWall << c.input;
    EXPECT_EQ(r.climb->enabled, c.grips ? 1 : 0);
  }
}

TEST(Family, KingWallJumpsWithinThreeFramesOfTheWall) {
  // The jump press on the wall (0) or on the n-th frame after leaving it -> whether it kicks him
  // off: the frame on the wall and the two after it.
  const std::pair<int, bool> cases[] = {{0, true}, {1, true}, {2, true}, {3, false}};
  for (const auto& [nth, kicks] : cases) {
    const int after = nth == 0 ? 0 : nth - 1;
    QuoteTestHost host;
    Rig r = MakeRig(host, Who::kKing);
    r.c->collision.blockedBottom = 0;
    r.c->collision.blockedRight = 1;
    Frame(r, 0x8);
    Frame(r, 0x8);  // on the wall, facing right
    for (int i = 0; i < after; ++i) {
      r.c->collision.blockedRight = 0;
      Frame(r, 0);
    }
    r.c->collision.blockedRight = nth == 0 ? 1 : 0;
    r.c->vx = 0.0f;
    r.c->vy = 1.0f;
    Frame(r, 0x40 | (nth == 0 ? 0x8u : 0u));
    if (kicks) {
      EXPECT_EQ(r.c->vy, -2.5f) << nth;
      EXPECT_EQ(r.c->vx, -2.5f) << nth;  // away from the wall on his right
      EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 1);
    } else {
      EXPECT_GT(r.c->vy, 0.0f) << nth;
      EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 0);
    }
  }
}

TEST(Family, KingSwimsByJumpingAgainInWaterAndFlipsHisImages) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kKing);
  auto* jump = static_cast<BF_KingJump*>(r.jump);
  r.c->collision.blockedBottom = 0;
  r.c->collision.inWater = 1;
  int jumps = 0;
  for (int flip : {1, 0, 1}) {
    Frame(r, 0);
    Frame(r, 0x40);
    ++jumps;
    EXPECT_EQ(r.c->vy, -1.25f);
    EXPECT_EQ(jump->waterFlip, flip);
    EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), jumps);
  }
  r.c->collision.inWater = 0;
  r.c->collision.blockedBottom = 1;
  Frame(r, 0);
  Frame(r, 0x40);
  EXPECT_EQ(jump->waterFlip, 0);  // any jump out of water
}

// ---- water, air and drowning ------------------------------------------------------------------

TEST(Family, AirCountsDownUnderWaterAndDrownsOnceAfter1981Frames) {
  for (Who who : {Who::kKing, Who::kKanpa, Who::kJack, Who::kSanta}) {
    QuoteTestHost host;
    Rig r = MakeRig(host, who);
    r.c->collision.inWater = 1;
    Frame(r, 0);
    EXPECT_EQ(r.water->air, 99) << NameOf(who);  // the first unit goes at once
    for (int frame = 2; frame <= 1980; ++frame) Frame(r, 0);
    EXPECT_EQ(r.water->air, 1) << NameOf(who);
    EXPECT_TRUE(host.events.empty()) << NameOf(who);
    EXPECT_EQ(host.musicPauses, 0) << NameOf(who);
    Frame(r, 0);  // frame 1981
    EXPECT_EQ(r.water->air, 0);
    ASSERT_EQ(host.events.size(), 1u) << NameOf(who);
    EXPECT_EQ(host.events[0].first, L"Drown");
    EXPECT_EQ(host.events[0].second, L"tBoot");
    EXPECT_EQ(Enabled(r), std::set<int>{r.drown->kind}) << NameOf(who);
    EXPECT_EQ(r.c->action, 2147483647 - 1);  // held at the limit, counted down once
    // The request repeats every frame; the runner keeps one; the keys do nothing.
    for (int i = 0; i < 5; ++i) Frame(r, 0x48);
    EXPECT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.musicPauses, 6);
    EXPECT_EQ(r.c->vx, 0.0f);
    EXPECT_EQ(Enabled(r), std::set<int>{r.drown->kind});
  }
}

TEST(Family, AirReachesThePanelAndTheMeterLingersSixtyFrames) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kKing);
  const PlayerStatusPanel& panel = host.panels[0];
  Frame(r, 0);
  EXPECT_FALSE(panel.showAir);
  EXPECT_EQ(panel.air, 100);
  r.c->collision.inWater = 1;
  for (int i = 0; i < 41; ++i) Frame(r, 0);  // units at frames 1, 21 and 41
  EXPECT_EQ(panel.air, 97);
  EXPECT_TRUE(panel.showAir);
  EXPECT_TRUE(panel.underWater);
  r.c->collision.inWater = 0;
  Frame(r, 0);
  EXPECT_EQ(panel.air, 100);  // refilled at once
  EXPECT_FALSE(panel.underWater);
  for (int i = 2; i <= 59; ++i) Frame(r, 0);
  EXPECT_TRUE(panel.showAir);  // 59 frames out of water
  Frame(r, 0);
  EXPECT_FALSE(panel.showAir);
  // The tick counter kept its value: 20 after the unit of frame 41, so no unit at once.
  r.c->collision.inWater = 1;
  Frame(r, 0);
  EXPECT_EQ(panel.air, 100);
  // A second character is no player: its panel is left alone.
  Rig other = MakeRig(host, Who::kJack);
  other.c->collision.inWater = 1;
  Frame(other, 0);
  EXPECT_EQ(panel.air, 100);
  EXPECT_EQ(other.water->air, 99);
}

TEST(Family, SplashOnlyOnAFastEntryAndOnlyOnTheFirstFrame) {
  struct Case {
    Who who;
    float vy;
    bool hazard;
    int splashes;
  };
  const Case cases[] = {
      {Who::kKing, 0.62451171875f, false, 1}, {Who::kKing, 0.6f, false, 0},
      {Who::kPuppy, 2.34375f, true, 1},       {Who::kCurly, 0.62451171875f, false, 1},
      {Who::kJack, 0.6f, false, 0},
  };
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, c.who);
    r.water->Step();  // dry: armed
    r.c->collision.inWater = 1;
    r.c->collision.inHazardLiquid = c.hazard ? 1 : 0;
    r.c->vy = c.vy;
    r.water->Step();
    r.c->vy = 2.0f;  // faster later in the same dive: no splash either
    r.water->Step();
    EXPECT_EQ(static_cast<int>(host.created.size()), c.splashes) << NameOf(c.who) << c.vy;
    if (c.splashes == 1) {
      EXPECT_EQ(host.created[0], L"pe_splash");
      ASSERT_EQ(host.spawned.size(), 1u);
      EXPECT_EQ(host.spawned[0]->x, r.c->x);
      EXPECT_EQ(host.spawned[0]->tintColor == 0xff0000ffu, c.hazard);
    }
  }
}

TEST(Family, AttributeEighteenGivesWaterNumbersWithoutAirLossOrSplash) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kKing);
  r.c->collision.groundKind = 18;
  for (int i = 0; i < 30; ++i) Frame(r, 0);
  EXPECT_EQ(r.control->topSpeed, 0.79296875f);
  EXPECT_EQ(r.resist->friction, 0.048828125f);
  EXPECT_EQ(r.jump->speed, 1.25f);
  EXPECT_EQ(r.gravity->terminal, 1.2490234375f);
  EXPECT_EQ(r.water->air, 100);
  EXPECT_TRUE(host.created.empty());
  EXPECT_FALSE(host.panels[0].showAir);
}

TEST(Family, PuppysWaterOnlySplashes) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kPuppy);
  r.c->collision.inWater = 1;
  for (int i = 0; i < 100; ++i) Frame(r, 0);
  EXPECT_EQ(r.water->air, 100);
  EXPECT_FALSE(host.panels[0].showAir);
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(r.jump->speed, 1.25f);
}

TEST(Family, CurlysAirTankBubbleAndShield) {
  struct Case {
    bool inWater;
    bool fish;
    bool shield;
    bool shown;
    float topSpeed;
  };
  const Case cases[] = {
      {true, false, false, true, 0.79296875f},  {true, true, false, false, 1.5859375f},
      {true, false, true, false, 1.5859375f},   {false, false, false, false, 1.5859375f},
  };
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, Who::kCurly);
    auto bubble = std::make_shared<Entity>();
    r.c->airTankBubble = bubble;
    r.c->collision.inWater = c.inWater ? 1 : 0;
    r.c->fishForm = c.fish ? 1 : 0;
    r.c->shieldOn = c.shield;
    Frame(r, 0x8);
    EXPECT_EQ(bubble->sheet == L"BF_BrackenfellMod", c.shown) << c.inWater << c.fish << c.shield;
    // The fish form walks with the land numbers; the shield keeps the water numbers away.
    EXPECT_EQ(r.control->topSpeed, c.topSpeed) << c.inWater << c.fish << c.shield;
    EXPECT_EQ(r.water->air, 100);
  }
}

// ---- friction ---------------------------------------------------------------------------------

TEST(Family, FrictionOnGroundOnlyExceptOnNoFrictionTilesAndAgainstWalls) {
  struct Case {
    Who who;
    bool ground;
    int attribute;
    bool wall;
    bool fish;
    float vxAfter;  // from 1.0 with no key held
  };
  const Case cases[] = {
      {Who::kKing, true, 0, false, false, 1.0f - 0.099609375f},
      {Who::kJack, true, 34, false, false, 1.0f},
      {Who::kSanta, true, 46, false, false, 1.0f},
      {Who::kKanpa, true, 47, false, false, 1.0f - 0.099609375f},
      {Who::kPuppy, true, 50, false, false, 1.0f},
      {Who::kPuppy, true, 62, false, false, 1.0f},
      {Who::kKing, true, 63, false, false, 1.0f - 0.099609375f},
      {Who::kKing, true, 0, true, false, 1.0f},
      {Who::kKing, false, 0, false, false, 1.0f},
      {Who::kCurly, false, 0, false, true, 1.0f - 0.099609375f},  // the fish form brakes anywhere
      {Who::kCurly, false, 0, false, false, 1.0f},
      {Who::kKing, true, 18, false, false, 1.0f - 0.048828125f},
  };
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, c.who);
    r.c->collision.blockedBottom = c.ground ? 1 : 0;
    r.c->collision.groundKind = c.attribute;
    r.c->collision.blockedRight = c.wall ? 1 : 0;
    r.c->fishForm = c.fish ? 1 : 0;
    r.c->vx = 1.0f;
    Frame(r, 0);
    EXPECT_EQ(r.c->vx, c.vxAfter) << NameOf(c.who) << " attribute " << c.attribute;
  }
}

TEST(Family, WalkingSettlesAtTheTopSpeedLessFrictionAndHalfAgainstAWall) {
  for (Who who : kEveryone) {
    QuoteTestHost host;
    Rig r = MakeRig(host, who);
    for (int i = 0; i < 40; ++i) Frame(r, 0x8);
    EXPECT_EQ(r.c->vx, 1.486328125f) << NameOf(who);
    EXPECT_EQ(Enabled(r), std::set<int>{r.move->kind}) << NameOf(who);
    r.c->collision.blockedRight = 1;
    Frame(r, 0x8);
    EXPECT_EQ(r.c->vx, 0.79296875f) << NameOf(who);  // half the target, no friction
    r.c->collision.blockedRight = 0;
    r.c->analogInput[3] = 0.5f;  // half deflection: half the top speed, half the animation speed
    for (int i = 0; i < 40; ++i) Frame(r, 0);
    EXPECT_EQ(r.c->vx, 0.79296875f - 0.099609375f) << NameOf(who);
    EXPECT_EQ(r.c->animationSpeed, 0.5f) << NameOf(who);
  }
}

// ---- hurt -------------------------------------------------------------------------------------

TEST(Family, HurtLocksTheControlsForThirtyFrames) {
  for (Who who : {Who::kKing, Who::kKanpa, Who::kJack, Who::kSanta, Who::kPuppy}) {
    QuoteTestHost host;
    Rig r = MakeRig(host, who);
    r.c->SwitchState(r.hurt->kind);
    EXPECT_EQ(r.c->action, 30) << NameOf(who);
    EXPECT_EQ(r.c->vy, 0.0f) << NameOf(who);  // no hop
    EXPECT_EQ(r.invincible->counter, 0) << NameOf(who);
    for (int i = 0; i < 30; ++i) {
      Frame(r, 0x48);
      ASSERT_EQ(Enabled(r), std::set<int>{r.hurt->kind}) << NameOf(who) << i;
      ASSERT_EQ(r.c->vx, 0.0f) << NameOf(who);
    }
    EXPECT_EQ(r.c->animation.find(L"_hurt_r"), r.c->animation.size() - 7) << NameOf(who);
    Frame(r, 0x8);
    EXPECT_EQ(Enabled(r), std::set<int>{r.move->kind}) << NameOf(who);
  }
}

TEST(Family, CurlyHurtHopsOrLocksInHerFishForm) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kCurly);
  r.invincible->damageSum = 7;
  r.c->SwitchState(r.hurt->kind);
  EXPECT_EQ(r.c->vy, -2.0f);
  EXPECT_EQ(r.invincible->counter, 180);
  EXPECT_EQ(r.invincible->damageSum, 0);
  EXPECT_EQ(r.c->action, 0);
  Rig fish = MakeRig(host, Who::kCurly);
  fish.c->fishForm = 1;
  fish.c->SwitchState(fish.hurt->kind);
  EXPECT_EQ(fish.c->action, 30);
  EXPECT_EQ(fish.c->vy, 0.0f);
  EXPECT_EQ(fish.invincible->counter, 0);
}

// ---- examining and the key lock ---------------------------------------------------------------

TEST(Family, DownOnGroundExaminesExceptThePuppy) {
  struct Case {
    Who who;
    bool examines;
  };
  for (const Case& c : {Case{Who::kCurly, true}, Case{Who::kKing, true}, Case{Who::kJack, true},
                        Case{Who::kPuppy, false}}) {
    QuoteTestHost host;
    Rig r = MakeRig(host, c.who);
    Frame(r, 0x2);
    EXPECT_EQ(r.c->checkActive, c.examines ? 1 : 0) << NameOf(c.who);
    EXPECT_EQ(r.c->lookDirection, 0) << NameOf(c.who);  // looking down only in the air
    if (c.examines) {
      EXPECT_EQ(Enabled(r), std::set<int>{r.back->kind}) << NameOf(c.who);
    }
    r.c->collision.blockedBottom = 0;
    Frame(r, 0x2);
    EXPECT_EQ(r.c->lookDirection, 1) << NameOf(c.who);
    EXPECT_EQ(r.c->checkActive, 0);
  }
}

TEST(Family, ExaminingEndsAndWaitsForDownToBeReleased) {
  struct Case {
    const char* what;
    uint32_t input;       // the input of the frame after examining began
    bool cancelCheck;
    bool leaveGround;
  };
  const Case cases[] = {
      {"event end", 0x2, true, false}, {"walk", 0x2 | 0x8, false, false},
      {"jump", 0x2 | 0x40, false, false}, {"up", 0x1, false, false},
      {"attack", 0x2 | 0x80, false, false}, {"skill 3", 0x2 | 0x10000, false, false},
      {"leave ground", 0x2, false, true},
  };
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, Who::kKing);
    Frame(r, 0x2);
    ASSERT_EQ(r.c->checkActive, 1) << c.what;
    r.c->cancelCheck = c.cancelCheck ? 1 : 0;
    if (c.leaveGround) r.c->collision.blockedBottom = 0;
    Frame(r, c.input);
    EXPECT_EQ(r.c->checkActive, 0) << c.what;
    EXPECT_EQ(r.c->inspecting, 0) << c.what;
    r.c->collision.blockedBottom = 1;
    r.c->vx = 0.0f;
    r.c->vy = 0.0f;
    Frame(r, 0x2);  // down still held (or pressed without a release): no new examining
    if (c.input & 0x2) {
      EXPECT_EQ(r.c->checkActive, 0) << c.what;
    }
    Frame(r, 0);
    Frame(r, 0x2);
    EXPECT_EQ(r.c->checkActive, 1) << c.what;
  }
}

TEST(Family, LockedKeysDoNothingForTheWholeFrame) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kSanta);
  host.keysLocked = true;
  for (uint32_t input : {0x8u, 0x40u, 0x2u, 0x1u}) {
    Frame(r, input);
    EXPECT_EQ(r.c->inputBits, 0u);
  }
  EXPECT_EQ(r.c->vx, 0.0f);
  EXPECT_EQ(r.c->vy, 0.0f);
  EXPECT_EQ(r.c->lookDirection, 0);
  EXPECT_EQ(r.c->checkActive, 0);
  EXPECT_TRUE(host.sounds.empty());
  host.keysLocked = false;
  Frame(r, 0x8);
  EXPECT_GT(r.c->vx, 0.0f);
}

// ---- the Puppy --------------------------------------------------------------------------------

TEST(Family, PuppySitsAfterThreeHundredFramesOfStanding) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kPuppy);
  Frame(r, 0);
  EXPECT_EQ(r.c->animation, L"mc_puppy_sit_r");  // a new puppy sits at once
  Frame(r, 0x8);                                 // walks: leaves the stand state
  r.c->vx = 0.0f;
  for (int frame = 1; frame <= 299; ++frame) {
    Frame(r, 0);
    ASSERT_EQ(r.c->animation, L"mc_puppy_stand_r") << frame;
  }
  Frame(r, 0);
  EXPECT_EQ(r.c->animation, L"mc_puppy_sit_r");
  // Leaving resets the eyes: layer 1 (open) shown, layer 0 hidden.
  r.c->hiddenLayers = {1};
  r.c->SwitchState(r.move->kind);
  EXPECT_EQ(r.c->hiddenLayers, std::set<int>{0});
}

TEST(Family, PuppyWagsNextToAnotherGlobalEntity) {
  struct Case {
    float dx;
    float dy;
    bool alive;
    bool wags;
  };
  const Case cases[] = {{20.0f, -20.0f, true, true}, {-31.0f, 0.0f, true, true},
                        {40.0f, 0.0f, true, false},  {0.0f, 33.5f, true, false},
                        {5.0f, 5.0f, false, false}};
  for (const Case& c : cases) {
    QuoteTestHost host;
    Rig r = MakeRig(host, Who::kPuppy);
    auto other = std::make_shared<Entity>();
    other->x = r.c->x + c.dx;
    other->y = r.c->y + c.dy;
    other->alive = c.alive ? 1 : 0;
    host.globals[L"puppy"] = r.c;  // itself does not count
    host.globals[L"other"] = other;
    r.c->frame = 3;
    Frame(r, 0);
    EXPECT_EQ(r.c->animationSpeed, c.wags ? 1.0f : 0.0f) << c.dx << "," << c.dy;
    EXPECT_EQ(r.c->frame, c.wags ? 3 : 0) << c.dx << "," << c.dy;
  }
}

TEST(Family, PuppyBlinksOnItsEyeLayers) {
  QuoteTestHost host;
  Rig r = MakeRig(host, Who::kPuppy);
  // Eyes open is layer 0 hidden; a blink hides layer 1 for at least 8 frames (a new start
  // within a blink lengthens it).
  std::vector<int> blinks;
  int run = 0;
  for (int i = 0; i < 3000; ++i) {
    Frame(r, 0);
    const bool shut = r.c->hiddenLayers == std::set<int>{1};
    ASSERT_TRUE(shut || r.c->hiddenLayers == std::set<int>{0});
    if (shut) {
      ++run;
    } else if (run > 0) {
      blinks.push_back(run);
      run = 0;
    }
  }
  EXPECT_FALSE(blinks.empty());
  for (int length : blinks) EXPECT_GE(length, 8);
}

// ---- sample data ------------------------------------------------------------------------------

TEST(Family, SoundTableNamesEverySoundWithItsFile) {
  std::set<std::wstring> sounds;
  for (Who who : kEveryone) {
    QuoteTestHost host;
    Rig r = MakeRig(host, who);
    Frame(r, 0);
    Frame(r, 0x40);  // jump
    r.c->collision.blockedBottom = 0;
    Frame(r, 0);
    r.c->collision.blockedTop = 1;
    Frame(r, 0);  // head bump
    r.c->collision.blockedTop = 0;
    r.c->collision.blockedBottom = 1;
    for (int image : {0, 1}) {  // land, step
      r.c->frame = image;
      Frame(r, 0x8);
    }
    if (who == Who::kKing) {  // a climb puff
      r.c->collision.blockedBottom = 0;
      r.c->collision.blockedRight = 1;
      for (int i = 0; i < 20; ++i) {
        r.c->vy = 1.0f;
        Frame(r, 0x8);
      }
    }
    sounds.insert(host.sounds.begin(), host.sounds.end());
  }
  // The walk, the thud, the jump, the bonk, "jumpNormal", "Climb" and the Puppy's two.
  EXPECT_EQ(sounds.size(), 8u);
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::string source(root);
  std::ifstream in(source + "/data/soundTable.lua");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  for (const std::wstring& wide : sounds) {
    const std::string name = win32::WideToUtf8(wide);
    const std::string row = "AddSoundTable(\"" + name + "\", \"" + name + "\")";
    EXPECT_NE(text.str().find(row), std::string::npos) << name;
    EXPECT_TRUE(std::filesystem::exists(source + "/data/wav/" + name + ".pxt")) << name;
  }
}
