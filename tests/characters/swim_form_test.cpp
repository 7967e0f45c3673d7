// The swimming forms (Jack's, the Puppy's and Santa's) stepped by hand on the character host:
// their values and state list, the stroke, the splash, the swimming control, hits and the meter,
// collecting, the scripted actions and the AI-driven form's look.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entity/characters/bf_swim_forms.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_registry.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/text.h"
#include "quote_test_host.h"
#include "tests/sample_sheet.h"

namespace {

// One bit per key, so a test can hold several at once, as in kLeft | kJump. Frame writes the
// combined word straight into inputBits.
constexpr uint32_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kJump = 0x40;

// Where the form is in a frame: the contacts the collision pass would leave.
enum class Place { kWater, kGround, kAir };

// Both contacts are written each time, so a move from one place to another leaves no stale flag,
// and kAir clears the two of them. Other contacts, such as blockedLeft or neighbourTop, stay as
// the test set them.
void SetPlace(Entity& e, Place place) {
  e.collision.inWater = place == Place::kWater ? 1 : 0;
  e.collision.blockedBottom = place == Place::kGround ? 1 : 0;
}

// One player-mode update with the given input word at the given place.
void Frame(SwimForm& f, uint32_t keys, Place place) {
  // The place is set again before each update, so it holds whatever the previous update left in
  // the contact flags.
  SetPlace(f, place);
  // The word goes in as it is, with no released-since-last-frame latch. A key held over several
  // updates is simply passed again, and the form itself has to tell a hold from a new press; the
  // "held" stroke case depends on that.
  f.inputBits = keys;
  f.Update();
}

template <class C>
std::shared_ptr<C> MakeForm(QuoteTestHost& host, Place place = Place::kWater) {
  std::shared_ptr<C> form = host.MakeGunner<C>(100.0f, 100.0f);
  SetPlace(*form, place);
  return form;
}

// The level signs spawned so far: direction 0 is the level-up, 1 the level-down.
int LevelSigns(const QuoteTestHost& host, int direction) {
  // Counts over the host's whole life, because signs stay in the spawned list. The type check
  // comes first since other spawned entities have a direction too. A test that wants the signs of
  // one hit or one item needs a fresh host.
  int n = 0;
  for (const std::shared_ptr<Entity>& e : host.spawned) {
    if (dynamic_cast<BF_PeLevelUp*>(e.get()) != nullptr && e->direction == direction) ++n;
  }
  return n;
}

int Count(const std::vector<std::wstring>& list, const std::wstring& name) {
  int n = 0;
  for (const std::wstring& s : list) n += s == name ? 1 : 0;
  return n;
}

// ---- values --------------------------------------------------------------------------------

struct FormValues {
  // Does double duty: it is the registry key the form is created by and the save section the form
  // must report.
  const wchar_t* typeKey;
  int life;
  // The name while facing left, which is how a new form stands; the save slot picture below is the
  // right-facing one.
  const wchar_t* standName;
  const wchar_t* picture;
  size_t stateCount;  // 11, and the bubble beam for the forms that carry it
};

class SwimFormValues : public ::testing::TestWithParam<FormValues> {};

// Goes through the registry instead of MakeForm, so the test has to do the host's part itself:
// hand over the services, then call OnAdded. The checks on the states, the gravity and the
// animation hold only after that call.
TEST_P(SwimFormValues, RegisteredCreatorBuildsTheFormInWaterStanding) {
  const FormValues& v = GetParam();
  QuoteTestHost host;
  std::shared_ptr<Entity> made;
  BfEntityRegistry().Create(v.typeKey, made);
  ASSERT_NE(made, nullptr);
  // Checked before OnAdded runs, so the self reference must come from the registered creator.
  EXPECT_EQ(made->weakSelf.lock(), made);
  auto form = std::dynamic_pointer_cast<SwimForm>(made);
  ASSERT_NE(form, nullptr);
  form->services = &host.table;
  form->OnAdded(form);

  EXPECT_EQ(form->group, 1);
  EXPECT_EQ(form->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(form->life, v.life);
  EXPECT_EQ(form->maxLife, v.life);
  EXPECT_EQ(form->meter, 0);
  EXPECT_EQ(form->maxMeter, 50);
  EXPECT_EQ(form->throwItemType, 1);
  EXPECT_EQ(form->uiName, L"fish");
  EXPECT_EQ(form->saveSection, v.typeKey);
  EXPECT_EQ(form->aiTypeKey, L"BF_myfish_ai");
  EXPECT_EQ(form->collision.boxLeft, 5.0f);
  EXPECT_EQ(form->collision.boxTop, 4.0f);
  EXPECT_EQ(form->collision.boxRight, 5.0f);
  EXPECT_EQ(form->collision.boxBottom, 4.0f);
  EXPECT_EQ(form->collision.wholeTileWater, 1);
  // Flash, invincibility, gravity and the form's eight states, in that order, then its skill.
  ASSERT_EQ(form->states.size(), v.stateCount);
  // Three shared states fill indices 0 to 2, so the form's own eight take 3 to 10, which makes 11;
  // the bubble beam brings the count to 12. Inserting a state earlier in the list shifts the
  // indices checked here.
  EXPECT_EQ(form->states[2], &form->gravity);
  EXPECT_EQ(form->states[3]->kind, StateKind::kFishWater);
  EXPECT_EQ(form->states[6]->kind, StateKind::kFishJump);
  // Added in water: the in-water gravity pair, the stand state on with its level name.
  EXPECT_EQ(form->gravity.acceleration, 0.078125f);
  // The test sets no contact before these checks, so the water pair is what a newly added form
  // starts with, not the result of a collision pass. The acceleration is half of the air step
  // 0.15625 used in the splash cases.
  EXPECT_EQ(form->gravity.terminal, 1.2490234375f);
  EXPECT_EQ(form->animation, v.standName);
  std::wstring sheet, animation;
  // Starts at -1 so that the 0 expected below proves the call wrote it.
  int frame = -1;
  std::set<int> hiddenLayers;
  form->GetSaveSlotPicture(sheet, animation, frame, hiddenLayers);
  EXPECT_EQ(animation, v.picture);
  EXPECT_EQ(frame, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SwimFormValues,
    ::testing::Values(
        FormValues{L"BF_mychar_jackfish", 15, L"mc_jackfish_stand_l", L"mc_jackfish_stand_r",
                   12},
        FormValues{L"BF_mychar_puppyfish", 15, L"mc_puppyfish_stand_l",
                   L"mc_puppyfish_stand_r", 12},
        FormValues{L"BF_mychar_santafish", 20, L"mc_santafish_stand_l",
                   L"mc_santafish_stand_r", 12}));

// ---- the stroke -------------------------------------------------------------------------------

struct StrokeCase {
  // Becomes part of the test's name through the generator at the end of the suite, so it must be
  // unique within the table and made of letters, digits and underscores.
  const char* name;
  Place place;
  std::vector<int> pressedUpdates;  // updates (from 1) in which jump is down
  // The updates in which a stroke must happen, numbered from 1 like the presses; an empty list
  // means that no press may lead to one.
  std::vector<int> strokeUpdates;
};

class SwimStroke : public ::testing::TestWithParam<StrokeCase> {};

// Runs 30 updates, presses jump in the listed ones and notes the updates in which the stroke sound
// was played. The sound is the sign of a stroke, so a stroke without it would go unseen here.
TEST_P(SwimStroke, StrokesOnlyAfterTheCoolDownOnGroundOrInWater) {
  const StrokeCase& c = GetParam();
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host, c.place);
  std::vector<int> strokes;
  for (int update = 1; update <= 30; ++update) {
    bool pressed = false;
    for (int p : c.pressedUpdates) pressed = pressed || p == update;
    // Taken just before the update, so that a higher count afterwards belongs to this update and
    // not to an earlier stroke.
    const int before = host.SoundCount(L"BF_fishjump");
    Frame(*form, pressed ? kJump : 0, c.place);
    if (host.SoundCount(L"BF_fishjump") != before) {
      strokes.push_back(update);
      // The stroke speed is set after gravity: the whole stroke is left.
      EXPECT_EQ(form->vy, -1.25f) << update;
      EXPECT_EQ(form->animation, L"mc_jackfish_swim_l");
    }
  }
  EXPECT_EQ(strokes, c.strokeUpdates);
}

// A stroke starts the count of 10 again. With presses every other update, the one in 10 strokes,
// those in 12 to 18 come too early, 20 strokes, and 22 and 24 are early again. In "held" the count
// has run out by 20 as well, but jump was never released, so no second stroke follows. In "air"
// the count is over and the place alone forbids it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimStroke,
    ::testing::Values(
        // The counter starts at 10 with the stroking latch set: it runs out in update 10.
        StrokeCase{"too_early", Place::kWater, {9}, {}},
        StrokeCase{"first_possible", Place::kWater, {10}, {10}},
        StrokeCase{"presses_every_other", Place::kWater, {10, 12, 14, 16, 18, 20, 22, 24},
                   {10, 20}},
        StrokeCase{"held", Place::kWater, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
                   {10}},
        StrokeCase{"dry_ground", Place::kGround, {12}, {12}},
        StrokeCase{"air", Place::kAir, {12, 14}, {}}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

// ---- the splash -------------------------------------------------------------------------------

struct SplashCase {
  const char* name;
  float speedBeforeEntry;  // the vertical speed before the entry frame's gravity step
  // Expected over the entry and the four water frames after it, so 1 also means that staying in
  // the water adds no second splash.
  int splashes;
};

class SwimSplash : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SwimSplash, OneSplashOnAFastEntry) {
  const SplashCase& c = GetParam();
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host, Place::kAir);
  Frame(*form, 0, Place::kAir);  // out of the water: both latches set
  // Set after the air frame, because that frame's gravity would otherwise change the speed under
  // test.
  form->vy = c.speedBeforeEntry;
  // In the entry frame the gravity still adds the air step 0.15625 before the water state
  // chooses the water pair: the test speed is half of 1.2490234375, 0.62451171875.
  for (int i = 0; i < 5; ++i) Frame(*form, 0, Place::kWater);
  EXPECT_EQ(Count(host.created, L"pe_splash"), c.splashes);
}

// The limit itself counts as fast: 0.46826171875 + 0.15625 gives exactly 0.62451171875 and
// splashes. The last case starts 1/1024 lower and must stay dry. These numbers are exact in a
// float, so the border can be tested without a tolerance.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimSplash,
    ::testing::Values(SplashCase{"at_the_limit", 0.46826171875f, 1},
                      SplashCase{"fast", 2.0f, 1},
                      SplashCase{"just_below", 0.46826171875f - 0.0009765625f, 0}),
    [](const ::testing::TestParamInfo<SplashCase>& info) { return info.param.name; });

TEST(SwimSplashTest, SlowEntryDoesNotSplashUntilOutOfWaterAgain) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host, Place::kAir);
  Frame(*form, 0, Place::kAir);
  form->vy = 0.0f;
  Frame(*form, 0, Place::kWater);  // slow entry: the allowed latch goes
  form->vy = 2.0f;
  Frame(*form, 0, Place::kWater);
  EXPECT_EQ(Count(host.created, L"pe_splash"), 0);
  Frame(*form, 0, Place::kAir);
  // Set again after the air frame so that the second entry starts from a known speed above the
  // limit.
  form->vy = 2.0f;
  Frame(*form, 0, Place::kWater);
  EXPECT_EQ(Count(host.created, L"pe_splash"), 1);
}

// ---- swimming control -------------------------------------------------------------------------

struct SwimMoveCase {
  const char* name;
  // The value of the left wall contact, 1 when the form is pressed against a wall.
  uint8_t wallLeft;
  float vx;              // after 20 updates holding left in water
  float animationSpeed;
};

class SwimLeft : public ::testing::TestWithParam<SwimMoveCase> {};

// Twenty updates give the speed time to settle, so the table holds end values and not steps on the
// way. The final vx is read after friction, while the animation speed follows from the speed
// before it.
TEST_P(SwimLeft, HoldingLeftInWater) {
  const SwimMoveCase& c = GetParam();
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  // Faces right at first, so that the expected 0 proves the left key turned the form.
  form->direction = 1;
  for (int i = 0; i < 20; ++i) {
    // Frame sets only the water and ground contacts, so the wall has to be put back before each
    // update.
    form->collision.blockedLeft = c.wallLeft;
    Frame(*form, kLeft, Place::kWater);
  }
  EXPECT_EQ(form->vx, c.vx);
  EXPECT_EQ(form->animationSpeed, c.animationSpeed);
  EXPECT_EQ(form->direction, 0);
  EXPECT_EQ(form->animation, L"mc_jackfish_swim_l");
}

// Free: -1.5859375 + 0.048828125 = -1.537109375. At the wall: half the target is 0.79296875, one
// step more is 0.958984375, and friction leaves 0.91015625. The animation speed is the speed
// before friction divided by the full 1.5859375, so it is 1 in the first case and about 0.605 in
// the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimLeft,
    ::testing::Values(
        // The control reaches -1.5859375 (animation speed 1), the friction then takes 0.048828125.
        SwimMoveCase{"free", 0, -1.537109375f, 1.0f},
        // Against the wall: half the target, one step (-0.958984375), then the friction.
        SwimMoveCase{"wall", 1, -0.91015625f, 0.958984375f / 1.5859375f}),
    [](const ::testing::TestParamInfo<SwimMoveCase>& info) { return info.param.name; });

struct FacingNameCase {
  const char* name;
  Place place;
  uint32_t keys;
  const wchar_t* animation;
};

class SwimNames : public ::testing::TestWithParam<FacingNameCase> {};

// The keys are held for two updates and the name is read after the second. The form faces left
// from the start, hence the "l" in each expected name; the letter after it is the vertical facing.
TEST_P(SwimNames, VerticalFacingChoosesTheName) {
  const FacingNameCase& c = GetParam();
  QuoteTestHost host;
  auto form = MakeForm<BF_SantaFish>(host, c.place);
  Frame(*form, c.keys, c.place);
  Frame(*form, c.keys, c.place);
  EXPECT_EQ(form->animation, c.animation);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwimNames,
    ::testing::Values(FacingNameCase{"water_up", Place::kWater, kUp, L"mc_santafish_swim_lu"},
                      FacingNameCase{"water_down", Place::kWater, kDown, L"mc_santafish_swim_ld"},
                      FacingNameCase{"water_level", Place::kWater, 0, L"mc_santafish_swim_l"},
                      FacingNameCase{"ground_up", Place::kGround, kUp, L"mc_santafish_stand_lu"},
                      // Down on ground faces the background instead.
                      FacingNameCase{"ground_down", Place::kGround, kDown,
                                     L"mc_santafish_back_l"}),
    [](const ::testing::TestParamInfo<FacingNameCase>& info) { return info.param.name; });

// Locking must clear the input itself and not just ignore it, since the states that run later read
// the same fields. Frame writes the keys anew in each update, so a zero inputBits at the end means
// the last update cleared it; the analog value is set once, before the loop.
TEST(SwimControlTest, LockedKeysReachNoLaterState) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  host.keysLocked = true;
  form->analogInput[2] = -1.0f;
  for (int i = 0; i < 12; ++i) Frame(*form, kLeft | kJump, Place::kWater);
  EXPECT_EQ(form->vx, 0.0f);
  EXPECT_EQ(form->inputBits, 0u);
  for (float value : form->analogInput) EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(host.SoundCount(L"BF_fishjump"), 0);
}

// ---- hits -------------------------------------------------------------------------------------

struct HitCase {
  const char* name;
  const wchar_t* typeKey;
  // The meter before the hit; meterAfter is this less twice the damage, but not below 0.
  int meter;
  int damage;
  int meterAfter;
  int levelDowns;
};

class SwimHit : public ::testing::TestWithParam<HitCase> {};

// Checks one accepted hit from all sides: return value, damage dealt, life, meter, level sign,
// sound and the number shown. The empty first argument means that no attacker is given.
TEST_P(SwimHit, CostsTwiceTheDamageInMeter) {
  const HitCase& c = GetParam();
  QuoteTestHost host;
  std::shared_ptr<SwimForm> form;
  // The key is a plain pointer, so one side is made a wstring to compare the text and not the
  // addresses. A key that matches none of the three leaves the form null, and the ASSERT below
  // stops the test.
  if (c.typeKey == std::wstring(L"BF_mychar_jackfish")) form = MakeForm<BF_JackFish>(host);
  if (c.typeKey == std::wstring(L"BF_mychar_puppyfish")) form = MakeForm<BF_PuppyFish>(host);
  if (c.typeKey == std::wstring(L"BF_mychar_santafish")) form = MakeForm<BF_SantaFish>(host);
  ASSERT_NE(form, nullptr);
  form->meter = c.meter;
  // Remembered because the forms start with different life: 15 for Jack's and the Puppy's, 20 for
  // Santa's.
  const int life = form->life;
  int dealt = 0;
  EXPECT_TRUE(form->TakeDamage({}, c.damage, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(dealt, c.damage);
  EXPECT_EQ(form->life, life - c.damage);
  EXPECT_EQ(form->meter, c.meterAfter);
  EXPECT_EQ(LevelSigns(host, 1), c.levelDowns);
  EXPECT_EQ(host.SoundCount(L"BF_050_tolvane_squeak"), 1);
  ASSERT_EQ(host.numbers.size(), 1u);
  EXPECT_EQ(host.numbers[0].amount, c.damage);
  EXPECT_EQ(host.numbers[0].y, 84.0f);
  EXPECT_EQ(host.numbers[0].kind, 1);
}

// A level is lost when the meter falls from 10 or more to below 10, or from 30 or more to below
// 30: 12 - 4 = 8 and 31 - 2 = 29 give a sign, 33 - 2 = 31 and 9 - 2 = 7 do not. The Puppy's rows
// cross the same borders as Jack's and expect no sign. In "jack_1_by_3", 1 - 6 stops at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimHit,
    ::testing::Values(HitCase{"jack_32_by_5", L"BF_mychar_jackfish", 32, 5, 22, 1},
                      HitCase{"jack_31_by_1", L"BF_mychar_jackfish", 31, 1, 29, 1},
                      HitCase{"jack_33_by_1", L"BF_mychar_jackfish", 33, 1, 31, 0},
                      HitCase{"jack_12_by_2", L"BF_mychar_jackfish", 12, 2, 8, 1},
                      HitCase{"jack_9_by_1", L"BF_mychar_jackfish", 9, 1, 7, 0},
                      HitCase{"jack_1_by_3", L"BF_mychar_jackfish", 1, 3, 0, 0},
                      HitCase{"puppy_32_by_5", L"BF_mychar_puppyfish", 32, 5, 22, 0},
                      HitCase{"puppy_12_by_2", L"BF_mychar_puppyfish", 12, 2, 8, 0},
                      HitCase{"santa_31_by_1", L"BF_mychar_santafish", 31, 1, 29, 1}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

TEST(SwimHitTest, AHitLocksTheFormForThirtyFrames) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  int dealt = 0;
  ASSERT_TRUE(form->TakeDamage({}, 2, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(form->action, 30);
  // The hurt state is still on after all 30 updates and ends in the one after them. Left is held
  // throughout, so the vx of 0 shows that the control was off and not merely unused.
  for (int i = 0; i < 30; ++i) Frame(*form, kLeft, Place::kGround);
  EXPECT_TRUE(form->hurt.IsEnabled());
  EXPECT_EQ(form->animation, L"mc_jackfish_hurt_l");
  EXPECT_EQ(form->vx, 0.0f);  // no control while locked
  Frame(*form, 0, Place::kGround);
  EXPECT_FALSE(form->hurt.IsEnabled());
  EXPECT_TRUE(form->stand.IsEnabled());
}

TEST(SwimHitTest, RefusedWhileAiDrivenOrWhileEventsAreQueued) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  int dealt = 0;
  form->aiEnabled = 1;
  EXPECT_FALSE(form->TakeDamage({}, 3, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  // Switched back so that the second refusal rests on the queued events alone.
  form->aiEnabled = 0;
  host.eventsQueued = true;
  EXPECT_FALSE(form->TakeDamage({}, 3, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(form->life, 15);
  EXPECT_EQ(dealt, 0);
}

// The hit of 25 exceeds the 20 life and would cost 50 of a meter of 5, so both must stop at 0. A
// fatal hit plays no hurt squeak; the form is hidden and the death is left to the queued event.
TEST(SwimHitTest, AFatalHitHidesTheFormAndQueuesDeath) {
  QuoteTestHost host;
  auto form = MakeForm<BF_SantaFish>(host);
  form->meter = 5;
  int dealt = 0;
  EXPECT_TRUE(form->TakeDamage({}, 25, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(form->life, 0);
  EXPECT_EQ(form->meter, 0);
  EXPECT_EQ(form->hidden, 1);
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].first, L"Died");
  EXPECT_EQ(host.events[0].second, L"tDeath");
  EXPECT_EQ(host.SoundCount(L"BF_050_tolvane_squeak"), 0);
}

struct CrushCase {
  const char* name;
  bool crusherNamesEvent;  // the crusher carries the "tCrush" flag with an event name
  // The event expected in the queue: the crusher's own, or the fallback name when it brings none.
  const wchar_t* event;
};

class SwimCrush : public ::testing::TestWithParam<CrushCase> {};

// No TakeDamage call is made: the form finds the crusher in its own update. The scene has a solid
// above it that moves down (positive vy) while the form stands on ground.
TEST_P(SwimCrush, ASolidPressingDownOnTheGroundedFormKillsIt) {
  const CrushCase& c = GetParam();
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host, Place::kGround);
  auto crusher = std::make_shared<Entity>();
  crusher->collision.solid = 1;
  crusher->vy = 1.0f;
  if (c.crusherNamesEvent) {
    crusher->load.flags[kFlagTCrush] = 1;
    crusher->load.event = L"Squashed";
  }
  host.owned.push_back(crusher);
  // Frame does not touch this contact, so it is still there when the update looks for it.
  form->collision.neighbourTop = crusher;
  Frame(*form, 0, Place::kGround);
  EXPECT_EQ(form->life, 0);
  EXPECT_EQ(form->hidden, 1);
  EXPECT_EQ(host.musicPauses, 1);
  EXPECT_EQ(host.SoundCount(L"BF_017_quote_die"), 1);
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].first, c.event);
  EXPECT_EQ(host.events[0].second, L"tCrush");
}

// The crusher changes only the event's name. Both cases queue it under "tCrush" and have the same
// sound and music pause.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimCrush,
    ::testing::Values(CrushCase{"named", true, L"Squashed"},
                      CrushCase{"unnamed", false, L"DeathByMovingPlatform"}),
    [](const ::testing::TestParamInfo<CrushCase>& info) { return info.param.name; });

// ---- collecting -------------------------------------------------------------------------------

std::shared_ptr<Entity> Item(const wchar_t* type, int value) {
  auto item = std::make_shared<Entity>();
  item->load.name = type;
  // The value goes into both fields so that one helper serves experience, which is read from exp,
  // and hearts, which are read from life.
  item->exp = value;
  item->life = value;
  return item;
}

struct ExpCase {
  int meter;
  int value;
  int meterAfter;
  int levelUps;
};

class SwimExp : public ::testing::TestWithParam<ExpCase> {};

// The item must be gone after it is collected, and the first panel's meter must blink for 30
// frames, even in the case where the meter is cut off at its maximum.
TEST_P(SwimExp, ExperienceRaisesTheMeter) {
  const ExpCase& c = GetParam();
  QuoteTestHost host;
  auto form = MakeForm<BF_PuppyFish>(host);
  form->meter = c.meter;
  auto item = Item(L"BF_exp", c.value);
  form->OnCollect(item);
  EXPECT_EQ(form->meter, c.meterAfter);
  EXPECT_EQ(LevelSigns(host, 0), c.levelUps);
  EXPECT_EQ(item->alive, 0);
  EXPECT_EQ(host.panels[0].meterBlink, 30);
}

// A sign appears when the meter reaches 10 or 30 from below: 9 + 1 does, 8 + 1 does not, and 10 +
// 19 = 29 stays between the borders. 5 + 30 crosses both at once and still gives a single sign. 48
// + 5 is cut to the maximum of 50.
INSTANTIATE_TEST_SUITE_P(Cases, SwimExp,
                         ::testing::Values(ExpCase{9, 1, 10, 1}, ExpCase{8, 1, 9, 0},
                                           ExpCase{29, 1, 30, 1}, ExpCase{10, 19, 29, 0},
                                           ExpCase{30, 5, 35, 0}, ExpCase{48, 5, 50, 0},
                                           ExpCase{5, 30, 35, 1}));

struct HeartCase {
  const char* name;
  uint8_t ai;
  int life;
  int lifeAfter;
  // Whether the heart is used up. A refused one stays alive and can still be collected by someone
  // else.
  bool collected;
};

class SwimHeart : public ::testing::TestWithParam<HeartCase> {};

TEST_P(SwimHeart, AnAiDrivenFormTakesHeartsOnlyBelowItsMaximum) {
  const HeartCase& c = GetParam();
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  form->aiEnabled = c.ai;
  form->life = c.life;
  auto heart = Item(L"BF_heart", 3);
  form->OnCollect(heart);
  EXPECT_EQ(form->life, c.lifeAfter);
  EXPECT_EQ(heart->alive == 0, c.collected);
}

// At full life a player's form uses the heart up for nothing, while an AI-driven one leaves it.
// Below the maximum both take it, and the sum is cut at the maximum: 14 + 3 becomes 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimHeart,
    ::testing::Values(HeartCase{"player_full", 0, 15, 15, true},
                      HeartCase{"player_hurt", 0, 10, 13, true},
                      HeartCase{"ai_full", 1, 15, 15, false},
                      HeartCase{"ai_hurt", 1, 14, 15, true}),
    [](const ::testing::TestParamInfo<HeartCase>& info) { return info.param.name; });

// ---- scripted actions -------------------------------------------------------------------------

TEST(SwimScriptTest, FloatBobsAroundItsHeightAndASecondFloatOnlyTurns) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  form->Command(L"float", 1);
  EXPECT_EQ(form->scriptAction, 1);
  EXPECT_EQ(form->floatTargetY, 100.0f);
  EXPECT_EQ(form->vy, 0.5f);
  EXPECT_EQ(form->animation, L"mc_jackfish_swim_r");
  // At the height the speed stays; below it, it falls by 1/64 a frame.
  const float expected[] = {0.5f, 0.484375f, 0.46875f};
  for (float vy : expected) {
    Frame(*form, 0, Place::kWater);
    EXPECT_EQ(form->vy, vy);
  }
  // The speed is adjusted before the move. Update 1 starts at the height and keeps 0.5, giving y
  // 100.5; update 2 is below it and moves 0.484375 to 100.984375; update 3 moves 0.46875 to
  // 101.453125.
  EXPECT_EQ(form->y, 101.453125f);
  // Sent while the form is off its height: taking the current y as the new target would shift the
  // bobbing by 1.453125, so target and speed must stay and only the facing may change.
  form->Command(L"float", 0);
  EXPECT_EQ(form->floatTargetY, 100.0f);
  EXPECT_EQ(form->direction, 0);
  EXPECT_EQ(form->vy, 0.46875f);
}

struct ApproachCase {
  const char* name;
  // Where the player is, measured from the form.
  float dx, dy;
  float vx, vy;
  int direction;
};

class SwimCloseToPlayer : public ::testing::TestWithParam<ApproachCase> {};

// The stub in the test has no captures, so it reaches the player through this variable. It is weak
// and does not keep the player alive; the test resets it at the end so that nothing carries over
// to the next case.
std::weak_ptr<Entity> eventPlayer;

TEST_P(SwimCloseToPlayer, SwimsTowardTheEventPlayerAndStopsWithinTwoPixels) {
  const ApproachCase& c = GetParam();
  QuoteTestHost host;
  host.table.GetEventPlayerEntity = [](void*) { return eventPlayer; };
  auto form = MakeForm<BF_JackFish>(host);
  auto player = std::make_shared<Entity>();
  player->x = form->x + c.dx;
  player->y = form->y + c.dy;
  eventPlayer = player;
  // The command itself asks for facing right, so a direction of 0 afterwards can only come from
  // the update that turned the form toward the player.
  form->Command(L"close_to_player", 1);
  EXPECT_EQ(form->scriptAction, 8);
  Frame(*form, 0, Place::kWater);
  EXPECT_EQ(form->vx, c.vx);
  EXPECT_EQ(form->vy, c.vy);
  EXPECT_EQ(form->direction, c.direction);
  EXPECT_EQ(form->animationSpeed, 1.0f);
  eventPlayer.reset();
}

// The speed is a unit vector toward the player: 30 and 40 are 50 apart, giving 0.6 and 0.8. The
// stopping range is taken per axis, not as a distance: (1.5, -2) is 2.5 away and still stops, and
// an offset of exactly 2 counts as within. An equal x faces right.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimCloseToPlayer,
    ::testing::Values(ApproachCase{"far", 30.0f, 40.0f, 0.6f, 0.8f, 1},
                      ApproachCase{"left", -3.0f, 4.0f, -0.6f, 0.8f, 0},
                      ApproachCase{"within_two", 1.5f, -2.0f, 0.0f, 0.0f, 1},
                      ApproachCase{"same_x_left_of_it", 0.0f, 0.0f, 0.0f, 0.0f, 1}),
    [](const ::testing::TestParamInfo<ApproachCase>& info) { return info.param.name; });

TEST(SwimScriptTest, SwimTargetOnItselfStaysStill) {
  QuoteTestHost host;
  auto form = MakeForm<BF_PuppyFish>(host);
  // The distance to the target is then 0, which must not be divided by. The reference is weak, so
  // the form does not keep itself alive.
  form->target = form;
  // Speeds other than 0, so that the zeros expected below prove the command wrote them.
  form->vx = 0.25f;
  form->vy = -0.5f;
  form->Command(L"swim_target", 1);
  EXPECT_EQ(form->scriptAction, 5);
  EXPECT_EQ(form->vx, 0.0f);
  EXPECT_EQ(form->vy, 0.0f);
  Frame(*form, 0, Place::kWater);
  EXPECT_EQ(form->x, 100.0f);
  EXPECT_EQ(form->y, 100.0f);
}

// The offset (-6, -8) has length 10, so a script speed of 2 gives (-1.2, -1.6). The speed is set
// by the command itself, before any update runs.
TEST(SwimScriptTest, SwimTargetMovesAtScriptSpeedTowardALivingTarget) {
  QuoteTestHost host;
  auto form = MakeForm<BF_SantaFish>(host);
  auto t = std::make_shared<Entity>();
  t->x = 100.0f - 6.0f;
  t->y = 100.0f - 8.0f;
  form->target = t;
  form->scriptSpeed = 2.0f;
  form->Command(L"swim_target", 0);
  EXPECT_EQ(form->scriptAction, 7);
  EXPECT_EQ(form->vx, -1.2f);
  EXPECT_EQ(form->vy, -1.6f);
  EXPECT_EQ(form->animation, L"mc_santafish_swim_l");
  // Gone: nothing changes but the stored action and facing.
  t->alive = 0;
  // Cleared first, so that a new aim at the dead target would show.
  form->vx = form->vy = 0.0f;
  form->Command(L"swim_target", 1);
  EXPECT_EQ(form->vx, 0.0f);
  EXPECT_EQ(form->direction, 1);
}

struct ActionCase {
  const char* name;
  const wchar_t* typeKey;
  const wchar_t* command;
  int action;  // -1: no action stored
  // The name expected right after the command, with no update between; null leaves it unchecked.
  const wchar_t* animation;
};

class SwimCommands : public ::testing::TestWithParam<ActionCase> {};

TEST_P(SwimCommands, EachFormNumbersItsActions) {
  const ActionCase& c = GetParam();
  QuoteTestHost host;
  std::shared_ptr<SwimForm> form;
  if (c.typeKey == std::wstring(L"BF_mychar_jackfish")) form = MakeForm<BF_JackFish>(host);
  if (c.typeKey == std::wstring(L"BF_mychar_puppyfish")) form = MakeForm<BF_PuppyFish>(host);
  if (c.typeKey == std::wstring(L"BF_mychar_santafish")) form = MakeForm<BF_SantaFish>(host);
  ASSERT_NE(form, nullptr);
  // A value that no row expects, so an action the form does not know can be seen to leave the
  // field alone.
  form->scriptAction = -7;
  form->Command(c.command, 1);
  EXPECT_EQ(form->scriptAction, c.action == -1 ? -7 : c.action);
  EXPECT_EQ(form->direction, 1);
  if (c.animation != nullptr) {
    EXPECT_EQ(form->animation, c.animation);
  }
}

// The numbers belong to the form, not to the word: "back" is 5 for Jack's form and 6 for the
// Puppy's, "hurt" is 7 for Jack's, 9 for Santa's and unknown to the Puppy's. "bark" changes the
// name but stores no action, so a scripted action under way goes on. The facing is taken over even
// from a word the form does not know.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimCommands,
    ::testing::Values(
        ActionCase{"jack_back", L"BF_mychar_jackfish", L"back", 5, L"mc_jackfish_back_r"},
        ActionCase{"jack_hurt", L"BF_mychar_jackfish", L"hurt", 7, L"mc_jackfish_hurt_r"},
        ActionCase{"jack_float_up", L"BF_mychar_jackfish", L"float_up", 6,
                   L"mc_jackfish_swim_r"},
        ActionCase{"jack_lie", L"BF_mychar_jackfish", L"lie", 2, L"mc_jackfish_lie_r"},
        ActionCase{"jack_no_swim_target", L"BF_mychar_jackfish", L"swim_target", -1, nullptr},
        ActionCase{"puppy_back", L"BF_mychar_puppyfish", L"back", 6, L"mc_puppyfish_back_r"},
        ActionCase{"puppy_no_hurt", L"BF_mychar_puppyfish", L"hurt", -1, nullptr},
        ActionCase{"puppy_swim_back", L"BF_mychar_puppyfish", L"swim_back", 8,
                   L"mc_puppyfish_swim_r"},
        ActionCase{"puppy_close", L"BF_mychar_puppyfish", L"close_to_player", 9, nullptr},
        ActionCase{"puppy_bark", L"BF_mychar_puppyfish", L"bark", -1,
                   L"mc_puppyfish_barking_r"},
        ActionCase{"santa_hurt", L"BF_mychar_santafish", L"hurt", 9, L"mc_santafish_hurt_r"},
        ActionCase{"santa_swim_back", L"BF_mychar_santafish", L"swim_back", 8, nullptr},
        ActionCase{"santa_close", L"BF_mychar_santafish", L"close_to_player", 10, nullptr}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

TEST(SwimScriptTest, SwimBackGoesBackwardsAndSkipsOneMove) {
  QuoteTestHost host;
  auto form = MakeForm<BF_PuppyFish>(host);
  // The value 1 means facing right, so backwards is toward smaller x.
  form->Command(L"swim_back", 1);
  EXPECT_EQ(form->vx, -1.0f);
  Frame(*form, 0, Place::kWater);
  EXPECT_EQ(form->x, 100.0f);  // the first move is skipped
  Frame(*form, 0, Place::kWater);
  EXPECT_EQ(form->x, 99.0f);
}

TEST(SwimScriptTest, PuppyBarkRunsItsTimerDuringScriptedActions) {
  QuoteTestHost host;
  auto form = MakeForm<BF_PuppyFish>(host);
  form->Command(L"lie", 0);
  form->Command(L"bark_high", 0);
  EXPECT_EQ(form->action, 8);
  EXPECT_EQ(host.SoundCount(L"BF_puppy_bark_high"), 1);
  // The bark's count of 8 falls by one per update: 1 is left after seven and the bark name still
  // shows, the eighth brings it to 0, and the update after that shows the name of the "lie"
  // action, which stayed stored all along.
  for (int i = 0; i < 7; ++i) Frame(*form, 0, Place::kGround);
  EXPECT_EQ(form->action, 1);
  EXPECT_EQ(form->animation, L"mc_puppyfish_barking_l");
  Frame(*form, 0, Place::kGround);
  EXPECT_EQ(form->action, 0);
  Frame(*form, 0, Place::kGround);
  EXPECT_EQ(form->animation, L"mc_puppyfish_lie_l");
}

// Naming a target takes two commands: "set_target" makes the form wait, and the next word is read
// as a name and not as an action. Each new name needs its own "set_target" first.
TEST(SwimScriptTest, SetTargetTakesTheNextCommandsNameAndKeepsTheOldTargetOnNoMatch) {
  QuoteTestHost host;
  auto form = MakeForm<BF_SantaFish>(host);
  MapLayer main;
  main.LayerType = kMainLayer;
  EntityLayer& layer = host.layers.Insert(&main);
  auto object = std::make_shared<Entity>();
  // Objects in the layer are found by their event name, global entities by their type key. Both
  // carry the same text here, so the first lookup shows which is searched first.
  object->load.event = L"BF_dummy";
  layer.objects.push_back(object);
  auto other = std::make_shared<Entity>();
  other->load.name = L"BF_dummy";
  host.globals[L"g1"] = other;
  // A global entity's type key comes before an object's event name.
  form->Command(L"set_target", 0);
  form->Command(L"BF_dummy", 1);
  EXPECT_EQ(form->target.lock(), other);
  EXPECT_EQ(form->direction, 1);  // the base command still sets the facing
  EXPECT_EQ(form->targetPending, 0);
  form->Command(L"set_target", 0);
  form->Command(L"nobody", 0);
  EXPECT_EQ(form->target.lock(), other);
  // Now only the object answers to this name, which shows that the layer is searched when no
  // global entity matches.
  object->load.event = L"pool";
  form->Command(L"set_target", 0);
  form->Command(L"pool", 0);
  EXPECT_EQ(form->target.lock(), object);
}

// ---- the AI-driven form -----------------------------------------------------------------------

struct NearestCase {
  const char* name;
  bool eventsQueued;
  // The upper byte is the opacity: 0x80 is about half, 0xFF is opaque.
  uint32_t tint;
  int direction;
  const wchar_t* animation;
};

class SwimAiLook : public ::testing::TestWithParam<NearestCase> {};

TEST_P(SwimAiLook, TranslucentWithoutEventsAndFacingTheNearestPlayer) {
  const NearestCase& c = GetParam();
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  form->aiEnabled = 1;
  host.eventsQueued = c.eventsQueued;
  // Returns the entity so that a call can go on to change the one field that should rule it out.
  // The host's owned list gets its own reference, as the callers drop the returned one.
  auto make = [&](const wchar_t* id, float dx, float dy, int facing) {
    auto e = std::make_shared<Entity>();
    e->load.name = L"BF_mychar_quote";
    e->x = form->x + dx;
    e->y = form->y + dy;
    e->direction = facing;
    host.globals[id] = e;
    host.owned.push_back(e);
    return e;
  };
  // The form is in the searched list at distance 0, so the search has to pass over it.
  host.globals[L"self"] = form;
  make(L"far", 300.0f, 0.0f, 1);         // squared 90000: taken
  make(L"edge", 0.0f, 316.25f, 0);       // beyond the limit
  make(L"ai", 10.0f, 0.0f, 0)->aiEnabled = 1;
  make(L"hidden", 5.0f, 0.0f, 0)->hidden = 1;
  make(L"null", 20.0f, 0.0f, 0)->load.name = L"null";
  Frame(*form, 0, Place::kWater);
  EXPECT_EQ(form->tintColor, c.tint);
  EXPECT_EQ(form->direction, c.direction);
  EXPECT_EQ(form->animation, c.animation);
}

// The queued event changes only the tint; the facing is the same in both rows. The limit on the
// squared distance is 100000: 300 squared is 90000 and counts, 316.25 squared is about 100014 and
// does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimAiLook,
    ::testing::Values(NearestCase{"no_event", false, 0x80FFFFFFu, 1, L"mc_jackfish_swim_r"},
                      NearestCase{"event_queued", true, 0xFFFFFFFFu, 1, L"mc_jackfish_swim_r"}),
    [](const ::testing::TestParamInfo<NearestCase>& info) { return info.param.name; });

// 300 squared plus 100 squared is exactly 100000, so this pins the limit as exclusive. The entity
// faces right and stands to the right, and the form must still keep its starting 0.
TEST(SwimAiLookTest, NothingWithinTheLimitLeavesTheFacing) {
  QuoteTestHost host;
  auto form = MakeForm<BF_JackFish>(host);
  form->aiEnabled = 1;
  auto e = std::make_shared<Entity>();
  e->x = form->x + 300.0f;
  e->y = form->y + 100.0f;  // squared distance exactly 100000
  e->direction = 1;
  host.globals[L"p"] = e;
  Frame(*form, 0, Place::kWater);
  EXPECT_EQ(form->direction, 0);
}

// The form gives up its leader when another AI-driven puppy follows the same leader or follows the
// form itself. Each row changes one of these conditions.
struct FollowCase {
  const char* name;
  bool otherAi;          // the other puppy is AI-driven
  bool otherFollowsForm;  // else it follows the leader, as the form does
  bool jackForm;         // a Jack form instead of the puppy form: no chain rule
  bool repicks;
};

class SwimFollow : public ::testing::TestWithParam<FollowCase> {};

TEST_P(SwimFollow, ThePuppyFormLeavesASharedLeaderForTheFirstFreeEntity) {
  const FollowCase& c = GetParam();
  QuoteTestHost host;
  std::shared_ptr<SwimForm> form;
  if (c.jackForm) {
    form = MakeForm<BF_JackFish>(host);
  } else {
    form = MakeForm<BF_PuppyFish>(host);
  }
  form->aiEnabled = 1;
  auto make = [&](const wchar_t* id, const wchar_t* type) {
    auto e = std::make_shared<Entity>();
    e->load.name = type;
    e->x = form->x + 1000.0f;  // far: the facing rule leaves the form alone
    host.globals[id] = e;
    host.owned.push_back(e);
    return e;
  };
  auto nullEntry = make(L"n", L"null");
  auto leader = make(L"quote", L"BF_mychar_quote");
  auto other = make(L"puppy2", L"BF_mychar_puppy");
  make(L"curly", L"BF_mychar_curly");
  host.globals[L"fish"] = form;
  other->aiEnabled = c.otherAi ? 1 : 0;
  // The owners are weak references, so the mutual pair, in which each follows the other, does not
  // keep itself alive.
  form->owner = c.otherFollowsForm ? std::shared_ptr<Entity>(other) : leader;
  other->owner = c.otherFollowsForm ? std::shared_ptr<Entity>(form) : leader;
  // Read before the update, as the two rows that must not pick again compare with it.
  const std::shared_ptr<Entity> before = form->owner.lock();
  Frame(*form, 0, Place::kWater);
  // Shared leader: the leader is followed by the other puppy, the null entry never counts, so
  // the other puppy (followed by no one) is the first free entity. Mutual pair: nobody follows
  // the leader, which is then the first free one.
  std::shared_ptr<Entity> expected = c.otherFollowsForm ? leader : other;
  if (!c.repicks) expected = before;
  EXPECT_EQ(form->owner.lock(), expected);
}

// Nobody follows "curly" in these rows, yet no row expects it, so the test also fixes which of
// several free entities is taken. With a player-driven puppy as the other follower, or with Jack's
// form, the shared leader is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwimFollow,
    ::testing::Values(FollowCase{"shared_leader", true, false, false, true},
                      FollowCase{"mutual_pair", true, true, false, true},
                      FollowCase{"other_not_ai", false, false, false, false},
                      FollowCase{"jack_form", true, false, true, false}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return info.param.name; });

// ---- the sample sheet -------------------------------------------------------------------------

TEST(SwimFormSheetTest, EveryNameTheFormsSetIsInTheSampleSheet) {
  PidData sheet;
  // An ASSERT inside a helper leaves only the helper; this wrapper ends the test as well, so an
  // unread sheet is not searched.
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  const std::wstring forms[] = {L"mc_jackfish_", L"mc_puppyfish_", L"mc_santafish_"};
  // Stand and swim show image 1 too (the blink, the stroke), so they have two frames.
  const std::pair<const wchar_t*, size_t> names[] = {
      {L"stand_l", 2}, {L"stand_r", 2}, {L"stand_lu", 2}, {L"stand_ru", 2}, {L"stand_ld", 2},
      {L"stand_rd", 2}, {L"swim_l", 2}, {L"swim_r", 2}, {L"swim_lu", 2}, {L"swim_ru", 2},
      {L"swim_ld", 2}, {L"swim_rd", 2}, {L"back_l", 1}, {L"back_r", 1}, {L"hurt_l", 1},
      {L"hurt_r", 1}, {L"lie_l", 1}, {L"lie_r", 1}};
  std::vector<std::pair<std::wstring, size_t>> wanted;
  // Each of the three forms needs all 18 names, 54 in total; the two barking names below belong to
  // the Puppy's form alone. A new name set by a form has to be added here to be covered.
  for (const std::wstring& prefix : forms) {
    for (const auto& [suffix, frames] : names) wanted.emplace_back(prefix + suffix, frames);
  }
  wanted.emplace_back(L"mc_puppyfish_barking_l", 1);
  wanted.emplace_back(L"mc_puppyfish_barking_r", 1);
  for (const auto& [name, frames] : wanted) {
    SCOPED_TRACE(win32::WideToUtf8(name));
    auto it = sheet.animations.find(name);
    ASSERT_NE(it, sheet.animations.end());
    // Must hold before layer 0 is read below. Only that first layer is checked for its number of
    // images and for a rectangle behind each image id.
    ASSERT_FALSE(it->second.layers.empty());
    EXPECT_EQ(it->second.layers[0].size(), frames);
    for (const PidFrame& f : it->second.layers[0]) EXPECT_TRUE(sheet.rects.count(f.id));
  }
}

}  // namespace
