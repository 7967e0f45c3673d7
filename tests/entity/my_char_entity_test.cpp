/*
 * Drives MyCharEntity through a small character with one gravity state and three skills. Most
 * tests get it from MakeCharacter, which connects it to a TestHost before adding it, and then read
 * the results from the character, the host's status panel or its saved values. A skill's place is
 * held in two fields, the key bit that triggers it and its slot on the bar, and key assignment,
 * panel swaps, saving and loading must keep them in step with the panel. The remaining tests cover
 * crushing, copying and running with a table that offers no services.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/common_states.h"
#include "entity/framework/my_char_entity.h"
#include "test_services.h"

namespace {

// A skill with nothing but a name and a kind number. The name is also the key its assignment is
// saved under, so the names within one character must differ.
class NamedSkill : public EntitySkillState {
 public:
  explicit NamedSkill(std::wstring skillName, int kindId = 60)
      : EntitySkillState(kindId), name(std::move(skillName)) {}
  // Points at the member, so the result is valid only as long as the skill lives.
  const std::wstring* GetName() override { return &name; }
  std::wstring name;
};

// A character with gravity and three skills, registered the way character classes do.
class TestCharacter : public MyCharEntity {
 public:
  TestCharacter() : MyCharEntity(kGroupPlayer) {}
  // Registers pointers to the character's own members, so the lists hold good only while this
  // object lives. The base OnAdded runs last, when the state and the skills are already listed.
  void OnAdded(std::weak_ptr<Entity> self) override {
    AddState(&gravity);
    AddSkill(&shot);
    AddSkill(&dash);
    AddSkill(&heal);
    MyCharEntity::OnAdded(self);
  }
  EntityStateGravity gravity;
  NamedSkill shot{L"射击", 60};
  NamedSkill dash{L"dash", 61};
  NamedSkill heal{L"heal", 62};
};

// Sets the services and the save section before OnAdded, so both are in place while the character
// is being added. The character keeps a pointer to the host's table, so the host must outlive it;
// the tests declare the host first for that reason.
std::shared_ptr<TestCharacter> MakeCharacter(TestHost& host) {
  auto c = std::make_shared<TestCharacter>();
  c->services = &host.table;
  c->saveSection = L"mychar_quote";
  c->OnAdded(c);
  return c;
}

}  // namespace

TEST(MyCharEntity, ConstructionAndLevelResetPosition) {
  TestHost host;
  auto c = MakeCharacter(host);
  EXPECT_EQ(c->aiTypeKey, L"【没有该角色的AI】");
  // AddSkill files a skill in both lists: gravity and the three skills make four states, while
  // skills holds three.
  EXPECT_EQ(c->states.size(), 4u);
  EXPECT_EQ(c->skills.size(), 3u);
  EXPECT_EQ(c->shot.owner.lock(), c);
  c->x = 100.0f;
  c->y = 50.0f;
  c->Command(L"set_levelreset_pos", 1);
  c->x = 300.0f;
  c->y = 10.0f;
  c->prevX = 290.0f;
  c->Command(L"move_levelreset_pos", 0);
  EXPECT_EQ(c->x, 100.0f);
  EXPECT_EQ(c->y, 50.0f);
  // The reset moves the position but leaves prevX at 290. The direction comes from the number
  // given with the command.
  EXPECT_EQ(c->prevX, 290.0f);
  EXPECT_EQ(c->direction, 0);
}

TEST(MyCharEntity, AssignSkillKeys) {
  TestHost host;
  auto c = MakeCharacter(host);
  c->AssignSkillKey(&c->shot, 3);
  // Keys count from 1 and slots from 0, so key 3 lands in slot 2. Its bit is the one above key 2's
  // 0x8000.
  EXPECT_EQ(c->shot.keyBit, 0x10000u);
  EXPECT_EQ(c->shot.barSlot, 2);
  c->AssignSkillKey(&c->dash, 3);  // takes bit and slot from the shot
  EXPECT_EQ(c->dash.keyBit, 0x10000u);
  EXPECT_EQ(c->dash.barSlot, 2);
  EXPECT_EQ(c->shot.keyBit, 0u);
  EXPECT_EQ(c->shot.barSlot, -1);
  c->heal.fixed = 1;
  c->AssignSkillKey(&c->heal, 3);  // fixed: unchanged
  EXPECT_EQ(c->heal.keyBit, 0u);
  EXPECT_EQ(c->dash.barSlot, 2);
  c->AssignSkillKey(&c->dash, 0);  // key 0: attack bit, slot kept
  EXPECT_EQ(c->dash.keyBit, 0x80u);
  EXPECT_EQ(c->dash.barSlot, 2);

  c->heal.fixed = 0;
  // With shot on key 1 and dash moved from slot 2 to key 2, the first free key is 3.
  c->AssignSkillKey(&c->shot, 1);
  c->AssignSkillKey(&c->dash, 2);
  c->AssignFreeSkillKey(&c->heal);
  EXPECT_EQ(c->heal.keyBit, 0x10000u);  // key 3
  EXPECT_EQ(c->heal.barSlot, 2);
  c->skills.resize(3);
  NamedSkill extra[3] = {NamedSkill(L"a"), NamedSkill(L"b"), NamedSkill(L"c")};
  for (int i = 0; i < 3; ++i) {
    c->skills.push_back(&extra[i]);
    // The extras take keys 4, 5 and 6, which fills the bar together with shot, dash and heal on 1
    // to 3.
    c->AssignSkillKey(&extra[i], 4 + i);
  }
  NamedSkill late(L"late");
  late.keyBit = 0;
  c->AssignFreeSkillKey(&late);  // all six taken: unchanged
  EXPECT_EQ(late.keyBit, 0u);
  EXPECT_EQ(late.barSlot, -1);
}

TEST(MyCharEntity, PublishesStatusAndServesTheSwapRequest) {
  TestHost host;
  auto c = MakeCharacter(host);
  host.OfferPanels(c);
  c->uiName = L"Quote";
  c->life = 3;
  c->maxLife = 5;
  c->throwItems = 2;
  c->throwItemsMax = 4;
  c->throwItemType = 5;
  c->otherThrowItems = {7};
  c->AssignSkillKey(&c->shot, 1);
  c->AssignSkillKey(&c->dash, 2);
  PlayerStatusPanel& panel = host.panels[0];
  // Distinct icons and ready values mark each slot, so the swap can be followed from one to the
  // other.
  panel.skillIcon[0] = 10;
  panel.skillIcon[1] = 11;
  panel.skillReady[0] = 0.25f;
  panel.skillId[1] = L"dash";
  panel.swapRequested = true;
  panel.swapSlotA = 0;
  panel.swapSlotB = 1;
  c->RefreshHud();
  EXPECT_EQ(panel.uiName, L"Quote");
  EXPECT_EQ(panel.life, 3);
  EXPECT_EQ(panel.maxLife, 5);
  // Two items of type 5 are held out of four, so the row has 5 twice, then -5 twice for the empty
  // places, then the other item 7.
  EXPECT_EQ(panel.itemRow, (std::vector<int>{5, 5, -5, -5, 7}));
  EXPECT_FALSE(panel.swapRequested);
  // Icon, ready value and id change places, and the skills' own bar slots follow. If they did not,
  // the panel and the character would disagree about what sits where.
  EXPECT_EQ(panel.skillIcon[0], 11);
  EXPECT_EQ(panel.skillIcon[1], 10);
  EXPECT_FLOAT_EQ(panel.skillReady[0], 1.0f);
  EXPECT_FLOAT_EQ(panel.skillReady[1], 0.25f);
  EXPECT_EQ(panel.skillId[0], L"dash");
  EXPECT_TRUE(panel.skillId[1].empty());
  EXPECT_EQ(c->shot.barSlot, 1);
  EXPECT_EQ(c->dash.barSlot, 0);

  // A request naming a slot outside the bar is dropped.
  panel.swapRequested = true;
  panel.swapSlotB = 9;
  c->RefreshHud();
  // The flag is cleared for a refused request as well, so it is not tried again on each refresh.
  EXPECT_FALSE(panel.swapRequested);
  EXPECT_EQ(c->shot.barSlot, 1);

  c->RemoveSkillFromBar(&c->shot);
  // The swap left shot in slot 1, so that is the slot emptied: icon -1 and a full ready value.
  EXPECT_EQ(panel.skillIcon[1], -1);
  EXPECT_FLOAT_EQ(panel.skillReady[1], 1.0f);
  EXPECT_EQ(c->shot.keyBit, 0u);
  EXPECT_EQ(c->shot.barSlot, -1);
}

TEST(MyCharEntity, SavedValuesRoundTripThroughTheStore) {
  TestHost host;
  host.OfferSavedValues();
  auto c = MakeCharacter(host);
  c->aiEnabled = 1;
  c->x = 33.5f;
  c->y = 64.0f;
  c->direction = 1;
  c->levelResetX = 8.0f;
  c->levelResetY = 24.0f;
  c->hidden = 1;
  c->life = 7;
  c->maxLife = 9;
  c->meter = 2;
  c->maxMeter = 4;
  c->throwItems = 3;
  c->throwItemsMax = 6;
  c->throwItemType = 1;
  c->otherThrowItems = {3, 12};
  c->AssignSkillKey(&c->shot, 2);
  c->shot.unavailable = 0;
  c->dash.unavailable = 0;
  c->dash.keyBit = 0;
  c->heal.unavailable = 1;
  c->heal.keyBit = 0x40000;
  auto followed = std::make_shared<Entity>();
  followed->globalId = L"curly";
  c->owner = followed;
  c->SaveState();
  auto& saved = host.saved[L"mychar_quote"];
  // Each item takes two digits with no separator, so 3 and 12 become 03 and 12.
  EXPECT_EQ(saved[L"throwItemOther"], L"0312");
  EXPECT_EQ(saved[L"x"], L"33.500000");
  // The followed entity is saved by its global id, and loading gives back that name.
  EXPECT_EQ(saved[L"ai_followTarget"], L"curly");
  // A skill is saved as its key number, as -1 when available without a key, and as -2 when
  // unavailable. Heal has a key bit here, yet -2 wins.
  EXPECT_EQ(saved[L"射击"], L"2");
  EXPECT_EQ(saved[L"dash"], L"-1");
  EXPECT_EQ(saved[L"heal"], L"-2");

  auto loaded = MakeCharacter(host);
  loaded->heal.keyBit = 0x40000;
  loaded->LoadState();
  EXPECT_EQ(loaded->aiEnabled, 1);
  EXPECT_EQ(loaded->aiFollowTarget, L"curly");
  EXPECT_EQ(loaded->x, 33.5f);
  EXPECT_EQ(loaded->prevY, 64.0f);
  EXPECT_EQ(loaded->direction, 1);
  EXPECT_EQ(loaded->levelResetY, 24.0f);
  EXPECT_EQ(loaded->hidden, 1);
  EXPECT_EQ(loaded->life, 7);
  EXPECT_EQ(loaded->maxMeter, 4);
  EXPECT_EQ(loaded->throwItemsMax, 6);
  EXPECT_EQ(loaded->otherThrowItems, (std::vector<int>{3, 12}));
  EXPECT_EQ(loaded->shot.keyBit, 0x8000u);
  EXPECT_EQ(loaded->shot.barSlot, 1);
  EXPECT_EQ(loaded->dash.keyBit, 0u);
  EXPECT_EQ(loaded->dash.unavailable, 0);
  EXPECT_EQ(loaded->heal.unavailable, 1);
  EXPECT_EQ(loaded->heal.keyBit, 0x40000u);  // -2 keeps the key bit
}

TEST(MyCharEntity, DamagedOrMissingValuesFallBackToDefaults) {
  struct Case {
    const wchar_t* key;
    const wchar_t* stored;
  } cases[] = {
      {L"hp", L"abc"},           {L"hp", L"99999999999999"}, {L"x", L"1.5.2"},
      {L"throwItem_max", L"ten"}, {L"throwItemOther", L"0x12"}, {L"lr", L""},
  };
  // A fresh host for each case leaves one damaged value and no others, so every case must end in
  // the same defaults. The life and x set beforehand show that loading writes them.
  for (const Case& c : cases) {
    TestHost host;
    host.OfferSavedValues();
    host.saved[L"mychar_quote"][c.key] = c.stored;
    auto character = MakeCharacter(host);
    character->life = 5;
    character->x = 5.0f;
    ASSERT_NO_THROW(character->LoadState()) << c.key;
    EXPECT_EQ(character->life, 0);
    EXPECT_EQ(character->x, 0.0f);
    EXPECT_EQ(character->throwItemsMax, 10);
    EXPECT_EQ(character->throwItemType, 2);
    EXPECT_TRUE(character->otherThrowItems.empty());
  }
  // A skill value that is not a number reads as key 0.
  TestHost host;
  host.OfferSavedValues();
  host.saved[L"mychar_quote"][L"dash"] = L"zz";
  auto character = MakeCharacter(host);
  character->LoadState();
  EXPECT_EQ(character->dash.keyBit, 0x80u);
  EXPECT_EQ(character->dash.unavailable, 0);
}

TEST(MyCharEntity, OtherThrowItemsStayWithinTwoDigits) {
  TestHost host;
  host.OfferSavedValues();
  auto c = MakeCharacter(host);
  c->SetOtherThrowItems({-4, 7, 150});
  // The setter limits each item to 0 through 99, the range two digits can hold: -4 becomes 0 and
  // 150 becomes 99.
  EXPECT_EQ(c->otherThrowItems, (std::vector<int>{0, 7, 99}));
  c->otherThrowItems = {123, -1};  // written directly: still saved as two digits each
  c->SaveState();
  EXPECT_EQ(host.saved[L"mychar_quote"][L"throwItemOther"], L"9900");
}

TEST(MyCharEntity, CrushedByASolidNeighbourNotifiesIt) {
  // Records the actions it is sent, which shows whether the neighbour was notified.
  class Crusher : public Entity {
   public:
    void SetAction(int action, int dir) override { actions.push_back(action); }
    std::vector<int> actions;
  };
  TestHost host;
  auto c = MakeCharacter(host);
  auto left = std::make_shared<Crusher>();
  left->collision.solid = 1;
  // Moving right from the left side, against a character blocked on its right: it is squeezed
  // between the two.
  left->vx = 1.0f;
  left->load.event = L"squash";
  left->load.flags[kFlagTCrush] = 1;
  c->collision.neighbourLeft = left;
  c->collision.blockedRight = 1;
  std::wstring event = L"old";
  EXPECT_TRUE(c->CheckCrushed(&event));
  EXPECT_EQ(event, L"squash");
  EXPECT_EQ(left->actions, (std::vector<int>{200}));
  // A caller that does not want the event name may pass null; the answer is the same.
  EXPECT_TRUE(c->CheckCrushed(nullptr));

  left->vx = -1.0f;  // moving away: not crushed
  event = L"old";
  EXPECT_FALSE(c->CheckCrushed(&event));
  EXPECT_EQ(event, L"old");
}

TEST(MyCharEntity, StepsWithASparseServiceTable) {
  // The editor's canvas offers almost nothing: every operation must check its slot.
  EngineServiceTable sparse;
  ClearServiceTable(sparse);
  // Built by hand because the character must see the cleared table from the start, without a
  // TestHost.
  auto c = std::make_shared<TestCharacter>();
  c->services = &sparse;
  c->OnAdded(c);
  c->vy = 1.0f;
  for (int step = 0; step < 3; ++step) {
    for (EntityState* state : c->states) {
      // PostStep runs for disabled states too; Step runs only for enabled ones.
      state->PostStep();
      if (state->IsEnabled()) state->Step();
    }
    c->ClearContacts();
    c->Update();
    c->CollideWithMap();
    c->ClampToMap();
  }
  c->RefreshHud();
  c->PublishStatus();
  c->SaveState();
  c->LoadState();
  c->shot.PublishSkillSlot();
  // Movement still works without services, and a character with no map to measure against does not
  // count as outside it.
  EXPECT_GT(c->y, 0.0f);
  EXPECT_FALSE(c->IsOutsideMap(0));
}

TEST(MyCharEntity, CopyFromCopiesSkillsOfTheSameKind) {
  TestHost host;
  auto a = MakeCharacter(host);
  auto b = MakeCharacter(host);
  a->uiName = L"A";
  a->levelResetX = 9.0f;
  a->action = 3;
  a->shot.cooldownCount = 12;
  a->shot.barSlot = 4;
  a->gravity.enabled = 0;
  // Copies values into b's own skill and gravity objects; b does not take over a's pointers.
  b->CopyFrom(a);
  EXPECT_EQ(b->uiName, L"A");
  EXPECT_EQ(b->action, 3);
  EXPECT_EQ(b->shot.cooldownCount, 12);
  EXPECT_EQ(b->shot.barSlot, 4);
  EXPECT_EQ(b->gravity.enabled, 0);
  EXPECT_EQ(b->levelResetX, 0.0f);  // not copied
}
