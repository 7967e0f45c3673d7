// The global entity and party commands on a running game: creation and copies of global
// entities, their AI switch and follow target, the player slots, player 2's AI permission and
// the saved positions. Player 1 is the plain entity "hero" on tile (2, 2), player 2 "null".
#include <string>
#include <vector>

#include "game/ui/game_ui.h"
#include "tests/script/script_fixture.h"

namespace {

// The entity factory the fixture installs in the game's services. Only "curly_t" gets a known
// life, 16, so the tests below can tell a fresh Curly from a character whose life was copied,
// raised or extended.
std::shared_ptr<Entity> MakeCharacter(const wchar_t* type) {
  auto e = game_test::MakePlain(type);
  if (e->load.name == L"curly_t") e->maxLife = e->life = 16;
  return e;
}

// Each test gets a freshly started stage "Room" of 24 by 12 tiles. The factory goes in before
// StartStage, so entities that the stage makes by name come from it as well.
class PartyCommandsTest : public script_test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    game->services.CreateEntityByName = MakeCharacter;
    WriteMap(L"room", "",
             L"<Pxm MapName=\"Room\" MapW=\"24\" MapH=\"12\"><Layer Visiable=\"true\" "
             L"Name=\"main\" LayerType=\"0\" Order=\"100\"/></Pxm>");
    game->StartStage(L"Room");
    // The caption and text are read only when the check fails, and then box 0 exists.
    ASSERT_EQ(BoxCount(), 0u) << Caption(0) << " " << Text(0);
    // A plain pointer that owns nothing: it is good only while the game itself keeps the entity.
    hero = game->player1.lock().get();
    ASSERT_NE(hero, nullptr);
  }
  // Runs a chunk in the script state and drops its results or error message. A failed ASSERT here
  // returns from Run only, so the test that called it goes on.
  void Run(const std::string& chunk) {
    lua_State* L = State();
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  // Gives null for an unknown id and also for an id whose entity is gone. A test that must tell
  // the two apart has to look at the map itself.
  std::shared_ptr<Entity> Global(const wchar_t* id) {
    auto it = game->globalEntities.find(id);
    return it != game->globalEntities.end() ? it->second.lock() : nullptr;
  }
  // Compares pointers, not ids, so two entities with the same id count as different.
  bool InPlayerList(const std::shared_ptr<Entity>& e) const {
    return std::find(game->playerList.begin(), game->playerList.end(), e) !=
           game->playerList.end();
  }
  std::vector<std::wstring> Ids() const {
    std::vector<std::wstring> ids;
    for (const auto& [id, ref] : game->globalEntities) ids.push_back(id);
    return ids;
  }
};

TEST_F(PartyCommandsTest, ANewGlobalEntityJoinsThePlayerListAfterTheNextStep) {
  // All three commands run in one chunk with no step between them: SPL already finds the new id,
  // while MOV moves only the hero.
  Run("SGP('curly_t', 3, 4, 0, 'curly') SPL(1, 'curly') MOV(3, 5)");
  auto curly = Global(L"curly");
  ASSERT_NE(curly, nullptr);
  EXPECT_EQ(game->player2.lock(), curly);
  EXPECT_FALSE(InPlayerList(curly));
  // Not moved by MOV yet: still on the centre of tile (3, 4), facing 0.
  EXPECT_FLOAT_EQ(curly->x, 56.0f);
  // A tile centre is 16 * tile + 8: row 4 gives 72, where SGP put Curly, and row 5 gives 88, where
  // MOV sent the hero.
  EXPECT_FLOAT_EQ(curly->y, 72.0f);
  EXPECT_FLOAT_EQ(hero->y, 88.0f);
  EXPECT_EQ(curly->direction, 0);
  EXPECT_EQ(curly->globalId, L"curly");
  EXPECT_EQ(curly->services, &game->services);
  EXPECT_EQ(curly->spawned, 1);
  // One step takes the entity from the waiting queue into the player list; from then on the same
  // MOV reaches it too.
  Frames(1);
  EXPECT_TRUE(InPlayerList(curly));
  Run("MOV(3, 5)");
  EXPECT_FLOAT_EQ(curly->y, 88.0f);
}

// A second SGP with an id in use must replace the first holder, whether that one still waits in
// pendingGlobals or is already in the player list.
TEST_F(PartyCommandsTest, AnIdHeldTwiceLeavesOneEntity) {
  struct Case {
    const char* chunk;
    int framesBefore;  // steps between the two SGP (0: the first still waits in the queue)
  } cases[] = {{"SGP('a_t', 1, 1, 0, 'dup') SGP('b_t', 2, 2, 0, 'dup')", 0},
               {"SGP('a_t', 1, 1, 0, 'dup')", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    // Clears the holder left by the case before, and the two steps let it leave the player list
    // before the next count.
    Run("DGP('dup')");
    Frames(2);
    Run(c.chunk);
    // Found by type in both lists, because in the first case the id already leads to the second
    // entity. Holding it here also keeps its address from being reused, which the last check
    // relies on.
    std::shared_ptr<Entity> first;
    for (const auto* list : {&game->pendingGlobals, &game->playerList}) {
      for (const auto& e : *list) {
        if (e->load.name == L"a_t" && e->globalId == L"dup") first = e;
      }
    }
    ASSERT_NE(first, nullptr);
    Frames(c.framesBefore);
    if (c.framesBefore > 0) Run("SGP('b_t', 2, 2, 0, 'dup')");
    auto second = Global(L"dup");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->load.name, L"b_t");
    Frames(3);
    size_t holders = 0;
    for (const auto& e : game->playerList) holders += e->globalId == L"dup";
    EXPECT_EQ(holders, 1u);
    EXPECT_EQ(Global(L"dup"), second);
    EXPECT_TRUE(InPlayerList(second));
    EXPECT_FALSE(InPlayerList(first));
  }
}

TEST_F(PartyCommandsTest, GlobalEntitiesWalkInTheOrderTheyWereMade) {
  Run("SGP('t', 1, 1, 0, 'zeta') SGP('t', 1, 1, 0, 'alpha') SGP('t', 1, 1, 0, 'mid')");
  const auto* map = game->services.GetGlobalEntityMap(game->services.GameContext);
  // The service must hand out the game's own map, not a copy.
  ASSERT_EQ(map, &game->globalEntities);
  std::vector<std::wstring> ids;
  for (const auto& [id, ref] : *map) ids.push_back(id);
  ASSERT_GE(ids.size(), 3u);
  // Only the last three ids are compared, so entries made before this chunk do not matter.
  EXPECT_EQ(std::vector<std::wstring>(ids.end() - 3, ids.end()),
            (std::vector<std::wstring>{L"zeta", L"alpha", L"mid"}));
  // Registered again, an id keeps its place; erased and made again, it goes last.
  Run("SGP('t', 1, 1, 0, 'zeta')");
  EXPECT_EQ(Ids().back(), L"mid");
  game->globalEntities.erase(L"zeta");
  Run("SGP('t', 1, 1, 0, 'zeta')");
  EXPECT_EQ(Ids().back(), L"zeta");
}

TEST_F(PartyCommandsTest, CopiesReportFailedLookupsAndTakeTheSourceState) {
  Run("SGP('curly_t', 3, 4, 0, 'a')");
  // No type name, so CGP has nothing to create a copy from. The sheet and animation are set
  // because the message names them: [sh][an].
  auto blank = game_test::MakePlain(L"");
  blank->sheet = L"sh";
  blank->animation = L"an";
  // The map holds weak references, so the local pointer must outlive the cases.
  game->globalEntities.insert_or_assign(L"blank", blank);
  struct Case {
    const char* chunk;
    const wchar_t* text;
  } cases[] = {
      {"CGP('zz', 'b')", L"没有全局实体ID是[zz]的单位"},
      {"CGP('a', 'a')", L"全局实体ID是[a]的单位已存在"},
      {"CGP('blank', 'b')", L"复制的原对象实体[sh][an]未设置类型名称！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    // Boxes pile up over the cases, so the count before the command is the index of the new box.
    const size_t before = BoxCount();
    Run(c.chunk);
    ASSERT_EQ(BoxCount(), before + 1);
    EXPECT_EQ(Caption(before), L"复制指令CGP执行失败");
    EXPECT_EQ(Text(before), c.text);
    EXPECT_EQ(Box(before).icon, win32::MsgIcon::Warning);
    EXPECT_EQ(Global(L"b"), nullptr);
  }
  auto a = Global(L"a");
  // Values that a newly made "curly_t" on tile (3, 4) would not have (56, 72, life 16), so a match
  // on the copy proves they came from the source.
  a->x = 100.0f;
  a->y = 50.0f;
  a->prevX = 99.0f;
  a->life = 7;
  a->aiEnabled = 1;
  a->owner = game->player1;
  Run("CGP('a', 'b')");
  auto b = Global(L"b");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  EXPECT_FLOAT_EQ(b->x, 100.0f);
  EXPECT_FLOAT_EQ(b->y, 50.0f);
  EXPECT_FLOAT_EQ(b->prevX, 99.0f);
  EXPECT_EQ(b->life, 7);
  EXPECT_EQ(b->aiEnabled, 1);
  EXPECT_EQ(b->owner.lock().get(), hero);
  EXPECT_EQ(b->globalId, L"b");
  EXPECT_EQ(b->load.name, L"curly_t");
  EXPECT_EQ(a->alive, 1);
  // An expired source: nothing, no box.
  const size_t before = BoxCount();
  // The id is known but its entity is gone, unlike "zz" above, which is not registered and does
  // raise a box.
  game->globalEntities.insert_or_assign(L"gone", std::weak_ptr<Entity>());
  Run("CGP('gone', 'c')");
  EXPECT_EQ(BoxCount(), before);
  // Counted in the map, since Global() would also be null for an entry that was added but expired.
  EXPECT_EQ(game->globalEntities.count(L"c"), 0u);
}

TEST_F(PartyCommandsTest, AiSwitchAndFollowTarget) {
  Run("SGP('curly_t', 3, 4, 0, 'curly') SGP('t', 1, 1, 0, 'quote')");
  auto curly = Global(L"curly");
  auto quote = Global(L"quote");
  auto controller = game_test::MakePlain(L"ai");
  // In Lua only false and nil are untrue, so the 0 in the third case switches the AI on. Leaving
  // out the target or naming an unknown one clears the owner; an unknown first id leaves
  // everything as it was set.
  struct Case {
    const char* chunk;
    uint8_t ai;
    std::shared_ptr<Entity> follows;
    bool controllerRemoved;
  } cases[] = {
      {"AGP('curly', false)", 0, nullptr, true},
      {"AGP('curly', true, 'quote')", 1, quote, false},
      {"AGP('curly', 0)", 1, nullptr, false},
      {"AGP('curly', true, 'nobody')", 1, nullptr, false},
      {"AGP('nobody', false)", 1, quote, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    // Every case starts with the AI on, a live controller and "quote" as owner, so each expected
    // change must come from the command.
    controller->alive = 1;
    curly->aiController = controller;
    curly->aiEnabled = 1;
    curly->owner = quote;
    Run(c.chunk);
    EXPECT_EQ(curly->aiEnabled, c.ai);
    EXPECT_EQ(curly->owner.lock(), c.follows);
    EXPECT_EQ(controller->alive, c.controllerRemoved ? 0 : 1);
    // The test still holds the controller, so an expired reference means that the link was cut,
    // not merely that the object died.
    EXPECT_EQ(curly->aiController.expired(), c.controllerRemoved);
  }
  Run("DGP('curly')");
  EXPECT_EQ(curly->alive, 0);
}

TEST_F(PartyCommandsTest, AssigningPlayersMovesTheCameraAndResetsTheHud) {
  Run("SGP('curly_t', 3, 4, 0, 'curly')");
  auto curly = Global(L"curly");
  // Held so that the old player 2 stays alive for the comparisons after SPL(1) has taken its slot.
  auto p2 = game->player2.lock();
  struct Case {
    const char* chunk;
    bool assigned;  // the camera and HUD were reset
    Entity* p1;
    Entity* p2;
  } cases[] = {
      {"SPL(0, 'nobody')", false, hero, p2.get()},
      {"SPL(2, 'curly')", true, hero, p2.get()},
      {"SPL(1, 'curly')", true, hero, curly.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    // Marker values that differ from the reset state (divisor 16, hpPerLine 0), so a reset shows.
    game->camera.SetTarget(game->player1, 4.0f);
    game->ui.bossLifeBar.hpPerLine = 5;
    hero->inputBits = 0x8;
    Run(c.chunk);
    EXPECT_EQ(game->camera.Divisor(), c.assigned ? 16.0f : 4.0f);
    EXPECT_EQ(game->ui.bossLifeBar.hpPerLine, c.assigned ? 0 : 5);
    EXPECT_EQ(game->player1.lock().get(), c.p1);
    EXPECT_EQ(game->player2.lock().get(), c.p2);
    EXPECT_EQ(hero->inputBits, 0x8u);
  }
  // Only now does the hero lose slot 0, and with it the held input that survived the cases above.
  Run("SPL(0, 'curly')");
  EXPECT_EQ(hero->inputBits, 0u);
  EXPECT_EQ(game->player1.lock(), curly);
}

TEST_F(PartyCommandsTest, SwitchingCharactersKeepsPlaceAndMayExtendLife) {
  struct Case {
    const char* chunk;
    int slot;  // whose character is replaced
    int life, maxLife;
  } cases[] = {
      // Old maximum 20 (raised by MLP) over Curly's 16.
      {"MLP(10, 0) SWC(0, 'curly_t', 'curly', true)", 0, 20, 20},
      {"MLP(10, 0) SWC(0, 'curly_t', 'curly')", 0, 16, 16},
      {"SWC(0, 'curly_t', 'curly', false)", 0, 16, 16},
      // Any index but 0 is player 2, for the switch and for the slot.
      {"SWC(2, 'curly_t', 'curly2')", 1, 16, 16},
      {"SWC(1, 'curly_t', 'curly2', true)", 1, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    auto old = MakeCharacter(c.slot == 0 ? L"hero" : L"null");
    old->x = 40.0f;
    old->y = 56.0f;
    old->prevX = 39.0f;
    old->prevY = 55.0f;
    old->direction = 1;
    // With the flag the larger maximum wins: 10 + 10 from MLP is 20 against 16, giving 20, while a
    // plain 10 against 16 stays 16. Without it Curly's own 16 holds.
    old->maxLife = old->life = 10;
    old->OnAdded(old);
    // Put into the list and the slot by hand, so no case builds on the character that the previous
    // one switched in.
    game->playerList.push_back(old);
    (c.slot == 0 ? game->player1 : game->player2) = old;
    Run(c.chunk);
    // The old character is marked dead and hidden at once, but leaves the list only in the steps
    // below.
    EXPECT_EQ(old->alive, 0);
    EXPECT_EQ(old->hidden, 1);
    auto now = (c.slot == 0 ? game->player1 : game->player2).lock();
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now, old);
    EXPECT_EQ(now->load.name, L"curly_t");
    EXPECT_FLOAT_EQ(now->x, 40.0f);
    EXPECT_FLOAT_EQ(now->y, 56.0f);
    EXPECT_EQ(now->direction, 1);
    EXPECT_EQ(now->life, c.life);
    EXPECT_EQ(now->maxLife, c.maxLife);
    EXPECT_EQ(Global(c.slot == 0 ? L"curly" : L"curly2"), now);
    Frames(2);
    EXPECT_TRUE(InPlayerList(now));
    EXPECT_FALSE(InPlayerList(old));
  }
  // Without a character in the slot nothing happens.
  game->player2.reset();
  Run("SWC(1, 'curly_t', 'none')");
  EXPECT_EQ(Global(L"none"), nullptr);
}

TEST_F(PartyCommandsTest, SwapPermissionAndSavedPositions) {
  // The stage gives the hero no id of its own: it is registered here, for POS.
  hero->globalId = L"hero";
  game->globalEntities.insert_or_assign(L"hero", game->player1);
  Run("SGP('curly_t', 3, 4, 0, 'curly') SPL(1, 'curly')");
  // Brings Curly into the player list; otherwise MOV would pass it by and the POS checks at the
  // end would hold without any restoring.
  Frames(1);
  auto curly = Global(L"curly");
  game->ui.player1Panel.life = 5;
  Run("SWP()");
  EXPECT_EQ(game->player1.lock(), curly);
  EXPECT_EQ(game->player2.lock().get(), hero);
  // The panels change places and slide in again.
  EXPECT_EQ(game->ui.player2Panel.life, 5);
  EXPECT_FLOAT_EQ(game->ui.slide, game->ui.slideStart);

  // A missing argument allows the AI, while an explicit nil forbids it. The third case forbids
  // first, so its 1 can only come from P2A(0).
  struct Permission {
    const char* chunk;
    uint8_t allowed;
  } permissions[] = {{"P2A(false)", 0}, {"P2A()", 1}, {"P2A(false) P2A(0)", 1}, {"P2A(nil)", 0}};
  for (const Permission& p : permissions) {
    SCOPED_TRACE(p.chunk);
    Run(p.chunk);
    EXPECT_EQ(game->enablePlayer2AISwitch, p.allowed);
  }

  // POS() before any POS(true) changes nothing; after it, every global entity goes back.
  Run("POS()");
  EXPECT_FLOAT_EQ(curly->x, 56.0f);
  hero->x = hero->prevX = 40.0f;
  // MOV would leave both at x = 168 (10 * 16 + 8); POS() must bring back 40 and 56, previous
  // positions included.
  Run("POS(true) MOV(10, 5) POS()");
  EXPECT_FLOAT_EQ(hero->x, 40.0f);
  EXPECT_FLOAT_EQ(hero->prevX, 40.0f);
  EXPECT_FLOAT_EQ(curly->x, 56.0f);
  EXPECT_FLOAT_EQ(curly->y, 72.0f);
  EXPECT_FLOAT_EQ(curly->prevY, 72.0f);
  Run("MOV(10, 5) POS(false)");  // the snapshot stays
  // An explicit false restores just as no argument does.
  EXPECT_FLOAT_EQ(curly->x, 56.0f);
}

}  // namespace

namespace {

std::vector<std::wstring> KeysOf(const GlobalEntityMap& map) {
  std::vector<std::wstring> keys;
  for (const auto& [id, ref] : map) keys.push_back(id);
  return keys;
}

// The id map itself: order of first registration through copies, moves and erasures, and
// lookups that still work on the copy or the moved-to map (its index points into its entries).
TEST(GlobalEntityMapOrder, FirstRegistrationOrderSurvivesCopiesMovesAndErasures) {
  // Two entities, so that a lookup shows whether a value was replaced. They must outlive the maps,
  // which hold only weak references.
  auto a = game_test::MakePlain(L"a"), b = game_test::MakePlain(L"b");
  GlobalEntityMap map;
  for (const wchar_t* id : {L"zeta", L"alpha", L"mid", L"beta"}) map.insert_or_assign(id, a);
  map.insert_or_assign(L"alpha", b);  // keeps its place
  map.erase(L"mid");
  map[L"mid"] = b;                    // back, at the end
  // After the erasure zeta, alpha, beta remain; "mid" is then a new entry and goes behind "beta",
  // which it once preceded.
  const std::vector<std::wstring> expected = {L"zeta", L"alpha", L"beta", L"mid"};
  EXPECT_EQ(KeysOf(map), expected);
  // The place was kept but the value was replaced.
  EXPECT_EQ(map.at(L"alpha").lock(), b);

  // The copy is taken before the move, as `map` is not to be read afterwards.
  GlobalEntityMap copy = map;
  GlobalEntityMap moved = std::move(map);
  for (GlobalEntityMap* m : {&copy, &moved}) {
    EXPECT_EQ(KeysOf(*m), expected);
    EXPECT_EQ(m->size(), 4u);
    ASSERT_NE(m->find(L"mid"), m->end());
    EXPECT_EQ(m->find(L"mid")->second.lock(), b);
    EXPECT_EQ(m->count(L"nothing"), 0u);
  }
  // Erasing through an iterator while walking keeps the rest in order.
  for (auto it = copy.begin(); it != copy.end();) {
    // Drops the four-letter ids, "zeta" at the front and "beta" in the middle. erase() gives the
    // next entry, so the iterator advances only when nothing was erased.
    it = it->first.size() == 4 ? copy.erase(it) : std::next(it);
  }
  EXPECT_EQ(KeysOf(copy), (std::vector<std::wstring>{L"alpha", L"mid"}));
  EXPECT_EQ(copy.find(L"zeta"), copy.end());
  // "alpha" has moved to the front, so its lookup works only if the index followed the shift.
  EXPECT_EQ(copy.find(L"alpha")->second.lock(), b);
  copy.clear();
  EXPECT_TRUE(copy.empty());
  // Erasing from and clearing the copy must leave the other map's entries and index untouched.
  EXPECT_EQ(moved.find(L"beta")->second.lock(), a);
}

}  // namespace
