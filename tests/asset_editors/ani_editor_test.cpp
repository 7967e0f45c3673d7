// The animation editor of the texture-id editor: the animation tree, the timeline's selection and
// playback column, the playback timer and buttons, the frame keys, frame edits from the id grid
// and the cursor-aimed edit commands with their undo.
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "engine/world/pid_data.h"

#include "platform/mfc/user_input.h"
#include "tests/asset_editors/ani_editor_fixture.h"
#include "tests/sweep.h"
#include "tests/undo_walk.h"

namespace asset_test {
namespace {

TEST_F(AniEditorTest, WithoutASheetTheCaptionSaysSoAndTheEditCommandsDoNothing) {
  CAniEditor& ani = Ani();
  EXPECT_EQ(ani.GetWindowText(), L"动画编辑窗口 - 未选中任何动画 - (未载入文件)");
  for (UINT command : {kCmdCopy, kCmdPaste, kCmdCut, kCmdUndo, kCmdRedo})
    EXPECT_TRUE(Greyed(EditMenu(), command)) << command;
  // Animations in the document but no sheet path: nothing is copied, pasted or deleted.
  LoadAnimations(Pid());
  Select(L"walk");
  ani.SetFrameIdAtSelection(9);
  for (CWnd* target : {static_cast<CWnd*>(&ani.tree), static_cast<CWnd*>(&ani.timeLine)}) {
    CursorOver(*target);
    HoverCell(0, 0);
    EXPECT_TRUE(Key('C', FCONTROL));
    EXPECT_TRUE(Key('V', FCONTROL));
    EXPECT_TRUE(Key('X', FCONTROL));
    EXPECT_TRUE(Key(VK_DELETE));
    EXPECT_TRUE(Key(VK_BACK));
  }
  EXPECT_TRUE(ani.aniClipboard.empty());
  EXPECT_EQ(Pid().sheet.animations.table.size(), 4u);
  EXPECT_TRUE(SameFrame(Layers(L"walk")[0][0], 1, 0, 0));
  EXPECT_EQ(Steps(), 0u);
}

TEST_F(AniEditorTest, TheTreeShowsTheDocumentAndTheSelectionSizesTheTimeline) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  HTREEITEM walk = ani.tree.GetRootItem();
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(ani.tree.GetItemText(walk), L"walk");
  EXPECT_EQ(ani.tree.GetItemText(ani.tree.GetChildItem(walk)), L"walk_l");
  EXPECT_EQ(ani.tree.GetItemText(ani.tree.GetNextSiblingItem(walk)), L"run");
  EXPECT_EQ(ani.GetWindowText(),
            L"动画编辑窗口 - 未选中任何动画 - 已载入文件：" + std::wstring(kSheet) + L"(已保存)");
  for (UINT command : {kCmdCopy, kCmdPaste, kCmdCut}) EXPECT_FALSE(Greyed(EditMenu(), command));

  struct Case {
    const wchar_t* name;
    int32_t columns, cells;
  };
  const Case cases[] = {{L"walk", 4, 8}, {L"walk_l", 2, 2}, {L"run", 0, 0}, {L"stand", 0, 0}};
  for (const Case& c : cases) {
    Select(c.name);
    EXPECT_EQ(ani.timeLine.view.columns, c.columns) << c.name;
    EXPECT_EQ(ani.timeLine.view.tileCount, c.cells) << c.name;
    EXPECT_EQ(ani.GetWindowText(), L"动画编辑窗口 - 编辑动画：" + std::wstring(c.name) +
                                       L" - 已载入文件：" + kSheet + L"(已保存)");
    EXPECT_EQ(ani.lastSelectedName, c.name);
  }
}

// After the sheet is opened again no animation is selected, and a click on one selects it: its
// caption and its timeline (no highlight without a selection).
TEST_F(AniEditorTest, AfterReopeningTheSheetAClickedAnimationIsTheSelectedOne) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  ASSERT_TRUE(pid.SaveFile());
  CAniEditor& ani = Ani();
  mfc::ProcessEvents();
  auto click = [&ani](const std::wstring& name) {
    CRect label;
    ASSERT_TRUE(ani.tree.GetItemRect(ani.FindItem(name), &label, TRUE));
    mfc::input::Click(ani.tree, CPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2));
  };
  click(L"walk");
  ASSERT_EQ(ani.SelectedName(), L"walk");
  for (int reopen = 0; reopen < 2; ++reopen) {
    CRect row;
    ASSERT_EQ(pid.list.GetItemRect(ListIndex(pid.list, L"sheet.webp"), &row), 0);
    mfc::input::DoubleClick(pid.list, CPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
    mfc::ProcessEvents();
    EXPECT_EQ(ani.tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(ani.GetWindowText(),
              L"动画编辑窗口 - 未选中任何动画 - 已载入文件：" + std::wstring(kSheet) + L"(已保存)");
    for (const wchar_t* name : {L"walk", L"run"}) {
      click(name);
      EXPECT_EQ(ani.SelectedName(), name);
      EXPECT_EQ(ani.GetWindowText(), L"动画编辑窗口 - 编辑动画：" + std::wstring(name) +
                                         L" - 已载入文件：" + kSheet + L"(已保存)");
    }
    EXPECT_EQ(ani.timeLine.view.columns, 0);
    click(L"walk");
    EXPECT_EQ(ani.timeLine.view.columns, 4);
  }
}

TEST_F(AniEditorTest, TimelineClicksMoveThePlaybackColumnAndSelectCells) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  Select(L"walk");
  CAniEditorTimeLine& line = Ani().timeLine;
  Click(line, Cell(2, 1));
  EXPECT_EQ(line.playbackColumn, 2);
  EXPECT_EQ(line.view.selX, 2);
  EXPECT_EQ(line.view.selY, 1);
  EXPECT_EQ(line.view.selW, 1);
  EXPECT_EQ(line.view.selH, 1);
  Drag(line, Cell(3, 0), Cell(1, 1));
  EXPECT_EQ(line.playbackColumn, 3);
  EXPECT_EQ(line.view.selX, 1);
  EXPECT_EQ(line.view.selY, 0);
  EXPECT_EQ(line.view.selW, 3);
  EXPECT_EQ(line.view.selH, 2);
  // Outside the grid (frame 4 of 4, layer 2 of 2): nothing moves.
  for (CPoint p : {Cell(4, 0), Cell(0, 2)}) {
    Click(line, p);
    EXPECT_EQ(line.playbackColumn, 3);
    EXPECT_EQ(line.view.selX, 1);
  }
  EXPECT_FALSE(Ani().playing);
}

TEST_F(AniEditorTest, AnIdGridClickPutsTheIdIntoTheFirstSelectedCellAsOneUndoStep) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  if (pid.brushWindow.IsWindowVisible()) pid.SendMessage(WM_COMMAND, kCmdBrushWindow);
  ASSERT_FALSE(pid.brushWindow.IsWindowVisible());
  ASSERT_EQ(pid.drawView.view.columns, 16);
  pid.drawView.view.tileCount = 64;  // four rows of ids, as the grid settings give
  Select(L"walk");
  Drag(Ani().timeLine, Cell(1, 1), Cell(2, 1));  // cells (1, 1) and (2, 1)
  MyAniLayers before = Layers(L"walk");
  // Unchecked: nothing changes.
  Click(pid.drawView, CellCentre(pid.drawView.view, 3, 2));
  EXPECT_TRUE(SameLayers(Layers(L"walk"), before));
  mfc::ClickButton(Ani().timelineEditCheck);
  Click(pid.drawView, CellCentre(pid.drawView.view, 3, 2));
  EXPECT_TRUE(SameFrame(Layers(L"walk")[1][1], 35, 1, 1));
  EXPECT_TRUE(SameFrame(Layers(L"walk")[1][2], 13, 2, 1));
  EXPECT_EQ(Steps(), 1u);
  EXPECT_FALSE(pid.sheet.animations.StepOpen());
  EXPECT_FALSE(Greyed(EditMenu(), kCmdUndo));
  EXPECT_TRUE(Greyed(EditMenu(), kCmdRedo));
  EXPECT_EQ(Ani().GetWindowText(),
            L"动画编辑窗口 - 编辑动画：walk - 已载入文件：" + std::wstring(kSheet) + L"(未保存)");
  Key('Z', FCONTROL);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), before));
  EXPECT_FALSE(Greyed(EditMenu(), kCmdRedo));
  EXPECT_EQ(Ani().GetWindowText(),
            L"动画编辑窗口 - 编辑动画：walk - 已载入文件：" + std::wstring(kSheet) + L"(已保存)");
  Key('Y', FCONTROL);
  EXPECT_EQ(Layers(L"walk")[1][1].id, 35);
  Key('Z', FCONTROL);
  // A new change on the same animation ends the redo.
  Click(pid.drawView, CellCentre(pid.drawView.view, 4, 0));
  EXPECT_EQ(Layers(L"walk")[1][1].id, 4);
  EXPECT_TRUE(Greyed(EditMenu(), kCmdRedo));
  // A selection beyond the frames of the animation changes nothing.
  Select(L"walk_l");
  Ani().timeLine.view.selX = 2;
  Ani().timeLine.view.selY = 0;
  Click(pid.drawView, CellCentre(pid.drawView.view, 5, 0));
  EXPECT_TRUE(SameFrame(Layers(L"walk_l")[0][1], 2, 1, 0));
  EXPECT_EQ(Steps(), 1u);
}

TEST_F(AniEditorTest, PlaybackStepsAFrameEverySpeedTicks) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  Select(L"walk");
  CAniEditor& ani = Ani();
  // Play sets the counter to 0; a tick steps once the counter has reached Speed, then counts
  // from 1: Speed 6 steps on ticks 7, 13, 19, 25, ...
  struct Case {
    int32_t speed;
    bool loop;
    int ticks;
    int32_t column;
  };
  const Case cases[] = {{6, false, 6, 0},  {6, false, 7, 1},  {6, false, 12, 1}, {6, false, 13, 2},
                        {6, false, 19, 3}, {6, false, 25, 3}, {6, false, 60, 3}, {6, true, 24, 3},
                        {6, true, 25, 0},  {6, true, 31, 1},  {1, false, 1, 0},  {1, false, 2, 1},
                        {1, true, 5, 0},   {0, false, 50, 0}, {0, true, 50, 0}};
  for (const Case& c : cases) {
    MyAni& walk = pid.sheet.animations.table.at(L"walk");
    walk.Speed = c.speed;
    walk.Loop = c.loop;
    Click(ani.stopButton, CPoint(2, 2));
    ASSERT_EQ(ani.timeLine.playbackColumn, 0);
    Click(ani.playButton, CPoint(2, 2));
    EXPECT_TRUE(ani.playing);
    Ticks(c.ticks);
    EXPECT_EQ(ani.timeLine.playbackColumn, c.column) << c.speed << " " << c.loop << " " << c.ticks;
    EXPECT_EQ(ani.timeLine.view.selX, c.column);
  }
  // Paused, the column stays.
  Click(ani.pauseButton, CPoint(2, 2));
  EXPECT_FALSE(ani.playing);
  EXPECT_TRUE(ani.playButton.IsWindowVisible());
  EXPECT_FALSE(ani.pauseButton.IsWindowVisible());
  pid.sheet.animations.table.at(L"walk").Speed = 1;
  Ticks(10);
  EXPECT_EQ(ani.timeLine.playbackColumn, 0);
  // Playing an animation without frames moves nothing and keeps the counter.
  Select(L"stand");
  ani.timeLine.playbackColumn = 2;
  Click(ani.playButton, CPoint(2, 2));
  Ticks(10);
  EXPECT_EQ(ani.timeLine.playbackColumn, 2);
  EXPECT_EQ(ani.tickCounter, 0);
}

TEST_F(AniEditorTest, StopShowsFrameZeroAndThePlayButtonRewindKeepsPlaying) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  Select(L"walk");
  CAniEditor& ani = Ani();
  EXPECT_TRUE(ani.playButton.IsWindowVisible());
  EXPECT_FALSE(ani.pauseButton.IsWindowVisible());
  Click(ani.playButton, CPoint(2, 2));
  EXPECT_FALSE(ani.playButton.IsWindowVisible());
  EXPECT_TRUE(ani.pauseButton.IsWindowVisible());
  Ticks(13);
  EXPECT_EQ(ani.timeLine.playbackColumn, 2);
  Click(ani.rewindButton, CPoint(2, 2));
  EXPECT_EQ(ani.timeLine.playbackColumn, 0);
  EXPECT_EQ(ani.timeLine.view.selX, 0);
  EXPECT_TRUE(ani.playing);
  EXPECT_TRUE(ani.pauseButton.IsWindowVisible());
  Ticks(7);
  EXPECT_EQ(ani.timeLine.playbackColumn, 1);
  Click(ani.stopButton, CPoint(2, 2));
  EXPECT_EQ(ani.timeLine.playbackColumn, 0);
  EXPECT_FALSE(ani.playing);
  EXPECT_TRUE(ani.playButton.IsWindowVisible());
  EXPECT_FALSE(ani.pauseButton.IsWindowVisible());
  Ticks(20);
  EXPECT_EQ(ani.timeLine.playbackColumn, 0);
  // Closing the sheet stops playback.
  Click(ani.playButton, CPoint(2, 2));
  ani.Reset();
  EXPECT_FALSE(ani.playing);
  EXPECT_TRUE(ani.playButton.IsWindowVisible());
  EXPECT_EQ(ani.tree.GetCount(), 0u);
  EXPECT_EQ(ani.timeLine.view.columns, 0);
}

TEST_F(AniEditorTest, TheFrameKeysStepThroughTheFramesAndWrapOnlyWithLoop) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  struct Case {
    const wchar_t* name;
    bool loop;
    int32_t start;
    UINT key;  // 190 '.', 188 ','
    int32_t column;
  };
  const Case cases[] = {
      {L"walk", false, 1, 190, 2},  {L"walk", false, 3, 190, 3}, {L"walk", true, 3, 190, 0},
      {L"walk", false, 2, 188, 1},  {L"walk", false, 0, 188, 0}, {L"walk", true, 0, 188, 3},
      {L"walk_l", true, 1, 190, 0}, {L"stand", true, 2, 188, 2}, {L"stand", false, 2, 190, 2},
      {L"run", true, 2, 190, 2},    {L"run", true, 2, 188, 2},
  };
  for (const Case& c : cases) {
    Select(c.name);
    pid.sheet.animations.table.at(c.name).Loop = c.loop;
    ani.timeLine.playbackColumn = c.start;
    ani.tickCounter = 4;
    Key(c.key);
    EXPECT_EQ(ani.timeLine.playbackColumn, c.column) << c.name << " " << c.start << " " << c.key;
    if (c.column != c.start) {
      EXPECT_EQ(ani.timeLine.view.selX, c.column);
      EXPECT_EQ(ani.tickCounter, 0);
    }
  }
  // The texture-id editor's own keys step the animation editor too.
  Select(L"walk");
  ani.timeLine.playbackColumn = 1;
  mfc::SendKey(pid, 190);
  EXPECT_EQ(ani.timeLine.playbackColumn, 2);
  mfc::SendKey(pid, 188);
  mfc::SendKey(pid, 188);
  EXPECT_EQ(ani.timeLine.playbackColumn, 0);
}

TEST_F(AniEditorTest, ARightClickOpensTheLayerMenuAndARightDragPans) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  Select(L"walk");
  CAniEditorTimeLine& line = Ani().timeLine;
  const CPoint p = Cell(1, 1);
  responder.ScriptPopupMenu(ani_ids::kCmdLayerEdit);
  // The menu's command opens the layer dialog on the hovered layer.
  responder.ScriptDialog(CAniEditorLayerEdit::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(1030), L"1");
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  Move(line, p);
  mfc::SendMouse(line, WM_RBUTTONDOWN, p);
  Move(line, CPoint(p.x + 5, p.y - 5));
  mfc::SendMouse(line, WM_RBUTTONUP, CPoint(p.x + 5, p.y - 5));
  ASSERT_EQ(responder.popups.size(), 1u);
  ASSERT_FALSE(responder.popups[0].items.empty());
  EXPECT_EQ(responder.popups[0].items[0].caption, L"操作图层(&E)");
  EXPECT_EQ(responder.popups[0].owner, &line);
  const float scrollX = line.view.scrollX, scrollY = line.view.scrollY;
  Move(line, p);
  mfc::SendMouse(line, WM_RBUTTONDOWN, p);
  Move(line, CPoint(p.x + 6, p.y));
  mfc::SendMouse(line, WM_RBUTTONUP, CPoint(p.x + 6, p.y));
  EXPECT_EQ(responder.popups.size(), 1u);
  EXPECT_EQ(line.view.scrollX, scrollX - 3.0f);  // 6 window pixels at scale 2
  EXPECT_EQ(line.view.scrollY, scrollY);
}

TEST_F(AniEditorTest, CopyPasteAndDeleteOverTheTreeActOnTheSelectedAnimation) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  AnimationDocument& doc = pid.sheet.animations;
  CursorOver(ani.tree);
  Select(L"walk");
  Key('C', FCONTROL);
  EXPECT_NE(ani.aniClipboard.find(L"walk_l"), std::wstring::npos);
  Select(L"run");
  Key('V', FCONTROL);
  ASSERT_EQ(doc.tree.size(), 3u);
  ASSERT_EQ(doc.tree[1].children.size(), 1u);
  EXPECT_EQ(doc.tree[1].children[0].name, L"walk0");
  ASSERT_EQ(doc.tree[1].children[0].children.size(), 1u);
  EXPECT_EQ(doc.tree[1].children[0].children[0].name, L"walk_l0");
  EXPECT_TRUE(doc.table.at(L"walk0") == doc.table.at(L"walk"));
  EXPECT_TRUE(doc.table.at(L"walk_l0") == doc.table.at(L"walk_l"));
  HTREEITEM copy = ani.FindItem(L"walk0");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ani.tree.GetItemText(ani.tree.GetParentItem(copy)), L"run");
  EXPECT_EQ(ani.SelectedName(), L"run");
  EXPECT_FALSE(ani.IsSaved());

  Select(L"walk");
  Key(VK_DELETE);
  EXPECT_EQ(doc.table.count(L"walk"), 0u);
  EXPECT_EQ(doc.table.count(L"walk_l"), 0u);
  EXPECT_EQ(doc.table.size(), 4u);
  EXPECT_EQ(ani.FindItem(L"walk"), nullptr);
  EXPECT_EQ(ani.FindItem(L"walk_l"), nullptr);
  EXPECT_EQ(ani.SelectedName(), L"");
  EXPECT_EQ(ani.timeLine.view.columns, 0);
  ASSERT_TRUE(pid.SaveFile());
  const std::wstring xml = ani.BuildAniXml();
  EXPECT_EQ(xml.find(L"\"walk\""), std::wstring::npos);
  EXPECT_EQ(xml.find(L"\"walk_l\""), std::wstring::npos);
  EXPECT_NE(xml.find(L"\"walk_l0\""), std::wstring::npos);
  // Cut: copy, then delete; paste at the top level with nothing selected.
  Select(L"stand");
  Key('X', FCONTROL);
  EXPECT_EQ(doc.table.count(L"stand"), 0u);
  ani.tree.SelectItem(nullptr);
  Key('V', FCONTROL);
  ASSERT_EQ(doc.tree.size(), 2u);
  EXPECT_EQ(doc.tree[1].name, L"stand");
}

// Moving an animation in the tree (cut under one, pasted under another) changes what the sheet
// writes though no animation changed: both captions say unsaved, closing asks, and undoing the
// move brings the saved state back.
TEST_F(AniEditorTest, MovingAnAnimationInTheTreeIsAChangeToSave) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  const AnimationDocument& doc = pid.sheet.animations;
  CursorOver(ani.tree);
  Select(L"walk_l");
  Key('X', FCONTROL);
  Select(L"run");
  Key('V', FCONTROL);
  ASSERT_EQ(doc.tree.size(), 3u);
  EXPECT_TRUE(doc.tree[0].children.empty());
  ASSERT_EQ(doc.tree[1].children.size(), 1u);
  EXPECT_EQ(doc.tree[1].children[0].name, L"walk_l");  // the same name: the table is as saved
  CaptionsSaySaved(false);
  // Closing asks; Cancel keeps the sheet.
  boxes.QueueAnswer(win32::MsgAnswer::Cancel);
  mfc::SendKey(pid, VK_ESCAPE);
  ExpectBox(L"贴图id编辑器：" + std::wstring(kSheet) + L"\n想要保存已修改的数据吗？", L"修改的数据即将丢失");
  EXPECT_TRUE(pid.Loaded());
  // Undoing the paste and the cut is the saved sheet again.
  CursorOver(ani.tree);
  Key('Z', FCONTROL);
  Key('Z', FCONTROL);
  ASSERT_EQ(doc.tree[0].children.size(), 1u);
  CaptionsSaySaved(true);
}

// Every change of the sheet's animations is one step of the whole section, by the user's own
// menus, right clicks, typing and keys: 修改ID changes two animations and one Ctrl+Z (with either
// selected) gives both back; a layer edit and a hide table are steps of their own, so each state
// between comes back in turn; both captions say unsaved after each change and saved when undone
// to the file.
TEST_F(AniEditorTest, EveryChangeIsOneStepWhoseUndoGivesBackTheWholeSheet) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  const AnimationDocument& doc = pid.sheet.animations;
  const std::wstring opened = doc.BuildAniXml();
  const auto typeOver = [](CDialog& d, int id, const std::wstring& text) {
    CWnd& edit = *d.GetDlgItem(id);
    mfc::input::ClickCenter(edit);
    mfc::input::TypeKey(edit, 'A', FCONTROL);
    mfc::input::TypeText(edit, text);
  };
  const auto undoKey = [&](bool redo) {
    CursorOver(ani.tree);
    mfc::input::TypeKey(ani.tree, redo ? 'Y' : 'Z', FCONTROL);
  };
  Select(L"walk");
  // 修改ID from the menu bar: id 1 is frame 0 of layer 0 in walk and in walk_l.
  responder.ScriptDialog(CAniEditorChangeID::kDialog, [&](CDialog& d) {
    typeOver(d, 1030, L"1");
    typeOver(d, 1031, L"9");
    mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
  });
  ASSERT_TRUE(mfc::input::ChooseMenuBarItem(ani, ani_ids::kCmdChangeId));
  ExpectBox(L"已替换2个", L"替换成功");
  ASSERT_EQ(Layers(L"walk")[0][0].id, 9);
  ASSERT_EQ(Layers(L"walk_l")[0][0].id, 9);
  CaptionsSaySaved(false);
  const std::wstring replaced = doc.BuildAniXml();
  Select(L"walk_l");
  undoKey(false);
  EXPECT_EQ(doc.BuildAniXml(), opened) << "one undo gives back every animation the replacement changed";
  CaptionsSaySaved(true);
  undoKey(true);
  EXPECT_EQ(doc.BuildAniXml(), replaced);
  CaptionsSaySaved(false);

  // A layer edit (delete layer 1 of walk, from the timeline's right-click menu), then the hide
  // table (layer 1 hidden), from the menu bar.
  Select(L"walk");
  responder.ScriptPopupMenu(ani_ids::kCmdLayerEdit);
  responder.ScriptDialog(CAniEditorLayerEdit::kDialog, [&](CDialog& d) {
    mfc::ClickButton(*d.GetDlgItem(1037));  // the radio under its group box
    typeOver(d, 1030, L"1");
    mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
  });
  CPoint screen = Cell(1, 1);
  ani.timeLine.ClientToScreen(&screen);
  mfc::SetCursorPosForTest(screen);
  mfc::input::Move(ani.timeLine, Cell(1, 1));
  mfc::input::Click(ani.timeLine, Cell(1, 1), mfc::input::Button::kRight);
  ASSERT_EQ(Layers(L"walk").size(), 1u);
  const std::wstring layerEdited = doc.BuildAniXml();
  responder.ScriptDialog(CAniEditorHideTable::kDialog, [&](CDialog& d) {
    typeOver(d, 1030, L"1");
    mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
  });
  ASSERT_TRUE(mfc::input::ChooseMenuBarItem(ani, ani_ids::kCmdHideTable));
  ASSERT_EQ(doc.hiddenLayers, (std::set<int32_t>{1}));
  const std::wstring hidden = doc.BuildAniXml();
  CaptionsSaySaved(false);
  // Back one step at a time through every state the user saw, then forward again.
  for (const std::wstring* state : {&layerEdited, &replaced, &opened}) {
    undoKey(false);
    EXPECT_EQ(doc.BuildAniXml(), *state);
  }
  EXPECT_TRUE(doc.hiddenLayers.empty());
  CaptionsSaySaved(true);
  EXPECT_TRUE(Greyed(EditMenu(), kCmdUndo));
  for (const std::wstring* state : {&replaced, &layerEdited, &hidden}) {
    undoKey(true);
    EXPECT_EQ(doc.BuildAniXml(), *state);
  }
  EXPECT_EQ(doc.hiddenLayers, (std::set<int32_t>{1}));
  CaptionsSaySaved(false);
}

TEST_F(AniEditorTest, CopyPasteAndDeleteOverTheTimelineActOnTheHoveredFrame) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  Select(L"walk");
  CursorOver(ani.timeLine);
  HoverCell(1, 1);
  Key(VK_DELETE);
  EXPECT_TRUE(SameFrame(Layers(L"walk")[1][1], 0, 0, 0));
  EXPECT_EQ(Steps(), 1u);
  Key('Z', FCONTROL);
  EXPECT_TRUE(SameFrame(Layers(L"walk")[1][1], 12, 1, 1));
  HoverCell(2, 0);
  Key('C', FCONTROL);
  EXPECT_TRUE(SameFrame(ani.frameClipboard, 3, 2, 0));
  HoverCell(0, 1);
  Key('V', FCONTROL);
  EXPECT_TRUE(SameFrame(Layers(L"walk")[1][0], 3, 2, 0));
  // Beyond the frames (column 5 of 4) or the layers (row 3 of 2) the copy is the empty frame and
  // a paste or delete changes nothing.
  for (CPoint cell : {CPoint(5, 0), CPoint(0, 3)}) {
    HoverCell(2, 0);
    Key('C', FCONTROL);
    HoverCell(cell.x, cell.y);
    Key('C', FCONTROL);
    EXPECT_TRUE(SameFrame(ani.frameClipboard, 0, 0, 0));
    const MyAniLayers before = Layers(L"walk");
    const size_t steps = Steps();
    Key(VK_DELETE);
    Key('V', FCONTROL);
    EXPECT_TRUE(SameLayers(Layers(L"walk"), before));
    EXPECT_EQ(Steps(), steps);
  }
  // Cut: the hovered frame goes to the clipboard and becomes empty.
  HoverCell(3, 1);
  Key('X', FCONTROL);
  EXPECT_TRUE(SameFrame(ani.frameClipboard, 14, 3, 1));
  EXPECT_TRUE(SameFrame(Layers(L"walk")[1][3], 0, 0, 0));
  // Neither over the tree nor the timeline: nothing happens.
  mfc::SetCursorPosForTest(CPoint(-1000, -1000));
  HoverCell(0, 0);
  Key(VK_DELETE);
  EXPECT_TRUE(SameFrame(Layers(L"walk")[0][0], 1, 0, 0));
}

TEST_F(AniEditorTest, CtrlSSavesTheSheetAndWithoutOneReportsTheFailedWrite) {
  CAniEditor& ani = Ani();
  const auto before = std::distance(fs::directory_iterator("."), fs::directory_iterator());
  EXPECT_TRUE(Key('S', FCONTROL));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  EXPECT_EQ(boxes.Boxes()[0].text, L"写入失败\n没有文件名");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), before);
  boxes.Clear();
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  Select(L"walk");
  ani.SetFrameIdAtSelection(3);  // timeline editing off: no change
  mfc::ClickButton(ani.timelineEditCheck);
  ani.SetFrameIdAtSelection(3);
  EXPECT_FALSE(ani.IsSaved());
  EXPECT_TRUE(Key('S', FCONTROL));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(ani.IsSaved());
  EXPECT_EQ(ani.GetWindowText(),
            L"动画编辑窗口 - 编辑动画：walk - 已载入文件：" + std::wstring(kSheet) + L"(已保存)");
}

// The saved sheet as the game reads it: a flat table of the animations, stepped once per frame by
// the game as the editor's playback steps once per timer tick.
TEST_F(AniEditorTest, TheGameStepsTheSavedAnimationAsTheEditorPlaysIt) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    MyAni& walk = pid.sheet.animations.table.at(L"walk");
    walk.Loop = loop;
    walk.Speed = 3;
    ASSERT_TRUE(pid.SaveFile());
    PidCache cache;
    const PidData& sheet = cache.Get(L"sheet");
    ASSERT_EQ(sheet.animations.size(), 4u);
    ASSERT_EQ(sheet.animations.count(L"walk_l"), 1u);
    const PidAnimation& game = sheet.animations.at(L"walk");
    ASSERT_EQ(game.FrameCount(), 4u);
    ASSERT_EQ(game.layers.size(), 2u);
    EXPECT_EQ(game.layers[1][2].id, 13);
    EXPECT_EQ(game.Speed, 3);
    EXPECT_EQ(game.Loop, loop);
    Select(L"walk");
    Click(ani.stopButton, CPoint(2, 2));
    Click(ani.playButton, CPoint(2, 2));
    int32_t frameIndex = 0;
    float frameTimer = 0;
    std::vector<int32_t> editor, played;
    for (int tick = 0; tick < 30; ++tick) {
      ASSERT_TRUE(Fire());
      StepAnimationFrame(game, frameIndex, frameTimer, 1.0f);
      editor.push_back(ani.timeLine.playbackColumn);
      played.push_back(frameIndex);
    }
    EXPECT_EQ(editor, played);
    EXPECT_EQ(editor.back(), loop ? 1 : 3);  // nine steps: on ticks 4, 7, 10, ..., 28
    Click(ani.stopButton, CPoint(2, 2));
  }
}

TEST_F(AniEditorTest, TheTreeMenusShowOnlyWithASheetAndTheirCommandsReachTheEditor) {
  CAniEditor& ani = Ani();
  EXPECT_EQ(ani.tree.itemMenuId, 0);
  EXPECT_EQ(ani.tree.emptyMenuId, 0);
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  EXPECT_EQ(ani.tree.itemMenuId, 164);
  EXPECT_EQ(ani.tree.emptyMenuId, 165);
  CursorOver(ani.tree);
  CRect rect;
  ASSERT_TRUE(ani.tree.GetItemRect(ani.FindItem(L"walk_l"), &rect, TRUE));
  // Copy from the item menu (the click selects the item), paste from the empty-space menu.
  responder.ScriptPopupMenu(kCmdCopy);
  Click(ani.tree, CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2), WM_RBUTTONDOWN,
        WM_RBUTTONUP);
  ASSERT_EQ(responder.popups.size(), 1u);
  ASSERT_EQ(responder.popups[0].items.size(), 10u);
  EXPECT_EQ(responder.popups[0].items[0].caption, L"添加动画(&A)");
  EXPECT_EQ(responder.popups[0].items[8].caption, L"删除动画(&D)");
  EXPECT_EQ(ani.SelectedName(), L"walk_l");
  EXPECT_NE(ani.aniClipboard.find(L"walk_l"), std::wstring::npos);
  responder.ScriptPopupMenu(kCmdPaste);
  Click(ani.tree, CPoint(rect.left, rect.bottom + 200), WM_RBUTTONDOWN, WM_RBUTTONUP);
  ASSERT_EQ(responder.popups.size(), 2u);
  ASSERT_EQ(responder.popups[1].items.size(), 2u);
  EXPECT_EQ(responder.popups[1].items[1].caption, L"粘贴动画(&V)");
  const AnimationDocument& doc = pid.sheet.animations;
  ASSERT_EQ(doc.tree.size(), 4u);
  EXPECT_EQ(doc.tree[3].name, L"walk_l0");
  // Closing the sheet (its changes discarded) takes the menus away again.
  boxes.QueueAnswer(win32::MsgAnswer::No);
  pid.SendMessage(WM_COMMAND, kCmdClose);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(pid.sheet.sheetPath.empty());
  EXPECT_EQ(ani.tree.itemMenuId, 0);
  EXPECT_EQ(ani.tree.emptyMenuId, 0);
  EXPECT_EQ(ani.tree.GetCount(), 0u);
}

TEST_F(AniEditorTest, TheTimelineDrawsEachFramesSpriteFittedIntoItsCell) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditor& ani = Ani();
  pid.RectOf(1) = MyRect{0, 16, 0, 32, 1.0f};   // 16 x 32: fills the height, 16 wide, centred
  pid.RectOf(2) = MyRect{32, 64, 0, 16, 1.0f};  // 32 x 16: fills the width, 16 high, centred
  Select(L"walk");  // frame (0, 0) has id 1, frame (1, 0) id 2, frame (2, 0) id 3 (no rectangle)
  ani.timeLine.showCheckerboard = false;
  ani.timeLine.MoveWindow(0, 0, 256, 160);
  mfc::ProcessEvents();
  ani.timeLine.playbackColumn = 3;
  ani.timeLine.view.selX = 3;
  ani.timeLine.Render();
  MyDX11Renderer& r = ani.timeLine.renderer;
  const std::vector<uint8_t> frame = r.ReadFramePixels();
  const uint32_t w = r.targetWidth;
  ASSERT_GE(w, 192u);
  ASSERT_GE(r.targetHeight, 96u);
  using Px = std::array<uint8_t, 4>;
  // Cell (0, 0) spans window pixels 32..63 both ways (after the header cell); the sprite x 40..55.
  EXPECT_EQ(PixelAt(frame, w, 48, 48), (Px{8, 16, 0, 255}));
  EXPECT_EQ(PixelAt(frame, w, 36, 48)[3], 0);
  // Cell (1, 0) spans x 64..95: the sprite y 40..55, texels 32..63 across.
  EXPECT_EQ(PixelAt(frame, w, 64 + 16, 48), (Px{32 + 16, 8, 0, 255}));
  EXPECT_EQ(PixelAt(frame, w, 80, 36)[3], 0);
  // Id 3 has no rectangle: nothing.
  EXPECT_EQ(PixelAt(frame, w, 112, 48)[3], 0);
  // Header cells: the corner and the frame and layer numbers' cells are filled.
  EXPECT_GT(PixelAt(frame, w, 16, 16)[3], 0);
  EXPECT_GT(PixelAt(frame, w, 48, 16)[3], 0);
  EXPECT_GT(PixelAt(frame, w, 16, 48)[3], 0);
  // The id numbers draw over the cells when the texture-id editor shows ids.
  pid.showIds = true;
  ani.timeLine.Render();
  EXPECT_NE(r.ReadFramePixels(), frame);
}

// The sweep of the animation editor's commands, by the map command sweep's method. A member is a
// seeded run of commands on the sheet's animations, each drawn from the window's widget tree as
// it stands: the menu bar's enabled items, the tree's items and their right-click menus (items in
// turn), a timeline cell's right-click menu, a click on a tree item, and Delete, Ctrl+C, Ctrl+V or
// Ctrl+X over the tree or a timeline cell; dialogs answer from the seed. Ctrl+Z or Ctrl+Y may
// follow any command. Invariant: a command that changes the sheet is one step (Ctrl+Z right after
// it gives back the sheet before it, Ctrl+Y the one after); each Ctrl+Z and Ctrl+Y gives a sheet
// the member had (back along them, or forward), as far as the opening sheet while no limit let a
// step go; redoing them all gives the last. TAZZO_SWEEP_MEMBER=aN replays one member.
class AniCommandSweep : public AniEditorTest {
 protected:
  std::mt19937 rng;
  int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  std::string member, trail;
  uint32_t seed = 0;
  sweep::UndoWalk sheets;
  size_t made = 0, keys = 0, commands = 0, changes = 0, menuTurn = 0, popupTurn = 0;
  bool undoRedo = false;  // the command was the Edit menu's undo or redo

  std::wstring Xml() { return Pid().sheet.animations.BuildAniXml(); }
  void Fail(const std::string& what) {
    ADD_FAILURE() << sweep::Member(member, seed) << ", after:" << trail << "\n" << what;
  }
  void Changed() {
    if (!sheets.Changed(Xml())) return;
    ++made;
    ++changes;
  }
  // Ctrl+Z or Ctrl+Y over the tree; false when it gave a sheet the member never had.
  bool Key(bool redo, bool byMenu = false) {
    if (byMenu) {
      if (!mfc::input::ChooseMenuBarItem(Ani(), redo ? kCmdRedo : kCmdUndo)) {
        Fail(std::string("the Edit menu's ") + (redo ? "redo" : "undo") + " could not be chosen");
        return false;
      }
    } else {
      CursorOver(Ani().tree);
      mfc::input::TypeKey(Ani().tree, redo ? 'Y' : 'Z', FCONTROL);
    }
    trail += redo ? " ^Y" : " ^Z";
    ++keys;
    const std::wstring now = Xml();
    if (!sheets.Moved(redo, now)) {
      Fail(std::string(redo ? "Ctrl+Y" : "Ctrl+Z") + " gave a sheet the member never had:\n" + win32::WideToUtf8(now));
      return false;
    }
    return true;
  }
  void ScriptDialogs(mfc::TestResponder& local) {
    const auto type = [](CDialog& d, int id, const std::wstring& text) {
      CWnd& edit = *d.GetDlgItem(id);
      mfc::input::ClickCenter(edit);
      mfc::input::TypeKey(edit, 'A', FCONTROL);
      mfc::input::TypeText(edit, text);
    };
    const auto finish = [](CDialog& d) {
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
      if (d.IsModalRunning()) mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
    };
    local.ScriptDialog(CNewAni::kDialog, [this, type, finish](CDialog& d) {
      static const wchar_t* const kNames[4] = {L"walk", L"jump", L"hit", L"idle"};
      if (Range(0, 1)) type(d, 1030, kNames[Range(0, 3)]);
      type(d, 1032, std::to_wstring(Range(0, 5)));
      type(d, 1033, std::to_wstring(Range(0, 3)));
      if (Range(0, 1)) type(d, 1031, std::to_wstring(Range(0, 9)));
      finish(d);
    });
    local.ScriptDialog(CAniOp::kDialog, [this, type, finish](CDialog& d) {
      type(d, 1031, std::to_wstring(Range(0, 3)));
      finish(d);
    });
    local.ScriptDialog(CAniEditorLayerEdit::kDialog, [this, type, finish](CDialog& d) {
      static const int kRadios[5] = {1028, 1029, 1035, 1036, 1037};
      mfc::ClickButton(*d.GetDlgItem(kRadios[Range(0, 4)]));
      type(d, 1030, std::to_wstring(Range(0, 2)));
      if (d.GetDlgItem(1031)->IsWindowEnabled()) type(d, 1031, std::to_wstring(Range(0, 2)));
      if (d.GetDlgItem(1032)->IsWindowEnabled()) type(d, 1032, std::to_wstring(Range(0, 2)));
      finish(d);
    });
    local.ScriptDialog(CAniEditorHideTable::kDialog, [this, type, finish](CDialog& d) {
      static const wchar_t* const kTexts[3] = {L"", L"1", L"0,2"};
      type(d, 1030, kTexts[Range(0, 2)]);
      finish(d);
    });
    local.ScriptDialog(CAniEditorChangeID::kDialog, [this, type, finish](CDialog& d) {
      type(d, 1030, std::to_wstring(Range(1, 14)));
      type(d, 1031, std::to_wstring(Range(0, 20)));
      finish(d);
    });
    local.ScriptDialog(CAniEditorDrawGrid::kDialog, finish);
    local.choosePopup = [this](const mfc::ShownPopup& popup) -> UINT {
      std::vector<UINT> items;
      for (const mfc::PopupItem& item : popup.items)
        if (item.enabled && !item.separator && !item.popup && item.id != 0) items.push_back(item.id);
      if (items.empty()) return 0;
      const UINT chosen = items[popupTurn++ % items.size()];
      trail += " [" + std::to_string(chosen) + "]";
      return chosen;
    };
    local.onFailure = [this](const std::string& what) { Fail("unscripted: " + what); };
  }
  // A tree item's row in view, or false.
  bool ItemPoint(CPoint& point) {
    std::vector<std::wstring> names;
    for (const auto& [name, ani] : Pid().sheet.animations.table) names.push_back(name);
    std::sort(names.begin(), names.end());  // in name order, whatever the table's
    std::vector<HTREEITEM> items;
    for (const std::wstring& name : names)
      if (HTREEITEM item = Ani().FindItem(name)) items.push_back(item);
    if (items.empty()) return false;
    CRect row;
    if (!Ani().tree.GetItemRect(items[size_t(Range(0, int(items.size()) - 1))], &row, TRUE)) return false;
    point = CPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    return true;
  }
  void RightClick(CWnd& window, CPoint point) {
    CPoint screen = point;
    window.ClientToScreen(&screen);
    mfc::SetCursorPosForTest(screen);
    mfc::input::Move(window, point);
    mfc::input::Click(window, point, mfc::input::Button::kRight);
  }
  // One command drawn from the window as it stands.
  void Command(int kind) {
    CAniEditor& ani = Ani();
    mfc::TestResponder answers;
    ScriptDialogs(answers);
    switch (kind) {
      case 0: {
        std::vector<UINT> items;
        for (const mfc::input::MenuBarItem& item : mfc::input::MenuBarItems(ani))
          if (item.enabled) items.push_back(item.id);
        if (items.empty()) return;
        const UINT id = items[menuTurn++ % items.size()];
        trail += "; menu " + std::to_string(id);
        if (id == kCmdUndo || id == kCmdRedo) {
          // The Edit menu's undo and redo move along the member's sheets as the keys do.
          undoRedo = true;
          Key(id == kCmdRedo, true);
          return;
        }
        if (!mfc::input::ChooseMenuBarItem(ani, id)) Fail("menu bar item " + std::to_string(id) + " could not be chosen");
        break;
      }
      case 1: {
        CPoint point;
        if (Range(0, 3) == 0 || !ItemPoint(point)) {
          CRect client;
          ani.tree.GetClientRect(&client);
          point = CPoint(client.left + 5, client.bottom - 5);
        }
        trail += "; tree menu";
        RightClick(ani.tree, point);
        break;
      }
      case 2: {
        const CPoint cell = Cell(Range(0, 4), Range(0, 2));
        trail += "; timeline menu";
        RightClick(ani.timeLine, cell);
        break;
      }
      case 3: {
        CPoint point;
        if (!ItemPoint(point)) return;
        trail += "; tree click";
        mfc::input::Click(ani.tree, point);
        break;
      }
      default: {
        static const std::pair<UINT, BYTE> kKeys[4] = {{VK_DELETE, 0}, {'C', FCONTROL}, {'V', FCONTROL}, {'X', FCONTROL}};
        const auto [key, mods] = kKeys[Range(0, 3)];
        CWnd* target = &ani.tree;
        CPoint point(5, 5);
        if (Range(0, 1)) {
          target = &ani.timeLine;
          point = Cell(Range(0, 4), Range(0, 2));
          mfc::input::Move(ani.timeLine, point);
        }
        target->ClientToScreen(&point);
        mfc::SetCursorPosForTest(point);
        trail += std::string("; key ") + char(key == VK_DELETE ? 'D' : key) + (target == &ani.tree ? " tree" : " timeline");
        mfc::input::TypeKey(*target, key, mods);
        break;
      }
    }
    boxes.Clear();
    ++commands;
  }
};

TEST_F(AniCommandSweep, EveryCommandIsAStepAndUndoGivesBackASheetTheMemberHad) {
  seed = sweep::Seed(107);
  const size_t members = sweep::Count(10, 3);
  sweep::Run run("animation commands");
  CPidEditor& pid = OpenSheet();
  for (size_t m = 0; m < members; ++m) {
    member = "a" + std::to_string(m);
    const auto watch = run.TakeWatched(member);
    if (!watch) continue;
    SCOPED_TRACE(sweep::Member(member, seed));
    rng.seed(seed * 2654435761u + uint32_t(m));
    pid.CloseFile();
    OpenSheet();
    LoadAnimations(pid);
    Select(L"walk");
    sheets.Start(Xml());
    made = 0;
    menuTurn = popupTurn = m;
    trail = " opened";
    const int partsAtStart = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const auto failing = [partsAtStart] {
      return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > partsAtStart;
    };
    const int length = m % 3 == 2 ? 14 : 8;  // every third past the undo limit
    for (int k = 0; k < length && !failing(); ++k) {
      const std::wstring before = Xml();
      undoRedo = false;
      Command(int((m + size_t(k)) % 5));
      if (undoRedo) continue;
      Changed();
      const std::wstring after = Xml();
      if (after != before) {
        // The command is one step: Ctrl+Z gives back the sheet before it, Ctrl+Y the one after.
        if (!Key(false)) break;
        if (Xml() != before) Fail("the command was not one step: Ctrl+Z did not give back the sheet before it");
        if (!Key(true)) break;
        if (Xml() != after) Fail("Ctrl+Y did not give back the sheet after the command");
      } else if (Range(0, 2) == 0 && !Key(Range(0, 2) == 2)) {
        break;
      }
    }
    if (failing()) continue;
    const std::wstring last = Xml();
    int undone = 0;
    trail += "; undo all";
    while (!Greyed(EditMenu(), kCmdUndo) && undone < 40 && Key(false)) ++undone;
    if (made <= AnimationDocument::kStepLimit && Xml() != sheets.First() && !failing())
      Fail("after " + std::to_string(undone) + " undos the sheet is not the opening one");
    for (int i = 0; i < undone; ++i) {
      CursorOver(Ani().tree);
      mfc::input::TypeKey(Ani().tree, 'Y', FCONTROL);
    }
    if (Xml() != last) Fail("after " + std::to_string(undone) + " redos the sheet is not the last");
  }
  run.Finish();
  std::printf("animation command sweep: seed %u, %zu commands (%zu changed the sheet), %zu Ctrl+Z/Ctrl+Y\n", seed,
              commands, changes, keys);
}


}  // namespace
}  // namespace asset_test
