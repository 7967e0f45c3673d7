#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/engine_service_table.h"
#include "entity/system/system_entities.h"
#include "entity/system/system_menus.h"
#include "entity/system/system_registry.h"

namespace {

// What the menus asked of the host.
struct Calls {
  std::vector<std::wstring> log;
  int readableSlot = -1;
};
Calls* g_calls = nullptr;

EngineServiceTable MenuHost() {
  EngineServiceTable t;
  ClearServiceTable(t);  // sparse: only the menu services
  t.StartNewGame = [](const wchar_t* stage, int players, int difficulty) {
    g_calls->log.push_back(L"new " + std::wstring(stage) + L" " + std::to_wstring(players));
  };
  t.SelectSaveSlot = [](const wchar_t* slot) { g_calls->log.push_back(L"slot " + std::wstring(slot)); };
  t.ReadSaveSlotDifficulty = [](const wchar_t*) { return g_calls->readableSlot; };
  t.QuitGame = [] { g_calls->log.push_back(L"quit"); };
  t.ResumeFromPauseMenu = [](int flag) { g_calls->log.push_back(L"resume"); };
  t.QuitToTitle = [](int flag) { g_calls->log.push_back(L"title"); };
  return t;
}

// Presses the given input bits for one step, then releases them for one step.
void Press(Entity& menu, uint32_t bits) {
  menu.inputBits = bits;
  menu.Update();
  menu.inputBits = 0;
  menu.heldBits = 0;
  menu.Update();
}

}  // namespace

TEST(SystemEntities, RegistryKnowsTheGameTypes) {
  for (const wchar_t* key : {L"null", L"sys_playerindex", L"sys_keyboard", L"sys_title_menu",
                             L"sys_pause_menu", L"pe_splash", L"pe_spray", L"pe_blade"}) {
    std::shared_ptr<Entity> out;
    SystemEntityRegistry().Create(key, out);
    EXPECT_TRUE(out) << key;
  }
  std::shared_ptr<Entity> out;
  SystemEntityRegistry().Create(L"Null", out);
  EXPECT_FALSE(out);
  EXPECT_STREQ(SystemEntityNameList[1], L"null");
}

TEST(SystemEntities, NullDoesNothingAndEffectsEnd) {
  auto nothing = CreateNullEntity();
  EXPECT_EQ(nothing->load.name, L"null");  // also as the stand-in for an unknown type
  nothing->vx = 5.0f;
  nothing->Update();
  EXPECT_EQ(nothing->x, 0.0f);
  EXPECT_EQ(nothing->alive, 1);

  auto splash = CreateSplashEffect();
  EXPECT_EQ(splash->group, kGroupEffect);
  EXPECT_EQ(splash->animation, L"pe_splash");
  int steps = 0;
  while (splash->alive && steps < 1000) {
    splash->Update();
    ++steps;
  }
  EXPECT_EQ(steps, 24);

  auto index = CreatePlayerIndexEntity();
  index->direction = 1;
  EXPECT_EQ(static_cast<PlayerIndexEntity&>(*index).PlayerIndex(), 1);
  index->Update();
  EXPECT_EQ(index->alive, 0);
}

TEST(SystemEntities, TitleMenu) {
  struct Case {
    std::vector<uint32_t> presses;
    int readable;
    std::vector<std::wstring> expected;
  } cases[] = {
      {{0x10}, -1, {L"new NewGameStage 1", L"slot save1"}},
      {{0x2, 0x10}, 0, {L"slot save1"}},
      // Whatever the slot holds (nothing, a save that does not read): the host decides.
      {{0x2, 0x10}, -1, {L"slot save1"}},
      {{0x1, 0x40}, -1, {L"quit"}},           // up wraps to quit; jump also chooses
      {{0x2, 0x2, 0x2, 0x20, 0x10}, -1, {L"new NewGameStage 1", L"slot save1"}},
  };
  for (const Case& c : cases) {
    Calls calls;
    calls.readableSlot = c.readable;
    g_calls = &calls;
    EngineServiceTable host = MenuHost();
    auto menu = CreateTitleMenuEntity();
    menu->services = &host;
    for (uint32_t bits : c.presses) Press(*menu, bits);
    EXPECT_EQ(calls.log, c.expected);
  }
}

TEST(SystemEntities, HeldKeysDoNotRepeatAndPauseMenuResumes) {
  Calls calls;
  g_calls = &calls;
  EngineServiceTable host = MenuHost();
  auto menu = CreatePauseMenuEntity();
  menu->services = &host;
  menu->inputBits = 0x2;  // held down for three steps: moves once
  for (int i = 0; i < 3; ++i) menu->Update();
  EXPECT_EQ(static_cast<MenuEntity&>(*menu).selection, 1);
  menu->inputBits = 0;
  menu->heldBits = 0;
  Press(*menu, 0x10);
  EXPECT_EQ(calls.log, (std::vector<std::wstring>{L"title"}));
  Press(*menu, 0x20);
  EXPECT_EQ(calls.log.back(), L"resume");

  EngineServiceTable empty;
  ClearServiceTable(empty);
  menu->services = &empty;
  Press(*menu, 0x10);  // a host without the services: nothing happens
  menu->services = nullptr;
  Press(*menu, 0x20);
  EXPECT_EQ(calls.log.size(), 2u);
}

// The plain walking character on the ground with the jump key held for many frames, read by the
// keyboard step of the input reader (a held action stays off and loses its held bit only once
// its key is up): one jump per press, however long the key is held; released and pressed again,
// one more.
TEST(SystemEntities, TheWalkerJumpsOncePerPressOfAHeldKey) {
  constexpr uint32_t kJump = 0x40;
  std::shared_ptr<Entity> walker;
  SystemEntityRegistry().Create(L"sys_walker", walker);
  ASSERT_NE(walker, nullptr);
  int jumps = 0;
  auto frame = [&](bool down) {
    if ((walker->heldBits & kJump) != 0) {
      walker->inputBits &= ~kJump;
      if (!down) walker->heldBits &= ~kJump;
    } else {
      walker->inputBits = down ? kJump : 0;
    }
    walker->vy = 0.0f;
    walker->collision.blockedBottom = 1;  // standing
    walker->Update();
    jumps += walker->vy < 0.0f;
  };
  for (int i = 0; i < 30; ++i) frame(true);
  EXPECT_EQ(jumps, 1) << "held for 30 frames";
  frame(false);
  for (int i = 0; i < 10; ++i) frame(true);
  EXPECT_EQ(jumps, 2) << "released and pressed again";
}

// The menus read player 1's keyboard entity and its character, which carries a controller's
// buttons when player 1 plays on one: each alone moves and closes the menu, and a key and a
// button pressed in the same step act once.
TEST(SystemEntities, MenusTakePlayerOnesKeyboardAndController) {
  static std::shared_ptr<Entity> keyboard, character;
  struct Case {
    const char* what;
    uint32_t keyboardBits, characterBits;
    int selection;
    std::vector<std::wstring> expected;
  } cases[] = {
      {"down on the keyboard", 0x2, 0, 1, {}},
      {"down on the controller", 0, 0x2, 1, {}},
      {"down on both in one step", 0x2, 0x2, 1, {}},
      {"cancel on the controller", 0, 0x20, 0, {L"resume"}},
      {"menu button on the controller", 0, 0x100, 0, {L"resume"}},
      {"ok on the controller", 0, 0x10, 0, {L"resume"}},
  };
  for (const Case& c : cases) {
    Calls calls;
    g_calls = &calls;
    keyboard = std::make_shared<Entity>();
    character = std::make_shared<Entity>();
    EngineServiceTable host = MenuHost();
    host.GetPlayer1InputEntity = [](void*) { return std::weak_ptr<Entity>(keyboard); };
    host.GetPlayer1Entity = [](void*) { return std::weak_ptr<Entity>(character); };
    auto menu = CreatePauseMenuEntity();
    menu->services = &host;
    keyboard->inputBits = c.keyboardBits;
    character->inputBits = c.characterBits;
    menu->Update();
    menu->Update();  // still down: taken once
    EXPECT_EQ(static_cast<MenuEntity&>(*menu).selection, c.selection) << c.what;
    EXPECT_EQ(calls.log, c.expected) << c.what;
  }
  keyboard.reset();
  character.reset();
}
