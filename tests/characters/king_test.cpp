// King stepped by hand on the character host: his values, scripted actions, command words,
// damage, crushing and carry offset, and his five skills with their blades, edges and the guard's
// ring.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/characters/bf_king.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_registry.h"
#include "entity/framework/pe_life_recover.h"
#include "entity/framework/pe_smog.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/text.h"
#include "quote_test_host.h"
#include "tests/sample_sheet.h"

namespace {

// Steps King by hand, without a game loop: a KingHost supplies his services and records what he
// spawns, plays, shows as numbers and queues as events, while Frame feeds him one update's keys.
// The tests run from his own values and commands through guard, life-up and swords to the names in
// the sample sheet. Blades, edges and the ring are taken from the host's spawn list and stepped
// with their own Update, so King and what he made advance separately. No collision pass runs on
// him, so a test puts him in the air or against a wall by writing his contact fields.
constexpr uint32_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kJump = 0x40,
                   kAttack = 0x80;
// Skill keys are numbered from 1 while bar slots count from 0, so key 1 belongs to slot 0. The
// first sword uses the plain attack key and has slot -1.
const uint32_t kV2Key = SkillKeyBit(1);
const uint32_t kV3Key = SkillKeyBit(2);
const uint32_t kGuardKey = SkillKeyBit(3);
const uint32_t kLifeUpKey = SkillKeyBit(4);

// A host whose item-count service answers `items` for every item id.
class KingHost : public QuoteTestHost {
 public:
  // The table holds a plain function pointer, so the lambda captures nothing and reaches the host
  // through ctx, which therefore has to be this very object. It reads items at the time of the
  // call, so a test may change the count after construction.
  KingHost() {
    table.GetItemCount = [](void* ctx, const wchar_t*) {
      return static_cast<KingHost*>(ctx)->items;
    };
  }
  std::shared_ptr<BF_King> MakeKing(float x = 100.0f, float y = 100.0f) {
    return MakeGunner<BF_King>(x, y);
  }
  // With 0 King owns nothing. The endurance test sets 1, and there the meter rises by one with
  // each absorbed hit.
  int items = 0;
};

// One update as the game's input reader feeds it: a held (latched) key counts again only after
// it was released. A King standing on ground stays on it, as the collision pass would keep him.
void Frame(BF_King& k, uint32_t keys) {
  // Drops the latch of released keys before the new input is worked out. If the attack key is
  // latched, holding it gives no input; one frame without it clears the latch and the next press
  // counts. A key that no skill latched goes on counting while held.
  k.heldBits &= keys;
  k.inputBits = keys & ~k.heldBits;
  k.Update();
  // Undoes downward movement alone, so a jump or hop with negative vy still leaves the ground.
  // Clearing blockedBottom turns this floor off and lets him fall.
  if (k.collision.blockedBottom && k.vy > 0.0f) {
    k.y = k.prevY;
    k.vy = 0.0f;
  }
}

// The keys stay down for the whole run, so a latched key does not count again; a new press needs a
// frame without it in between. With n = 0 nothing happens.
void Frames(BF_King& k, uint32_t keys, int n) {
  for (int i = 0; i < n; ++i) Frame(k, keys);
}

// The first T that one frame with `keys` spawns from a new King; the King is gone afterwards
// (the host keeps no reference to him).
template <class T>
std::shared_ptr<T> SpawnThenDropKing(KingHost& host, uint32_t keys) {
  auto k = host.MakeKing();
  Frame(*k, keys);
  // at() throws when nothing of this type was spawned, where indexing the empty list would be
  // undefined.
  std::shared_ptr<T> made = host.SpawnedOf<T>().at(0);
  // The host's two references go here and the local one on return. That destroys King, while the
  // returned pointer keeps the spawned entity alive.
  host.owned.clear();
  host.player0.reset();
  return made;
}

// An enemy touching King: a projectile (judged by its velocity) or a body (by its facing).
std::shared_ptr<Entity> Attacker(float x, float y, bool projectile, float vx, float vy,
                                 int facing) {
  auto a = std::make_shared<Entity>(kGroupEnemy);
  a->x = x;
  a->y = y;
  a->isProjectile = projectile ? 1 : 0;
  a->vx = vx;
  a->vy = vy;
  a->direction = facing;
  return a;
}

// King's answer to a hit of `damage` with knock-back speed `push`.
bool Hit(BF_King& k, const std::shared_ptr<Entity>& attacker, int damage, float push, int& dealt) {
  // Preset to a value no hit gives, so a 0 afterwards shows that TakeDamage wrote it.
  dealt = -1;
  return k.TakeDamage(attacker, damage, 270.0f, false, 0, push, 0.0f, dealt);
}

// A King clinging to the wall on his right: in the air, pushing right against it.
std::shared_ptr<BF_King> ClingingKing(KingHost& host) {
  auto k = host.MakeKing();
  k->direction = 1;
  // Also switches off the floor in Frame, so a King who stays at his height is held by his own
  // states. The cling itself needs the right key in the next frame.
  k->collision.blockedBottom = 0;
  k->collision.blockedRight = 1;
  return k;
}

// A tile collision that records the box and tile-breaking flag it was called with and stops the
// entity dead, as a wall would.
struct TilePass {
  float box;
  uint8_t breaks;
};
// Global because the collision callback is a plain function with no context to carry a list. Clear
// it before the update under test.
std::vector<TilePass> g_passes;
void RecordingTileCollision(std::weak_ptr<Entity> entity, const std::vector<int>*, const int*,
                            ChangedTiles*, int, int) {
  const std::shared_ptr<Entity> e = entity.lock();
  g_passes.push_back({e->collision.boxLeft, e->collision.breaksTiles});
  // Taking the speed away lets a test see whether the blade puts it back afterwards.
  e->vx = e->vy = 0.0f;
}
// One cell is enough, since the recording callback does not read the grid. It has static lifetime,
// so a blade can hold its address.
const std::vector<int> kOneCell = {0};

}  // namespace

// ---- the character ----------------------------------------------------------------------------

TEST(King, ConstructorValuesAndTheRegistryRow) {
  std::shared_ptr<Entity> made;
  BfEntityRegistry().Create(L"BF_mychar_king", made);
  ASSERT_NE(std::dynamic_pointer_cast<BF_King>(made), nullptr);
  // The registry's creator has to set the self reference already, as this King was not added to
  // any host.
  EXPECT_EQ(made->weakSelf.lock(), made);

  KingHost host;
  auto k = host.MakeKing();
  EXPECT_EQ(k->uiName, L"king");
  EXPECT_EQ(k->saveSection, L"BF_mychar_king");
  EXPECT_EQ(k->life, 40);
  EXPECT_EQ(k->maxLife, 40);
  EXPECT_EQ(k->meter, 0);
  EXPECT_EQ(k->maxMeter, 80);
  EXPECT_EQ(k->throwItemType, 1);
  EXPECT_EQ(k->group, kGroupPlayer);
  EXPECT_EQ(k->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(k->aiTypeKey, kNoCharacterAi);
  EXPECT_EQ(k->collision.deadlyTileDamage, 0);
  EXPECT_EQ(k->collision.boxLeft, 5.0f);
  EXPECT_EQ(k->collision.boxTop, 6.0f);
  EXPECT_EQ(k->collision.boxRight, 5.0f);
  EXPECT_EQ(k->collision.boxBottom, 8.0f);
  EXPECT_EQ(k->scriptSpeed, 1.0f);
  EXPECT_TRUE(k->crushEvent.empty());
  EXPECT_TRUE(k->swordBlades.empty());
  EXPECT_EQ(k->jump.wallWindowLength, 3);
  EXPECT_EQ(k->control.climbPuffInterval, 20);
  EXPECT_EQ(k->water.air, 100);
  EXPECT_EQ(k->guard.flashLength, 30);
  EXPECT_EQ(k->lifeUp.windUp, 7);
  EXPECT_EQ(k->lifeUp.tickPeriod, 60);

  // Vector equality compares the addresses in order, so a missing, extra or swapped state fails
  // the test.
  const std::vector<EntityState*> order = {
      &k->flash,   &k->invincible, &k->gravity, &k->water,   &k->drown,      &k->control,
      &k->resist,  &k->jump,       &k->stand,   &k->move,    &k->air,        &k->faceToBack,
      &k->climb,   &k->hurt,       &k->swordV1, &k->swordV2, &k->swordV3,    &k->guard,
      &k->lifeUp};
  EXPECT_EQ(k->states, order);
  EXPECT_TRUE(k->stand.enabled);
  EXPECT_FALSE(k->move.enabled);

  struct Row {
    EntitySkillState* skill;
    int kind;
    uint32_t key;
    int slot, icon, cost, total;
    const wchar_t* name;
    const wchar_t* id;
    const wchar_t* check;
  };
  // The swords have a cool-down of one step, and life-up is the one skill with a meter cost. The
  // first sword has neither a skill id nor a check id.
  const Row rows[] = {
      {&k->swordV1, StateKind::kKingSwordV1, kAttack, -1, 0, 0, 1, L"SwordV1", L"", L""},
      {&k->swordV2, StateKind::kKingSwordV2, kV2Key, 0, 0, 0, 1, L"SwordV2",
       L"KingSkill_SwordV2", L"KingSkill_SwordV2_Check"},
      {&k->swordV3, StateKind::kKingSwordV3, kV3Key, 1, 1, 0, 1, L"SwordV3",
       L"KingSkill_SwordV3", L"KingSkill_SwordV3_Check"},
      {&k->guard, StateKind::kKingGuard, kGuardKey, 2, 2, 0, 90, L"Guard", L"KingSkill_Guard",
       L"KingSkill_Guard_Check"},
      {&k->lifeUp, StateKind::kKingLifeUp, kLifeUpKey, 3, 3, 1, 30, L"LifeUp",
       L"KingSkill_LifeUp", L"KingSkill_LifeUp_Check"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.name));
    EXPECT_EQ(r.skill->kind, r.kind);
    EXPECT_EQ(r.skill->keyBit, r.key);
    EXPECT_EQ(r.skill->barSlot, r.slot);
    EXPECT_EQ(r.skill->icon, r.icon);
    EXPECT_EQ(r.skill->meterCost, r.cost);
    EXPECT_EQ(r.skill->cooldownTotal, r.total);
    EXPECT_FALSE(r.skill->unavailable);
    EXPECT_EQ(*r.skill->GetName(), r.name);
    EXPECT_EQ(*r.skill->GetSkillId(), r.id);
    EXPECT_EQ(*r.skill->GetCheckId(), r.check);
  }
}

TEST(King, NamesSavePictureAndJumpNames) {
  KingHost host;
  auto k = host.MakeKing();
  std::wstring sheet, animation;
  int image = -1;
  // Starts with a layer in it, to show that the call empties the set instead of adding to what the
  // caller passed.
  std::set<int> hidden = {7};
  k->GetSaveSlotPicture(sheet, animation, image, hidden);
  EXPECT_EQ(sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(animation, L"mc_king_stand_r");
  EXPECT_EQ(image, 0);
  EXPECT_TRUE(hidden.empty());

  struct Row {
    int facing, aim;
    const wchar_t* name;
  };
  // The aim is -1 for up, 0 for level and 1 for down. The last row passes 2, which matches no
  // animation and gives an empty name.
  const Row rows[] = {{1, 0, L"mc_king_jump_r"},  {0, 0, L"mc_king_jump_l"},
                      {1, -1, L"mc_king_jump_ru"}, {0, -1, L"mc_king_jump_lu"},
                      {1, 1, L"mc_king_jump_rd"},  {0, 1, L"mc_king_jump_ld"},
                      {0, 2, L""}};
  for (const Row& r : rows) {
    k->direction = r.facing;
    k->lookDirection = r.aim;
    k->SetJumpAnimation(2);
    EXPECT_EQ(k->animation, r.name) << r.facing << " " << r.aim;
    EXPECT_EQ(k->frame, 2);
  }
}

TEST(King, CommandWordsSetTheirActions) {
  struct Row {
    const wchar_t* word;
    int value;
    int action;
    const wchar_t* animation;  // null: unchanged
  };
  const Row rows[] = {
      {L"back", 1, 2, L"mc_king_back_r"},   {L"back", 0, 2, L"mc_king_back_l"},
      {L"lie", 1, 3, L"mc_king_lie_r"},     {L"lie", 0, 3, L"mc_king_lie_l"},
      {L"hurt", 1, 4, L"mc_king_hurt_r"},   {L"hurt", 0, 4, L"mc_king_hurt_l"},
      {L"normal", 1, 0, nullptr},           {L"walk", 0, 1, L"mc_king_move_l"},
      {L"knocked_away", 1, 5, L"mc_king_hurt2_r"}, {L"knocked_away", 0, 5, L"mc_king_hurt2_l"},
      {L"no_such_word", 1, 9, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.word) + " " + std::to_string(r.value));
    KingHost host;
    auto k = host.MakeKing();
    // A value that none of the known words sets, so the unknown word can be seen to leave the
    // action alone. The animation text below serves the same purpose.
    k->scriptAction = 9;
    k->animation = L"before";
    k->vx = 0.5f;
    const float y0 = k->y;
    k->Command(r.word, r.value);
    EXPECT_EQ(k->scriptAction, r.action);
    EXPECT_EQ(k->direction, r.value);  // the base command stores the facing for every word
    EXPECT_EQ(k->animation, r.animation != nullptr ? r.animation : L"before");
    // Being knocked away lifts him 16 px within the command itself, before any frame.
    EXPECT_EQ(k->y, r.action == 5 ? y0 - 16.0f : y0);
  }
}

TEST(King, WalkCommandMovesAtTheScriptSpeedWithoutMovingTwice) {
  KingHost host;
  auto k = host.MakeKing();
  k->scriptSpeed = 1.5f;
  k->Command(L"walk", 0);
  EXPECT_EQ(k->vx, -1.5f);
  // The command sets the speed at once, and this flag makes the next update leave the move out.
  // Without it the frame would put x at 98.5 instead of 100.
  EXPECT_EQ(k->skipMoveOnce, 1);
  Frame(*k, 0);  // the move is skipped once
  EXPECT_EQ(k->x, 100.0f);
  EXPECT_EQ(k->skipMoveOnce, 0);
}

TEST(King, SmokeKeepsTheActionAndSetsOnlyTheFacing) {
  KingHost host;
  auto k = host.MakeKing();
  k->Command(L"lie", 0);
  // Forgets what was spawned before, so that the total below can prove that nothing but the four
  // puffs was made.
  host.spawned.clear();
  k->Command(L"smoke", 1);
  EXPECT_EQ(k->scriptAction, 3);
  EXPECT_EQ(k->direction, 1);
  // Still the left image although he now faces right, because smoke changes the facing without
  // choosing an animation.
  EXPECT_EQ(k->animation, L"mc_king_lie_l");
  const auto puffs = host.SpawnedOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 4u);
  ASSERT_EQ(host.spawned.size(), 4u);  // no flash: these are loose puffs
  // Place and speed are checked as ranges: within 12 px of King at (100, 100), at most 341/512
  // (about 0.67) to either side, and upwards at no more than 3.
  for (const auto& p : puffs) {
    EXPECT_GE(p->x, 88.0f);
    EXPECT_LE(p->x, 112.0f);
    EXPECT_GE(p->y, 88.0f);
    EXPECT_LE(p->y, 112.0f);
    EXPECT_GE(p->vx, -341.0f / 512.0f);
    EXPECT_LE(p->vx, 341.0f / 512.0f);
    EXPECT_GE(p->vy, -3.0f);
    EXPECT_LE(p->vy, 0.0f);
  }
}

TEST(King, KnockedAwayFliesToTheWallBouncesAndLies) {
  struct Row {
    int facing;
    float speed;       // x change per step while flying
    float bounce;      // vx after the bounce
    int facingAfter;
    const wchar_t* lie;
  };
  const Row rows[] = {{1, -3.0f, 1.0f, 0, L"mc_king_lie_l"}, {0, 3.0f, -1.0f, 1, L"mc_king_lie_r"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.facing);
    KingHost host;
    auto k = host.MakeKing();
    // The script action runs from 5 while he flies, over 6 after the bounce, to 7 when he lies. He
    // flies backwards: facing right gives -3 per step, so four steps take x from 100 to 88.
    k->Command(L"knocked_away", r.facing);
    k->collision.blockedBottom = 0;
    Frames(*k, 0, 4);
    EXPECT_EQ(k->x, 100.0f + 4.0f * r.speed);
    EXPECT_EQ(k->vy, 0.0f);  // no gravity while flying
    EXPECT_EQ(k->scriptAction, 5);
    // The wall behind him.
    (r.facing != 0 ? k->collision.blockedLeft : k->collision.blockedRight) = 1;
    host.spawned.clear();
    host.sounds.clear();
    Frame(*k, 0);
    EXPECT_EQ(k->scriptAction, 6);
    // The bounce turns him round and sends him off the wall at 1 px per step, so the lying image
    // at the end is that of the new facing.
    EXPECT_EQ(k->direction, r.facingAfter);
    EXPECT_EQ(k->vx, r.bounce);
    EXPECT_EQ(k->animation, r.facingAfter != 0 ? L"mc_king_hurt2_r" : L"mc_king_hurt2_l");
    EXPECT_EQ(host.SoundCount(L"BF_071_little_crash"), 1);
    EXPECT_EQ(host.SpawnedOf<BF_PeSmoke>().size(), 4u);
    EXPECT_EQ(k->vy, -2.0f);
    // No collision pass clears the contact, so the test takes the wall away itself before he flies
    // on.
    k->collision.blockedLeft = k->collision.blockedRight = 0;
    Frames(*k, 0, 3);
    EXPECT_EQ(k->scriptAction, 6);
    k->collision.blockedBottom = 1;
    Frames(*k, 0, 2);
    EXPECT_EQ(k->scriptAction, 7);
    EXPECT_EQ(k->animation, r.lie);
  }
}

TEST(King, FishPoseChangesTheBoxAndBack) {
  KingHost host;
  auto k = host.MakeKing();
  k->direction = 0;
  host.spawned.clear();
  k->Command(L"transform_fish", 0);
  EXPECT_EQ(k->scriptAction, 200);
  EXPECT_EQ(k->animation, L"mc_kingfish_stand_l");
  // The box becomes 4 above and 4 below instead of 6 and 8; the sides stay at 5.
  EXPECT_EQ(k->collision.boxTop, 4.0f);
  EXPECT_EQ(k->collision.boxBottom, 4.0f);
  EXPECT_EQ(k->collision.boxLeft, 5.0f);
  EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), 3u);
  // A wrong image, set so that the frame can show the pose forcing image 0.
  k->frame = 3;
  Frame(*k, kRight);  // no control in the fish pose
  EXPECT_EQ(k->frame, 0);
  EXPECT_EQ(k->vx, 0.0f);
  k->Command(L"transform_back", 0);
  EXPECT_EQ(k->scriptAction, 0);
  EXPECT_EQ(k->collision.boxTop, 6.0f);
  EXPECT_EQ(k->collision.boxBottom, 8.0f);
  // The list was not cleared in between: three puffs for the change and three more for the change
  // back.
  EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), 6u);
}

TEST(King, DamageAiTilesAndDeath) {
  KingHost host;
  auto k = host.MakeKing();
  auto enemy = Attacker(120.0f, 100.0f, false, 0.0f, 0.0f, 0);
  int dealt = -1;
  // A tile of King's own tile damage deals 0, which he refuses.
  EXPECT_FALSE(Hit(*k, nullptr, k->collision.deadlyTileDamage, 0.0f, dealt));
  EXPECT_EQ(k->life, 40);
  EXPECT_TRUE(host.numbers.empty());
  // Driven by an AI he still takes damage.
  k->aiEnabled = 1;
  EXPECT_TRUE(Hit(*k, enemy, 5, 0.0f, dealt));
  EXPECT_EQ(dealt, 5);
  EXPECT_EQ(k->life, 35);
  EXPECT_EQ(host.SoundCount(L"BF_050_tolvane_squeak"), 1);
  EXPECT_TRUE(k->hurt.enabled);
  ASSERT_EQ(host.numbers.size(), 1u);
  EXPECT_EQ(host.numbers[0].amount, 5);
  EXPECT_EQ(host.numbers[0].kind, 1);
  // Refused while an event runs.
  host.eventsQueued = true;
  EXPECT_FALSE(Hit(*k, enemy, 5, 0.0f, dealt));
  EXPECT_EQ(k->life, 35);
  host.eventsQueued = false;
  // The fatal hit.
  k->invincible.counter = 0;
  // He has 35 life left, so this hit brings him to exactly 0.
  EXPECT_TRUE(Hit(*k, enemy, 35, 0.0f, dealt));
  EXPECT_EQ(k->life, 0);
  EXPECT_TRUE(k->hidden);
  EXPECT_EQ(host.SoundCount(L"BF_017_quote_die"), 1);
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].first, L"Died");
  EXPECT_EQ(host.events[0].second, L"tDeath");
}

TEST(King, CrushingKillsAndQueuesTheCrushersEvent) {
  KingHost host;
  auto k = host.MakeKing();
  auto crusher = std::make_shared<Entity>();
  // A crushing block is solid, moves down onto him and carries the tCrush flag. With that flag the
  // block's own event is queued in place of "Died".
  crusher->collision.solid = 1;
  crusher->vy = 1.0f;
  crusher->load.flags[kFlagTCrush] = 1;
  crusher->load.event = L"FlatKing";
  // Written by hand, as no collision pass runs to find the block above him.
  k->collision.neighbourTop = crusher;
  Frame(*k, 0);
  EXPECT_EQ(k->life, 0);
  EXPECT_TRUE(k->hidden);
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].first, L"FlatKing");
  EXPECT_EQ(host.events[0].second, L"tCrush");
  EXPECT_EQ(host.musicPauses, 1);
}

TEST(King, CarriedEntityBobsOnEvenWalkingImagesAndInTheAir) {
  struct Row {
    const char* name;
    int kind;
    int image;
    float dy;
  };
  // While walking, the carried entity rises 1 px on images 0 and 2 and not on 1. In the air it is
  // raised on image 1 too, so there the odd image makes no difference.
  const Row rows[] = {
      {"standing", StateKind::kKingStand, 0, 0.0f},
      {"walking, image 0", StateKind::kKingMove, 0, -1.0f},
      {"walking, image 1", StateKind::kKingMove, 1, 0.0f},
      {"walking, image 2", StateKind::kKingMove, 2, -1.0f},
      {"in the air, image 1", StateKind::kKingAir, 1, -1.0f},
      {"climbing", StateKind::kKingClimb, 0, 0.0f}};
  KingHost host;
  auto k = host.MakeKing();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    k->SwitchState(r.kind);
    k->frame = r.image;
    // Preset to 5 so that a result of 0 proves the call wrote both offsets.
    float dx = 5.0f, dy = 5.0f;
    k->GetCarryOffset(dx, dy);
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, r.dy);
  }
}

TEST(King, CollectsCrystalsAndHearts) {
  KingHost host;
  auto k = host.MakeKing();
  // Ten below the maximum, so the heart of 15 also has to be capped, at 40 rather than 45.
  k->life = 30;
  auto crystal = ExpCrystal(90);
  auto heart = Heart(15);
  k->OnCollect(crystal);
  k->OnCollect(heart);
  EXPECT_EQ(k->meter, 80);  // capped at the maximum
  EXPECT_EQ(k->life, 40);
  EXPECT_FALSE(crystal->alive);
  EXPECT_FALSE(heart->alive);
}

// ---- guard ------------------------------------------------------------------------------------

TEST(KingGuard, FacingTestByTravelDirectionOrFacing) {
  struct Row {
    const char* name;
    bool projectile;
    float vx, vy;
    int attackerFacing;
    bool blocksFacingRight, blocksFacingLeft;
  };
  // Angles grow clockwise from flying right, as y points down. Facing right, King blocks travel
  // from 90 to 270 degrees, and facing left the other half; both ends belong to both halves, so
  // vertical shots are blocked either way. A shot too slow to have a direction is not blocked. A
  // body is blocked when it faces against King.
  const Row rows[] = {
      {"shot flying left (180)", true, -4.0f, 0.0f, 1, true, false},
      {"shot flying right (0)", true, 4.0f, 0.0f, 0, false, true},
      {"shot flying straight down (90)", true, 0.0f, 4.0f, 0, true, true},
      {"shot flying straight up (270)", true, 0.0f, -4.0f, 0, true, true},
      {"shot flying up and left (225)", true, -3.0f, -3.0f, 0, true, false},
      {"shot flying down and right (45)", true, 3.0f, 3.0f, 0, false, true},
      {"shot at rest", true, 0.0f, 0.0f, 0, false, false},
      {"shot slower than 0.001", true, 0.0005f, 0.0f, 0, false, false},
      {"body facing left", false, 0.0f, 0.0f, 0, true, false},
      {"body facing right", false, 0.0f, 0.0f, 1, false, true},
  };
  KingHost host;
  auto k = host.MakeKing();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The attacker stands to King's right in each row and for both facings, so its position plays
    // no part in the answer.
    auto a = Attacker(120.0f, 100.0f, r.projectile, r.vx, r.vy, r.attackerFacing);
    k->direction = 1;
    EXPECT_EQ(BF_KingGuard::Blocks(*k, *a), r.blocksFacingRight);
    k->direction = 0;
    EXPECT_EQ(BF_KingGuard::Blocks(*k, *a), r.blocksFacingLeft);
  }
}

TEST(KingGuard, EnduranceAbsorbsTwoHitsAndTheThirdPassesBothFilterRounds) {
  KingHost host;
  host.items = 1;  // "Capacitor"
  auto k = host.MakeKing();
  k->direction = 1;
  host.spawned.clear();
  Frame(*k, kGuardKey);
  ASSERT_TRUE(k->guard.enabled);
  EXPECT_EQ(k->guard.endurance, 20);
  EXPECT_EQ(k->skillInUse, &k->guard);
  // The cool-down starts when the guard goes up, not when it drops.
  EXPECT_EQ(k->guard.cooldownCount, 90);
  EXPECT_EQ(k->animation, L"mc_king_guard_r");
  ASSERT_EQ(host.SpawnedOf<BF_KingGuardCircle>().size(), 1u);
  EXPECT_EQ(host.SpawnedOf<BF_KingGuardCircle>()[0]->initialEndurance, 20);

  // A shot from the front (flying left, at King's right) with knock-back speed 1.
  auto shot = Attacker(120.0f, 100.0f, true, -4.0f, 0.0f, 0);
  int dealt = -1;
  host.sounds.clear();
  host.spawned.clear();
  // Cleared so that the speed after the hit is the knock-back alone.
  k->vx = 0.0f;
  EXPECT_TRUE(Hit(*k, shot, 10, 1.0f, dealt));
  EXPECT_EQ(dealt, 0);
  EXPECT_EQ(k->guard.endurance, 10);
  EXPECT_EQ(k->life, 40);
  EXPECT_EQ(k->meter, 1);
  EXPECT_EQ(k->vx, -1.0f);  // pushed back, away from the front
  // The absorbed shot loses its attack, so it cannot hit again; Hit below calls TakeDamage
  // directly and does not depend on that.
  EXPECT_FALSE(shot->attackArmed);
  EXPECT_EQ(k->guard.flashCount, 30);
  EXPECT_EQ(host.SoundCount(L"BF_031_shot_bounce"), 1);
  const auto sparks = host.SpawnedOf<BF_PeGunShotHit>();
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(sparks[0]->x, 116.0f);  // 16 px toward the shot
  EXPECT_EQ(sparks[0]->y, 100.0f);
  EXPECT_GT(k->action, 0);

  // The second empties the endurance exactly: absorbed, and the guard drops.
  EXPECT_TRUE(Hit(*k, shot, 10, 1.0f, dealt));
  EXPECT_EQ(dealt, 0);
  EXPECT_EQ(k->guard.endurance, 0);
  EXPECT_EQ(k->meter, 2);
  EXPECT_EQ(k->action, 0);
  // The key is latched when the guard breaks, so holding it on does not raise a new guard.
  EXPECT_NE(k->heldBits & kGuardKey, 0u);

  // A third in the same step passes the states' round and the skills' round: the overflow is
  // shown each time, then the hit counts.
  EXPECT_TRUE(Hit(*k, shot, 10, 0.0f, dealt));
  EXPECT_EQ(dealt, 10);
  // Each of the two rounds takes the full 10 from an endurance of 0: first -10, then -20.
  EXPECT_EQ(k->guard.endurance, -20);
  EXPECT_EQ(k->life, 30);
  EXPECT_EQ(k->meter, 2);
  ASSERT_EQ(host.numbers.size(), 5u);
  // Two absorbed hits show 0. The third shows the overflow of each round, 10 and then 20, and last
  // the 10 that King really loses.
  const int amounts[] = {0, 0, 10, 20, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(host.numbers[i].amount, amounts[i]) << i;
    EXPECT_EQ(host.numbers[i].kind, 1) << i;
    EXPECT_EQ(host.numbers[i].y, 84.0f) << i;
  }
  // One for each absorbed hit and one for each of the two rounds that the third hit overflowed.
  EXPECT_EQ(host.SoundCount(L"BF_031_shot_bounce"), 4);

  // The next step the control state ends the guard.
  Frame(*k, kGuardKey);
  EXPECT_FALSE(k->guard.enabled);
}

TEST(KingGuard, LetsThroughWhatItCannotBlock) {
  struct Row {
    const char* name;
    bool projectile;
    float vx, vy;
    int facing;
    bool ignoresGuard;
  };
  const Row rows[] = {
      {"shot from behind", true, 4.0f, 0.0f, 0, false},
      {"shot at rest", true, 0.0f, 0.0f, 0, false},
      {"unguardable shot from the front", true, -4.0f, 0.0f, 0, true},
      {"body facing the same way", false, 0.0f, 0.0f, 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KingHost host;
    auto k = host.MakeKing();
    k->direction = 1;
    Frame(*k, kGuardKey);
    // Placed on King's own point, so travel direction, facing and the ignoresGuard flag decide the
    // result.
    auto a = Attacker(100.0f, 100.0f, r.projectile, r.vx, r.vy, r.facing);
    a->ignoresGuard = r.ignoresGuard ? 1 : 0;
    host.sounds.clear();
    host.spawned.clear();
    int dealt = -1;
    EXPECT_TRUE(Hit(*k, a, 10, 0.0f, dealt));
    EXPECT_EQ(dealt, 10);
    EXPECT_EQ(k->life, 30);
    // A hit that is let through costs no endurance.
    EXPECT_EQ(k->guard.endurance, 20);
    EXPECT_EQ(host.SoundCount(L"BF_031_shot_bounce"), 0);
    EXPECT_TRUE(host.SpawnedOf<BF_PeGunShotHit>().empty());
  }
}

TEST(KingGuard, BlockedShotOnKingsPointSparksAtHisPosition) {
  KingHost host;
  auto k = host.MakeKing();
  k->direction = 1;
  Frame(*k, kGuardKey);
  // With both on the same point there is no direction in which to shift the spark by 16 px, so it
  // has to appear without an offset.
  auto shot = Attacker(k->x, k->y, true, 0.0f, 4.0f, 0);  // falling straight onto him
  host.spawned.clear();
  int dealt = -1;
  EXPECT_TRUE(Hit(*k, shot, 10, 0.0f, dealt));
  EXPECT_EQ(dealt, 0);
  const auto sparks = host.SpawnedOf<BF_PeGunShotHit>();
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(sparks[0]->x, k->x);
  EXPECT_EQ(sparks[0]->y, k->y);
}

TEST(KingGuard, HeldWhileTheKeyIsDownAndTheFlashShowsImageOne) {
  KingHost host;
  auto k = host.MakeKing();
  k->direction = 0;
  Frame(*k, kGuardKey);
  EXPECT_EQ(k->animation, L"mc_king_guard_l");
  Frames(*k, kGuardKey | kRight, 10);  // no turning or walking while guarding on the ground
  EXPECT_TRUE(k->guard.enabled);
  EXPECT_EQ(k->direction, 0);
  int dealt = -1;
  // He faces left and the body faces right, so the hit is blocked and starts the flash of 30
  // steps.
  Hit(*k, Attacker(80.0f, 100.0f, false, 0.0f, 0.0f, 1), 1, 0.0f, dealt);
  Frame(*k, kGuardKey);
  EXPECT_EQ(k->guard.flashCount, 29);
  EXPECT_EQ(k->frame, 1);
  // One step of the flash has gone, so 29 more bring the count to 0 and the image back to 0.
  Frames(*k, kGuardKey, 29);
  EXPECT_EQ(k->guard.flashCount, 0);
  EXPECT_EQ(k->frame, 0);
  Frame(*k, 0);  // released: the timer ends
  EXPECT_EQ(k->action, 0);
  // Releasing the key ends the action timer in one frame, and the state itself is left in the
  // next.
  Frame(*k, 0);
  EXPECT_FALSE(k->guard.enabled);
  EXPECT_TRUE(k->stand.enabled);
}

TEST(KingGuard, OnAWallKingTurnsAwayAndHangsStill) {
  KingHost host;
  auto k = ClingingKing(host);
  // A downward speed that the guard has to stop; otherwise he would slide down the wall.
  k->vy = 1.0f;
  // The right key makes him cling in the same frame in which the guard key is pressed.
  Frame(*k, kRight | kGuardKey);
  ASSERT_TRUE(k->guard.enabled);
  EXPECT_EQ(k->guard.wallGuard, 1);
  EXPECT_EQ(k->direction, 0);
  EXPECT_EQ(k->animation, L"mc_king_guard_lc");
  EXPECT_FALSE(k->gravity.enabled);
  Frames(*k, kRight | kGuardKey, 5);
  EXPECT_EQ(k->x, 100.0f);
  // Frame's floor is off here, so his height is kept by the guard, which has switched gravity off.
  EXPECT_EQ(k->y, 100.0f);
  Frame(*k, 0);
  EXPECT_TRUE(k->gravity.enabled);
}

TEST(KingGuard, CoolDownRunsTwiceAsFastWhileIdle) {
  struct Row {
    const char* name;
    bool busy;
    int steps;
  };
  // Idle, the count falls by 2 a step, so 90 lasts 45 steps; busy it falls by 1 and lasts 90.
  const Row rows[] = {{"idle", false, 45}, {"busy", true, 90}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KingHost host;
    auto k = host.MakeKing();
    k->guard.cooldownCount = 90;
    // Large enough to keep him busy for the whole run of 90 steps.
    if (r.busy) k->actionValue = 1000;
    Frames(*k, 0, r.steps - 1);
    // One step before the end the count must still be above 0, which pins the exact length instead
    // of an upper bound.
    EXPECT_GT(k->guard.cooldownCount, 0);
    Frame(*k, 0);
    EXPECT_EQ(k->guard.cooldownCount, 0);
  }
}

TEST(KingGuard, PressDuringTheCoolDownShakesOncePerPress) {
  KingHost host;
  auto k = host.MakeKing();
  k->guard.cooldownCount = 60;
  Frame(*k, kGuardKey);
  EXPECT_FALSE(k->guard.enabled);
  EXPECT_EQ(k->hurtTimer, 29);  // 30, less this step's count-down
  Frames(*k, kGuardKey, 5);
  // 29 less five more steps. The held key does not restart the shake, which would have put it back
  // to 29.
  EXPECT_EQ(k->hurtTimer, 24);
}

TEST(KingGuard, CircleGrowsShrinksWithTheEnduranceAndFades) {
  KingHost host;
  auto k = host.MakeKing();
  k->direction = 1;
  host.spawned.clear();
  Frame(*k, kGuardKey);
  auto circle = host.SpawnedOf<BF_KingGuardCircle>().at(0);
  EXPECT_EQ(circle->group, kGroupEffect);
  EXPECT_EQ(circle->drawLevel, 1);
  // The ring has no sheet of images; it is drawn from the line vertices checked below.
  EXPECT_TRUE(circle->sheet.empty());
  circle->Update();
  // Each step covers a fifth of what is missing: 32 / 5 = 6.4, then 6.4 + 25.6 / 5 = 11.52.
  EXPECT_FLOAT_EQ(circle->radius, 6.4f);  // a fifth of the way to 32
  circle->Update();
  EXPECT_FLOAT_EQ(circle->radius, 11.52f);
  EXPECT_FLOAT_EQ(circle->previousRadius, 6.4f);
  for (int i = 0; i < 60; ++i) circle->Update();
  EXPECT_NEAR(circle->radius, 32.0f, 0.01f);

  // Front half bright, back half faint; 180 one-degree segments each.
  circle->Interpolate(1.0f);
  // Two halves of 180 segments with two vertices each, so the back half starts at index 360.
  ASSERT_EQ(circle->lineVertices.size(), 720u);
  EXPECT_EQ(circle->lineVertices[0].color, 0xFFFFFFFFu);
  EXPECT_EQ(circle->lineVertices[360].color, 0x7FFFFFFFu);
  // The front half begins straight above the centre. The vertices are relative to the ring, not to
  // the map.
  EXPECT_NEAR(circle->lineVertices[0].x, 0.0f, 0.01f);
  EXPECT_NEAR(circle->lineVertices[0].y, -32.0f, 0.01f);

  int dealt = -1;
  Hit(*k, Attacker(120.0f, 100.0f, false, 0.0f, 0.0f, 0), 5, 0.0f, dealt);
  circle->Update();
  // 32 x 15 / 20 = 24, reached in a single step: the ring grows gradually but shrinks at once.
  EXPECT_EQ(circle->radius, 24.0f);  // 15 of 20 left
  EXPECT_FALSE(circle->fading);

  // King has to be stepped first, as the ring learns on its own next update that the guard was
  // given up.
  Frame(*k, 0);  // released
  circle->Update();
  EXPECT_TRUE(circle->fading);
  for (int i = 0; i < 19; ++i) circle->Update();
  EXPECT_TRUE(circle->alive);
  circle->Update();
  circle->Update();
  EXPECT_FALSE(circle->alive);
}

TEST(KingGuard, CircleEndsWithKing) {
  KingHost host;
  std::shared_ptr<BF_KingGuardCircle> circle =
      SpawnThenDropKing<BF_KingGuardCircle>(host, kGuardKey);
  // The ring finds its King gone and ends at once, without the fade that follows a released guard.
  circle->Update();
  EXPECT_FALSE(circle->alive);
}

// ---- life-up ----------------------------------------------------------------------------------

TEST(KingLifeUp, EverySixtyStepsEightMeterBecomeFourLife) {
  KingHost host;
  auto k = host.MakeKing();
  k->life = 20;
  k->meter = 80;
  k->direction = 1;
  host.spawned.clear();
  Frame(*k, kLifeUpKey);
  ASSERT_TRUE(k->lifeUp.enabled);
  EXPECT_EQ(k->animation, L"mc_king_to_meditation_r");
  EXPECT_EQ(k->lifeUp.cooldownCount, 30);
  ASSERT_EQ(host.SpawnedOf<PeLifeRecover>().size(), 1u);
  auto glitter = host.SpawnedOf<PeLifeRecover>()[0];
  EXPECT_EQ(glitter->dy, 8.0f);
  // The glitter asks this test whether it should stop: false while the skill runs, true once King
  // has left it.
  EXPECT_FALSE(glitter->doneTest(k));
  Frames(*k, kLifeUpKey, 5);
  EXPECT_EQ(k->animation, L"mc_king_meditation_r");  // after the wind-up of 6
  // With the first frame and the five after it this makes 59 steps, one short of the first
  // exchange.
  Frames(*k, kLifeUpKey, 53);
  EXPECT_EQ(k->life, 20);
  Frame(*k, kLifeUpKey);  // the 60th step
  EXPECT_EQ(k->life, 24);
  EXPECT_EQ(k->meter, 72);
  ASSERT_EQ(host.numbers.size(), 1u);
  EXPECT_EQ(host.numbers[0].amount, 4);
  // Healing is shown as kind 2 at King's own height, while damage numbers are kind 1 and appear 16
  // px above him.
  EXPECT_EQ(host.numbers[0].kind, 2);
  EXPECT_EQ(host.numbers[0].y, 100.0f);
  EXPECT_EQ(host.SoundCount(L"BF_020_health_refill"), 1);
  Frames(*k, kLifeUpKey, 60);
  EXPECT_EQ(k->life, 28);
  EXPECT_EQ(k->meter, 64);
  EXPECT_TRUE(k->lifeUp.enabled);
  // The first frame without the key ends the action, the second leaves the state.
  Frame(*k, 0);
  Frame(*k, 0);
  EXPECT_FALSE(k->lifeUp.enabled);
  EXPECT_TRUE(glitter->doneTest(k));
}

TEST(KingLifeUp, EndsAtFullLifeEmptyMeterOrOffTheGround) {
  struct Row {
    const char* name;
    int life, meter;
    bool leaveGround;
    int steps;  // steps held before it ends
    int lifeAfter, meterAfter;
  };
  // An exchange costs the full 8 meter even if less life is missing: from 38 he gains 2, pays 80 -
  // 8 = 72 and the number still shows 4. A meter of exactly 8 pays for one exchange and then ends
  // the skill.
  const Row rows[] = {
      {"full life (the number still shows 4)", 38, 80, false, 60, 40, 72},
      {"empty meter", 10, 8, false, 60, 14, 0},
      {"off the ground", 10, 80, true, 2, 10, 80},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KingHost host;
    auto k = host.MakeKing();
    k->life = r.life;
    k->meter = r.meter;
    Frame(*k, kLifeUpKey);
    ASSERT_TRUE(k->lifeUp.enabled);
    if (r.leaveGround) k->collision.blockedBottom = 0;
    // The starting frame counts as the first of the steps.
    Frames(*k, kLifeUpKey, r.steps - 1);
    EXPECT_EQ(k->action, 0);
    EXPECT_EQ(k->life, r.lifeAfter);
    EXPECT_EQ(k->meter, r.meterAfter);
    if (!r.leaveGround) {
      ASSERT_EQ(host.numbers.size(), 1u);
      EXPECT_EQ(host.numbers[0].amount, 4);
    }
    // The action is over but the state is still on until this frame. The key stays down and does
    // not start the skill again.
    Frame(*k, kLifeUpKey);
    EXPECT_FALSE(k->lifeUp.enabled);
  }
}

TEST(KingLifeUp, StartsOnlyWhenItMayAndShakesWhenNotReady) {
  struct Row {
    const char* name;
    int life, meter, cooldown;
    bool onGround;
    bool starts;
    bool shakes;
    bool mark;
  };
  // Full life and being in the air refuse quietly and mark the panel. A cool-down shakes without
  // the mark, and an empty meter does both.
  const Row rows[] = {
      {"hurt, meter, ready", 20, 80, 0, true, true, false, false},
      {"full life", 40, 80, 0, true, false, false, true},
      {"in the air", 20, 80, 0, false, false, false, true},
      {"empty meter", 20, 0, 0, true, false, true, true},
      {"cooling down", 20, 80, 10, true, false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KingHost host;
    auto k = host.MakeKing();
    k->life = r.life;
    k->meter = r.meter;
    k->lifeUp.cooldownCount = r.cooldown;
    k->collision.blockedBottom = r.onGround ? 1 : 0;
    Frame(*k, kLifeUpKey);
    EXPECT_EQ(k->lifeUp.enabled != 0, r.starts);
    // The shake of 30 has already lost one in the frame that started it.
    EXPECT_EQ(k->hurtTimer, r.shakes ? 29 : 0);
    EXPECT_EQ(k->lifeUp.panelFlag != 0, r.mark);
    Frames(*k, kLifeUpKey, 3);  // one shake per press
    EXPECT_EQ(k->hurtTimer, r.shakes ? 26 : 0);
  }
}

// ---- swords -----------------------------------------------------------------------------------

TEST(KingSword, EachSwordThrowsItsBladeFromKing) {
  struct Row {
    const char* name;
    uint32_t key;
    int facing;
    uint32_t aimKey;  // up or down (down in the air), or 0
    float x, y, vx, vy;
    const wchar_t* animation;
  };
  // A level throw starts at King's point. Aimed up, the blade starts 12 px above him, aimed down
  // 10 px below, and in both cases 1 px towards his facing. The first two swords keep the image of
  // the facing when aimed, while the third has images for up and down.
  const Row rows[] = {
      {"V1 right", kAttack, 1, 0, 100.0f, 100.0f, 4.0f, 0.0f, L"am_sword1_r"},
      {"V1 left", kAttack, 0, 0, 100.0f, 100.0f, -4.0f, 0.0f, L"am_sword1_l"},
      {"V1 up", kAttack, 1, kUp, 101.0f, 88.0f, 0.0f, -4.0f, L"am_sword1_r"},
      {"V1 down, left", kAttack, 0, kDown, 99.0f, 110.0f, 0.0f, 4.0f, L"am_sword1_l"},
      {"V2 right", kV2Key, 1, 0, 100.0f, 100.0f, 4.0f, 0.0f, L"am_sword2_r"},
      {"V2 up, left", kV2Key, 0, kUp, 99.0f, 88.0f, 0.0f, -4.0f, L"am_sword2_l"},
      {"V3 left", kV3Key, 0, 0, 100.0f, 100.0f, -4.0f, 0.0f, L"am_sword3_l"},
      {"V3 up", kV3Key, 1, kUp, 101.0f, 88.0f, 0.0f, -4.0f, L"am_sword3_u"},
      {"V3 down", kV3Key, 1, kDown, 101.0f, 110.0f, 0.0f, 4.0f, L"am_sword3_d"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KingHost host;
    auto k = host.MakeKing();
    k->direction = r.facing;
    // Down is an aim in the air, so he has to be off the ground for it.
    if (r.aimKey == kDown) k->collision.blockedBottom = 0;
    Frame(*k, r.aimKey);  // aims; King stands still
    // He may have fallen during the aiming frame, so his place and speed are put back to make the
    // start positions exact.
    k->x = 100.0f;
    k->y = 100.0f;
    k->vx = k->vy = 0.0f;
    host.spawned.clear();
    host.sounds.clear();
    Frame(*k, r.aimKey | r.key);
    // The blade has to be the one thing spawned; no puff or spark comes with the throw.
    ASSERT_EQ(host.spawned.size(), 1u);
    auto blade = std::dynamic_pointer_cast<BF_KingSwordBlade>(host.spawned[0]);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->x, r.x);
    EXPECT_EQ(blade->y, r.y);
    EXPECT_EQ(blade->vx, r.vx);
    EXPECT_EQ(blade->vy, r.vy);
    EXPECT_EQ(blade->animation, r.animation);
    EXPECT_EQ(blade->group, kGroupEnemy);
    EXPECT_EQ(blade->owner.lock(), k);
    ASSERT_EQ(k->swordBlades.size(), 1u);
    EXPECT_EQ(k->swordBlades[0].lock(), blade);
    EXPECT_NE(k->heldBits & r.key, 0u);
  }
}

TEST(KingSword, OneBladeAtATimeAcrossTheThreeSwords) {
  KingHost host;
  auto k = host.MakeKing();
  k->direction = 1;
  Frame(*k, kV2Key);
  ASSERT_EQ(host.SpawnedOf<BF_KingSwordV2Blade>().size(), 1u);
  auto first = host.SpawnedOf<BF_KingSwordV2Blade>()[0];
  EXPECT_EQ(k->swordV2.panelFlag, 1);  // marked while a blade flies
  EXPECT_EQ(k->swordV3.panelFlag, 1);
  host.spawned.clear();
  for (uint32_t key : {kAttack, kV2Key, kV3Key}) {
    // Releases the keys first, so that the frame after it is a fresh press and is refused because
    // of the live blade, not a latch.
    Frame(*k, 0);
    Frame(*k, key);
  }
  EXPECT_TRUE(host.spawned.empty());
  // A press refused for the live blade is not latched: held on, it throws once the blade is gone.
  first->Remove();
  // Remove takes the blade out of King's list at once, without waiting for an update.
  EXPECT_TRUE(k->swordBlades.empty());
  Frame(*k, kV3Key);
  EXPECT_EQ(host.SpawnedOf<BF_KingSwordV3Blade>().size(), 1u);
  // This time the press was used and latched, so holding it on throws no second blade.
  Frame(*k, kV3Key);
  EXPECT_EQ(host.SpawnedOf<BF_KingSwordV3Blade>().size(), 1u);
}

TEST(KingSword, SwungOnAWallTheBladeFliesAwayWhileKingFacesTheWall) {
  KingHost host;
  auto k = ClingingKing(host);
  Frame(*k, kRight | kAttack);
  EXPECT_EQ(k->control.climbing, 1);
  const auto blades = host.SpawnedOf<BF_KingSwordV1Blade>();
  ASSERT_EQ(blades.size(), 1u);
  EXPECT_EQ(blades[0]->vx, -4.0f);
  EXPECT_EQ(blades[0]->animation, L"am_sword1_l");
  // The throw uses the direction away from the wall without turning King, so he keeps clinging.
  EXPECT_EQ(k->direction, 1);
}

TEST(KingSword, BladeLivesSoundsAndHitLimits) {
  struct Row {
    const char* name;
    uint32_t key;
    int life;
    const wchar_t* sound;
    int sounds;  // over its life
    int damage, maxHits, memory;
  };
  const Row rows[] = {
      // V1: counters 30, 25, ..., 5; V2: 18, 11, 4.
      {"V1", kAttack, 30, L"BF_034_fireball", 6, 15, 0, -1},
      {"V2", kV2Key, 18, L"BF_106", 3, 6, 3, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KingHost host;
    auto k = host.MakeKing();
    k->direction = 1;
    Frame(*k, r.key);
    auto blade = std::dynamic_pointer_cast<BF_KingSwordBlade>(host.spawned.at(0));
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->maxHits, r.maxHits);
    EXPECT_EQ(blade->hitMemoryFrames, r.memory);
    // Preset, like the values below, to something GetAttack does not give, so each result has to
    // be written by the call.
    int damage = -1, a = -1;
    float angle = 0.0f, b = -1.0f, c = -1.0f;
    bool flag = true;
    // An empty target is passed, as these blades' attack does not depend on whom they hit.
    blade->GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, r.damage);
    EXPECT_EQ(angle, 270.0f);
    EXPECT_FALSE(flag);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(c, 0.0f);
    host.sounds.clear();
    host.spawned.clear();
    for (int i = 0; i < r.life - 1; ++i) blade->Update();
    EXPECT_TRUE(blade->alive);
    // 4 px a step: after 29 steps the first blade is at 216, after 17 the second is at 168.
    EXPECT_EQ(blade->x, 100.0f + 4.0f * static_cast<float>(r.life - 1));
    blade->Update();
    EXPECT_FALSE(blade->alive);
    EXPECT_EQ(host.SoundCount(r.sound), r.sounds);
    EXPECT_EQ(host.SpawnedOf<BF_PeGunShotSpark>().size(), 1u);
    EXPECT_TRUE(k->swordBlades.empty());
  }
}

TEST(KingSword, V1EndsOnItsFirstHitAndV2OnItsThird) {
  KingHost host;
  auto k = host.MakeKing();
  auto victim = std::make_shared<Entity>(kGroupEnemy);
  Frame(*k, kAttack);
  auto v1 = host.SpawnedOf<BF_KingSwordV1Blade>().at(0);
  // The test sets the count itself before calling OnHit, in place of the hit pass.
  v1->hitCount = 1;
  v1->OnHit(victim);
  EXPECT_FALSE(v1->alive);
  // A frame without keys before the next throw; the first blade is gone, so it no longer stands in
  // the way.
  Frame(*k, 0);
  Frame(*k, kV2Key);
  auto v2 = host.SpawnedOf<BF_KingSwordV2Blade>().at(0);
  for (int hits = 1; hits <= 3; ++hits) {
    v2->hitCount = hits;
    v2->OnHit(victim);
    EXPECT_EQ(v2->alive != 0, hits < 3) << hits;
  }
}

TEST(KingSword, BladesBreakTilesWithTheirSmallBoxAndKeepTheirSpeed) {
  struct Row {
    const char* name;
    uint32_t key;
    float hitBox, tileBox;
  };
  const Row rows[] = {{"V1", kAttack, 8.0f, 2.0f},
                      {"V2", kV2Key, 10.0f, 4.0f},
                      {"V3", kV3Key, 6.0f, 4.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KingHost host;
    auto k = host.MakeKing();
    k->direction = 1;
    Frame(*k, r.key);
    auto blade = std::dynamic_pointer_cast<BF_KingSwordBlade>(host.spawned.at(0));
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->collision.boxLeft, r.hitBox);
    EXPECT_EQ(blade->collision.collidesWithTiles, 1);
    EXPECT_EQ(blade->collision.blockedBySolids, 1);
    // Grid and callback are replaced after the throw, so that the next update runs the recording
    // collision.
    blade->collision.tileGrid = &kOneCell;
    blade->collision.tileCollision = RecordingTileCollision;
    g_passes.clear();
    blade->Update();
    ASSERT_FALSE(g_passes.empty());
    // During the tile pass the blade has the smaller box and the flag for breaking tiles; both
    // must be back to normal afterwards, or its hits would use the wrong size.
    EXPECT_EQ(g_passes.back().box, r.tileBox);
    EXPECT_EQ(g_passes.back().breaks, 1);
    EXPECT_EQ(blade->collision.boxLeft, r.hitBox);
    EXPECT_EQ(blade->collision.breaksTiles, 0);
    // The recorder set the speed to 0, so a 4 here means that the blade restored it.
    EXPECT_EQ(blade->vx, 4.0f);  // kept through the collision
  }
}

TEST(KingSword, BladeHittingAWallEndsAfterItsFirstStep) {
  KingHost host;
  auto k = host.MakeKing();
  Frame(*k, kAttack);
  auto blade = host.SpawnedOf<BF_KingSwordV1Blade>().at(0);
  // Stays set, as nothing clears the contact, so the second update finds the wall again.
  blade->collision.blockedRight = 1;
  host.sounds.clear();
  blade->Update();  // pushed out once: survives
  EXPECT_TRUE(blade->alive);
  blade->Update();
  EXPECT_FALSE(blade->alive);
  EXPECT_EQ(host.SoundCount(L"BF_028_shot_hit"), 1);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotHit>().size(), 1u);
}

TEST(KingSword, V3EdgesAlternateFromTheLeftEveryFourSteps) {
  KingHost host;
  auto k = host.MakeKing();
  k->direction = 1;
  Frame(*k, kV3Key);
  auto blade = host.SpawnedOf<BF_KingSwordV3Blade>().at(0);
  EXPECT_EQ(blade->maxHits, 3);
  EXPECT_EQ(blade->hitMemoryFrames, 0);
  host.spawned.clear();
  host.sounds.clear();
  blade->Update();
  // The tint goes by the counter left after the update: white on odd values, 0 on even ones.
  EXPECT_EQ(blade->tintColor, 0xFFFFFFFFu);  // counter 29: odd
  blade->Update();
  EXPECT_EQ(blade->tintColor, 0u);
  // Completes the 30 updates of its life.
  for (int i = 2; i < 30; ++i) blade->Update();
  EXPECT_FALSE(blade->alive);
  const auto edges = host.SpawnedOf<BF_KingSwordV3BladeEdge>();
  // Life counters 30, 26, ..., 2: updates 1, 5, ..., 29.
  ASSERT_EQ(edges.size(), 8u);
  EXPECT_EQ(host.SoundCount(L"BF_106"), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const bool right = i % 2 == 1;
    // The blade has moved 4 px in each update before it throws. Edge 0 comes in update 1 with the
    // blade at 104, edge 1 in update 5 at 120.
    const float bladeX = 100.0f + 4.0f * static_cast<float>(1 + 4 * i);
    // The first edge goes left. A left edge starts 1 px to the right of the blade's x and a right
    // edge 1 px to the left, both 12 px above it.
    EXPECT_EQ(edges[i]->direction, right ? 1 : 0);
    EXPECT_EQ(edges[i]->x, right ? bladeX - 1.0f : bladeX + 1.0f);
    EXPECT_EQ(edges[i]->y, 88.0f);
    EXPECT_EQ(edges[i]->vx, right ? 2.0f : -2.0f);
    EXPECT_EQ(edges[i]->vy, 2.0f);
    EXPECT_EQ(edges[i]->animation, right ? L"am_sword3_edge_r" : L"am_sword3_edge_l");
    EXPECT_EQ(edges[i]->owner.lock(), k);
  }
}

TEST(KingSword, V3SticksOnItsFirstDamagingHitFor50Steps) {
  KingHost host;
  auto k = host.MakeKing();
  k->direction = 1;
  Frame(*k, kV3Key);
  auto blade = host.SpawnedOf<BF_KingSwordV3Blade>().at(0);
  auto victim = std::make_shared<Entity>(kGroupEnemy);
  blade->Update();
  blade->OnHitAt(victim, blade->x, blade->y, 0);  // nothing dealt: flies on
  EXPECT_FALSE(blade->stuck);
  // The count has reached maxHits, but unlike the second sword this blade does not end on it.
  blade->hitCount = 3;
  blade->OnHit(victim);  // hits never end it
  EXPECT_TRUE(blade->alive);
  // The last argument is the damage dealt; the first hit above 0 stops the blade and disarms it.
  blade->OnHitAt(victim, blade->x, blade->y, 1);
  EXPECT_TRUE(blade->stuck);
  EXPECT_FALSE(blade->attackArmed);
  EXPECT_EQ(blade->vx, 0.0f);
  EXPECT_EQ(blade->action, 50);
  const float x = blade->x;
  host.spawned.clear();
  // One step short of the 50, so the blade still has to be there and in the same place.
  for (int i = 0; i < 49; ++i) blade->Update();
  EXPECT_TRUE(blade->alive);
  EXPECT_EQ(blade->x, x);
  blade->Update();
  EXPECT_FALSE(blade->alive);
  EXPECT_TRUE(host.SpawnedOf<BF_PeGunShotSpark>().empty());  // no spark at the end
  // Scattered edges, each within 64 px of the blade (and 12 up, 1 across).
  const auto edges = host.SpawnedOf<BF_KingSwordV3BladeEdge>();
  // A lower bound rather than an exact count for the scattered edges.
  EXPECT_GT(edges.size(), 5u);
  for (const auto& e : edges) {
    EXPECT_LE(std::fabs(e->x - x), 65.0f);
    EXPECT_LE(std::fabs(e->y + 12.0f - blade->y), 64.0f);
  }
}

TEST(KingSword, EdgeDamageByImageAndEndAtTheSixthImage) {
  KingHost host;
  auto k = host.MakeKing();
  BF_KingSwordV3BladeEdge edge(k);
  EXPECT_EQ(edge.maxHits, 100);
  EXPECT_EQ(edge.hitMemoryFrames, 2);
  EXPECT_EQ(edge.collision.collidesWithTiles, 1);
  EXPECT_EQ(edge.collision.blockedBySolids, 0);
  EXPECT_EQ(edge.collision.boxLeft, 16.0f);
  EXPECT_EQ(edge.sheet, L"BF_BrackenfellMod");
  // Image 1 is the strong one with 2 damage; the other three tried here deal 1.
  for (int image : {0, 1, 2, 4}) {
    edge.frame = image;
    int damage = -1, a = -1;
    float angle = 0.0f, b = 0.0f, c = 0.0f;
    bool flag = true;
    edge.GetAttack(std::weak_ptr<Entity>(), damage, angle, flag, a, b, c);
    EXPECT_EQ(damage, image == 1 ? 2 : 1) << image;
  }
  auto shared = std::make_shared<BF_KingSwordV3BladeEdge>(k);
  shared->frame = 4;
  shared->Update();
  EXPECT_TRUE(shared->alive);
  // Images count from 0, so 5 is the sixth. It ends the edge in the update that finds it.
  shared->frame = 5;
  shared->Update();
  EXPECT_FALSE(shared->alive);
}

TEST(KingSword, BladeOutlivesKing) {
  KingHost host;
  std::shared_ptr<BF_KingSwordV1Blade> blade =
      SpawnThenDropKing<BF_KingSwordV1Blade>(host, kAttack);
  // The blade holds King weakly, so it does not keep him alive, and its Update and Remove must
  // both work without an owner.
  ASSERT_TRUE(blade->owner.expired());
  blade->Update();
  EXPECT_TRUE(blade->alive);
  blade->Remove();
  EXPECT_FALSE(blade->alive);
}

// ---- the sample sheet -------------------------------------------------------------------------

TEST(KingData, SampleSheetHoldsEveryNameKingShows) {
  PidData sheet;
  // A fatal failure inside the reader would just return from it; this wrapper stops the test as
  // well, instead of going on with an unread sheet.
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  struct Row {
    const wchar_t* prefix;
    std::vector<const wchar_t*> suffixes;
    // Compared with the first layer of the animation.
    size_t minImages;
  };
  const Row rows[] = {
      {L"mc_king_stand", {L"_r", L"_l", L"_ru", L"_lu"}, 1},
      {L"mc_king_move", {L"_r", L"_l", L"_ru", L"_lu"}, 1},
      {L"mc_king_jump", {L"_r", L"_l", L"_ru", L"_lu", L"_rd", L"_ld"}, 1},
      {L"mc_king_back", {L"_r", L"_l"}, 1},
      {L"mc_king_hurt", {L"_r", L"_l"}, 1},
      {L"mc_king_hurt2", {L"_r", L"_l"}, 1},
      {L"mc_king_lie", {L"_r", L"_l"}, 1},
      {L"mc_king_climb", {L"_r", L"_l"}, 1},
      {L"mc_king_guard", {L"_r", L"_l", L"_rc", L"_lc"}, 2},  // image 1: the block's flash
      {L"mc_king_to_meditation", {L"_r", L"_l"}, 1},
      {L"mc_king_meditation", {L"_r", L"_l"}, 1},
      {L"mc_kingfish_stand", {L"_r", L"_l"}, 1},
      {L"am_sword1", {L"_r", L"_l"}, 1},
      {L"am_sword2", {L"_r", L"_l"}, 1},
      {L"am_sword3", {L"_r", L"_l", L"_u", L"_d"}, 1},
      {L"am_sword3_edge", {L"_r", L"_l"}, 6},  // the edge ends on its sixth image
  };
  for (const Row& r : rows) {
    for (const wchar_t* suffix : r.suffixes) {
      const std::wstring name = std::wstring(r.prefix) + suffix;
      SCOPED_TRACE(win32::WideToUtf8(name));
      auto it = sheet.animations.find(name);
      ASSERT_NE(it, sheet.animations.end());
      // Fatal, because the loops below read the first layer.
      ASSERT_FALSE(it->second.layers.empty());
      EXPECT_GE(it->second.layers[0].size(), r.minImages);
      // An image refers to its rectangle by id, so an id without a rectangle would leave King with
      // nothing to draw for that image.
      for (const PidFrame& f : it->second.layers[0]) EXPECT_TRUE(sheet.rects.count(f.id));
    }
  }
}
