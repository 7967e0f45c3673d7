// The map canvas's entity preview, on the test plug-in "canvas_probe" (see its source for the
// kinds) and its sheet: placement, stepping by the preview clock, sounds, spawned children,
// silent pre-steps, Stop and reset, the missing-animation caption, the frame re-entry guard and
// the lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "editor/map/canvas_services.h"
#include "editor/map/map_tools_snapshot.h"
#include "platform/mfc/user_input.h"
#include "platform/win32/text.h"
#include "engine/world/entity_layer.h"
#include "tests/map_window/editor_fixture.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

int32_t Key(int32_t x, int32_t y) { return (y << 16) | x; }

// A 32 x 16 picture: cell 1 red (sprites), cell 2 white (lights).
void WriteProbeSheet() {
  fs::create_directories("data/pid");
  const char* sheet = std::getenv("MAPWIN_PREVIEW_SHEET");
  ASSERT_NE(sheet, nullptr);
  fs::copy_file(sheet, "data/pid/canvas_probe.pid", fs::copy_options::overwrite_existing);
  image::DecodedImage picture;
  picture.width = 32;
  picture.height = 16;
  picture.pixels.resize(size_t(32 * 16 * 4));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const Rgba c = x < 16 ? Rgba{255, 0, 0, 255} : Rgba{255, 255, 255, 255};
      std::copy(c.begin(), c.end(), picture.pixels.begin() + (y * 32 + x) * 4);
    }
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  std::ofstream(win32::NativePath(L"./data/pid/canvas_probe.webp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
}

class MapPreviewTest : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();  // "./data/entity/" holds the probe plug-in only
    WriteProbeSheet();
    SetEditorSoundObserver([this](const std::wstring& name) { sounds.push_back(name); });
    editor = Make();
    MakeRoomWithTwoLayers(*editor);
    SelectLayer(*editor, L"0.main");
    main = &editor->editedMap.layers.at(L"main");
    for (auto& [name, l] : editor->editedMap.layers) l.OffX = l.OffY = 0;
    for (int id : {CMapEditor::kBackground, CMapEditor::kTileTypes, CMapEditor::kEntities,
                   CMapEditor::kGrid, CMapEditor::kLighting, CMapEditor::kEntityLabels})
      editor->CheckDlgButton(id, BST_UNCHECKED);
    editor->CheckDlgButton(CMapEditor::kEntityShapes, BST_CHECKED);
    editor->canvas.view.scale = 1.0f;
    editor->canvas.view.scrollX = editor->canvas.view.scrollY = 0.0f;
  }
  void TearDown() override {
    SetEditorSoundObserver(nullptr);
    MapEditorTest::TearDown();
  }

  void Place(MyMapLayer& layer, int32_t key, const std::wstring& name, int32_t x, int32_t y) {
    EntityLoad& e = layer.Entities()[key];
    e.name = name;
    e.x = x;
    e.y = y;
    editor->canvas.ResetPreview();
  }
  void Press(CMyPicButton& button) {
    editor->SendMessage(WM_PICBUTTON_RELEASED, WPARAM(&button));
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(mfc::FireTimer(*editor, kPreviewTimerId));
  }
  // The layer's entity layer as entity code sees it through service slot 41.
  EntityLayer* Table(const MyMapLayer& layer) {
    const EngineServiceTable& s = editor->canvas.services;
    return s.GetEntityTable(s.EntityResContext)->Find(&layer);
  }
  std::shared_ptr<Entity> Object(const MyMapLayer& layer) {
    EntityLayer* e = Table(layer);
    return e && !e->objects.empty() ? e->objects.front() : nullptr;
  }
  std::vector<uint8_t> Frame(bool step = false) {
    editor->canvas.Redraw(step);
    return editor->canvas.renderer.ReadFramePixels();
  }
  Rgba CellPixel(const std::vector<uint8_t>& frame, int x, int y) const {
    const size_t i =
        (size_t(y * 16 + 8) * editor->canvas.renderer.targetWidth + size_t(x * 16 + 8)) * 4;
    return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
  }

  std::unique_ptr<CMapEditor> editor;
  MyMapLayer* main = nullptr;
  std::vector<std::wstring> sounds;
};

TEST_F(MapPreviewTest, TheServiceTableFillsTheEditorsSlotsOnly) {
  const EngineServiceTable& s = editor->canvas.services;
  EXPECT_EQ(s.EntityResContext, &editor->canvas.entityRes);
  EXPECT_EQ(s.MapSizeContext, &editor->canvas.entityRes);
  int w = 0, h = 0;
  s.GetMapSize(s.MapSizeContext, &w, &h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 23);
  for (bool filled : {s.PlaySoundByName != nullptr, s.PlaySoundLooped != nullptr,
                      s.StopSoundChannel != nullptr, s.GetViewInfo != nullptr,
                      s.GetMouseWorldPosition != nullptr, s.IsPointInView != nullptr,
                      s.QueryEntitiesTouching != nullptr, s.CreateEntityByName != nullptr,
                      s.SpawnEntity != nullptr, s.FindPathCell != nullptr,
                      s.IsSightBlocked != nullptr, s.DecodeCompressedText != nullptr})
    EXPECT_TRUE(filled);
  EXPECT_EQ(s.QueueEvent, nullptr);  // no events in the editor
}

// Slots 42 and 43 read the canvas's view and mouse: at scale 2 and scroll (10.5, 5), the mouse at
// window (100, 50) is map ((21 + 100) / 2, (10 + 50) / 2).
TEST_F(MapPreviewTest, TheViewAndMouseServicesReadTheCanvas) {
  CanvasView& view = editor->canvas.view;
  view.scale = 2.0f;
  view.scrollX = 10.5f;
  view.scrollY = 5.0f;
  mfc::SendMouse(editor->canvas, WM_MOUSEMOVE, CPoint(100, 50));
  editor->canvas.Redraw(false);
  const EngineServiceTable& s = editor->canvas.services;
  float w = 0, h = 0, scale = 0, x = 0, y = 0;
  s.GetViewInfo(s.EntityResContext, &w, &h, &scale, &x, &y);
  EXPECT_EQ(w, view.viewW);
  EXPECT_EQ(h, view.viewH);
  EXPECT_EQ(scale, 2.0f);
  EXPECT_EQ(x, 10.5f);
  EXPECT_EQ(y, 5.0f);
  s.GetMouseWorldPosition(s.EntityResContext, &x, &y);
  EXPECT_EQ(x, 60.5f);
  EXPECT_EQ(y, 30.0f);
  EXPECT_TRUE(s.IsPointInView(s.EntityResContext, 60.5f, 30.0f));
  EXPECT_FALSE(s.IsPointInView(s.EntityResContext, 10.0f, 30.0f));  // left of the view
}

TEST_F(MapPreviewTest, PlayingStepsOncePerTickWithSoundsAndFiledChildren) {
  Place(*main, 0, L"probe_walker", 3, 2);
  Place(*main, 1, L"probe_beeper", 5, 2);
  Frame();
  std::shared_ptr<Entity> walker = Object(*main);
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->x, 3 * 16 + 8);  // the cell's middle
  EXPECT_EQ(walker->y, 2 * 16 + 8);
  Frame();  // stopped: nothing moves
  EXPECT_EQ(walker->x, 56);
  Press(editor->playButton);
  Ticks(8);
  EXPECT_EQ(walker->x, 56 + 8);
  EXPECT_EQ(sounds, (std::vector<std::wstring>{L"probe_beep", L"probe_beep"}));
  const EntityLayer* e = Table(*main);
  ASSERT_EQ(e->effects.size(), 3u);  // the beeper and its two sparks
  for (auto it = std::next(e->effects.begin()); it != e->effects.end(); ++it)
    EXPECT_EQ((*it)->load.name, L"probe_spark");
  EXPECT_EQ(e->objects.size(), 1u);
}

TEST_F(MapPreviewTest, JumpFrameRunsSilentPreStepsOfTheEffectsInTheFirstFrame) {
  main->JumpFrame = 120;
  Place(*main, 0, L"probe_beeper", 5, 2);
  Place(*main, 1, L"probe_walker", 3, 2);
  Frame();
  EXPECT_EQ(main->preStepsLeft, 0);
  EXPECT_EQ(Table(*main)->effects.size(), 1u + 120 / 4);
  EXPECT_EQ(Object(*main)->x, 56);  // only the effects step
  EXPECT_TRUE(sounds.empty());
  Frame();
  EXPECT_EQ(Table(*main)->effects.size(), 31u);
}

TEST_F(MapPreviewTest, StopReturnsToFrameZeroWithFreshInstances) {
  Place(*main, 0, L"probe_walker", 3, 2);
  Press(editor->playButton);
  Ticks(5);
  std::weak_ptr<Entity> before = Object(*main);
  EXPECT_EQ(before.lock()->x, 61);
  Press(editor->stopButton);
  EXPECT_EQ(editor->previewFrame, 0);
  EXPECT_TRUE(before.expired());
  ASSERT_NE(Object(*main), nullptr);  // the stopped frame made them again
  EXPECT_EQ(Object(*main)->x, 56);
}

TEST_F(MapPreviewTest, WhilePlayingARedrawRequestDrawsNothingAndAResetShowsAtTheNextTick) {
  Place(*main, 0, L"probe_walker", 3, 2);
  Press(editor->playButton);
  Ticks(3);
  const int drawn = editor->canvas.drawnFrames;
  editor->canvas.ResetPreview();
  editor->canvas.Redraw(false);
  EXPECT_EQ(editor->canvas.drawnFrames, drawn);
  EXPECT_EQ(Table(*main), nullptr);
  Ticks(1);
  ASSERT_NE(Object(*main), nullptr);
  EXPECT_EQ(Object(*main)->x, 57);
}

TEST_F(MapPreviewTest, AMissingAnimationIsTheCanvasErrorInTheCaptionWithoutABox) {
  Place(*main, 0, L"probe_lost", 1, 1);
  Press(editor->playButton);
  Ticks(1);
  EXPECT_EQ(editor->canvas.entityError, L"canvas_probe没有动画missing");
  editor->UpdateTitle();
  const std::wstring caption = editor->GetWindowText();
  EXPECT_NE(caption.find(L" 错误消息：canvas_probe没有动画missing"), std::wstring::npos) << caption;
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The caption's error lasts as long as its cause: a save keeps it; typing another type into the
// entity, cutting the entity or closing the map clears it.
TEST_F(MapPreviewTest, TheCaptionsErrorGoesWithItsCause) {
  editor->ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  mfc::input::ClickCenter(*editor->GetDlgItem(CMapEditor::kEntityMode));
  Press(editor->playButton);
  struct Case {
    const char* action;
    std::function<void()> act;
    bool errorStays;
  };
  const auto keyOverCanvas = [this](UINT key) {
    PointAt(editor->canvas);
    mfc::input::TypeKey(editor->canvas, key, FCONTROL);
  };
  const Case cases[] = {
      {"save", [&] { keyOverCanvas('S'); }, true},
      {"type another type",
       [&] {
         CWnd& field = *editor->GetDlgItem(CMapEditor::kTypeEdit);
         mfc::input::ClickCenter(field);
         mfc::input::TypeKey(field, 'A', FCONTROL);
         mfc::input::TypeText(field, L"probe_walker");
       },
       false},
      {"cut the entity", [&] { keyOverCanvas('X'); }, false},
      {"close the map",
       [&] {
         editor->editedMap.MapName = L"changed";
         boxes.QueueAnswer(win32::MsgAnswer::No);  // the save question
         keyOverCanvas('W');
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Place(*main, 0, L"probe_lost", 1, 1);
    main->selectedEntity = 0;
    editor->ShowEntityInfo();
    Ticks(1);
    ASSERT_NE(editor->GetWindowText().find(L" 错误消息：canvas_probe没有动画missing"), std::wstring::npos);
    c.act();
    Ticks(2);
    EXPECT_EQ(editor->GetWindowText().find(L"错误消息") != std::wstring::npos, c.errorStays)
        << win32::WideToUtf8(editor->GetWindowText());
  }
  EXPECT_EQ(editor->loadedName, L"");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"地图编辑器：./data/map/room.pxm\n想要保存已修改的数据吗？");
}

TEST_F(MapPreviewTest, ABoxInsideAFrameNeitherHangsNorDrawsANestedFrame) {
  Place(*main, 0, L"no_such_kind", 1, 1);
  editor->canvas.ForgetMissingTypes();  // as a load does: its first placement asks
  Press(editor->playButton);
  const int drawn = editor->canvas.drawnFrames;
  int firedInside = 0;
  boxes.WhileShown([&](const win32::MessageBoxRequest&) {
    ++firedInside;
    mfc::FireTimer(*editor, kPreviewTimerId);  // the box's own event loop
  });
  Ticks(1);
  ASSERT_EQ(firedInside, 1);
  EXPECT_NE(boxes.Boxes().at(0).text.find(L"no_such_kind"), std::wstring::npos);
  EXPECT_EQ(editor->canvas.drawnFrames, drawn + 1);
  EXPECT_EQ(editor->canvas.refusedFrames, 1);
  ASSERT_NE(Object(*main), nullptr);  // the unknown kind became "null"

  // A reset asked for inside the frame waits for its end: the frame's instances stay valid.
  boxes.WhileShown([&](const win32::MessageBoxRequest&) {
    ++firedInside;
    editor->canvas.ResetPreview();
    EXPECT_NE(Table(*main), nullptr);
  });
  editor->canvas.ForgetMissingTypes();  // loaded again
  editor->canvas.ResetPreview();
  Ticks(1);
  boxes.WhileShown(nullptr);
  EXPECT_EQ(firedInside, 2);
  EXPECT_EQ(Table(*main), nullptr);  // reset at the frame's end
  Ticks(1);
  EXPECT_NE(Object(*main), nullptr);
}

// A layer renamed (a new node under the new name) or deleted through the layer list's item menu:
// the preview lets go of the old instances at once, and the next tick places fresh ones on the
// layers as they are now, with the lights of the lit frame. The entity manager then holds exactly
// the map's layers.
TEST_F(MapPreviewTest, RenamingOrDeletingALayerStartsThePreviewAgainOnTheLayersAsTheyAre) {
  MyMapLayer* bg = &editor->editedMap.layers.at(L"bg");
  Place(*bg, 0, L"probe_walker", 3, 2);
  Place(*bg, 1, L"probe_lamp", 4, 4);
  Place(*main, 0, L"probe_walker", 5, 2);
  main->DayLight = 0.5f;  // a lit layer: its frame walks the lights of both layers
  editor->CheckDlgButton(CMapEditor::kLighting, BST_CHECKED);
  editor->ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  // The layer's instance of the walker.
  const auto walker = [this](const MyMapLayer& layer) -> std::shared_ptr<Entity> {
    const EntityLayer* entities = Table(layer);
    if (entities)
      for (const auto& e : entities->objects)
        if (e->load.name == L"probe_walker") return e;
    return nullptr;
  };
  Press(editor->playButton);
  Ticks(4);
  ASSERT_NE(walker(*bg), nullptr);
  EXPECT_EQ(walker(*bg)->x, 56 + 4);
  const auto managed = [this] {
    std::vector<const MapLayer*> layers;
    for (const auto& [mapLayer, entityLayer] : editor->canvas.entityRes.Layers()) layers.push_back(mapLayer);
    std::sort(layers.begin(), layers.end());
    return layers;
  };
  const auto mapLayers = [this] {
    std::vector<const MapLayer*> layers;
    for (const auto& [name, layer] : editor->editedMap.layers) layers.push_back(&layer);
    std::sort(layers.begin(), layers.end());
    return layers;
  };
  // The layer list's item menu on an item, choosing `command`.
  const auto layerMenu = [this](const std::wstring& item, UINT command) {
    CListBox& list = editor->layerList;
    const int index = list.FindStringExact(-1, item);
    ASSERT_GE(index, 0) << win32::WideToUtf8(item);
    CRect rect;
    list.GetItemRect(index, &rect);
    const CPoint point(rect.left + 5, rect.top + rect.Height() / 2);
    CPoint screen = point;
    list.ClientToScreen(&screen);
    mfc::SetCursorPosForTest(screen);
    responder.ScriptPopupMenu(command);
    mfc::SendMouse(list, WM_RBUTTONDOWN, point);
  };

  std::weak_ptr<Entity> bgWalker = walker(*bg), mainWalker = walker(*main);
  ScriptLayer([](CNewLayer& d) { mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"ground"); });
  layerMenu(L"1.bg", kCmdEditLayer);
  ASSERT_EQ(editor->editedMap.layers.count(L"bg"), 0u);
  MyMapLayer* ground = &editor->editedMap.layers.at(L"ground");
  EXPECT_TRUE(bgWalker.expired());
  EXPECT_TRUE(mainWalker.expired());
  Ticks(1);
  EXPECT_EQ(managed(), mapLayers());
  ASSERT_NE(walker(*ground), nullptr);
  ASSERT_NE(walker(*main), nullptr);
  EXPECT_EQ(walker(*ground)->x, 56 + 1);
  EXPECT_EQ(walker(*main)->x, 88 + 1);
  EXPECT_EQ(Table(*ground)->objects.size(), 2u);  // the walker and the lamp
  Ticks(1);
  EXPECT_EQ(walker(*ground)->x, 56 + 2);

  mainWalker = walker(*main);
  layerMenu(L"1.ground", kCmdDeleteLayer);
  ASSERT_EQ(editor->editedMap.layers.count(L"ground"), 0u);
  EXPECT_TRUE(mainWalker.expired());
  Ticks(1);
  EXPECT_EQ(managed(), mapLayers());
  ASSERT_NE(walker(*main), nullptr);
  EXPECT_EQ(walker(*main)->x, 88 + 1);
  EXPECT_EQ(responder.popups.size(), 2u);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MapPreviewTest, SpritesDrawAtTheirCellsOnlyWithTheEntityShapesOption) {
  Place(*main, 0, L"probe_walker", 3, 2);
  EXPECT_EQ(CellPixel(Frame(), 3, 2), (Rgba{255, 0, 0, 255}));
  editor->CheckDlgButton(CMapEditor::kEntityShapes, BST_UNCHECKED);
  EXPECT_EQ(CellPixel(Frame(), 3, 2), (Rgba{0, 0, 0, 0}));
}

// A parallax layer (OffX 16, Far 16) moves its sprites by its offset while stopped and by the
// parallax camera (16 x f, f = 2 atan(tan 0.5 / 2) = 0.533, floored to 8 pixels) while playing.
TEST_F(MapPreviewTest, AParallaxLayersSpritesTakeTheFactorOnlyWhilePlaying) {
  MyMapLayer& bg = editor->editedMap.layers.at(L"bg");
  bg.LayerType = kParallaxLayer;
  bg.OffX = 16.0f;
  bg.Far = 16.0f;
  Place(bg, 0, L"probe_walker", 3, 2);  // x 56: the sprite from 48 on the map
  const auto red = [this](const std::vector<uint8_t>& frame, int x) {
    const size_t i = (size_t(40) * editor->canvas.renderer.targetWidth + size_t(x)) * 4;
    return frame[i] == 255 && frame[i + 1] == 0 && frame[i + 3] == 255;
  };
  auto frame = Frame();  // 48 - 16: window 32 to 47
  EXPECT_TRUE(red(frame, 33));
  EXPECT_FALSE(red(frame, 50));
  Press(editor->playButton);
  Ticks(1);  // one pixel on, 49 - 8: window 41 to 56
  frame = editor->canvas.renderer.ReadFramePixels();
  EXPECT_FALSE(red(frame, 33));
  EXPECT_TRUE(red(frame, 42));
  EXPECT_TRUE(red(frame, 56));
  EXPECT_FALSE(red(frame, 57));
}

// A lamp on a layer of Order 50 with DayLight 1; a dark layer (DayLight 0, LightConst 0.5) with a
// white tile under the lamp, at each Order.
TEST_F(MapPreviewTest, ALightReachesItsOwnOrderFullyLayersBehindAtTheirLightConstNotThoseInFront) {
  struct Case {
    int order;
    uint8_t value;  // of the lit white tile
  } cases[] = {{50, 255}, {80, 128}, {20, 0}};
  for (const Case& c : cases) {
    MyMapLayer& lampLayer = *main;
    MyMapLayer& dark = editor->editedMap.layers.at(L"bg");
    lampLayer.Order = 50;
    lampLayer.DayLight = 1.0f;
    lampLayer.Tiles().clear();
    dark.Order = c.order;
    dark.DayLight = 0.0f;
    dark.LightConst = 0.5f;
    dark.Tiles() = {{Key(2, 2), Key(0, 1)}};
    editor->RefreshLayerList(L"main");
    Place(lampLayer, 0, L"probe_lamp", 2, 2);
    editor->CheckDlgButton(CMapEditor::kLighting, BST_CHECKED);
    const Rgba pixel = CellPixel(Frame(), 2, 2);
    EXPECT_EQ(editor->canvas.lightComposites, 1) << c.order;
    EXPECT_NEAR(pixel[0], c.value, 2) << c.order;
    EXPECT_NEAR(pixel[2], c.value, 2) << c.order;
  }
}

// --- the map snapshot's entity images ----------------------------------------------------------

// Runs the map snapshot with a fake merge program that copies each image it is given to
// "seen/<n>.png" while it runs; the images decoded, in merge order.
class PreviewSnapshotTest : public MapPreviewTest {
 protected:
  void SetUp() override {
    MapPreviewTest::SetUp();
    for (const char* path : {"seen", "mid", "tools", "snap.ini"}) fs::remove_all(path);
    fs::create_directories("mid");
    fs::create_directories("tools");
    std::ofstream("tools/aseprite") << "#!/bin/sh\nmkdir -p seen\nn=0\nfor a in \"$@\"; do "
                                       "case \"$a\" in png*=*) cp \"${a#*=}\" seen/$n.png; "
                                       "n=$((n+1));; esac; done\n";
    fs::permissions("tools/aseprite", fs::perms::owner_all);
    editor->canvas.snapshotIniPath = win32::Utf8ToWide(fs::absolute("snap.ini").string());
  }

  std::vector<image::DecodedImage> Snapshot() {
    responder.ScriptDialog(kSetSnapshotDialogId, [](CDialog& d) {
      auto& s = static_cast<CSetSnapshot&>(d);
      mfc::UserTypeText(s.programEdit, win32::Utf8ToWide(fs::absolute("tools/aseprite").string()));
      mfc::UserTypeText(s.outputEdit, L"mid");
      mfc::UserTypeText(s.intermediateEdit, L"mid");
      mfc::ClickButton(*s.GetDlgItem(IDOK));
    });
    editor->SendMessage(WM_COMMAND, kCmdSnapshot);
    std::vector<image::DecodedImage> images;
    for (size_t n = 0; Exists(win32::Utf8ToWide("seen/" + std::to_string(n) + ".png")); ++n) {
      std::ifstream in("seen/" + std::to_string(n) + ".png", std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      images.emplace_back();
      std::string error;
      EXPECT_TRUE(image::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()),
                                       bytes.size(), &images.back(), &error))
          << error;
    }
    return images;
  }
  // Main's first image ("b"); its "e" follows.
  size_t MainImage() const { return editor->drawList.front() == main ? 0 : 3; }
  static Rgba CellOf(const image::DecodedImage& p, int x, int y) {
    const size_t i = (size_t(y * 16 + 8) * size_t(p.width) + size_t(x * 16 + 8)) * 4;
    return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2], p.pixels[i + 3]};
  }
  static bool Blank(const image::DecodedImage& p) {
    for (size_t i = 3; i < p.pixels.size(); i += 4)
      if (p.pixels[i]) return false;
    return true;
  }
};

TEST_F(PreviewSnapshotTest, EntityImagesHoldTheSpritesOnlyWithTheEntityShapesOption) {
  Place(*main, 0, L"probe_walker", 3, 2);
  editor->canvas.view.scale = 3.0f;
  for (const bool shapes : {true, false}) {
    SCOPED_TRACE(shapes);
    fs::remove_all("seen");
    editor->CheckDlgButton(CMapEditor::kEntityShapes, shapes ? BST_CHECKED : BST_UNCHECKED);
    const auto images = Snapshot();
    ASSERT_EQ(images.size(), 6u);
    const image::DecodedImage& entities = images[MainImage() + 1];
    ASSERT_EQ(entities.width, 40 * 16);
    EXPECT_EQ(CellOf(entities, 3, 2), shapes ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(Blank(entities), !shapes);
    EXPECT_TRUE(Blank(images[MainImage()]));  // the sprite is in no tile image
  }
}

// The lamp on main (Order 50) lights the dark layer of the same Order in its images.
TEST_F(PreviewSnapshotTest, LitImagesTakeTheLightsOfTheVisibleLayers) {
  MyMapLayer& dark = editor->editedMap.layers.at(L"bg");
  main->Order = dark.Order = 50;
  dark.DayLight = 0.0f;
  dark.LightConst = 0.5f;
  dark.Tiles() = {{Key(2, 2), Key(0, 1)}, {Key(6, 6), Key(0, 1)}};  // white tiles
  editor->RefreshLayerList(L"main");
  Place(*main, 0, L"probe_lamp", 2, 2);
  editor->CheckDlgButton(CMapEditor::kLighting, BST_CHECKED);
  const auto images = Snapshot();
  ASSERT_EQ(images.size(), 6u);
  const image::DecodedImage& back = images[MainImage() == 0 ? 3 : 0];
  EXPECT_NEAR(CellOf(back, 2, 2)[0], 255, 2);  // under the lamp
  EXPECT_EQ(CellOf(back, 6, 6), (Rgba{0, 0, 0, 255}));  // dark elsewhere
}

// A box raised while the layers render (an unknown kind placed) runs an event loop: a frame asked
// for there is refused and a reset waits, instead of taking drawListMutex a second time.
TEST_F(PreviewSnapshotTest, ABoxWhileTheLayersRenderNeitherHangsNorDrawsAFrame) {
  Place(*main, 0, L"no_such_kind", 1, 1);
  editor->canvas.ForgetMissingTypes();  // as a load does: its first placement asks
  const int refused = editor->canvas.refusedFrames, drawn = editor->canvas.drawnFrames;
  int shown = 0;
  boxes.WhileShown([&](const win32::MessageBoxRequest&) {
    ++shown;
    editor->canvas.Redraw(false);
    editor->canvas.ResetPreview();
    EXPECT_NE(Table(*main), nullptr);
  });
  const auto images = Snapshot();
  boxes.WhileShown(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(images.size(), 6u);
  EXPECT_EQ(editor->canvas.refusedFrames, refused + 1);
  EXPECT_EQ(editor->canvas.drawnFrames, drawn);
  EXPECT_EQ(Table(*main), nullptr);  // reset once the rendering ended
}

}  // namespace
