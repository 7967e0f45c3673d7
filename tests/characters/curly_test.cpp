// Curly stepped by hand on the character host: what differs from Quote (values, names, weapon
// layers, commands, death by crushing), her booster, and her four skills with their blades and the
// shield's circle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_registry.h"
#include "entity/plugin/bf_entity_tables.h"
#include "entity/framework/pe_ready_bar.h"
#include "platform/win32/text.h"
#include "quote_test_host.h"
#include "tests/sample_sheet.h"

namespace {

// Single bits, so a frame can hold several keys at once, as in kJump | kUp. The last four are also
// the keyBit values that the constructor test expects of the four skills.
constexpr uint32_t kUp = 0x1, kDown = 0x2, kJump = 0x40, kAttack = 0x80, kGunKey = 0x4000,
                   kNemesisKey = 0x8000, kShieldKey = 0x10000;
// 1535 / 512, which a float holds exactly; the booster tests can therefore compare vy with
// EXPECT_EQ. The under-water speed in the last booster test, 1.4990234375, is exactly half of it.
constexpr float kThrustSpeed = 2.998046875f;

// A host whose item-count service answers `items` for every item id.
class CurlyHost : public QuoteTestHost {
 public:
  // The lambda captures nothing and gets its host back from the context pointer, so the cast holds
  // only while the context handed to the service is the address of this CurlyHost. `items` is read
  // at each call, so a test may change it after the host is built.
  CurlyHost() {
    table.GetItemCount = [](void* ctx, const wchar_t*) {
      return static_cast<CurlyHost*>(ctx)->items;
    };
  }
  // 0 means that Curly does not own the wheel module; the upgrade tests set 1. It has to be set
  // before the gun's own step, because that is where the gun asks.
  int items = 0;
};

// One update as the game's input reader feeds it: a held (latched) key counts again only after
// it was released.
void Frame(BF_Curly& c, uint32_t keys) {
  // Example with the attack key: once 0x80 is latched in heldBits, a frame with keys 0x80 passes
  // on 0x80 & ~0x80 = 0. A frame with keys 0 clears the latch, and the next 0x80 goes through as a
  // new press. Keys that the skills do not latch pass through on every frame.
  c.heldBits &= keys;
  QuoteTestHost::Frame(c, keys & ~c.heldBits);
}

// One call with n above 1 is a single long press, not n presses. A test that needs a second press
// of a latching key must put a frame without that key in between, usually Frames(c, 0, 1).
void Frames(BF_Curly& c, uint32_t keys, int n) {
  for (int i = 0; i < n; ++i) Frame(c, keys);
}

// A solid platform that records the actions sent to it.
class Crusher : public Entity {
 public:
  Crusher() { collision.solid = 1; }
  // Only the number is kept, in order of arrival, so comparing the whole vector also proves that
  // no second action was sent.
  void SetAction(int number, int value) override {
    actions.push_back(number);
    (void)value;
  }
  std::vector<int> actions;
};

// Leaves Curly in the air with the jump key released. The jump needs ground, so blockedBottom is
// cleared by hand only after the jump frame. The last keyless frame drops the latch on the jump
// key; without it the caller's next kJump would be masked by Frame and the booster would not
// start.
std::shared_ptr<BF_Curly> AirborneCurly(CurlyHost& host) {
  auto c = host.MakeCurly();
  c->direction = 1;
  Frames(*c, 0, 1);
  Frames(*c, kJump, 1);
  c->collision.blockedBottom = 0;
  Frames(*c, 0, 1);
  return c;
}

}  // namespace

TEST(Curly, ConstructorValuesAndTheRegistryRow) {
  std::shared_ptr<Entity> made;
  BfEntityRegistry().Create(L"BF_mychar_curly", made);
  ASSERT_NE(std::dynamic_pointer_cast<BF_Curly>(made), nullptr);
  // The registry has to deliver the object with weakSelf set. Blades and circles that later tests
  // build directly with make_shared get it by hand before their first update.
  EXPECT_EQ(made->weakSelf.lock(), made);

  CurlyHost host;
  auto c = host.MakeCurly();
  EXPECT_EQ(c->uiName, L"curly");
  EXPECT_EQ(c->saveSection, L"BF_mychar_curly");
  EXPECT_EQ(c->life, 50);
  EXPECT_EQ(c->maxLife, 50);
  EXPECT_EQ(c->meter, 100);
  EXPECT_EQ(c->maxMeter, 100);
  EXPECT_EQ(c->throwItemType, 1);
  EXPECT_EQ(c->currentWeapon, &c->machineGun);
  EXPECT_EQ(c->group, kGroupPlayer);
  EXPECT_EQ(c->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(c->aiTypeKey, L"BF_actioncopy_ai");
  EXPECT_EQ(c->collision.deadlyTileDamage, 10);
  // The four box values are distances from the entity's position, not a corner and a size: here
  // the box is 5 + 5 = 10 wide and 6 + 8 = 14 high and reaches further down than up.
  EXPECT_EQ(c->collision.boxLeft, 5.0f);
  EXPECT_EQ(c->collision.boxTop, 6.0f);
  EXPECT_EQ(c->collision.boxRight, 5.0f);
  EXPECT_EQ(c->collision.boxBottom, 8.0f);
  EXPECT_EQ(c->water.airTick, 0);  // Quote's starts at 20
  EXPECT_EQ(c->booster.fuelMax, 50);
  EXPECT_TRUE(c->crushEvent.empty());
  EXPECT_EQ(c->invincible.blink, 1);

  // States 1 to 15, then the skills; the stand state is the one enabled exclusive state.
  const std::vector<EntityState*> order = {
      &c->flash, &c->invincible, &c->gravity,    &c->water,        &c->drown,
      &c->control, &c->resist,   &c->jump,       &c->stand,        &c->move,
      &c->air,   &c->faceToBack, &c->hurt,       &c->booster,      &c->teleport,
      &c->fire,  &c->machineGun, &c->nemesis,    &c->energyShield};
  // Compares addresses, so a state that is missing, added twice or put in another place fails the
  // check: 15 character states followed by 4 skills, 19 entries in all.
  EXPECT_EQ(c->states, order);
  EXPECT_TRUE(c->stand.enabled);
  EXPECT_FALSE(c->move.enabled);

  // One line per skill. A slot and icon of -1 belong to the fire skill, which has no place on the
  // HUD; the three others use slots 0 to 2. `total` is the cool-down in frames, `cost` the meter
  // taken when the skill starts.
  struct Row {
    EntitySkillState* skill;
    uint32_t key;
    int slot, icon, cost, total;
    const wchar_t* name;
    const wchar_t* id;
    const wchar_t* check;
  };
  const Row rows[] = {
      {&c->fire, kAttack, -1, -1, 0, 30, L"Fire", L"", L""},
      {&c->machineGun, kGunKey, 0, 0, 0, 7, L"MachineGun", L"CurlySkill_MachineGun",
       L"CurlySkill_MachineGun_Check"},
      {&c->nemesis, kNemesisKey, 1, 1, 0, 7, L"Nemesis", L"CurlySkill_Nemesis",
       L"CurlySkill_Nemesis_Check"},
      {&c->energyShield, kShieldKey, 2, 2, 1, 30, L"EnergyShield", L"CurlySkill_EnergyShield",
       L"CurlySkill_EnergyShield_Check"},
  };
  for (const Row& r : rows) {
    // The trace text has to be narrow, so the wide name is converted; without the trace a failure
    // in the loop would not tell which skill it belongs to.
    SCOPED_TRACE(win32::WideToUtf8(r.name));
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
  EXPECT_EQ(c->machineGun.ammo, 100);
  EXPECT_EQ(c->machineGun.ammoMax, 100);
}

TEST(Curly, WeaponLayersCommandsAndSavePicture) {
  CurlyHost host;
  auto c = host.MakeCurly();
  // Builds the expected hidden set: the weapon layers 2 to 10 without the one shown. With 5 it is
  // 2, 3, 4, 6, 7, 8, 9, 10. With 0, which is outside the range, nothing is left out and all nine
  // are hidden, the case of a Curly without a weapon.
  auto hiddenExcept = [](int shown) {
    std::set<int> s;
    for (int layer = 2; layer <= 10; ++layer) {
      if (layer != shown) s.insert(layer);
    }
    return s;
  };
  EXPECT_EQ(c->hiddenLayers, hiddenExcept(5));  // the machine gun
  Frames(*c, kNemesisKey, 1);
  Frames(*c, 0, 1);
  EXPECT_EQ(c->hiddenLayers, hiddenExcept(9));
  std::wstring sheet, animation;
  int image = -1;
  std::set<int> hidden;
  // Fills its four output arguments. `image` starts at -1, so the 0 expected below must have been
  // written by the call, and the hidden set must follow the weapon selected at that moment, here
  // the Nemesis.
  c->GetSaveSlotPicture(sheet, animation, image, hidden);
  EXPECT_EQ(sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(animation, L"mc_curly_stand_r");
  EXPECT_EQ(image, 0);
  EXPECT_EQ(hidden, hiddenExcept(9));

  // "switch_supermissile" is no word of Curly's: nothing changes, nothing sounds.
  host.sounds.clear();
  c->Command(L"switch_supermissile", 1);
  EXPECT_EQ(c->currentWeapon, &c->nemesis);
  EXPECT_TRUE(host.sounds.empty());
  c->Command(L"back", 0);
  EXPECT_EQ(c->animation, L"mc_curly_back_l");
  // In the name's ending, l is the left facing and u the upward aim of -1, the same coding as in
  // the jump names below.
  c->Command(L"ud", -1);
  EXPECT_EQ(c->animation, L"mc_curly_stand_lu");
  c->Command(L"hide_weapon", 0);
  EXPECT_EQ(c->currentWeapon, nullptr);
  EXPECT_EQ(c->hiddenLayers, hiddenExcept(0));
  // This word is checked after one update, whereas the animations of "back" and "ud" are read
  // straight after the command.
  c->Command(L"swim", 1);
  Frames(*c, 0, 1);
  EXPECT_EQ(c->animation, L"mc_curlyfish_swim_r");
}

TEST(Curly, JumpNamesByFacingAndAim) {
  struct Row {
    int facing, aim;
    const wchar_t* name;
  };
  const Row rows[] = {{1, 0, L"mc_curly_jump_r"},  {0, 0, L"mc_curly_jump_l"},
                      {1, -1, L"mc_curly_jump_ru"}, {0, -1, L"mc_curly_jump_lu"},
                      {1, 1, L"mc_curly_jump_rd"},  {0, 1, L"mc_curly_jump_ld"},
                      {1, 2, L""}};
  CurlyHost host;
  auto c = host.MakeCurly();
  // One Curly runs through all rows, so each call also has to replace the name that the row before
  // left behind. The argument 3 is the frame the animation is put on, which the last check reads
  // back.
  for (const Row& r : rows) {
    c->direction = r.facing;
    c->lookDirection = r.aim;
    c->SetJumpAnimation(3);
    EXPECT_EQ(c->animation, r.name) << r.facing << " " << r.aim;
    EXPECT_EQ(c->frame, 3);
  }
}

TEST(Curly, RemovalTakesTheAirTankBubbleAlong) {
  CurlyHost host;
  auto c = host.MakeCurly();
  Frames(*c, 0, 1);
  // The character keeps only a weak handle to her bubble. Locking it here keeps the object in
  // existence, so that its alive flag can still be read after the removal.
  const std::shared_ptr<Entity> bubble = c->airTankBubble.lock();
  ASSERT_NE(bubble, nullptr);
  // No tiles are scanned for water here; the flag is set by hand, and the next update makes the
  // bubble visible by giving it a sheet.
  c->collision.inWater = 1;
  Frames(*c, 0, 1);
  EXPECT_EQ(bubble->sheet, L"BF_BrackenfellMod");  // shown under water
  c->Remove();
  EXPECT_FALSE(c->alive);
  EXPECT_FALSE(bubble->alive);
}

// Being crushed takes a solid platform above that moves down while Curly stands on ground. It
// kills whatever her life is. The crusher's own event is queued only if its tCrush flag is set;
// otherwise the general one for moving platforms is used.
TEST(Curly, CrushingKillsAtFullLifeAndQueuesTheCrushersEvent) {
  struct Row {
    const char* name;
    bool tCrush;
    const wchar_t* crusherEvent;
    const wchar_t* queued;
  };
  const Row rows[] = {
      {"flagged crusher", true, L"SquashedAtTheGate", L"SquashedAtTheGate"},
      {"crusher without the flag", false, L"SquashedAtTheGate", L"DeathByMovingPlatform"},
      {"flagged crusher without an event", true, L"", L"DeathByMovingPlatform"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CurlyHost host;
    auto c = host.MakeCurly();
    auto crusher = std::make_shared<Crusher>();
    crusher->vy = 1.0f;  // coming down on Curly, who stands on ground
    crusher->load.flags[kFlagTCrush] = r.tCrush ? 1 : 0;
    crusher->load.event = r.crusherEvent;
    c->collision.neighbourTop = crusher;
    // Guards the point of the test: with full life at the start, the 0 read after one frame can
    // only come from the crushing and not from damage left over from the set-up.
    ASSERT_EQ(c->life, c->maxLife);
    // Drops what was spawned while Curly was made, so that the eight puffs counted below belong to
    // the frame of her death.
    host.spawned.clear();
    Frames(*c, 0, 1);
    EXPECT_EQ(c->life, 0);
    EXPECT_TRUE(c->hidden);
    EXPECT_EQ(host.panels[0].life, 0);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].first, r.queued);
    EXPECT_EQ(host.events[0].second, L"tCrush");
    EXPECT_EQ(host.SoundCount(L"BF_017_quote_die"), 1);
    EXPECT_EQ(host.musicPauses, 1);
    EXPECT_EQ(host.SpawnedOf<BF_PeSmoke>().size(), 8u);
    EXPECT_EQ(crusher->actions, std::vector<int>{200});
  }

  // A platform that does not move onto her crushes nothing.
  CurlyHost host;
  auto c = host.MakeCurly();
  // Same position as the crusher above, but its vy is left as constructed, so the downward
  // movement is the only condition taken away.
  auto resting = std::make_shared<Crusher>();
  c->collision.neighbourTop = resting;
  Frames(*c, 0, 1);
  EXPECT_EQ(c->life, 50);
  EXPECT_TRUE(host.events.empty());
}

TEST(CurlySkills, MachineGunFiresEverySevenFramesUntilEmptyThenClicks) {
  CurlyHost host;
  auto c = host.MakeCurly();
  c->direction = 1;
  // Held from frame 1: shots in frames 1, 8, 15, ... (1 + 7k); the 100th in frame 694.
  Frames(*c, kAttack, 693);
  // Shot number 99 falls in frame 1 + 7 * 98 = 687, and the next is due in 694. The shots go on
  // although Frame masks latched keys, so the machine gun leaves the attack key unlatched, unlike
  // the Nemesis.
  EXPECT_EQ(host.SpawnedOf<BF_CurlyMachineGunBlade>().size(), 99u);
  EXPECT_EQ(c->machineGun.ammo, 1);
  Frames(*c, kAttack, 1);
  EXPECT_EQ(host.SpawnedOf<BF_CurlyMachineGunBlade>().size(), 100u);
  EXPECT_EQ(c->machineGun.ammo, 0);
  EXPECT_EQ(host.SoundCount(L"BF_049_polar_star_l3"), 100);
  EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), 0);
  // Empty: the click and the sign in frame 701, then every 60 frames (761, 821).
  Frames(*c, kAttack, 6);
  EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), 0);
  Frames(*c, kAttack, 1);
  EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), 1);
  EXPECT_EQ(host.SpawnedOf<BF_PeOutOfAmmo>().size(), 1u);
  // Frame 760, one short of the second click: the first click in 701 starts a wait of 60 frames.
  // The wait from the last shot to that first click was the ordinary cool-down, 694 + 7.
  Frames(*c, kAttack, 59);
  EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), 1);
  Frames(*c, kAttack, 1);
  EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), 2);
  Frames(*c, kAttack, 60);
  EXPECT_EQ(host.SoundCount(L"BF_037_gun_click"), 3);
  EXPECT_EQ(host.SpawnedOf<BF_PeOutOfAmmo>().size(), 3u);
  EXPECT_EQ(c->machineGun.ammo, 0);  // no refill while the key is held
}

TEST(CurlySkills, MachineGunRefillsAfterSixteenFramesOneUnitPerTwo) {
  CurlyHost host;
  auto c = host.MakeCurly();
  c->direction = 1;
  Frames(*c, kAttack, 15);  // shots in frames 1, 8 and 15
  EXPECT_EQ(c->machineGun.ammo, 97);
  // Released from frame 16: the countdown of 16 ends in frame 31 with the first unit; then one
  // unit every 2 frames.
  struct Step {
    int frames;
    int ammo;
  };
  // Traced from frame 15: 15 more reach frame 30 with 97 still loaded; frame 31 gives 98, frame 33
  // gives 99 and frame 35 gives 100. The single frames between them, 32 and 34, must add nothing,
  // and the last 10 frames check that the count stops at ammoMax.
  const Step steps[] = {{15, 97}, {1, 98}, {1, 98}, {1, 99}, {1, 99}, {1, 100}, {10, 100}};
  int frame = 15;
  for (const Step& s : steps) {
    Frames(*c, 0, s.frames);
    frame += s.frames;
    EXPECT_EQ(c->machineGun.ammo, s.ammo) << "frame " << frame;
  }
  // The gauge's bar: white, 16 px above, reading the ammunition ratio; it ends when full.
  auto bars = host.SpawnedOf<PeReadyBar>();
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->tintColor, 0xFFFFFFFFu);
  EXPECT_EQ(bars[0]->dy, -16.0f);
  // The bar holds a plain pointer into the gun and reads the live value through it. The pointer is
  // good only as long as Curly exists, which is why the bars are tested again after she is gone,
  // in the ownership test near the end.
  EXPECT_EQ(bars[0]->ratio, &c->machineGun.progress);
  EXPECT_EQ(c->machineGun.progress, 1.0f);
  // Spawned entities are stepped by hand in these tests. With progress at 1 this one update ends
  // the bar. The host's spawned list still owns it, so the gun's handle can read as expired only
  // because it was reset, not because the bar was destroyed.
  bars[0]->Update();
  EXPECT_TRUE(c->machineGun.readyBar.expired());
}

TEST(CurlySkills, MachineGunBladePlacementAndDrift) {
  struct Row {
    const char* name;
    int facing, aim;
    float x, y;
    const wchar_t* animation;
  };
  // The positions are symmetric around (100, 100). A level shot starts 6 ahead and 3 below that
  // point; a shot up or down starts 8 along the aim and 1 towards the side she faces.
  const Row rows[] = {
      {"level right", 1, 0, 106.0f, 103.0f, L"am_machinegun_r"},
      {"level left", 0, 0, 94.0f, 103.0f, L"am_machinegun_l"},
      {"up right", 1, -1, 101.0f, 92.0f, L"am_machinegun_u"},
      {"down left", 0, 1, 99.0f, 108.0f, L"am_machinegun_d"},
  };
  // About 0.33 a frame. Dividing by 512, a power of two, is exact in a float, so both this bound
  // and the whole-step check below work without a tolerance.
  constexpr float kMaxDrift = 170.0f / 512.0f;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CurlyHost host;
    auto c = host.MakeCurly();
    c->direction = r.facing;
    c->lookDirection = r.aim;
    // A local object is enough here because only the constructor's work is read and no update or
    // removal runs. The sound check at the end of the loop therefore shows that constructing the
    // blade is what plays the shot.
    BF_CurlyMachineGunBlade blade(c);
    EXPECT_EQ(blade.x, r.x);
    EXPECT_EQ(blade.y, r.y);
    EXPECT_EQ(blade.animation, r.animation);
    // Aiming up or down makes y the axis of flight and x the drift; a level shot has them the
    // other way round. The checks use absolute values because shots to the left and upwards have a
    // negative speed.
    const float along = r.aim != 0 ? blade.vy : blade.vx;
    const float across = r.aim != 0 ? blade.vx : blade.vy;
    EXPECT_EQ(std::fabs(along), 8.0f);
    EXPECT_LE(std::fabs(across), kMaxDrift);
    EXPECT_EQ(std::fmod(across * 512.0f, 1.0f), 0.0f);  // whole 1/512 steps
    EXPECT_EQ(blade.damage, 6);
    EXPECT_EQ(blade.actionLimit, 20);
    EXPECT_EQ(blade.collision.boxLeft, 2.0f);
    EXPECT_TRUE(blade.collision.collidesWithTiles && blade.collision.blockedBySolids &&
                blade.collision.ignoreSolidEntities && blade.collision.breaksTiles);
    EXPECT_EQ(host.SoundCount(L"BF_049_polar_star_l3"), 1);
  }
}

TEST(CurlySkills, MachineGunBladeKeepsItsSpeedLivesTwentyUpdatesAndEndsOnItsFirstHit) {
  CurlyHost host;
  auto c = host.MakeCurly();
  c->direction = 1;
  auto blade = std::make_shared<BF_CurlyMachineGunBlade>(c);
  // Nothing has registered or spawned this blade, so its handle to itself is set here before the
  // first update.
  blade->weakSelf = blade;
  // A level shot whose speed a wall took away gets 8 back along its axis.
  blade->vx = 0.0f;
  // The sideways drift must survive: the update restores only the speed along the blade's axis.
  blade->vy = 0.25f;
  blade->Update();
  EXPECT_EQ(blade->vx, 8.0f);
  EXPECT_EQ(blade->vy, 0.25f);
  // One update has run above and 18 run here, 19 in all, so the blade must still be alive one
  // update before its limit of 20.
  for (int i = 1; i < 19; ++i) blade->Update();
  EXPECT_TRUE(blade->alive);
  // Clears the list so that the one spark counted below is the one left by the blade's end.
  host.spawned.clear();
  blade->Update();  // the 20th
  EXPECT_FALSE(blade->alive);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotSpark>().size(), 1u);

  auto second = std::make_shared<BF_CurlyMachineGunBlade>(c);
  second->weakSelf = second;
  int damage = 0, a = 0;
  float angle = 0.0f, b = 1.0f, cc = 1.0f;
  bool flag = true;
  // The outputs start with values that differ from the expected ones, the flag even with true, so
  // each of the four checks below proves a write. `b` and `cc` are passed but not looked at.
  second->GetAttack({}, damage, angle, flag, a, b, cc);
  EXPECT_EQ(damage, 6);
  EXPECT_EQ(angle, 270.0f);
  EXPECT_FALSE(flag);
  EXPECT_EQ(a, 3);
  second->OnHit({});
  EXPECT_FALSE(second->alive);
}

TEST(CurlySkills, FiringUpOrDownPushesCurlyBack) {
  // Positive vy points down. Aiming down with 2: halved to 1, less 1 gives 0; with -1.5 nothing is
  // halved, and -2.5 is held at -2. With the module, 3 becomes 1.5 - 2 = -0.5. Aiming up with 1.8:
  // 2.3 is held at 2, and with the module 3.5 becomes 4.5, held at 4.
  struct Row {
    bool upgraded;
    int aim;
    float vyBefore;
    float vyAfter;
  };
  // Down: vy halved when falling, then 1 (2 with the module) less, not below -2 (-4).
  // Up: 0.5 (1) more, not above 2 (4). Level: no push.
  const Row rows[] = {
      {false, 1, 2.0f, 0.0f},   {false, 1, -1.5f, -2.0f}, {false, 1, 0.5f, -0.75f},
      {true, 1, 2.0f, -1.0f},   {true, 1, -3.0f, -4.0f},  {true, 1, 3.0f, -0.5f},
      {false, -1, 0.0f, 0.5f},  {false, -1, 1.8f, 2.0f},  {true, -1, 0.0f, 1.0f},
      {true, -1, 3.5f, 4.0f},   {false, 0, 1.0f, 1.0f},   {true, 0, 1.0f, 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "upgraded " << r.upgraded << " aim " << r.aim << " vy "
                                    << r.vyBefore);
    CurlyHost host;
    host.items = r.upgraded ? 1 : 0;
    auto c = host.MakeCurly();
    c->direction = 1;
    // Set by hand because no step runs before the shot, and the gun learns of the module only in
    // its own step.
    c->machineGun.upgraded = r.upgraded ? 1 : 0;
    c->lookDirection = r.aim;
    c->vy = r.vyBefore;
    // Triggers the gun directly, as the fire skill's switch would, with no key and no frame. What
    // follows is therefore the effect of one shot alone, without gravity or movement changing vy.
    c->machineGun.OnStateSwitched(StateKind::kCurlyFire);
    EXPECT_EQ(c->vy, r.vyAfter);
    EXPECT_EQ(host.SpawnedOf<BF_CurlyMachineGunBlade>().size(), r.upgraded ? 5u : 1u);
    EXPECT_EQ(c->machineGun.ammo, 99);
    // No update has counted these down yet, so they show their full start values: 7 frames to the
    // next shot and 16 until the refill begins.
    EXPECT_EQ(c->machineGun.cooldownCount, 7);
    EXPECT_EQ(c->machineGun.reloadCountdown, 16);
  }
}

TEST(CurlySkills, WheelModuleFansFiveBladesOverTwentyDegrees) {
  struct Row {
    int facing, aim;
    float baseDegrees;  // the aim's angle
  };
  // Angles grow clockwise on the screen because y points down: 90 is down and 270 is up. When she
  // aims up or down the facing does not matter, as in the last row, where she faces left and the
  // fan still centres on 270.
  const Row rows[] = {{1, 0, 0.0f}, {0, 0, 180.0f}, {1, 1, 90.0f}, {0, -1, 270.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "facing " << r.facing << " aim " << r.aim);
    CurlyHost host;
    host.items = 1;
    auto c = host.MakeCurly();
    // The gun learns of the module in its own step.
    Frames(*c, 0, 1);
    EXPECT_TRUE(c->machineGun.upgraded);
    c->direction = r.facing;
    c->lookDirection = r.aim;
    c->machineGun.OnStateSwitched(StateKind::kCurlyFire);
    EXPECT_EQ(c->machineGun.ammo, 99);  // one unit per trigger
    auto blades = host.SpawnedOf<BF_CurlyMachineGunBlade>();
    ASSERT_EQ(blades.size(), 5u);
    double first = 0.0;
    for (size_t i = 0; i < blades.size(); ++i) {
      // atan2 answers in -180 to 180, so a blade at 185 degrees reads -175 and one straight up
      // reads -90. The two loops below move it by full turns until it lies within 180 of the aim:
      // -175 becomes 185, -90 becomes 270.
      double degrees = std::atan2(blades[i]->vy, blades[i]->vx) * 180.0 / 3.14159265358979;
      // Unwrap near the aim so that the fan around 0 degrees reads -11..11.
      while (degrees < r.baseDegrees - 180.0) degrees += 360.0;
      while (degrees > r.baseDegrees + 180.0) degrees -= 360.0;
      if (i == 0) {
        first = degrees;
        // rand() % 3 - 1 around aim - 10.
        EXPECT_GE(first, r.baseDegrees - 11.0 - 1e-3);
        EXPECT_LE(first, r.baseDegrees - 9.0 + 1e-3);
        EXPECT_NEAR(first - std::round(first), 0.0, 1e-3);
      }
      // Measured from the first blade and not from the aim: the random offset of -1 to 1 degree is
      // drawn once and shared by all five, so the gaps are exactly 5 and the fan spans 20.
      EXPECT_NEAR(degrees - first, 5.0 * static_cast<double>(i), 1e-3);
      // Unlike the angle offset, the speed is checked blade by blade: the random part reaches from
      // -768 / 512 to 768 / 512, which is 1.5 either way.
      const double speed = std::hypot(blades[i]->vx, blades[i]->vy);
      EXPECT_GE(speed, 8.0 - 1.5 - 1e-4);  // (rand() % 1537 - 768) / 512 + 8
      EXPECT_LE(speed, 8.0 + 1.5 + 1e-4);
    }
  }
}

TEST(CurlySkills, WeaponKeysSelectAndMarkTheHudSlots) {
  CurlyHost host;
  auto c = host.MakeCurly();
  Frames(*c, 0, 1);
  // A reference to the host's panel, not a copy, so the later checks see what each further frame
  // has written.
  const PlayerStatusPanel& panel = host.panels[0];
  EXPECT_EQ(panel.skillIcon[0], 0);
  EXPECT_EQ(panel.skillIcon[1], 1);
  EXPECT_EQ(panel.skillIcon[2], 2);
  EXPECT_TRUE(panel.skillDisabled[0]);  // the selected machine gun
  EXPECT_FALSE(panel.skillDisabled[1]);
  EXPECT_FALSE(panel.skillDisabled[2]);
  EXPECT_EQ(panel.skillId[0], L"CurlySkill_MachineGun");
  EXPECT_EQ(panel.skillCheckId[2], L"CurlySkill_EnergyShield_Check");
  EXPECT_EQ(panel.skillReady[0], 1.0f);
  // The selected weapon's key: no switch sound.
  Frames(*c, kGunKey, 3);
  EXPECT_EQ(host.SoundCount(L"BF_004_switchweapon"), 0);
  // Held for four frames but heard once: after the first frame the Nemesis is the selected weapon,
  // and pressing the key of the selected weapon is silent.
  Frames(*c, kNemesisKey, 4);
  EXPECT_EQ(c->currentWeapon, &c->nemesis);
  EXPECT_EQ(host.SoundCount(L"BF_004_switchweapon"), 1);
  Frames(*c, 0, 1);
  EXPECT_FALSE(panel.skillDisabled[0]);
  EXPECT_TRUE(panel.skillDisabled[1]);
  Frames(*c, kGunKey, 1);
  EXPECT_EQ(c->currentWeapon, &c->machineGun);
  EXPECT_EQ(host.SoundCount(L"BF_004_switchweapon"), 2);
  // A blocked Nemesis is marked and cannot be selected.
  c->nemesis.unavailable = 1;
  Frames(*c, kNemesisKey, 2);
  EXPECT_EQ(c->currentWeapon, &c->machineGun);
  EXPECT_TRUE(panel.skillDisabled[1]);
}

TEST(CurlySkills, FireNeedsAWeaponTheNormalFormAndTheShieldDown) {
  // Each row switches on exactly one obstacle, so each has to stop the shot by itself.
  struct Row {
    const char* name;
    bool fish, noWeapon, shield;
  };
  const Row rows[] = {{"fish form", true, false, false},
                      {"no weapon", false, true, false},
                      {"shield up", false, false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CurlyHost host;
    auto c = host.MakeCurly();
    c->fishForm = r.fish ? 1 : 0;
    if (r.noWeapon) c->currentWeapon = nullptr;
    // Only the flag is set; the key is not pressed, so no circle is spawned and no meter is spent.
    // The flag alone must hold back the fire.
    c->energyShield.on = r.shield ? 1 : 0;
    // Ten frames would give two shots, in frames 1 and 8, if nothing stood in the way.
    Frames(*c, kAttack, 10);
    EXPECT_TRUE(host.SpawnedOf<BF_CurlyMachineGunBlade>().empty());
    EXPECT_EQ(c->machineGun.ammo, 100);
  }
}

TEST(CurlySkills, NemesisFiresOncePerPressWithAtMostTwoAlive) {
  CurlyHost host;
  auto c = host.MakeCurly();
  c->direction = 1;
  Frames(*c, kNemesisKey, 1);
  ASSERT_EQ(c->currentWeapon, &c->nemesis);
  Frames(*c, 0, 1);
  // Held for 10 frames: one blade (the attack key is latched).
  Frames(*c, kAttack, 10);
  EXPECT_EQ(host.SpawnedOf<BF_CurlyNemesisBlade>().size(), 1u);
  // A new press fires at once, whatever the cool-down.
  Frames(*c, 0, 1);
  // This press comes 11 frames after the first shot; the one release frame before it is what makes
  // it count.
  Frames(*c, kAttack, 1);
  EXPECT_EQ(host.SpawnedOf<BF_CurlyNemesisBlade>().size(), 2u);
  // Two alive: a third press fires nothing.
  Frames(*c, 0, 1);
  Frames(*c, kAttack, 1);
  EXPECT_EQ(host.SpawnedOf<BF_CurlyNemesisBlade>().size(), 2u);
  EXPECT_EQ(c->nemesis.LiveBlades(), 2);
  // One gone: the next press fires again.
  host.SpawnedOf<BF_CurlyNemesisBlade>()[0]->Remove();
  // Removing a blade takes it off the gun's list at once, without waiting for an update. The
  // host's spawned list keeps it, which is why the count after the next shot is 3 although only
  // two are alive.
  EXPECT_EQ(c->nemesis.blades.size(), 1u);
  Frames(*c, 0, 1);
  Frames(*c, kAttack, 1);
  EXPECT_EQ(host.SpawnedOf<BF_CurlyNemesisBlade>().size(), 3u);
  // Three shots, three sounds: the press that was refused with two blades alive stayed silent.
  EXPECT_EQ(host.SoundCount(L"BF_117"), 3);
}

TEST(CurlySkills, NemesisOfAPartnerWaitsForTheCoolDown) {
  CurlyHost host;
  auto c = host.MakeCurly();
  c->aiEnabled = 1;
  Frames(*c, kNemesisKey, 1);
  // The partner's input is not latched: frame 1 fires, the cool-down of 7 lets frame 8 fire.
  for (int frame = 1; frame <= 14; ++frame) {
    // Goes past the local Frame on purpose: a partner's keys are to reach her unmasked in every
    // frame. The cool-down then sets the pace, so the second shot comes in frame 1 + 7 = 8.
    QuoteTestHost::Frame(*c, kAttack);
    const size_t expected = frame >= 8 ? 2u : 1u;
    EXPECT_EQ(host.SpawnedOf<BF_CurlyNemesisBlade>().size(), expected) << "frame " << frame;
  }
  // Frame 15: two alive, nothing more.
  QuoteTestHost::Frame(*c, kAttack);
  // The cool-down alone would allow a shot in frame 8 + 7 = 15, so it is the limit of two live
  // blades that stops it.
  EXPECT_EQ(host.SpawnedOf<BF_CurlyNemesisBlade>().size(), 2u);
}

TEST(CurlySkills, NemesisBladeFlightAnimationSmokeAndHits) {
  CurlyHost host;
  auto c = host.MakeCurly();
  c->direction = 1;
  auto blade = std::make_shared<BF_CurlyNemesisBlade>(c);
  blade->weakSelf = blade;
  EXPECT_EQ(blade->x, 106.0f);
  EXPECT_EQ(blade->y, 103.0f);
  EXPECT_EQ(blade->vx, 8.0f);
  EXPECT_EQ(blade->animation, L"am_nemesis_set_r");
  EXPECT_EQ(blade->maxHits, 4);
  EXPECT_EQ(blade->hitMemoryFrames, 0);
  EXPECT_EQ(blade->damage, 4);
  EXPECT_EQ(blade->collision.boxLeft, 4.0f);
  EXPECT_TRUE(blade->collision.ignoreSolidEntities);
  EXPECT_FALSE(blade->collision.breaksTiles);
  host.spawned.clear();
  // Update 1 leaves a puff (life % 4 == 1); the speed comes back after a push.
  blade->vx = 2.0f;
  // The speed along the axis goes from 2 back to 8, the same correction as for the machine-gun
  // blade.
  blade->Update();
  EXPECT_EQ(blade->vx, 8.0f);
  auto puffs = host.SpawnedOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(puffs[0]->vx, 1.0f);
  EXPECT_GE(puffs[0]->vy, -1.0f);
  EXPECT_LE(puffs[0]->vy, 1.0f);
  EXPECT_GE(puffs[0]->x, blade->x - 4.0f);
  EXPECT_LE(puffs[0]->x, blade->x + 4.0f);
  // Frame 4 of the set-up animation starts the flight animation.
  blade->frame = 4;
  // The animation frame was put to 4 by hand, so the change to the flight animation can be tested
  // without playing the set-up. It also has to start again at frame 0.
  blade->Update();
  EXPECT_EQ(blade->animation, L"am_nemesis_r");
  EXPECT_EQ(blade->frame, 0);
  // Updates 1, 5, 9, 13 and 17 leave puffs; the 20th ends it.
  for (int i = 2; i < 19; ++i) blade->Update();
  // Two updates by hand and 17 in the loop make 19, one short of the blade's end.
  EXPECT_TRUE(blade->alive);
  EXPECT_EQ(host.SpawnedOf<BF_PeSmoke>().size(), 5u);
  blade->Update();
  EXPECT_FALSE(blade->alive);

  // Piercing: the fourth hit ends it.
  auto pierce = std::make_shared<BF_CurlyNemesisBlade>(c);
  pierce->weakSelf = pierce;
  for (int hit = 1; hit <= 4; ++hit) {
    // No attack code runs here to count the hits, so the test sets the count before each call.
    // OnHit compares it with the maximum of 4: after hits 1 to 3 the blade flies on.
    pierce->hitCount = hit;
    pierce->OnHit({});
    EXPECT_EQ(pierce->alive != 0, hit < 4) << "hit " << hit;
  }
}

TEST(CurlySkills, ShieldCostsOneAtOnceAndOnePerThirtyFramesOutsideEvents) {
  CurlyHost host;
  auto c = host.MakeCurly();
  // Raising the shield costs one unit in the very frame of the press, so the meter goes from 100
  // to 99 before the drain timer has run out once.
  Frames(*c, kShieldKey, 1);
  ASSERT_TRUE(c->energyShield.on);
  EXPECT_EQ(c->meter, 99);
  auto circles = host.SpawnedOf<BF_CurlyEnergyShieldCircle>();
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0]->owner.lock(), c);
  // The press sets the drain timer to 30 and the same update counts it to 29: the next unit
  // goes in frame 30, then every 30 frames.
  Frames(*c, 0, 28);
  EXPECT_EQ(c->meter, 99);
  Frames(*c, 0, 1);
  EXPECT_EQ(c->meter, 98);
  Frames(*c, 0, 29);
  EXPECT_EQ(c->meter, 98);
  Frames(*c, 0, 1);
  EXPECT_EQ(c->meter, 97);
  // While an event is queued nothing is drained.
  host.eventsQueued = true;
  Frames(*c, 0, 100);
  EXPECT_EQ(c->meter, 97);
  EXPECT_TRUE(c->energyShield.on);
  EXPECT_EQ(host.panels[0].skillReady[2], 0.0f);  // up: the slot reads 0
  host.eventsQueued = false;
  // Every hit is absorbed; the attack key does nothing.
  int dealt = 7;
  // `dealt` starts at 7, so the 0 must be written by the call. The result is true as for a hit
  // that hurts, but life stays at 50 and the hurt state is not entered.
  EXPECT_TRUE(c->TakeDamage({}, 20, 0.0f, false, 0, 2.0f, 0.0f, dealt));
  EXPECT_EQ(dealt, 0);
  EXPECT_EQ(c->life, 50);
  EXPECT_FALSE(c->hurt.enabled);
  Frames(*c, kAttack, 5);
  EXPECT_TRUE(host.SpawnedOf<BF_CurlyMachineGunBlade>().empty());
}

TEST(CurlySkills, ShieldDropsAtMeterZeroAndCoolsDownThirtyFrames) {
  CurlyHost host;
  auto c = host.MakeCurly();
  // Two units pay for 60 frames: one goes with the press, the other in frame 30. The shield then
  // stays up at meter 0 until the timer ends again, because the unit already taken covers those 30
  // frames.
  c->meter = 2;
  Frames(*c, kShieldKey, 1);  // meter 1
  Frames(*c, 0, 29);          // frame 30: meter 0
  EXPECT_EQ(c->meter, 0);
  EXPECT_TRUE(c->energyShield.on);
  Frames(*c, 0, 29);
  EXPECT_TRUE(c->energyShield.on);
  Frames(*c, 0, 1);  // frame 60: the timer ends with no meter left
  EXPECT_FALSE(c->energyShield.on);
  EXPECT_EQ(c->meter, 0);
  EXPECT_EQ(c->energyShield.cooldownCount, 29);
  // The slot shows the share of the cool-down that has passed. The update that drops the shield
  // already counts once, so it reads (30 - 29) / 30.
  EXPECT_NEAR(host.panels[0].skillReady[2], 1.0f / 30.0f, 1e-6f);
  EXPECT_TRUE(host.panels[0].skillDisabled[2]);  // no meter
  // The spawned list still holds the circle, so this handle was reset when the shield dropped. The
  // circle itself is only marked as dismissed and ends later, after fading out in its own updates.
  EXPECT_TRUE(c->energyShield.circle.expired());
  auto circle = host.SpawnedOf<BF_CurlyEnergyShieldCircle>()[0];
  EXPECT_TRUE(circle->dismissed);
}

TEST(CurlySkills, ShieldTogglesOffAndReadiesAfterThirtyFrames) {
  CurlyHost host;
  auto c = host.MakeCurly();
  Frames(*c, kShieldKey, 1);
  Frames(*c, 0, 1);
  Frames(*c, kShieldKey, 1);  // frame 3: off, cool-down 30 counted to 29
  EXPECT_FALSE(c->energyShield.on);
  EXPECT_EQ(c->meter, 99);
  EXPECT_EQ(c->energyShield.cooldownCount, 29);
  Frames(*c, 0, 14);  // frame 17: 15 of 30 left
  EXPECT_EQ(c->energyShield.cooldownCount, 15);
  // 15 of 30 frames have passed: (30 - 15) / 30.
  EXPECT_EQ(host.panels[0].skillReady[2], 0.5f);
  Frames(*c, 0, 14);  // frame 31
  Frames(*c, kShieldKey, 1);  // frame 32: 1 left when tested
  EXPECT_FALSE(c->energyShield.on);
  // The key was tested before the count went from 1 to 0 within this update, so the press is
  // refused although the slot already shows ready at the end of the same frame.
  EXPECT_EQ(host.panels[0].skillReady[2], 1.0f);
  // The key has not been released since the frame before. It still counts because a refused press
  // does not latch it; the raise then takes another unit of meter.
  Frames(*c, kShieldKey, 1);  // frame 33: ready
  EXPECT_TRUE(c->energyShield.on);
  EXPECT_EQ(c->meter, 98);
  // The fish form marks the slot and cannot raise the shield.
  Frames(*c, 0, 1);
  // Drops the shield again, and the 40 keyless frames that follow outlast the cool-down of 30.
  // With 98 units left, the fish form is then the only reason for the refused press below.
  Frames(*c, kShieldKey, 1);
  Frames(*c, 0, 40);
  c->fishForm = 1;
  Frames(*c, kShieldKey, 1);
  EXPECT_FALSE(c->energyShield.on);
  EXPECT_TRUE(host.panels[0].skillDisabled[2]);
}

TEST(CurlySkills, ShieldCircleFadesFollowsAndSpendsHits) {
  CurlyHost host;
  auto c = host.MakeCurly(50.0f, 60.0f);
  auto circle = std::make_shared<BF_CurlyEnergyShieldCircle>(c);
  circle->weakSelf = circle;
  EXPECT_EQ(circle->group, kGroupEnemy);
  EXPECT_EQ(circle->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(circle->animation, L"ls_energyshield");
  EXPECT_EQ(circle->collision.boxLeft, 16.0f);
  EXPECT_EQ(circle->collision.boxBottom, 16.0f);
  c->x = 70.0f;
  circle->Update();
  EXPECT_EQ(circle->x, 70.0f);
  // The previous position is moved along with the current one, so the jump from 50 to 70 does not
  // remain as a step between the two.
  EXPECT_EQ(circle->prevX, 70.0f);
  EXPECT_EQ(circle->y, 60.0f);
  EXPECT_FLOAT_EQ(circle->alpha, 0.05f);
  // The top byte of the colour carries the alpha and the lower three stay white; the fraction of
  // 12.75 is cut off, not rounded.
  EXPECT_EQ(circle->tintColor, (12u << 24) | 0xFFFFFFu);  // int(0.05 * 255) = 12
  for (int i = 0; i < 30; ++i) circle->Update();
  // 31 updates of 0.05 would add up to 1.55; the alpha has to stop at exactly 1.
  EXPECT_EQ(circle->alpha, 1.0f);
  EXPECT_EQ(circle->tintColor, 0xFFFFFFFFu);
  int dealt = 5;
  EXPECT_TRUE(circle->TakeDamage({}, 30, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(dealt, 0);
  // Dismissed: 0.05 less an update, gone once below 0 (the 21st update).
  circle->dismissed = 1;
  for (int i = 0; i < 19; ++i) circle->Update();
  EXPECT_TRUE(circle->alive);
  // About 1 - 19 * 0.05 = 0.05 is left. Repeated steps of 0.05 are not exact in a float, so the
  // bound is kept loose.
  EXPECT_LT(circle->alpha, 0.1f);
  circle->Update();
  circle->Update();
  EXPECT_FALSE(circle->alive);
  // Curly gone: the circle goes too.
  auto other = std::make_shared<BF_CurlyEnergyShieldCircle>(c);
  other->weakSelf = other;
  c->alive = 0;
  // Curly's object still exists here and only her alive flag is 0, so the circle must look at the
  // flag and not merely at whether its owner can still be reached.
  other->Update();
  EXPECT_FALSE(other->alive);
}

TEST(CurlyBooster, FliesFiftyFramesWithoutQuotesExtras) {
  CurlyHost host;
  auto c = AirborneCurly(host);
  EXPECT_EQ(c->booster.fuel, 50);
  host.spawned.clear();
  Frames(*c, kJump, 1);
  ASSERT_TRUE(c->booster.boosting);
  // With no direction key held, the thrust goes straight up, which is negative y.
  EXPECT_EQ(c->vy, -kThrustSpeed);
  EXPECT_EQ(c->tintColor, 0xFFFFFFFFu);  // no half-transparent flight
  EXPECT_FALSE(c->gravity.enabled);
  int dealt = 0;
  // Damage goes through in flight: the same kind of call that a raised shield answers with 0 dealt
  // takes 5 of her 50 life here.
  EXPECT_TRUE(c->TakeDamage({}, 5, 0.0f, false, 0, 0.0f, 0.0f, dealt));  // no invincibility
  EXPECT_EQ(c->life, 45);
  // One frame above and 49 here use up the 50 units of fuel, so the flight ends although the key
  // is still held.
  Frames(*c, kJump, 49);
  EXPECT_FALSE(c->booster.boosting);
  // 17 in 50 frames fits one every third frame starting with the first: 1, 4, 7 and so on up to
  // 49. The exhaust effects below keep the same count.
  EXPECT_EQ(host.SoundCount(L"BF_113"), 17);
  EXPECT_EQ(host.SpawnedOf<BF_PeBooster>().size(), 17u);
  EXPECT_TRUE(host.SpawnedOf<BF_QuoteBoosterDash>().empty());
  EXPECT_TRUE(c->jump.keyLatch);
}

TEST(CurlyBooster, AShieldedCurlyFliesAtTheDrySpeedUnderWater) {
  struct Row {
    bool shield;
    float vy;
  };
  const Row rows[] = {{false, -1.4990234375f}, {true, -kThrustSpeed}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shield ? "shielded" : "plain");
    CurlyHost host;
    auto c = AirborneCurly(host);
    // Set directly, so the water flag and the speed are the only things the shield can influence
    // in this single frame.
    c->energyShield.on = r.shield ? 1 : 0;
    c->collision.inWater = 1;
    Frames(*c, kJump | kUp, 1);
    ASSERT_TRUE(c->booster.boosting);
    EXPECT_EQ(c->vy, r.vy);
    // The shielded Curly does more than ignore the water: her update clears the flag, while the
    // plain one keeps it.
    EXPECT_EQ(c->collision.inWater != 0, !r.shield);
  }
}

TEST(CurlySkills, NothingButTheWorldHoldsABladeBarOrCircle) {
  CurlyHost host;
  auto c = AirborneCurly(host);
  // Shots in frames 1 and 8 give the two blades.
  Frames(*c, kAttack, 8);  // two machine-gun blades and the gauge's bar
  Frames(*c, kNemesisKey, 1);
  Frames(*c, 0, 1);
  Frames(*c, kAttack, 1);  // a Nemesis blade
  Frames(*c, kShieldKey, 1);  // the circle
  Frames(*c, 0, 1);
  Frames(*c, kJump | kDown, 3);  // a flight with its fuel bar
  int checked = 0;
  // Taken by reference: a copy of the pointer would itself count as an owner and raise use_count
  // to 2. A count of 1 means that Curly and her weapons hold these objects through weak handles
  // only, so they can go as soon as the world lets go of them.
  for (const std::shared_ptr<Entity>& e : host.spawned) {
    const bool kept = dynamic_cast<GunBlade*>(e.get()) != nullptr ||
                      dynamic_cast<PeReadyBar*>(e.get()) != nullptr ||
                      dynamic_cast<BF_CurlyEnergyShieldCircle*>(e.get()) != nullptr;
    if (!kept) continue;
    ++checked;
    EXPECT_EQ(e.use_count(), 1) << typeid(*e).name();
  }
  // Two machine-gun blades, one Nemesis blade, the gauge's bar, the circle and the fuel bar.
  // Without this minimum the loop would also pass if nothing had been spawned.
  EXPECT_GE(checked, 6);
  // The bars of a Curly who is gone end by themselves without reaching her.
  auto bars = host.SpawnedOf<PeReadyBar>();
  ASSERT_EQ(bars.size(), 2u);
  // Each of the next three lines drops a holder of Curly. The bars have plain pointers to ratios
  // inside her, so from here on a bar must find out that its owner is gone before it reads the
  // ratio.
  host.owned.clear();
  host.player0.reset();
  c.reset();
  for (const auto& bar : bars) {
    // The limit of 40 updates makes a bar that does not end fail the check below instead of
    // looping for good.
    for (int i = 0; i < 40 && bar->alive; ++i) bar->Update();
    EXPECT_FALSE(bar->alive);
  }
}

TEST(CurlySkills, BladeAnimationsAreInTheSampleSheet) {
  PidData sheet;
  // A fatal failure inside the reader only returns from the reader itself; the wrapper ends this
  // test as well, so the lookups do not run on a sheet that was not loaded.
  ASSERT_NO_FATAL_FAILURE(ReadSampleSheet(sheet));
  struct Row {
    const wchar_t* name;
    size_t frames;
  };
  // The set-up animations reach frame 4 before the flight animation takes over.
  const Row rows[] = {
      {L"am_machinegun_u", 1},  {L"am_machinegun_d", 1},  {L"am_machinegun_r", 1},
      {L"am_machinegun_l", 1},  {L"am_nemesis_set_u", 5}, {L"am_nemesis_set_d", 5},
      {L"am_nemesis_set_r", 5}, {L"am_nemesis_set_l", 5}, {L"am_nemesis_u", 1},
      {L"am_nemesis_d", 1},     {L"am_nemesis_r", 1},     {L"am_nemesis_l", 1},
      {L"ls_energyshield", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.name));
    auto it = sheet.animations.find(r.name);
    // Has to be fatal, as does the check for layers after it: the lines below read through the
    // iterator and take the first layer.
    ASSERT_NE(it, sheet.animations.end());
    ASSERT_FALSE(it->second.layers.empty());
    // At least as many frames as needed: five for a set-up animation, since frame 4 is the fifth
    // when counting from 0.
    EXPECT_GE(it->second.layers[0].size(), r.frames);
    // Each frame names its picture by id, so an animation can only be drawn if the sheet has a
    // rectangle for every one of those ids.
    for (const PidFrame& f : it->second.layers[0]) EXPECT_TRUE(sheet.rects.count(f.id));
  }
}
