// The animation editor's tests: the texture-id editor with "sheet.webp" open and a few
// animations, the helpers that aim the mouse and keys at the animation editor's windows.
#pragma once

#include <functional>
#include <string>

#include "tests/asset_editors/asset_editor_fixture.h"

namespace asset_test {

inline constexpr wchar_t kSheet[] = L"./data/pid/sheet.pid";

// Layers x frames; frame f of layer l has id 10 l + f + 1 and offsets (f, l).
inline MyAni MakeAni(int layers, int frames, int32_t speed = 6, bool loop = false) {
  MyAni ani;
  ani.Speed = speed;
  ani.Loop = loop;
  for (int l = 0; l < layers; ++l) {
    MyAniLayer layer;
    for (int f = 0; f < frames; ++f) layer.push_back(MyAniFrame{10 * l + f + 1, float(f), float(l)});
    ani.Layers().push_back(layer);
  }
  return ani;
}

inline bool SameFrame(const MyAniFrame& a, int32_t id, float x, float y) {
  return a.id == id && a.offx == x && a.offy == y;
}

inline bool SameLayers(const MyAniLayers& a, const MyAniLayers& b) {
  if (a.size() != b.size()) return false;
  for (size_t l = 0; l < a.size(); ++l) {
    if (a[l].size() != b[l].size()) return false;
    for (size_t f = 0; f < a[l].size(); ++f)
      if (!SameFrame(a[l][f], b[l][f].id, b[l][f].offx, b[l][f].offy)) return false;
  }
  return true;
}

class AniEditorTest : public AssetEditorTest {
 protected:
  void TearDown() override {
    mfc::SetCursorPosForTest(std::nullopt);
    AssetEditorTest::TearDown();
  }
  CAniEditor& Ani() { return Pid().aniEditor; }
  // Shows the texture-id editor and the animation editor and opens "sheet.webp".
  CPidEditor& OpenSheet() {
    CPidEditor& pid = Pid();
    if (!pid.IsWindowVisible()) main->SendMessage(WM_COMMAND, kCmdTextureIdEditor);
    pid.RefreshList();
    const int item = ListIndex(pid.list, L"sheet.webp");
    EXPECT_GE(item, 0);
    mfc::DoubleClickListItem(pid.list, item);
    if (!pid.aniEditor.IsWindowVisible()) pid.SendMessage(WM_COMMAND, kCmdAniEditor);
    return pid;
  }
  // "walk" (2 x 4, Speed 6) with the child "walk_l" (1 x 2); "run" without layers; "stand" with
  // one layer of no frames. The state counts as saved.
  void LoadAnimations(CPidEditor& pid) {
    AnimationDocument& doc = pid.sheet.animations;
    doc.table.emplace(L"walk", MakeAni(2, 4));
    doc.table.emplace(L"walk_l", MakeAni(1, 2));
    doc.table.emplace(L"run", MakeAni(0, 0));
    doc.table.emplace(L"stand", MakeAni(1, 0));
    doc.tree = {AnimationItem{L"walk", {AnimationItem{L"walk_l", {}}}}, AnimationItem{L"run", {}},
                AnimationItem{L"stand", {}}};
    pid.aniEditor.RebuildTree();
    pid.RememberSavedState();
    pid.aniEditor.UpdateCaption();
  }
  void Select(const std::wstring& name) {
    HTREEITEM item = Ani().FindItem(name);
    ASSERT_NE(item, nullptr) << "no item " << std::string(name.begin(), name.end());
    mfc::UserSelectTreeItem(Ani().tree, item);
  }
  MyAniLayers& Layers(const std::wstring& name) { return Pid().sheet.animations.table.at(name).Layers(); }
  // The undo steps of the sheet's animation section.
  size_t Steps() { return Pid().sheet.animations.UndoSteps(); }
  // The centre of timeline cell (column, row): one header cell (2 x 16 pixels) right and down.
  static CPoint Cell(int column, int row) { return CPoint((2 * column + 3) * 16, (2 * row + 3) * 16); }
  void HoverCell(int column, int row) { Move(Ani().timeLine, Cell(column, row)); }
  static void CursorOver(CWnd& window) {
    CPoint p(5, 5);
    window.ClientToScreen(&p);
    mfc::SetCursorPosForTest(p);
  }
  // A key through the window's accelerators; false when they did not take it.
  bool Key(UINT key, BYTE mods = 0) { return mfc::SendKey(Ani(), key, mods); }
  bool Fire() { return mfc::FireTimer(Ani(), ani_ids::kPlaybackTimer); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(Fire());
  }
  CMenu& EditMenu() { return *Ani().menu.GetSubMenu(1); }
  void Command(UINT id) { Ani().SendMessage(WM_COMMAND, id); }
  // Scripts the next dialog `id`: `fill` sets its fields, then OK is pressed. A dialog that
  // refused the input and stayed open is cancelled; `*refused` (when given) tells which.
  void ScriptOk(UINT id, std::function<void(CDialog&)> fill, bool* refused = nullptr) {
    responder.ScriptDialog(id, [fill, refused](CDialog& d) {
      fill(d);
      mfc::ClickButton(*d.GetDlgItem(IDOK));
      if (refused) *refused = d.IsModalRunning();
      if (d.IsModalRunning()) mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
    });
  }
  // Both the animation editor's and the texture-id editor's captions say saved (or unsaved).
  void CaptionsSaySaved(bool expected) {
    const std::wstring mark = expected ? L"(已保存)" : L"(未保存)";
    for (CWnd* window : {static_cast<CWnd*>(&Ani()), static_cast<CWnd*>(&Pid())})
      EXPECT_NE(window->GetWindowText().find(mark), std::wstring::npos) << win32::WideToUtf8(window->GetWindowText());
  }
  // The one box shown since the last Clear, then cleared.
  void ExpectBox(const std::wstring& text, const std::wstring& caption) {
    ASSERT_EQ(boxes.Count(), 1u) << std::string(text.begin(), text.end());
    EXPECT_EQ(boxes.Boxes()[0].text, text);
    EXPECT_EQ(boxes.Boxes()[0].caption, caption);
    boxes.Clear();
  }
};

}  // namespace asset_test
