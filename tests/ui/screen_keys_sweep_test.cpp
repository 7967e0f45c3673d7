// Every screen of a running game that takes input x every key and controller input of the game's
// tables x one and three updates a drawn frame, the keys and the controller read once a frame as
// the program reads them (MyGame::PollInput):
// - the press that closes a screen does nothing in the game: from the update that closed it
//   until the key is released, the players' world steps see none of the key's actions (no shot,
//   no jump, no skill) and no other screen opens;
// - a key held since before a screen opened is not its press: the screen stays as it opened
//   (no cursor moved, nothing grabbed, not closed) while the key stays down, and once the
//   screen's own key closes it the game has the key as held again (the gun fires on);
// - a held key acts as held: with the keys locked by an event, the message box types at the same
//   pace per update at one and at three updates a frame (one character an update while ok or
//   cancel is held).
// The inputs are the distinct keys of player 1's default key table and each button and axis side
// of its default controller bindings (a controller the test drives), each with every action
// bound to it. Seed and member count: tests/sweep.h (the seed orders the members; a count below
// the total runs the first ones).
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/input/game_config.h"
#include "game/input/keyboard_state.h"
#include "tests/sweep.h"
#include "tests/ui/item_fixture.h"

namespace {

using item_test::ItemFixture;

constexpr uint32_t kMenuBit = 0x100;

// The players' character as the plug-in's characters treat their word: while an event has the
// keys locked it clears its input word in its step, and it acts on what its step sees.
class SweepHero : public game_test::StepCounter {
 public:
  void Update() override {
    stepped |= inputBits;
    if (services != nullptr && services->IsPlayerInputLocked != nullptr &&
        services->IsPlayerInputLocked(services->EventRunnerContext)) {
      inputBits = 0;
    }
    StepCounter::Update();
  }
  uint32_t stepped = 0;  // every action a step of it saw since cleared
};

std::shared_ptr<Entity> MakeSweepHero(const wchar_t* typeName) {
  std::shared_ptr<Entity> e;
  if (typeName != nullptr && std::wstring(typeName) == L"hero") {
    e = std::make_shared<SweepHero>();
  } else {
    e = std::make_shared<item_test::ScreenEntity>();
  }
  e->load.name = typeName != nullptr ? typeName : L"";
  return e;
}

// One input of player 1: a key of its key table (scancode) or a controller's button or axis
// pushed to one side (scancode -1), with the actions bound to it.
struct Key {
  int scancode;
  uint32_t actions;
  int padKind = 0;   // shell::kBindButton or kBindAxis for a controller's input
  int padIndex = 0;
  int padSide = 0;   // an axis pushed to -1 or 1
  bool Pad() const { return scancode < 0; }
};

// Every input of player 1's tables: each distinct key of the key table, each button and each
// side of each axis of the controller bindings, with every action that input presses (an axis
// side presses the actions its threshold rule counts).
std::vector<Key> KeyTable(const shell::GameConfig& config) {
  std::vector<Key> keys;
  for (int a = 0; a < shell::kActionCount; ++a) {
    const int s = config.player1Keys.keys[a];
    auto same = [s](const Key& k) { return k.scancode == s; };
    auto found = std::find_if(keys.begin(), keys.end(), same);
    if (found == keys.end()) keys.push_back({s, shell::ActionMask(a)});
    else found->actions |= shell::ActionMask(a);
  }
  const ControllerBinding* pad = config.player1Controller.bindings;
  for (int a = 0; a < shell::kActionCount; ++a) {
    const bool axis = pad[a].kind == shell::kBindAxis;
    if (!axis && pad[a].kind != shell::kBindButton) continue;
    for (int side : axis ? std::vector<int>{-1, 1} : std::vector<int>{0}) {
      Key key{-1, 0, pad[a].kind, pad[a].index, side};
      for (int b = 0; b < shell::kActionCount; ++b) {
        if (pad[b].kind != key.padKind || pad[b].index != key.padIndex) continue;
        if (!axis || shell::AxisActionPressed(b, float(side))) key.actions |= shell::ActionMask(b);
      }
      auto same = [&key](const Key& k) {
        return k.Pad() && k.padKind == key.padKind && k.padIndex == key.padIndex &&
               k.padSide == key.padSide;
      };
      if (key.actions != 0 && std::none_of(keys.begin(), keys.end(), same)) keys.push_back(key);
    }
  }
  return keys;
}

// Player 1's controller, as the tests set its buttons and axes.
struct FakePad final : shell::ControllerDevice {
  bool ButtonDown(void*, int button) override {
    return button >= 0 && button < 32 && buttons[button];
  }
  int16_t AxisValue(void*, int axis) override { return axis >= 0 && axis < 8 ? axes[axis] : 0; }
  bool buttons[32] = {};
  int16_t axes[8] = {};
};

class ScreenKeysSweep : public ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    keyboard.keys = down;
    game->keyboard = &keyboard;
    game->controllerDevice = &pad;
    // The item screens' players read the same keyboard.
    for (MyGame* sub : items().SubGames()) {
      if (sub != nullptr) sub->keyboard = &keyboard;
    }
    // Player 2 on keys of its own, as the settings' reset gives them (the record starts with
    // player 1's).
    shell::ResetPlayer2KeyboardBindings(config);
    game->services.CreateEntityByName = MakeSweepHero;
    // The room's main layer shown, so that its players step with the world.
    WriteMap(L"room", "",
             L"<Pxm MapName=\"Room\" MapW=\"24\" MapH=\"12\"><Layer Visiable=\"true\" "
             L"Name=\"main\" LayerType=\"0\" Order=\"100\"/></Pxm>");
    items().RegisterItem(L"MapSystem", ItemDef{L"icon_map", L"", L"", true});
  }

  // A fresh room with player 1's character standing in it, every key and button up; player 1
  // plays on the controller when `input` is one of its.
  SweepHero& Fresh(const Key* input = nullptr) {
    std::fill(std::begin(down), std::end(down), uint8_t{0});
    pad = FakePad{};
    config.player1UsesController = input != nullptr && input->Pad() ? 1 : 0;
    config.player1Controller.handle = config.player1UsesController != 0 ? &pad : nullptr;
    keyboard = shell::KeyboardState{};
    keyboard.keys = down;
    game->StartStage(L"Room");
    items().enabled = true;
    items().page = 0;
    Hold(0, L"MapSystem", 1);
    // The typing count outlives a box's text: each member starts from a box that has typed none.
    game->msgbox.typeCounter = 0;
    Frame(1);
    return static_cast<SweepHero&>(*game->player1.lock());
  }
  // One drawn frame: the keys read once, then `updates` updates.
  void Frame(int updates) {
    game->PollInput(config);
    for (int i = 0; i < updates; ++i) {
      game->Update();
      keyboard.StepTaken();
    }
  }
  void Press(int scancode) {
    down[scancode] = 1;
    keyboard.NoteKeyDown(scancode);
  }
  void Press(const Key& key) {
    if (!key.Pad()) return Press(key.scancode);
    if (key.padKind == shell::kBindButton) pad.buttons[key.padIndex] = true;
    else pad.axes[key.padIndex] = int16_t(key.padSide * 32767);
  }
  void Release(const Key& key) {
    if (!key.Pad()) {
      down[key.scancode] = 0;
    } else if (key.padKind == shell::kBindButton) {
      pad.buttons[key.padIndex] = false;
    } else {
      pad.axes[key.padIndex] = 0;
    }
  }
  // The input that presses `action` on the same device as `like` (a key or the controller).
  Key InputFor(int action, const Key& like) {
    for (const Key& k : KeyTable(config)) {
      if (k.Pad() == like.Pad() && (k.actions & shell::ActionMask(action)) != 0) return k;
    }
    return {config.player1Keys.keys[action], shell::ActionMask(action)};
  }

  // Every screen of the game that takes input: how a test opens it directly, the action whose
  // key opens it in play (-1: an event's), whether it is shown.
  struct Screen {
    const char* name;
    std::function<void()> open;
    int openingAction;
    std::function<bool()> shown;
  };
  std::vector<Screen> Screens() {
    return {
        {"map overview", [this] { game->mapSystem.Open(); }, shell::kActionMap,
         [this] { return game->mapSystem.open; }},
        {"item screen, items page",
         [this] {
           items().open = true;
           items().page = 0;
         },
         shell::kActionInventory, [this] { return items().open; }},
        {"item screen, missions page",
         [this] {
           items().open = true;
           items().page = 1;
         },
         shell::kActionInventory, [this] { return items().open; }},
        {"message box",
         [this] {
           Run("function Talk() MSG('a') NOD() CLO() end");
           Queue(L"Talk");
         },
         -1, [this] { return game->msgbox.visible; }},
        {"key wait",
         [this] {
           Run("function Wait() NOD() end");
           Queue(L"Wait");
         },
         -1, [this] { return game->events.waitKey != 0; }},
        {"yes/no",
         [this] {
           Run("function Ask() YNJ() end");
           Queue(L"Ask");
         },
         -1, [this] { return game->events.waitYesNo != 0; }},
    };
  }
  // What a key can change on an open screen besides closing it: its page, cursors, grabs and
  // choice.
  std::vector<int> ScreenState() {
    const ItemSystem& i = items();
    return {i.page,         i.cursorX1, i.cursorY1,      i.grabX1,
            i.grabY1,       i.skillCursor1, i.skillGrab1, i.zone1,
            i.missionCursor1, game->events.choiceYes};
  }

  shell::GameConfig config;
  shell::KeyboardState keyboard;
  uint8_t down[shell::kKeyCount] = {};
  FakePad pad;
};

std::string KeyName(const Key& key) {
  char text[64];
  if (!key.Pad()) {
    std::snprintf(text, sizeof text, "key %d (actions 0x%x)", key.scancode, key.actions);
  } else if (key.padKind == shell::kBindButton) {
    std::snprintf(text, sizeof text, "button %d (actions 0x%x)", key.padIndex, key.actions);
  } else {
    std::snprintf(text, sizeof text, "axis %d %s (actions 0x%x)", key.padIndex,
                  key.padSide < 0 ? "-" : "+", key.actions);
  }
  return text;
}

TEST_F(ScreenKeysSweep, ThePressThatClosesAScreenDoesNothingInTheGame) {
  const std::vector<Screen> screens = Screens();
  struct Member {
    const Screen* screen;
    Key key;
    int perFrame;
  };
  std::vector<Member> members;
  for (const Screen& screen : screens) {
    for (const Key& key : KeyTable(config)) {
      for (int perFrame : {1, 3}) members.push_back({&screen, key, perFrame});
    }
  }
  const uint32_t seed = sweep::Seed(103);
  std::shuffle(members.begin(), members.end(), std::mt19937(seed));
  const size_t count = std::min(members.size(), sweep::Count(members.size(), 60));
  size_t closed = 0, worldSteps = 0;
  sweep::Run sweepRun("screen keys: the press that closes a screen");
  for (size_t m = 0; m < count; ++m) {
    const Member& member = members[m];
    const std::string memberName = std::string(member.screen->name) + ", " +
                                   KeyName(member.key) + ", " +
                                   std::to_string(member.perFrame) + " a frame";
    const auto watch = sweepRun.TakeWatched(memberName);
    if (watch == nullptr) continue;
    const std::string name = sweep::Member(memberName, seed);
    SweepHero& hero = Fresh(&member.key);
    member.screen->open();
    for (int i = 0; i < 30 && !member.screen->shown(); ++i) Frame(1);
    if (!member.screen->shown()) {
      ADD_FAILURE() << name << ": the screen did not open";
      continue;
    }
    // Typed out and waiting, so that a press may close it.
    Frame(member.perFrame * 12);
    Press(member.key);
    bool open = true, failed = false;
    int update = 0;
    for (int frame = 0; frame < 8; ++frame) {
      game->PollInput(config);
      for (int i = 0; i < member.perFrame; ++i) {
        hero.stepped = 0;
        const int steps = hero.steps;
        game->Update();
        keyboard.StepTaken();
        ++update;
        if (open && member.screen->shown()) continue;
        closed += open ? 1 : 0;
        open = false;
        worldSteps += hero.steps > steps;
        Entity* keys = game->player1Input.lock().get();
        const bool menu = ((game->player1.lock()->inputBits |
                            (keys != nullptr ? keys->inputBits : 0u)) & kMenuBit) != 0;
        if (failed) continue;  // one report a member: its first update
        if ((hero.stepped & member.key.actions) != 0) {
          ADD_FAILURE() << name << ", update " << update << " after the press: the game acted on "
                        << "it (actions 0x" << std::hex << (hero.stepped & member.key.actions)
                        << std::dec << ")";
          failed = true;
        } else if (items().open || game->mapSystem.open || menu) {
          ADD_FAILURE() << name << ", update " << update << " after the press: another screen opened";
          failed = true;
        }
      }
    }
    Release(member.key);
    Frame(1);
  }
  sweepRun.Finish();
  // The sweep looked: some members' keys close their screens, and the world stepped after.
  if (sweep::Only().empty()) {
    EXPECT_GT(closed, 0u);
    EXPECT_GT(worldSteps, closed);
  }
  RecordProperty("members", int(count));
}

// Every screen x every key x one and three updates a frame, the key held since before the screen
// opened (by its own key, or by an event for the boxes): the screen does not take it as a press
// (X held for the gun does not grab in the item screen, Z held for a jump does not close the
// overview); it acts there once released and pressed again.
TEST_F(ScreenKeysSweep, AKeyHeldAsAScreenOpensIsNotItsPress) {
  const std::vector<Screen> screens = Screens();
  struct Member {
    const Screen* screen;
    Key key;
    int perFrame;
  };
  std::vector<Member> members;
  for (const Screen& screen : screens) {
    for (const Key& key : KeyTable(config)) {
      // The screen's own opening key held is the press that opens it.
      const int opening = screen.openingAction;
      if (opening >= 0 && (key.actions & shell::ActionMask(opening)) != 0) continue;
      for (int perFrame : {1, 3}) members.push_back({&screen, key, perFrame});
    }
  }
  const uint32_t seed = sweep::Seed(103);
  std::shuffle(members.begin(), members.end(), std::mt19937(seed));
  const size_t count = std::min(members.size(), sweep::Count(members.size(), 60));
  size_t opened = 0;
  sweep::Run sweepRun("screen keys: a key held as a screen opens");
  for (size_t m = 0; m < count; ++m) {
    const Member& member = members[m];
    const std::string memberName = std::string(member.screen->name) + ", " +
                                   KeyName(member.key) + " held, " +
                                   std::to_string(member.perFrame) + " a frame";
    const auto watch = sweepRun.TakeWatched(memberName);
    if (watch == nullptr) continue;
    const std::string name = sweep::Member(memberName, seed);
    Fresh(&member.key);
    Press(member.key);
    SweepHero* hero = &static_cast<SweepHero&>(*game->player1.lock());
    for (int i = 0; i < 3; ++i) {
      hero->stepped = 0;
      Frame(member.perFrame);
    }
    // What the game had of the key held, once it took what it takes once a press.
    const uint32_t actedInGame = hero->stepped & member.key.actions;
    // A key that opens a screen of its own (Q, W) or runs on in the game is left to it.
    if (items().open || game->mapSystem.open || game->events.HasQueuedEvents()) {
      sweepRun.Skip(memberName, "the key held opens a screen of its own or runs on in the game");
      Release(member.key);
      Frame(1);
      continue;
    }
    // The item screen opens on the page it was left on.
    if (std::string(member.screen->name).find("missions") != std::string::npos) items().page = 1;
    std::vector<int> before = ScreenState();
    if (member.screen->openingAction >= 0) {
      const Key opener = InputFor(member.screen->openingAction, member.key);
      Press(opener);
      Frame(member.perFrame);
      Release(opener);
    } else {
      member.screen->open();
    }
    for (int i = 0; i < 30 && !member.screen->shown(); ++i) Frame(member.perFrame);
    if (!member.screen->shown()) {
      ADD_FAILURE() << name << ": the screen took the key held as it opened (it closed)";
      Release(member.key);
      Frame(1);
      continue;
    }
    ++opened;
    // A box types out first; its opening sets its choice.
    if (member.screen->openingAction < 0) {
      Frame(member.perFrame * 12);
      before = ScreenState();
    }
    int update = 0;
    for (int frame = 0; frame < 6; ++frame) {
      if (frame > 0) {
        Frame(member.perFrame);
        update += member.perFrame;
      }
      if (member.screen->shown() && ScreenState() == before) continue;
      ADD_FAILURE() << name << ", update " << update << " with the screen open: the screen took "
                    << "the key held since before it opened";
      break;
    }
    // Closed by its own key again, the screen gives the game back the key held across it.
    if (member.screen->openingAction >= 0 && member.screen->shown()) {
      const Key closer = InputFor(member.screen->openingAction, member.key);
      Press(closer);
      Frame(member.perFrame);
      Release(closer);
      hero = &static_cast<SweepHero&>(*game->player1.lock());
      hero->stepped = 0;
      for (int i = 0; i < 2; ++i) Frame(member.perFrame);
      if (!member.screen->shown() && (hero->stepped & member.key.actions) != actedInGame) {
        ADD_FAILURE() << name << ", closed by its own key: the key held across the screen does "
                      << "not act as held in the game (actions 0x" << std::hex
                      << (actedInGame & ~hero->stepped) << std::dec << " missing)";
      }
    }
    Release(member.key);
    Frame(1);
  }
  sweepRun.Finish();
  if (sweep::Only().empty()) {
    EXPECT_GT(opened, 0u);
  }
  RecordProperty("members", int(count));
}

TEST_F(ScreenKeysSweep, AHeldKeyActsAsHeldAtOneAndThreeUpdatesAFrame) {
  const std::vector<Key> keys = KeyTable(config);
  const uint32_t seed = sweep::Seed(103);
  std::vector<Key> order = keys;
  std::shuffle(order.begin(), order.end(), std::mt19937(seed));
  const size_t count = std::min(order.size(), sweep::Count(order.size(), order.size()));
  constexpr int kUpdates = 24;
  const std::string text(40, 'x');
  sweep::Run sweepRun("screen keys: a held key at one and three updates a frame");
  for (size_t m = 0; m < count; ++m) {
    const Key& key = order[m];
    const std::string memberName = "message box, keys locked, " + KeyName(key);
    const auto watch = sweepRun.TakeWatched(memberName);
    if (watch == nullptr) continue;
    // The characters typed after each update, at 1 and at 3 updates a frame.
    std::vector<int> typed[2];
    for (int which = 0; which < 2; ++which) {
      const int perFrame = which == 0 ? 1 : 3;
      Fresh(&key);
      Run("function Talk() KEY() MSG('" + text + "') NOD() end");
      Queue(L"Talk");
      Press(key);
      for (int frame = 0; frame < kUpdates / perFrame; ++frame) {
        game->PollInput(config);
        for (int i = 0; i < perFrame; ++i) {
          game->Update();
          keyboard.StepTaken();
          typed[which].push_back(game->msgbox.typePos);
        }
      }
    }
    const std::string name = sweep::Member(memberName, seed);
    for (int u = 0; u < kUpdates; ++u) {
      if (typed[1][size_t(u)] == typed[0][size_t(u)]) continue;
      ADD_FAILURE() << name << ", update " << u + 1 << ": " << typed[1][size_t(u)]
                    << " typed at 3 updates a frame, " << typed[0][size_t(u)] << " at 1";
      break;
    }
    // Ok or cancel held types one character an update.
    for (int u = 1; u < kUpdates && (key.actions & 0x30u) != 0; ++u) {
      if (typed[0][size_t(u)] - typed[0][size_t(u - 1)] == 1) continue;
      ADD_FAILURE() << name << ", update " << u + 1 << ": not one character an update";
      break;
    }
  }
  sweepRun.Finish();
  RecordProperty("members", int(count * 2));
}

}  // namespace
