// The camera, banner and map-layer commands on a running game. The fixture's view has no size,
// so the camera's goal is the followed position itself (or the players' midpoint); each camera
// step moves by the distance to the goal divided by the divisor.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/world/camera.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "tests/script/script_fixture.h"

namespace {

// Tiles of "open": three non-empty ones and an empty one at (2, 1).
constexpr wchar_t kCameraMap[] =
    L"<Pxm MapName=\"Room\" MapW=\"24\" MapH=\"12\">"
    L"<Layer Visiable=\"true\" Name=\"main\" LayerType=\"0\" Order=\"100\">"
    L"<ID pxmX=\"1\" pxmY=\"1\" pxaX=\"7\"/>"
    L"<ENT name=\"boss_t\" x=\"10\" y=\"5\" event=\"boss\"/>"
    L"</Layer>"
    L"<Layer Visiable=\"true\" Name=\"front\" LayerType=\"1\" Order=\"120\"/>"
    L"<Layer Visiable=\"true\" Name=\"open\" LayerType=\"1\" Order=\"90\">"
    L"<ID pxmX=\"1\" pxmY=\"1\" pxaX=\"2\"/><ID pxmX=\"2\" pxmY=\"1\"/>"
    L"<ID pxmX=\"3\" pxmY=\"2\" pxaX=\"1\"/><ID pxmX=\"5\" pxmY=\"4\" pxaY=\"1\"/>"
    L"</Layer></Pxm>";

std::vector<std::wstring> g_created;

std::shared_ptr<Entity> MakeNamed(const wchar_t* type) {
  g_created.emplace_back(type != nullptr ? type : L"");
  return game_test::MakePlain(type);
}

class CameraCommandsTest : public script_test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    g_created.clear();
    game->services.CreateEntityByName = MakeNamed;
    WriteMap(L"room", "", kCameraMap);
    game->StartStage(L"Room");
    ASSERT_EQ(BoxCount(), 0u) << Caption(0) << " " << Text(0);
    p1 = game->player1.lock();
    ASSERT_NE(p1, nullptr);
    p1->x = p1->prevX = 40;
    p1->y = p1->prevY = 40;
    boss = game->entities.FindEntityByEvent(L"boss");
    ASSERT_NE(boss, nullptr);
    g_created.clear();  // the stage's own entities
  }
  void Run(const std::string& chunk) {
    lua_State* L = State();
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  // Player 2 := a plain "pal" at (x, y).
  std::shared_ptr<Entity> AddPal(float x, float y) {
    auto pal = game_test::MakePlain(L"pal");
    pal->x = pal->prevX = x;
    pal->y = pal->prevY = y;
    game->player2 = pal;
    return pal;
  }
  static bool Follows(const Camera::Handle& h, const std::shared_ptr<Entity>& e) {
    return h.SameAs(Camera::Handle(std::weak_ptr<Entity>(e)));
  }
  std::shared_ptr<Entity> p1, boss;
};

TEST_F(CameraCommandsTest, FollowTheBossThenThePlayers) {
  Camera& camera = game->camera;
  auto pal = AddPal(100, 60);
  camera.SetPosition(0, 0);
  // The boss stands on tile (10, 5): (168, 88).
  Run("FON('boss', 4)");
  EXPECT_TRUE(Follows(camera.Target(), boss));
  EXPECT_TRUE(Follows(camera.SecondTarget(), nullptr));
  EXPECT_FALSE(camera.LookAhead());
  EXPECT_FLOAT_EQ(camera.Divisor(), 4);
  EXPECT_FLOAT_EQ(camera.X(), 0) << "no jump for a speed above 0";

  Run("FON('boss', 0)");  // jumps onto the boss in the same frame, divisor kept
  EXPECT_NEAR(camera.X(), 168, 0.1);
  EXPECT_NEAR(camera.Y(), 88, 0.1);
  EXPECT_FLOAT_EQ(camera.Divisor(), 4);

  camera.SetPosition(0, 0);
  Run("FON('boss', -3)");  // follows with the old divisor, no jump
  EXPECT_FLOAT_EQ(camera.X(), 0);
  EXPECT_FLOAT_EQ(camera.Divisor(), 4);
  camera.Update();
  EXPECT_FLOAT_EQ(camera.X(), 168.0f / 4);
  EXPECT_FLOAT_EQ(camera.Y(), 88.0f / 4);

  Run("FON('nobody', 0)");  // no such event: nothing changes
  EXPECT_TRUE(Follows(camera.Target(), boss));
  EXPECT_FLOAT_EQ(camera.X(), 168.0f / 4);

  // Back to both players: midpoint of (40, 40) and (100, 60) is (70, 50); divisor 16.
  camera.SetPosition(0, 0);
  Run("FOM()");
  EXPECT_TRUE(Follows(camera.Target(), p1));
  EXPECT_TRUE(Follows(camera.SecondTarget(), pal));
  EXPECT_TRUE(camera.LookAhead());
  EXPECT_FLOAT_EQ(camera.Divisor(), 16);
  camera.Update();
  EXPECT_FLOAT_EQ(camera.X(), 70.0f / 16);
  EXPECT_FLOAT_EQ(camera.Y(), 50.0f / 16);

  Run("FOM(0)");  // jumps onto the midpoint
  EXPECT_NEAR(camera.X(), 70, 0.1);
  EXPECT_NEAR(camera.Y(), 50, 0.1);
  EXPECT_FLOAT_EQ(camera.Divisor(), 16);
}

// A focus speed that is no finite number is the default 16: the camera never takes a NaN.
TEST_F(CameraCommandsTest, FocusSpeedsThatAreNoNumberAreTheDefault) {
  Camera& camera = game->camera;
  struct Case {
    const char* chunk;
    bool onBoss;  // the boss stands at (168, 88)
  } cases[] = {{"FON('boss', 0/0)", true},
               {"FON('boss', math.huge)", true},
               {"FOM(0/0)", false},
               {"FOM(-math.huge, 0)", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    Run("FON('boss', 4)");
    camera.SetPosition(0, 0);
    Run(c.chunk);
    EXPECT_FLOAT_EQ(camera.Divisor(), 16);
    camera.Update();
    EXPECT_TRUE(std::isfinite(camera.X()) && std::isfinite(camera.Y()));
    if (c.onBoss) {
      EXPECT_FLOAT_EQ(camera.X(), 168.0f / 16);
      EXPECT_FLOAT_EQ(camera.Y(), 88.0f / 16);
    }
  }
}

TEST_F(CameraCommandsTest, FollowOnePlayerKeepsTheLookAheadFlag) {
  Camera& camera = game->camera;
  auto pal = AddPal(100, 60);
  struct Step {
    const char* chunk;
    bool lookAhead;
    bool followsPal;  // else player 1
    bool second;      // the pal as second target
    float divisor;
  } steps[] = {
      {"FOM(16, 1)", true, true, false, 16},
      {"FON('boss', 8)", false, false, false, 8},
      {"FOM(12, 1)", false, true, false, 12},
      {"FOM(16, 0)", false, false, false, 16},
      {"FOM()", true, false, true, 16},
      {"FOM(20, 1)", true, true, false, 20},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.chunk);
    Run(s.chunk);
    EXPECT_EQ(camera.LookAhead(), s.lookAhead);
    if (std::string(s.chunk).rfind("FON", 0) != 0) {
      EXPECT_TRUE(Follows(camera.Target(), s.followsPal ? pal : p1));
    }
    EXPECT_TRUE(Follows(camera.SecondTarget(), s.second ? pal : nullptr));
    EXPECT_FLOAT_EQ(camera.Divisor(), s.divisor);
  }
  Run("FOM(16, 5)");  // no such slot: the camera follows nothing
  EXPECT_TRUE(Follows(camera.Target(), nullptr));
}

TEST_F(CameraCommandsTest, SecondPlayerOfTypeNullOrMissingIsNoSecondTarget) {
  Camera& camera = game->camera;
  struct Case {
    const char* what;
    const wchar_t* type;  // null: no player 2 at all
  } cases[] = {{"type null", L"null"}, {"empty slot", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<Entity> keep;
    if (c.type != nullptr) {
      keep = game_test::MakePlain(c.type);
      game->player2 = keep;
    } else {
      game->player2.reset();
    }
    camera.SetSecondTarget(std::weak_ptr<Entity>(boss));
    Run("FOM()");
    EXPECT_TRUE(Follows(camera.Target(), p1));
    EXPECT_TRUE(Follows(camera.SecondTarget(), nullptr));
  }
}

TEST_F(CameraCommandsTest, LayerVisibility) {
  MapLayer* front = game->map.FindLayer(L"front");
  ASSERT_NE(front, nullptr);
  struct Step {
    const char* chunk;
    bool visible;
  } steps[] = {
      {"LAY('front', false)", false},
      {"LAY('front', 0)", true},  // 0 is true in scripts
      {"LAY('front', nil)", false},
      {"LAY('front', true)", true},
      {"LAY('nothing', false)", true},  // no such layer: nothing changes
  };
  for (const Step& s : steps) {
    Run(s.chunk);
    EXPECT_EQ(front->Visiable, s.visible) << s.chunk;
  }
}

TEST_F(CameraCommandsTest, CopiedTilesWithAndWithoutEffects) {
  MapLayer* main = game->map.FindLayer(L"main");
  ASSERT_NE(main, nullptr);
  EntityLayer* layer = p1->entityLayer;
  ASSERT_NE(layer, nullptr);
  const size_t pendingBefore = layer->pending.size();

  Run("CMP('open', 'main', 'smoke')");
  // The tiles: (1, 1) replaced, (3, 2) and (5, 4) written, (2, 1) left empty.
  EXPECT_EQ(main->tileMap.at(MakeCellKey(1, 1)), MakeCellKey(2, 0));
  EXPECT_EQ(main->tileMap.at(MakeCellKey(3, 2)), MakeCellKey(1, 0));
  EXPECT_EQ(main->tileMap.at(MakeCellKey(5, 4)), MakeCellKey(0, 1));
  EXPECT_EQ(main->tileMap.count(MakeCellKey(2, 1)), 0u);
  EXPECT_EQ(g_created, (std::vector<std::wstring>{L"smoke", L"smoke", L"smoke"}));
  ASSERT_EQ(layer->pending.size(), pendingBefore + 3);
  std::vector<std::pair<float, float>> centres;
  for (size_t i = pendingBefore; i < layer->pending.size(); ++i) {
    const Entity& e = *layer->pending[i];
    EXPECT_EQ(e.entityLayer, layer);
    EXPECT_FLOAT_EQ(e.prevX, e.x);
    EXPECT_FLOAT_EQ(e.prevY, e.y);
    centres.emplace_back(e.x, e.y);
  }
  std::sort(centres.begin(), centres.end());
  EXPECT_EQ(centres, (std::vector<std::pair<float, float>>{{24, 24}, {56, 40}, {88, 72}}));

  // Without player 1 only the tiles change; without an effect type no entity is made.
  struct Case {
    const char* chunk;
    bool dropPlayer1;
  } cases[] = {{"CMP('open', 'front', 'smoke')", true}, {"CMP('open', 'front')", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    MapLayer* front = game->map.FindLayer(L"front");
    front->tileMap.clear();
    g_created.clear();
    if (c.dropPlayer1) game->player1.reset();
    const size_t pending = layer->pending.size();
    Run(c.chunk);
    EXPECT_EQ(front->tileMap.size(), 3u);
    EXPECT_EQ(layer->pending.size(), pending);
    EXPECT_EQ(g_created.size(), c.dropPlayer1 ? 3u : 0u);
    game->player1 = p1;
  }
  Run("CMP('nothing', 'main', 'smoke')");  // a missing layer: nothing at all
  EXPECT_TRUE(g_created.empty());
}

// The banner per drawn frame: +2 alpha from 0 (255 at frame 128), the hold starts at frame 129
// and lasts 180 frames, then −2 per frame.
TEST_F(CameraCommandsTest, RoomNameBanner) {
  RoomNameBanner& b = game->banner;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) b.Step();
  };
  Run("MNA() MNA()");  // twice: one banner
  frames(127);
  EXPECT_EQ(b.alpha, 254);
  Run("MNA()");  // during the fade-in: nothing changes
  frames(1);
  EXPECT_EQ(b.alpha, 255);
  frames(181);  // frame 309: the hold's last frame
  EXPECT_EQ(b.alpha, 255);
  EXPECT_TRUE(b.fadingOut);
  frames(1);
  EXPECT_EQ(b.alpha, 253);

  // MNA during the hold: 180 more frames of full alpha after the frame that restarts it.
  b = RoomNameBanner{};
  Run("MNA()");
  frames(200);
  ASSERT_TRUE(b.holding);
  Run("MNA('ignored', 1)");
  frames(181);
  EXPECT_EQ(b.alpha, 255);
  frames(1);
  EXPECT_EQ(b.alpha, 253);

  // MNA during the fade-out: fades in again from where it is (233 after 11 frames of fade-out).
  b = RoomNameBanner{};
  Run("MNA()");
  frames(320);
  ASSERT_EQ(b.alpha, 233);
  Run("MNA()");
  EXPECT_FALSE(b.fadingOut);
  frames(1);
  EXPECT_EQ(b.alpha, 235);
  frames(10);
  EXPECT_EQ(b.alpha, 255);
  frames(1);
  EXPECT_TRUE(b.holding);
}

}  // namespace
