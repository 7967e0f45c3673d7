// The map editor window end to end: maps added, opened, saved and closed through its commands,
// layers added, edited, copied and removed, the save question, the keys, the kind tree, the
// preview clock and the layout.
#include <cmath>

#include "editor/shell/main_editor.h"
#include "editor/shell/outside_programs.h"
#include "engine/resource/entity_dll.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"
#include "tests/map_window/editor_fixture.h"

namespace {

// The title of the map "room" opened and saved with no layer selected. The title is made of the
// selected layer, the loaded file with its saved state, and a coordinate pair, so a test comparing
// the whole string checks these parts together.
constexpr wchar_t kRoomSaved[] =
    L"地图编辑器窗口 - 未选中图层 - 已载入文件：./data/map/room.pxm(已保存) - (0,0)";

// The dialog is scripted before the command is sent: SendMessage returns only after the command
// has finished, so a modal dialog opened by it must already have its answers waiting. Later tests
// follow the same order for dialogs, file dialogs, menus and box answers.
TEST_F(MapEditorTest, AddingAMapWritesListsSelectsAndOpensIt) {
  auto editor = Make();
  EXPECT_EQ(editor->GetWindowText(), L"地图编辑器窗口 - 未选中图层 - (未载入文件) - (0,0)");
  ScriptNewMap(L"room");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  EXPECT_TRUE(Exists(L"./data/map/room.pxm"));
  EXPECT_EQ(Items(editor->mapList), std::vector<std::wstring>{L"room"});
  EXPECT_EQ(editor->mapList.GetCurSel(), 0);
  EXPECT_EQ(editor->loadedName, L"room");
  EXPECT_EQ(editor->editedMap.MapW, 40);
  EXPECT_EQ(editor->editedMap.MapH, 23);
  EXPECT_EQ(editor->GetWindowText(), kRoomSaved);
  EXPECT_TRUE(editor->layerList.IsWindowEnabled());
  EXPECT_EQ(editor->layerList.itemMenuId, int32_t(kLayerItemMenuId));
  EXPECT_EQ(editor->layerList.emptyMenuId, int32_t(kLayerEmptyMenuId));
  // While a map is open and selected, no command of the list's menu is greyed. After closing,
  // TheSaveQuestionOnClosing expects the properties command in this same vector.
  EXPECT_TRUE(editor->mapList.greyedCommands.empty());
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kLayerGroup), L"图层列表（未设置主图层）");
  EXPECT_TRUE(boxes.Boxes().empty());
}

// A map whose file is missing does not open: opened empty, it would count as saved and a save
// would write another map's name and size under its name.
TEST_F(MapEditorTest, AMissingMapFileGivesItsBoxAndOpensNothing) {
  auto editor = Make();
  EXPECT_FALSE(editor->OpenMap(L"ghost"));
  EXPECT_EQ(editor->GetWindowText(), L"地图编辑器窗口 - 未选中图层 - (未载入文件) - (0,0)");
  EXPECT_EQ(editor->layerList.GetCount(), 0);
  EXPECT_FALSE(editor->layerList.IsWindowEnabled());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"文件./data/map/ghost.pxm不存在");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件载入错误");
}

TEST_F(MapEditorTest, AddedLayersAreListedByOrderSavedAndReadBack) {
  auto editor = Make();
  ScriptNewMap(L"room");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  // The first layer: presets of a map without a main layer.
  int32_t presetType = -1;
  float presetOrder = 0;
  // The script runs inside the open dialog and reads the presets before it types anything, so the
  // values captured are the editor's own proposals.
  ScriptLayer([&](CNewLayer& d) {
    presetType = d.LayerType;
    presetOrder = d.Order;
    mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"main");
    ChooseTileSet(d, L"cave");
  });
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  EXPECT_EQ(presetType, 0);
  EXPECT_EQ(presetOrder, 100.0f);
  EXPECT_EQ(editor->GetSelectedLayerText(), L"0.main");  // the first layer is selected
  // The second: a background layer preset, its x offset typed as 10.
  std::wstring checkedKind;
  // With one main layer of order 100 in the map, the dialog now has to propose type 1 and order
  // 200. The same two variables are overwritten, so the checks after the command see the second
  // dialog's presets.
  ScriptLayer([&](CNewLayer& d) {
    presetType = d.LayerType;
    presetOrder = d.Order;
    checkedKind = d.IsDlgButtonChecked(CNewLayer::kBackgroundRadio) == BST_CHECKED ? L"bg" : L"?";
    mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"bg");
    ChooseTileSet(d, L"moss");
    mfc::UserTypeText(d.Edit(CNewLayer::kOffXEdit), L"10");
  });
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  EXPECT_EQ(presetType, 1);
  EXPECT_EQ(presetOrder, 200.0f);
  EXPECT_EQ(checkedKind, L"bg");
  // The number in a label is the position after sorting by order, not the order itself: main has
  // 100 and becomes 0, bg has 200 and becomes 1.
  EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main", L"1.bg"}));
  EXPECT_EQ(editor->GetSelectedLayerText(), L"0.main");  // an earlier selection stays
  ASSERT_EQ(editor->drawList.size(), 2u);
  // The draw list holds the addresses of the layers inside editedMap, not copies, and runs
  // opposite to the layer list: the layer with the highest order comes first. It has to be rebuilt
  // whenever a layer is removed or its object is replaced.
  EXPECT_EQ(editor->drawList[0], &editor->editedMap.layers.at(L"bg"));
  EXPECT_EQ(editor->drawList[1], &editor->editedMap.layers.at(L"main"));
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kLayerGroup), L"图层列表（主图层：main）");
  EXPECT_EQ(editor->GetWindowText(),
            L"地图编辑器窗口 - 当前选中图层：main - 已载入文件：./data/map/room.pxm(未保存) - (0,0)");
  const MyMapLayer& bg = editor->editedMap.layers.at(L"bg");
  // The offset field shows the opposite sign of the stored value: 10 typed is kept as -10.
  EXPECT_EQ(bg.OffX, -10.0f);
  EXPECT_EQ(bg.PxaName, L"moss");
  EXPECT_EQ(bg.LayerType, 1);
  EXPECT_EQ(bg.Color, 0xffffffffu);

  // Ctrl+S away from the canvas.
  PointAt(editor->mapList);
  EXPECT_TRUE(mfc::SendKey(editor->mapList, 'S', FCONTROL));
  EXPECT_EQ(editor->GetWindowText(),
            L"地图编辑器窗口 - 当前选中图层：main - 已载入文件：./data/map/room.pxm(已保存) - (0,0)");

  // Reopening shows the same layers and settings.
  const MyMap saved = editor->editedMap;
  mfc::DoubleClickListItem(editor->mapList, 0);
  // Opening selects the main layer.
  EXPECT_EQ(editor->GetWindowText(),
            L"地图编辑器窗口 - 当前选中图层：main - 已载入文件：./data/map/room.pxm(已保存) - (0,0)");
  EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main", L"1.bg"}));
  EXPECT_TRUE(editor->editedMap == saved);
  EXPECT_EQ(editor->editedMap.layers.at(L"bg").OffX, -10.0f);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MapEditorTest, LayersComeByAscendingOrderAndDrawInReverse) {
  auto editor = Make();
  ScriptNewMap(L"room");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  // The layers are put straight into the map, out of order, so no command has refreshed the window
  // and RefreshLayerList has to be called by hand. Only Order is set on each, so the names in the
  // labels have to come from the map's keys.
  for (const auto& [name, order] : {std::pair{L"c", 300.0f}, std::pair{L"a", 100.0f}, std::pair{L"b", 200.0f}}) {
    MyMapLayer layer;
    layer.Order = order;
    editor->editedMap.layers.emplace(name, layer);
  }
  editor->RefreshLayerList(L"");
  EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.a", L"1.b", L"2.c"}));
  const MyMap& map = editor->editedMap;
  // The map is read through a const reference, so at() gives const addresses, while the draw list
  // holds plain pointers. The casts only make the types match; nothing is written through them.
  EXPECT_EQ(editor->drawList, (std::vector<MyMapLayer*>{const_cast<MyMapLayer*>(&map.layers.at(L"c")),
                                                        const_cast<MyMapLayer*>(&map.layers.at(L"b")),
                                                        const_cast<MyMapLayer*>(&map.layers.at(L"a"))}));
  // RefreshLayerList was given an empty name, so no layer is selected, and without a selected
  // layer the paint tool has to be disabled.
  EXPECT_EQ(editor->GetSelectedLayerText(), L"");
  EXPECT_FALSE(editor->GetDlgItem(CMapEditor::kPaintTool)->IsWindowEnabled());
}

// One scenario whose blocks build on each other: labels such as "3.bg" depend on the layers and
// orders left by the steps before. Adding, removing or moving a step shifts the numbers in the
// later SelectLayer calls.
TEST_F(MapEditorTest, LayerCommands) {
  auto editor = Make();
  MakeRoomWithTwoLayers(*editor);
  // Visibility: a hidden layer is starred and still found by its name.
  SelectLayer(*editor, L"1.bg");
  editor->SendMessage(WM_COMMAND, kCmdToggleLayerVisible);
  EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main", L"1.bg*"}));
  EXPECT_EQ(editor->GetSelectedLayerText(), L"1.bg*");
  EXPECT_EQ(editor->GetSelectedLayer(), &editor->editedMap.layers.at(L"bg"));
  // The selected bg is hidden at this point. Hiding the others also shows the selected layer
  // again, so the star moves from bg to main instead of ending up on both.
  editor->SendMessage(WM_COMMAND, kCmdHideOtherLayers);
  EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main*", L"1.bg"}));
  editor->SendMessage(WM_COMMAND, kCmdShowAllLayers);
  EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main", L"1.bg"}));

  // A pasted main layer is never the main layer; names get one "0" more each time.
  SelectLayer(*editor, L"0.main");
  editor->SendMessage(WM_COMMAND, kCmdCopyLayer);
  editor->SendMessage(WM_COMMAND, kCmdPasteLayer);
  // The second paste finds "main0" taken and goes on to "main00". Both copies sort before bg,
  // which is why bg moves from label 1 to label 3 in the next block.
  editor->SendMessage(WM_COMMAND, kCmdPasteLayer);
  EXPECT_EQ(editor->editedMap.layers.at(L"main0").LayerType, 1);
  EXPECT_EQ(editor->editedMap.layers.at(L"main00").LayerType, 1);
  EXPECT_EQ(editor->editedMap.layers.at(L"main").LayerType, 0);
  EXPECT_EQ(editor->editedMap.layers.size(), 4u);

  // Making the background the main layer demotes the former one, once a box has named it.
  SelectLayer(*editor, L"3.bg");
  ScriptLayer([](CNewLayer& d) { mfc::ClickButton(*d.GetDlgItem(CNewLayer::kMainRadio)); });
  // The answer is queued before the command because the box appears while the edit command is
  // still running. Yes lets bg take type 0 and turns main into type 1, so the map never keeps two
  // main layers.
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  editor->SendMessage(WM_COMMAND, kCmdEditLayer);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"更换主层");
  // The recorded boxes are dropped here so that the last check of the test covers the steps after
  // this one, none of which may show a box.
  boxes.Clear();
  EXPECT_EQ(editor->editedMap.layers.at(L"bg").LayerType, 0);
  EXPECT_EQ(editor->editedMap.layers.at(L"main").LayerType, 1);
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kLayerGroup), L"图层列表（主图层：bg）");

  // Renaming the selected layer keeps it selected under its new name, its controls enabled.
  SelectLayer(*editor, L"3.bg");
  EXPECT_TRUE(editor->GetDlgItem(CMapEditor::kMapMode)->IsWindowEnabled());
  ScriptLayer([](CNewLayer& d) { mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"ground"); });
  editor->SendMessage(WM_COMMAND, kCmdEditLayer);
  EXPECT_EQ(editor->editedMap.layers.count(L"bg"), 0u);
  EXPECT_EQ(editor->editedMap.layers.at(L"ground").LayerType, 0);
  EXPECT_EQ(editor->GetSelectedLayerText(), L"3.ground");
  EXPECT_TRUE(editor->GetDlgItem(CMapEditor::kMapMode)->IsWindowEnabled());
  // Each pointer in the draw list must lead to a layer whose Name is a key of the map. After a
  // rename, an entry still carrying the old name "bg" would fail here, since that key is gone.
  for (MyMapLayer* layer : editor->drawList) EXPECT_EQ(editor->editedMap.layers.count(layer->Name), 1u);

  // Deleting the selected layer: nothing selected; the deletion is a step like any other, so
  // undo brings the layer back with its own history and redo deletes it again.
  SelectLayer(*editor, L"0.main");
  // This reference is good only until the delete command below removes the layer from the map.
  // From there on the test looks the layer up by name again, also after undo has brought it back.
  MyMapLayer& main = editor->editedMap.layers.at(L"main");
  // The step is put into the layer's own history directly, without a command, so the menu has to
  // be updated by hand before its state can be read.
  main.dataSet.PushUndo(MyMapLayer::kTilePart);
  main.dataSet.stepOpen = false;
  editor->UpdateEditMenu();
  EXPECT_TRUE(MenuEnabled(*editor, kCmdMapUndo));
  editor->SendMessage(WM_COMMAND, kCmdDeleteLayer);
  EXPECT_EQ(editor->editedMap.layers.count(L"main"), 0u);
  EXPECT_EQ(editor->GetSelectedLayer(), nullptr);
  EXPECT_EQ(editor->drawList.size(), 3u);
  // Nothing is selected and the layer holding the earlier step is gone, so Undo can be on offer
  // only because of the map's own steps, the deletion being the latest.
  EXPECT_TRUE(MenuEnabled(*editor, kCmdMapUndo));
  editor->SendMessage(WM_COMMAND, kCmdMapUndo);
  ASSERT_EQ(editor->editedMap.layers.count(L"main"), 1u);
  // The size is 1 because the layer returns with the step pushed before it was deleted. Undoing
  // the deletion neither loses that step nor uses it up.
  EXPECT_EQ(editor->editedMap.layers.at(L"main").dataSet.undoOrder.size(), 1u);
  EXPECT_EQ(editor->drawList.size(), 4u);
  for (MyMapLayer* layer : editor->drawList) EXPECT_EQ(editor->editedMap.layers.count(layer->Name), 1u);
  editor->SendMessage(WM_COMMAND, kCmdMapRedo);
  EXPECT_EQ(editor->editedMap.layers.count(L"main"), 0u);
  EXPECT_EQ(editor->drawList.size(), 3u);
  // Without its main layer the map's group says so.
  SelectLayer(*editor, L"2.ground");
  editor->SendMessage(WM_COMMAND, kCmdDeleteLayer);
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kLayerGroup), L"图层列表（未设置主图层）");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MapEditorTest, EditingALayerPreviewsItsColourAndCancelRestoresSixValues) {
  auto editor = Make();
  MakeRoomWithTwoLayers(*editor);
  SelectLayer(*editor, L"1.bg");
  MyMapLayer& bg = editor->editedMap.layers.at(L"bg");
  // A colour other than the default 0xffffffff, so that the check after cancelling can tell a
  // restored value from one that was merely reset.
  bg.Color = 0x11223344u;
  uint32_t shown = 0;
  float dayLight = 0;
  int drawsBefore = editor->canvas.drawnFrames, drawsDuring = 0;
  // The script reads the layer while the dialog is open, because the preview is written to the
  // layer itself and is gone once the dialog has been cancelled. The false passed last makes the
  // script end without accepting the dialog.
  ScriptLayer(
      [&](CNewLayer& d) {
        // The text is read as the bytes R, G, B, A: ff, 80, 00, ff. With R in the lowest byte this
        // gives 0xff + 0x8000 + 0 + 0xff000000 = 0xff0080ff, so the number is not the typed text
        // read as one hexadecimal value.
        mfc::UserTypeText(d.Edit(CNewLayer::kRgbaEdit), L"ff8000ff");
        shown = bg.Color;
        mfc::UserTypeText(d.Edit(CNewLayer::kDayLightEdit), L"0.5");
        dayLight = bg.DayLight;
        drawsDuring = editor->canvas.drawnFrames - drawsBefore;
      },
      false);
  editor->SendMessage(WM_COMMAND, kCmdEditLayer);
  EXPECT_EQ(shown, 0xff0080ffu);  // R | G << 8 | B << 16 | A << 24
  EXPECT_EQ(dayLight, 0.5f);
  // Two fields were typed into, and each has to bring at least one new frame. The check is a lower
  // bound, since typing may redraw more often than once per field.
  EXPECT_GE(drawsDuring, 2);
  EXPECT_EQ(bg.Color, 0x11223344u);
  EXPECT_EQ(bg.DayLight, 1.0f);
  EXPECT_EQ(bg.tinyHSV_H, 0.0f);
  EXPECT_EQ(bg.LightConst, 1.0f);
}

TEST_F(MapEditorTest, MapFileCommands) {
  auto editor = Make();
  // "ab" is added first so that the next name, "a", is a prefix of a map already in the list. A
  // lookup by beginning instead of by whole name could then pick the wrong map.
  ScriptNewMap(L"ab");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  // Adding "a" while "ab" exists opens "a".
  ScriptNewMap(L"a");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  EXPECT_EQ(editor->loadedName, L"a");
  EXPECT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"a");

  // Copies: "room" gives "room0", then "room000": "room00" has a script of the user's.
  ScriptNewMap(L"room");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  WriteText(L"./data/map/room.lua", "-- room");
  // No map is called room00, only this script. The first copy takes "room0"; for the second,
  // "room0" is taken and "room00" would overwrite the script, so the name grows once more to
  // "room000".
  WriteText(L"./data/map/room00.lua", "-- stale");
  for (const wchar_t* copy : {L"room0", L"room000"}) {
    // Making a copy also opens it, so the source is selected again in each round; otherwise the
    // second round could copy the first copy instead of "room".
    editor->mapList.SetCurSel(editor->mapList.FindStringExact(-1, L"room"));
    editor->SendMessage(WM_COMMAND, kCmdCopyMap);
    EXPECT_EQ(editor->loadedName, copy);
    EXPECT_TRUE(Exists(std::wstring(L"./data/map/") + copy + L".pxm"));
  }
  EXPECT_EQ(ReadText(L"./data/map/room00.lua"), "-- stale");
  EXPECT_EQ(ReadText(L"./data/map/room000.lua"), "-- room");
  EXPECT_EQ(Items(editor->mapList), (std::vector<std::wstring>{L"a", L"ab", L"room", L"room0", L"room000"}));

  // Properties: the map file and its script (when there is one) take the new name; the list is
  // refreshed and the map is unsaved until the next save.
  editor->mapList.SetCurSel(editor->mapList.FindStringExact(-1, L"room"));
  // The properties command works on the open map, and the last copy is still open. The renamed map
  // therefore has to be selected and opened first.
  editor->SendMessage(WM_COMMAND, kCmdEditMap);
  // The dialog is scripted directly because both the file name and the map's name are typed. The
  // new file name contains a space, which the paths of the map and its script have to survive.
  responder.ScriptDialog(kNewMapDialogId, [](CDialog& d) {
    auto& m = static_cast<CNewMap&>(d);
    mfc::UserTypeText(m.fileEdit, L"hall way");
    mfc::UserTypeText(m.nameEdit, L"走廊");
    mfc::ClickButton(*m.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdMapProperties);
  EXPECT_FALSE(Exists(L"./data/map/room.pxm"));
  EXPECT_TRUE(Exists(L"./data/map/hall way.pxm"));
  EXPECT_EQ(ReadText(L"./data/map/hall way.lua"), "-- room");
  EXPECT_EQ(editor->loadedName, L"hall way");
  EXPECT_EQ(editor->loadedPath, L"./data/map/hall way.pxm");
  EXPECT_EQ(Items(editor->mapList), (std::vector<std::wstring>{L"a", L"ab", L"hall way", L"room0", L"room000"}));
  // The files already have their new name on disk, but the title says unsaved: the changed map
  // name exists only in memory until the map is written.
  EXPECT_EQ(editor->GetWindowText(),
            L"地图编辑器窗口 - 未选中图层 - 已载入文件：./data/map/hall way.pxm(未保存) - (0,0)");
  // A map without script renames without a box.
  editor->mapList.SetCurSel(editor->mapList.FindStringExact(-1, L"ab"));
  boxes.QueueAnswer(win32::MsgAnswer::No);  // the unsaved rename: not saved
  editor->SendMessage(WM_COMMAND, kCmdEditMap);
  responder.ScriptDialog(kNewMapDialogId, [](CDialog& d) {
    mfc::UserTypeText(static_cast<CNewMap&>(d).fileEdit, L"b");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdMapProperties);
  EXPECT_TRUE(Exists(L"./data/map/b.pxm"));
  // The single box is the save question for the map given up by opening "ab". The rename to "b"
  // that followed added none.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"地图编辑器：./data/map/hall way.pxm\n想要保存已修改的数据吗？");

  // Deleting the open map, once confirmed, closes it and disables the layer list.
  editor->editedMap.MapName = L"changed";
  editor->mapList.SetCurSel(editor->mapList.FindStringExact(-1, L"b"));
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  editor->SendMessage(WM_COMMAND, kCmdDeleteMap);
  EXPECT_FALSE(Exists(L"./data/map/b.pxm"));
  EXPECT_EQ(editor->loadedName, L"");
  EXPECT_FALSE(editor->layerList.IsWindowEnabled());
  EXPECT_FALSE(Exists(L"./data/map/b.lua"));  // made with the map, deleted with it
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"是否删除地图？");
  EXPECT_EQ(Items(editor->mapList), (std::vector<std::wstring>{L"a", L"hall way", L"room0", L"room000"}));
}

TEST_F(MapEditorTest, PropertiesAreGreyedOnEveryItemButTheOpenMaps) {
  auto editor = Make();
  for (const wchar_t* name : {L"one", L"two"}) {
    ScriptNewMap(name);
    editor->SendMessage(WM_COMMAND, kCmdAddMap);
  }
  editor->ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  struct Case {
    int item;
    bool enabled;
  };
  // "two" was added last and is therefore the open map. The list has the same order as the names,
  // so item 0 is "one" and item 1 is "two".
  for (const Case& c : {Case{0, false}, Case{1, true}}) {  // "one", "two" (open)
    CRect rect;
    editor->mapList.GetItemRect(c.item, &rect);
    CPoint point(rect.left + 5, rect.top + rect.Height() / 2);
    CPoint screen = point;
    editor->mapList.ClientToScreen(&screen);
    // The cursor is placed on the same pixel as the mouse message, so code that asks for the
    // cursor position and code that uses the message's point find the same item.
    mfc::SetCursorPosForTest(screen);
    // Popup menus have to be scripted too, since they would otherwise wait for input. The answer 0
    // stands for no command chosen, so opening the menu changes nothing.
    responder.ScriptPopupMenu(0);
    const size_t before = responder.popups.size();
    mfc::SendMouse(editor->mapList, WM_RBUTTONDOWN, point);
    ASSERT_EQ(responder.popups.size(), before + 1);
    // Without this flag, a menu lacking the properties entry altogether would pass, because the
    // check on its state would never be reached.
    bool found = false;
    for (const mfc::PopupItem& item : responder.popups.back().items)
      if (item.id == kCmdMapProperties) {
        found = true;
        EXPECT_EQ(item.enabled, c.enabled) << c.item;
      }
    EXPECT_TRUE(found);
  }
}

TEST_F(MapEditorTest, TheSaveQuestionOnClosing) {
  struct Case {
    win32::MsgAnswer answer;
    bool stillOpen, shown;
    const char* file;  // the map file's text after the close
  };
  for (const Case& c : {Case{win32::MsgAnswer::Cancel, true, true, nullptr},
                        Case{win32::MsgAnswer::No, false, false, nullptr},
                        Case{win32::MsgAnswer::Yes, false, false, "saved"}}) {
    // The fixture is set up once for the whole test, but the loop needs a new start for each
    // answer. The folder is entered and SetUp run again so that a round does not build on the map
    // and boxes of the one before.
    EnterMapFolder();
    SetUp();
    auto editor = Make();
    ScriptNewMap(L"room");
    editor->SendMessage(WM_COMMAND, kCmdAddMap);
    editor->ShowWindow(SW_SHOW);
    // The field is changed behind the editor's back, without a command or a notification. The
    // question can appear only if the editor works out the unsaved state from the map's data.
    editor->editedMap.MapName = L"changed";
    const std::string before = ReadText(L"./data/map/room.pxm");
    boxes.Clear();
    boxes.QueueAnswer(c.answer);
    // Closing hides the window instead of destroying it, so the object can still be examined
    // below. Cancel has to keep both the map and the visible window.
    editor->SendMessage(WM_CLOSE);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"地图编辑器：./data/map/room.pxm\n想要保存已修改的数据吗？");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"修改的数据即将丢失");
    EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNoCancel);
    EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Warning);
    EXPECT_EQ(editor->loadedName.empty(), !c.stillOpen);
    if (!c.stillOpen) {
      // Closed: nothing left for the canvas to walk, no menus on the layer list.
      EXPECT_TRUE(editor->drawList.empty());
      EXPECT_EQ(editor->canvas.lastDrawnLayers, 0u);
      EXPECT_EQ(editor->layerList.itemMenuId, 0);
      EXPECT_EQ(editor->mapList.greyedCommands, std::vector<int32_t>{int32_t(kCmdMapProperties)});
    }
    EXPECT_EQ(editor->IsWindowVisible() != FALSE, c.shown);
    if (c.stillOpen) {
      EXPECT_EQ(editor->editedMap.MapName, L"changed");
    }
    // Only whether file is null matters here: null expects the text on disk to be as before, and a
    // value expects it to have changed. With Yes the new map name has to reach the file; with
    // Cancel and No it must not.
    EXPECT_EQ(ReadText(L"./data/map/room.pxm") != before, c.file != nullptr);
  }
}

TEST_F(MapEditorTest, AFailedSaveKeepsTheMapUnsaved) {
  auto editor = Make();
  ScriptNewMap(L"room");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  editor->editedMap.MapName = L"changed";
  // The title is not recomputed by a change to the map data alone, so it is updated by hand before
  // the save is tried.
  editor->UpdateTitle();
  fs::remove("data/map/room.pxm");
  // A folder cannot be opened as a file for writing, which makes the save fail dependably. The
  // file has to be removed first, because a folder cannot be created under a name that a file
  // holds.
  fs::create_directories("data/map/room.pxm");  // a folder in the file's place
  editor->SendMessage(WM_COMMAND, kCmdMapSave);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"写入./data/map/room.pxm失败\n文件可能正在被占用");
  EXPECT_EQ(editor->GetWindowText(),
            L"地图编辑器窗口 - 未选中图层 - 已载入文件：./data/map/room.pxm(未保存) - (0,0)");
  boxes.Clear();
  // The close that follows must still ask, which shows that the failed save did not mark the data
  // as saved. Cancel then keeps the map open.
  boxes.QueueAnswer(win32::MsgAnswer::Cancel);
  editor->ShowWindow(SW_SHOW);
  editor->SendMessage(WM_CLOSE);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"地图编辑器：./data/map/room.pxm\n想要保存已修改的数据吗？");
  EXPECT_EQ(editor->loadedName, L"room");
}

TEST_F(MapEditorTest, WithoutAMapSaveDoesNothingAndEditItemsAreDisabled) {
  auto editor = Make();
  PointAt(editor->canvas);
  // The key counts as consumed although there is nothing to save. The empty map folder shows that
  // no file was written under an empty name.
  EXPECT_TRUE(mfc::SendKey(editor->canvas, 'S', FCONTROL));
  EXPECT_TRUE(fs::is_empty("data/map"));
  for (UINT command : {kCmdMapUndo, kCmdMapRedo, kCmdEntityCopy, kCmdEntityPaste, kCmdEntityCut})
    EXPECT_FALSE(MenuEnabled(*editor, command)) << command;
  EXPECT_TRUE(boxes.Boxes().empty());
  editor->SendMessage(WM_COMMAND, kCmdSnapshot);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"需要载入地图后才能截图");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"未载入地图");
  EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
  // "编辑地图属性(&P)" without a map.
  boxes.Clear();
  editor->SendMessage(WM_COMMAND, kCmdMapProperties);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"需要载入地图后来修改地图属性");
}

TEST_F(MapEditorTest, EditMenuFollowsTheLayerHistoryAndTheMode) {
  auto editor = Make();
  MakeRoomWithTwoLayers(*editor);
  SelectLayer(*editor, L"0.main");
  MyMapLayer& main = editor->editedMap.layers.at(L"main");
  main.Tiles()[MakeCellKey(1, 1)] = 5;
  // PushUndo records the tiles as they are at the time of the call, so it has to come before the
  // change: cell (1,1) is recorded as 5, then set to 9, and undo brings back 5.
  main.dataSet.PushUndo(MyMapLayer::kTilePart);
  main.dataSet.stepOpen = false;
  main.Tiles()[MakeCellKey(1, 1)] = 9;
  struct Case {
    int mode;
    bool undo, redo, entity;
  };
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kMapMode));
  EXPECT_TRUE(MenuEnabled(*editor, kCmdMapUndo));
  EXPECT_FALSE(MenuEnabled(*editor, kCmdMapRedo));
  for (UINT command : {kCmdEntityCopy, kCmdEntityPaste, kCmdEntityCut}) EXPECT_FALSE(MenuEnabled(*editor, command));
  // Ctrl+Z acts only over the canvas.
  PointAt(editor->kindTree);
  // The key is not consumed here and the tile keeps its 9, so Ctrl+Z stays available to the
  // control under the cursor.
  EXPECT_FALSE(mfc::SendKey(editor->kindTree, 'Z', FCONTROL));
  EXPECT_EQ(main.Tiles().at(MakeCellKey(1, 1)), 9);
  PointAt(editor->canvas);
  EXPECT_TRUE(mfc::SendKey(editor->canvas, 'Z', FCONTROL));
  // The layer is looked up by name again instead of through the earlier reference, so the check
  // holds even if undo puts another layer object into the map.
  EXPECT_EQ(editor->editedMap.layers.at(L"main").Tiles().at(MakeCellKey(1, 1)), 5);
  // The two layers added before are the map's steps: Undo is still offered for them.
  EXPECT_TRUE(MenuEnabled(*editor, kCmdMapUndo));
  EXPECT_TRUE(MenuEnabled(*editor, kCmdMapRedo));
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  for (UINT command : {kCmdEntityCopy, kCmdEntityPaste, kCmdEntityCut}) EXPECT_TRUE(MenuEnabled(*editor, command));
}

TEST_F(MapEditorTest, AcceleratorTableFollowsTheCursor) {
  auto editor = Make();
  struct Case {
    const char* where;
    UINT key;
    bool consumed;
  };
  // Over the canvas the editing keys belong to the map, even with no map open. Over a text field
  // C, X, V, Z and Y are left to the field's own editing, while W and O remain window commands in
  // both places.
  const Case cases[] = {
      {"canvas", 'C', true},  {"canvas", 'X', true},  {"canvas", 'V', true},  {"canvas", 'Z', true},
      {"canvas", 'Y', true},  {"canvas", 'W', true},  {"field", 'C', false},  {"field", 'X', false},
      {"field", 'V', false},  {"field", 'Z', false},  {"field", 'Y', false},  {"field", 'W', true},
      {"field", 'O', true},
  };
  for (const Case& c : cases) {
    // The cast gives both branches of the conditional the type CWnd&, so target refers to the real
    // control and not to a converted copy.
    CWnd& target = std::string(c.where) == "canvas" ? static_cast<CWnd&>(editor->canvas)
                                                    : *editor->GetDlgItem(CMapEditor::kArgEdit);
    PointAt(target);
    // Ctrl+O opens a file dialog, which needs an answer before the key is sent. An empty optional
    // cancels it, so no map is opened.
    if (c.key == 'O') responder.ScriptFileDialog(std::nullopt);
    EXPECT_EQ(mfc::SendKey(target, c.key, FCONTROL), c.consumed) << c.where << " " << char(c.key);
  }
}

TEST_F(MapEditorTest, KindTreeHasOneRootPerPluginWithItsNamesInIndexOrder) {
  auto editor = Make();
  const auto plugins = LoadedEntityPlugins();
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_EQ(plugins[0].first, L"BF_Entity.so");
  EXPECT_EQ(plugins[1].first, L"BF_System.so");
  HTREEITEM root = editor->kindTree.GetRootItem();
  // The plugins and the tree's roots are walked side by side, so the order is checked as well as
  // the names. After the loop root must be null, which rules out a further root.
  for (const auto& [file, plugin] : plugins) {
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(editor->kindTree.GetItemText(root), file);
    int index = 0;
    for (HTREEITEM child = editor->kindTree.GetChildItem(root); child;
         child = editor->kindTree.GetNextSiblingItem(child), ++index)
      EXPECT_EQ(editor->kindTree.GetItemText(child), plugin->getEntityName(index)) << index;
    // index has counted the children actually present. Comparing it with the plugin's count
    // catches missing entries, which the checks inside the loop could not see.
    EXPECT_EQ(index, plugin->getEntityCount());
    root = editor->kindTree.GetNextSiblingItem(root);
  }
  EXPECT_EQ(root, nullptr);
}

TEST_F(MapEditorTest, PreviewClock) {
  auto editor = Make();
  MakeRoomWithTwoLayers(*editor);
  // The timer runs from the start, also while the preview is stopped; whether a tick moves
  // anything depends on the playing state alone.
  ASSERT_TRUE(editor->HasTimer(kPreviewTimerId));
  mfc::FireTimer(*editor, kPreviewTimerId);
  EXPECT_EQ(editor->previewFrame, 0);  // stopped: nothing moves
  // The picture buttons report through this message with the button's address as WPARAM, so the
  // test can press one without placing the mouse.
  editor->SendMessage(WM_PICBUTTON_RELEASED, WPARAM(&editor->playButton));
  EXPECT_FALSE(editor->playButton.IsWindowVisible());
  const int stepped = editor->canvas.steppedFrames;
  // Each tick while playing advances the frame by 1, phase A by 0.1 and phase B by 0.0707107, and
  // steps the canvas once. Three ticks give 3, 0.3 and about 0.2121.
  for (int i = 0; i < 3; ++i) mfc::FireTimer(*editor, kPreviewTimerId);
  EXPECT_EQ(editor->previewFrame, 3);
  EXPECT_NEAR(editor->previewPhaseA, 0.3f, 1e-6f);
  EXPECT_NEAR(editor->previewPhaseB, 3 * 0.0707107f, 1e-6f);
  EXPECT_EQ(editor->canvas.steppedFrames, stepped + 3);
  // While playing, redraws without a step draw nothing.
  const int drawn = editor->canvas.drawnFrames;
  editor->canvas.Redraw(false);
  EXPECT_EQ(editor->canvas.drawnFrames, drawn);
  // Eight more ticks make 11 in all. Phase A reaches 1.1 and wraps to 0.1, while the frame number
  // keeps counting. The tolerance is wider than before because rounding errors add up over the
  // steps.
  for (int i = 0; i < 8; ++i) mfc::FireTimer(*editor, kPreviewTimerId);
  EXPECT_EQ(editor->previewFrame, 11);
  EXPECT_NEAR(editor->previewPhaseA, 0.1f, 1e-5f);  // 1.1 wrapped once
  // Restart while playing: frame 0, still playing.
  editor->SendMessage(WM_PICBUTTON_RELEASED, WPARAM(&editor->restartButton));
  EXPECT_EQ(editor->previewFrame, 0);
  EXPECT_EQ(editor->previewPhaseA, 0.0f);
  EXPECT_TRUE(editor->previewPlaying);
  mfc::FireTimer(*editor, kPreviewTimerId);
  EXPECT_EQ(editor->previewFrame, 1);
  // Pause, then Stop: frame 0, Play shown.
  editor->SendMessage(WM_PICBUTTON_RELEASED, WPARAM(&editor->pauseButton));
  EXPECT_FALSE(editor->previewPlaying);
  // The counter is read after the pause, so the difference of 1 belongs to Stop alone.
  const int resets = editor->canvas.previewResets;
  editor->SendMessage(WM_PICBUTTON_RELEASED, WPARAM(&editor->stopButton));
  EXPECT_EQ(editor->previewFrame, 0);
  EXPECT_EQ(editor->previewPhaseB, 0.0f);
  EXPECT_FALSE(editor->previewPlaying);
  EXPECT_EQ(editor->canvas.previewResets, resets + 1);
  // A child window counts as visible only when its parents are shown too, so the editor has to be
  // on screen before the Play button can be found visible.
  editor->ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  EXPECT_TRUE(editor->playButton.IsWindowVisible());
  EXPECT_FALSE(editor->pauseButton.IsWindowVisible());
  // Giving the map up stops a playing preview.
  editor->SendMessage(WM_PICBUTTON_RELEASED, WPARAM(&editor->playButton));
  mfc::FireTimer(*editor, kPreviewTimerId);
  // The two layers were added without saving, so closing the map asks first. No discards them and
  // lets the close go through, which must also stop the preview.
  boxes.QueueAnswer(win32::MsgAnswer::No);
  editor->SendMessage(WM_COMMAND, kCmdMapClose);
  EXPECT_FALSE(editor->previewPlaying);
  EXPECT_EQ(editor->previewFrame, 0);
}

TEST_F(MapEditorTest, LayoutOfTheCanvas) {
  auto editor = Make();
  editor->ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  editor->MoveWindow(0, 0, 1920, 1080);  // the band above the canvas in one row
  mfc::ProcessEvents();
  // The layout lengths are given for 100 dpi and scaled with integer division. At 96 dpi the
  // margin is 9, the left column 201, the right one 211 and the top 172. The same rounding has to
  // be used here and in the editor, or the edges differ by a pixel.
  const int d = int(win32::PrimaryDisplayDpi());
  CRect client;
  editor->GetClientRect(&client);
  // The canvas position comes in screen coordinates while the expected edges are client
  // coordinates. Only the top left corner is converted; the size is the same in both.
  auto canvasRect = [&] {
    CRect rect;
    editor->canvas.GetWindowRect(&rect);
    CPoint topLeft(rect.left, rect.top);
    editor->ScreenToClient(&topLeft);
    return CRect(topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height());
  };
  struct Case {
    bool map, tree, layer;
    int left, right;
  };
  const int margin = d * 10 / 100;
  // The left column is kept as long as the map list or the layer list is shown, and goes only when
  // both are hidden. The right column depends on the kind tree alone. A side without a column
  // leaves just the margin.
  const Case cases[] = {
      {true, true, true, margin + d * 210 / 100, client.Width() - d * 220 / 100},
      {false, true, true, margin + d * 210 / 100, client.Width() - d * 220 / 100},
      {false, true, false, margin, client.Width() - d * 220 / 100},
      {false, false, false, margin, client.Width() - margin},
      {true, false, false, margin + d * 210 / 100, client.Width() - margin},
  };
  for (const Case& c : cases) {
    // This local array hides the fixture's boxes within the loop; here the word means check boxes,
    // not message boxes.
    const std::pair<int, bool> boxes[] = {{CMapEditor::kShowMapList, c.map},
                                          {CMapEditor::kShowKindTree, c.tree},
                                          {CMapEditor::kShowLayerList, c.layer}};
    // A click toggles a check box, so it is clicked only when its state differs from the wanted
    // one. This lets each case start from whatever the previous one left.
    for (const auto& [box, on] : boxes)
      if (editor->Checked(box) != on) mfc::ClickButton(*editor->GetDlgItem(box));
    mfc::ProcessEvents();
    const CRect rect = canvasRect();
    EXPECT_EQ(rect.left, c.left) << c.map << c.tree << c.layer;
    EXPECT_EQ(rect.right, c.right) << c.map << c.tree << c.layer;
    EXPECT_EQ(rect.top, d * 180 / 100);
    EXPECT_EQ(rect.bottom, client.Height() - margin);
    EXPECT_EQ(editor->mapList.IsWindowVisible() != FALSE, c.map);
    EXPECT_EQ(editor->kindTree.IsWindowVisible() != FALSE, c.tree);
  }
}

TEST_F(MapEditorTest, ModesShowTheirControls) {
  auto editor = Make();
  MakeRoomWithTwoLayers(*editor);
  editor->ShowWindow(SW_SHOW);
  SelectLayer(*editor, L"0.main");
  mfc::ProcessEvents();
  // Entity mode at start: entities forced on and fixed, fields shown, tools hidden.
  EXPECT_TRUE(editor->Checked(CMapEditor::kEntityMode));
  EXPECT_TRUE(editor->Checked(CMapEditor::kEntities));
  EXPECT_FALSE(editor->GetDlgItem(CMapEditor::kEntities)->IsWindowEnabled());
  EXPECT_TRUE(editor->GetDlgItem(CMapEditor::kArgEdit)->IsWindowVisible());
  EXPECT_FALSE(editor->GetDlgItem(CMapEditor::kPaintTool)->IsWindowVisible());
  EXPECT_FALSE(editor->brushWindow.IsWindowVisible());
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kMapMode));
  mfc::ProcessEvents();
  EXPECT_TRUE(editor->GetDlgItem(CMapEditor::kEntities)->IsWindowEnabled());
  EXPECT_FALSE(editor->GetDlgItem(CMapEditor::kArgEdit)->IsWindowVisible());
  EXPECT_TRUE(editor->GetDlgItem(CMapEditor::kPasteTool)->IsWindowVisible());
  EXPECT_TRUE(editor->brushWindow.IsWindowVisible());
  // The brush window takes its tile set from the selected layer, here main, which uses "cave".
  EXPECT_EQ(editor->brushWindow.tileSet, L"cave");
  // A looping layer: the copy tool erases and the paste tool goes (a checked paste becomes paint).
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kPasteTool));
  EXPECT_EQ(editor->GetPaintTool(), 5);
  // The type is changed in the data only, so the tools do not follow until the layer is selected
  // on the next line.
  editor->editedMap.layers.at(L"bg").LayerType = kLoopingLayer;
  SelectLayer(*editor, L"1.bg");
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kCopyTool), L"擦除");
  EXPECT_FALSE(editor->GetDlgItem(CMapEditor::kPasteTool)->IsWindowVisible());
  // Tool 5, paste, was checked when its button disappeared. The choice falls back to 0, paint, so
  // that no hidden tool stays active.
  EXPECT_EQ(editor->GetPaintTool(), 0);
  SelectLayer(*editor, L"0.main");
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kCopyTool), L"复制");
  EXPECT_TRUE(editor->GetDlgItem(CMapEditor::kPasteTool)->IsWindowVisible());
  // The menu mirrors of the checkerboard and grid boxes.
  const bool background = editor->Checked(CMapEditor::kBackground);
  EXPECT_TRUE(background);  // run once at creation
  // The command toggles the check box and the menu's mark together. Both are checked, because a
  // change to only one of them would leave the menu showing the wrong state.
  editor->SendMessage(WM_COMMAND, kCmdCheckerboard);
  EXPECT_FALSE(editor->Checked(CMapEditor::kBackground));
  EXPECT_EQ(editor->menu.GetMenuState(kCmdCheckerboard, MF_BYCOMMAND) & MF_CHECKED, 0u);
  editor->SendMessage(WM_COMMAND, kCmdGridMenu);
  EXPECT_TRUE(editor->Checked(CMapEditor::kGrid));
  EXPECT_NE(editor->menu.GetMenuState(kCmdGridMenu, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(MapEditorTest, LanguageCommandSetsTheCanvasFolderAndReleasesItsImages) {
  auto editor = Make();
  // The folder has to exist before the dialog opens, since the dialog offers language folders and
  // the script looks for "en" in its list.
  fs::create_directories("data/language/en");
  // One tile set is loaded first, so that the empty container at the end shows a release and not
  // merely that nothing was ever loaded.
  editor->canvas.GetTileSet(L"cave");
  responder.ScriptDialog(kLanguageDialogId, [](CDialog& d) {
    auto& lang = static_cast<CPidEditorLang&>(d);
    lang.folderCombo.SetCurSel(lang.folderCombo.FindStringExact(-1, L"en"));
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdLanguage);
  EXPECT_EQ(editor->canvas.languageFolder, L"en");
  EXPECT_TRUE(editor->canvas.tileSets.empty());
}

TEST_F(MapEditorTest, ScriptsAndFoldersOpenInTheDesktopsPrograms) {
  auto editor = Make();
  for (const wchar_t* name : {L"cave", L"room"}) {
    ScriptNewMap(name);
    editor->SendMessage(WM_COMMAND, kCmdAddMap);
  }
  std::vector<OutsideCommand> started;
  // The recorder receives the program and its arguments in place of a real start, so the test can
  // compare the commands without opening a desktop program.
  SetCommandRecorder([&](const std::wstring& program, const std::vector<std::wstring>& arguments) {
    started.push_back({program, arguments});
  });
  const std::wstring data = win32::Utf8ToWide(fs::current_path().string()) + L"/data/";
  struct Case {
    int selected;  // -1: none
    UINT command;
    std::wstring opened;
  };
  // Item 0 is "cave", while "room", added last, is the open map. The script of the selected map
  // goes first, and without a selection the open map's script is used. kCmdEditMapScript opens the
  // open map's script.
  const Case cases[] = {
      {0, kCmdEditSelectedScript, data + L"map/cave.lua"},
      {-1, kCmdEditSelectedScript, data + L"map/room.lua"},  // the open map's
      {-1, kCmdEditMapScript, data + L"map/room.lua"},
      {-1, kCmdOpenMapFolder, data + L"map/"},
      {0, kCmdOpenMapFolder, data + L"map"},  // the opener shows the folder of the selected file
      {-1, kCmdGlobalScript, data + L"global.lua"},
  };
  for (const Case& c : cases) {
    editor->mapList.SetCurSel(c.selected);
    started.clear();
    editor->SendMessage(WM_COMMAND, c.command);
    ASSERT_EQ(started.size(), 1u) << c.command;
    EXPECT_EQ(started[0], (OutsideCommand{L"xdg-open", {c.opened}})) << c.command;
  }
  // The recorder holds a reference to the local vector, so it has to be removed before the test
  // ends; a later call would write to a vector that no longer exists.
  SetCommandRecorder(nullptr);
  // Missing scripts are created empty before they open.
  EXPECT_EQ(ReadText(L"./data/map/cave.lua"), "");
  EXPECT_TRUE(Exists(L"./data/map/room.lua"));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MapEditorTest, OpenTakesTheChosenFilesNameFromTheMapFolder) {
  auto editor = Make();
  ScriptNewMap(L"room");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  ScriptNewMap(L"hall");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  // The dialog returns an absolute path, but the editor takes only the file's name from it. That
  // is why the title afterwards still shows the relative path under ./data/map. "hall" is open at
  // this point, so the change to "room" is visible.
  responder.ScriptFileDialog(win32::Utf8ToWide((fs::current_path() / "data/map/room.pxm").string()));
  editor->SendMessage(WM_COMMAND, kCmdMapOpen);
  EXPECT_EQ(editor->loadedName, L"room");
  EXPECT_EQ(editor->GetWindowText(), kRoomSaved);
  // Cancelled: the open map stays open.
  responder.ScriptFileDialog(std::nullopt);
  editor->SendMessage(WM_COMMAND, kCmdMapOpen);
  EXPECT_EQ(editor->loadedName, L"room");
  EXPECT_EQ(editor->GetWindowText(), kRoomSaved);
  // A damaged file chosen: its box, and the open map stays open.
  WriteText(L"./data/map/hall.pxm", "not a packed file");
  responder.ScriptFileDialog(win32::Utf8ToWide((fs::current_path() / "data/map/hall.pxm").string()));
  boxes.Clear();
  editor->SendMessage(WM_COMMAND, kCmdMapOpen);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件载入错误");
  EXPECT_EQ(editor->loadedName, L"room");
  EXPECT_EQ(editor->GetWindowText(), kRoomSaved);
}

TEST_F(MapEditorTest, AFailedScriptRenameLeavesTheEditorOnTheOldName) {
  auto editor = Make();
  ScriptNewMap(L"room");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  WriteText(L"./data/map/room.lua", "-- room");
  // A folder already named x.lua blocks the script's new name, while x.pxm is still free. The map
  // file can therefore be renamed, but its script cannot, which is the half-finished state the
  // editor has to undo.
  fs::create_directories("data/map/x.lua");  // the script cannot take the new name
  bool stayedOpen = false;
  responder.ScriptDialog(kNewMapDialogId, [&](CDialog& d) {
    mfc::UserTypeText(static_cast<CNewMap&>(d).fileEdit, L"x");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
    // A dialog still running after OK has refused the name. It is then cancelled by the script,
    // because the command below would otherwise not return.
    stayedOpen = d.IsModalRunning();
    if (stayedOpen) mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  editor->SendMessage(WM_COMMAND, kCmdMapProperties);
  EXPECT_TRUE(stayedOpen);
  EXPECT_FALSE(Exists(L"./data/map/x.pxm"));  // the map file is put back
  EXPECT_TRUE(Exists(L"./data/map/room.pxm"));
  EXPECT_EQ(ReadText(L"./data/map/room.lua"), "-- room");
  EXPECT_EQ(editor->loadedName, L"room");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"文件名./data/map/room.lua修改为./data/map/x.lua失败");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件重命名失败");
}

TEST_F(MapEditorTest, RefreshingTheMapListKeepsTheSelectedMap) {
  auto editor = Make();
  for (const wchar_t* name : {L"b", L"c"}) {
    ScriptNewMap(name);
    editor->SendMessage(WM_COMMAND, kCmdAddMap);
  }
  editor->mapList.SetCurSel(1);  // "c"
  // An empty file is enough, since refreshing the list needs only the file's name. "a" sorts
  // before the others and moves "c" from index 1 to 2, so keeping the old index would select "b".
  WriteText(L"./data/map/a.pxm", "");
  editor->SendMessage(WM_COMMAND, kCmdRefreshMapList);
  EXPECT_EQ(Items(editor->mapList), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(editor->mapList.GetCurSel(), 2);  // "c", by name
}

TEST_F(MapEditorTest, PickMenuCommandsSelectByKeyUpTo999) {
  auto editor = Make();
  MakeRoomWithTwoLayers(*editor);
  SelectLayer(*editor, L"0.main");
  const MyMapLayer& main = editor->editedMap.layers.at(L"main");
  struct Case {
    UINT command;
    int32_t selected;
  };
  // The key is the command minus 2000: 2005 selects 5 and 2999 selects 999. 3000 lies outside the
  // range and leaves the selection alone, so it has to follow 2999 for the unchanged 999 to be
  // seen. 2000 then selects 0.
  for (const Case& c : {Case{2005, 5}, Case{2999, 999}, Case{3000, 999}, Case{2000, 0}}) {
    editor->SendMessage(WM_COMMAND, c.command);
    EXPECT_EQ(main.selectedEntity, c.selected) << c.command;
  }
}

TEST_F(MapEditorTest, TheMainWindowGetsThisWindowOnceInstalled) {
  // This has to run before InstallMapEditor, while no factory is registered for the command. A
  // null window gives null here as well, since dynamic_cast passes null through.
  EXPECT_EQ(dynamic_cast<CMapEditor*>(MakeEditorWindow(kCmdMapEditor, kMapEditorDialogId).get()), nullptr);
  InstallMapEditor();
  auto window = MakeEditorWindow(kCmdMapEditor, kMapEditorDialogId);
  ASSERT_NE(dynamic_cast<CMapEditor*>(window.get()), nullptr);
  EXPECT_EQ(window->toggleCommand, kCmdMapEditor);
  // The factory outlives the test's own objects, so it is taken out again. Otherwise the first
  // check would fail if the test ran a second time in the same process.
  SetEditorWindowFactory(kCmdMapEditor, nullptr);
}

}  // namespace
