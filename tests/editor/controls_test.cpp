// The editor's shared controls: picture box and button, list and tree popups, helpers.
#include <filesystem>
#include <fstream>

#include "engine/resource/compressed_text.h"
#include "platform/image/image.h"
#include "platform/win32/message_box.h"
#include "tests/editor/editor_fixture.h"

namespace {

using Rgba = std::array<uint8_t, 4>;
// The host dialog and the item menu share the number 610 without clashing, because one is
// registered as a dialog template and the other as a menu template.
constexpr UINT kListHostId = 610, kListMenuItem = 610, kListMenuEmpty = 611;
constexpr int kListId = 1100, kTreeId = 1101;
constexpr UINT kCmdOpen = 41001, kCmdDelete = 41002, kCmdAdd = 41003;

// Writes a one-colour picture, four bytes per pixel, so 200 x 100 takes 80000 bytes. The encoding
// is lossless because the tests compare exact channel values. A failed ASSERT here returns from
// this helper only; the calling test still runs on.
void WritePicture(const std::string& path, int width, int height, Rgba colour) {
  image::DecodedImage picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(size_t(width) * height * 4);
  for (size_t i = 0; i < picture.pixels.size(); i += 4)
    std::copy(colour.begin(), colour.end(), picture.pixels.begin() + long(i));
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  // An ofstream does not create folders, so the parent has to exist first; a folder that is
  // already there is no error.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete when a test loads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(webp.data()), long(webp.size()));
}

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The template has to be registered before Create looks it up by its id.
    RegisterHost();
    ASSERT_TRUE(host.Create(kHostDialogId));
    host.ShowWindow(SW_SHOW);
  }
  CDialog host{kHostDialogId};
};

// The scale is the smaller of 300/200 and 300/100, so 1.5, and the picture becomes 300 x 150. The
// 150 rows left over are split evenly, which puts the top at 75 and the bottom at 225.
TEST_F(Controls, PictureBoxFitsAWidePictureIntoASquareBox) {
  WritePicture("data/png/wide.webp", 200, 100, {0, 200, 0, 255});
  CMyPicBox box(&host);
  ASSERT_TRUE(box.Create(kPicBoxDialogId, &host));
  box.ShowWindow(SW_SHOW);
  box.MoveWindow(0, 0, 300, 300);
  mfc::ProcessEvents();  // the posted size reaches the renderer
  // The expected rectangle and pixel positions below all depend on a 300 x 300 target, so a wrong
  // size ends the test here.
  ASSERT_EQ(box.renderer.targetWidth, 300u);
  ASSERT_EQ(box.renderer.targetHeight, 300u);
  box.SetPicture(L"wide.webp");
  const DrawRect& last = box.renderer.LastQuadDestination();
  EXPECT_FLOAT_EQ(last.left, 0.0f);
  EXPECT_FLOAT_EQ(last.right, 300.0f);
  EXPECT_FLOAT_EQ(last.top, 75.0f);
  EXPECT_FLOAT_EQ(last.bottom, 225.0f);
  // The bottom edge is exclusive: rows 75 to 224 hold the picture, while 74 and 225 keep the
  // transparent clear colour. Columns 0 and 299 show that it spans the full width.
  const std::vector<uint8_t> frame = box.renderer.ReadFramePixels();
  const Rgba clear{0, 0, 0, 0}, picture{0, 200, 0, 255};
  EXPECT_EQ(PixelAt(frame, 300, 150, 74), clear);
  EXPECT_EQ(PixelAt(frame, 300, 150, 75), picture);
  EXPECT_EQ(PixelAt(frame, 300, 150, 224), picture);
  EXPECT_EQ(PixelAt(frame, 300, 150, 225), clear);
  EXPECT_EQ(PixelAt(frame, 300, 0, 150), picture);
  EXPECT_EQ(PixelAt(frame, 300, 299, 150), picture);
  std::filesystem::remove_all("data/png");
}

// A name that fails to load is remembered with the default view as its result, so the checks
// compare view pointers. The capture has to exist before the first SetPicture so that it counts
// that box.
TEST_F(Controls, PictureBoxShowsTheDefaultForAMissingNameAndCachesIt) {
  win32::MessageBoxCapture capture;
  CMyPicBox box(&host);
  ASSERT_TRUE(box.Create(kPicBoxDialogId, &host));
  ASSERT_NE(box.defaultView, nullptr);
  EXPECT_EQ(box.defaultTexture->Desc().width, 16u);
  box.SetPicture(L"not_there");
  EXPECT_EQ(capture.Count(), 1u);  // the loader's box, once
  EXPECT_EQ(box.LoadPicture(L"not_there"), box.defaultView);
  EXPECT_EQ(capture.Count(), 1u);  // the second ask is answered by the cache
  // A path that does not load shows the default as well.
  EXPECT_EQ(box.LoadPicture(L"nowhere/x.webp"), box.defaultView);
  // A second failing name must get the same shared default view, still alive after the first one
  // used it.
  box.SetPicture(L"other_missing");
  EXPECT_NE(box.defaultView, nullptr);
  EXPECT_EQ(box.LoadPicture(L"other_missing"), box.defaultView);
}

// Records both button notices with their WPARAM in order of arrival, so a test can compare the
// whole sequence at once. The handlers capture this, so the host must outlive the button that
// reports to it.
class ButtonHost : public CDialog {
 public:
  ButtonHost() : CDialog(kHostDialogId) {
    MapMessage(WM_PICBUTTON_PRESSED, [this](WPARAM w, LPARAM) {
      events.push_back({WM_PICBUTTON_PRESSED, w});
      return LRESULT(0);
    });
    MapMessage(WM_PICBUTTON_RELEASED, [this](WPARAM w, LPARAM) {
      events.push_back({WM_PICBUTTON_RELEASED, w});
      return LRESULT(0);
    });
  }
  std::vector<std::pair<UINT, WPARAM>> events;
};

// A press carries 0 and a release carries the button's address. Windows sends WM_LBUTTONDBLCLK in
// place of the second WM_LBUTTONDOWN of a fast double click, so it has to count as a press or that
// press would be lost.
TEST_F(Controls, PictureButtonTellsItsParentOfPressAndRelease) {
  ButtonHost parent;
  ASSERT_TRUE(parent.Create(kHostDialogId));
  CMyPicButton button(&parent);
  ASSERT_TRUE(button.Create(kPicButtonDialogId, &parent));
  // Without pictures nothing is drawn or presented.
  button.Draw();
  button.SetImages(kPicPlay, kPicPlayPressed);
  ASSERT_NE(button.normalView, nullptr);
  ASSERT_NE(button.pressedView, nullptr);
  mfc::SendMouse(button, WM_LBUTTONDOWN, CPoint(3, 3));
  EXPECT_TRUE(button.pressed);
  mfc::SendMouse(button, WM_LBUTTONUP, CPoint(3, 3));
  EXPECT_FALSE(button.pressed);
  mfc::SendMouse(button, WM_LBUTTONDBLCLK, CPoint(3, 3));
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_PICBUTTON_PRESSED, 0}, {WM_PICBUTTON_RELEASED, WPARAM(&button)}, {WM_PICBUTTON_PRESSED, 0}};
  EXPECT_EQ(parent.events, expected);
  // The pressed picture covers the whole window.
  const std::vector<uint8_t> frame = button.renderer.ReadFramePixels();
  // PixelAt indexes without a bounds check, so an empty frame has to stop the test first.
  ASSERT_FALSE(frame.empty());
  // Index 3 is alpha; 255 in the corner pixel means the picture reaches the window's edge.
  EXPECT_EQ(PixelAt(frame, button.renderer.targetWidth, 0, 0)[3], 255);
}

class ListHost : public CDialog {
 public:
  ListHost() : CDialog(kListHostId) {
    // The id is captured by value because the loop variable is gone by the time a command arrives.
    for (UINT id : {kCmdOpen, kCmdDelete, kCmdAdd}) MapCommand(id, [this, id] { commands.push_back(id); });
  }
  // The list and tree attach to controls made from the template, which exist only once the dialog
  // is being created; until then neither member has a window.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    list.SubclassDlgItem(kListId, this);
    tree.SubclassDlgItem(kTreeId, this);
    return TRUE;
  }
  CMyListBox list;
  CMyTreeCtrl tree;
  std::vector<UINT> commands;
};

// Has to run before a ListHost is created. Each menu template holds one top-level popup, and the
// entries inside that popup are what a right-click shows, so items[0] in the tests is the first of
// them.
void RegisterListHost() {
  DialogTemplate t;
  t.caption = L"lists";
  t.cx = 300;
  t.cy = 200;
  t.controls = {{kListId, ControlKind::ListBox, 0, L"", 5, 5, 120, 150},
                {kTreeId, ControlKind::Tree, 0, L"", 150, 5, 120, 150}};
  mfc::RegisterDialogTemplate(kListHostId, t);
  MenuItemTemplate itemPopup;
  itemPopup.caption = L"item";
  itemPopup.popup = {{kCmdOpen, L"打开", 0, false, {}}, {kCmdDelete, L"删除", 0, false, {}}};
  mfc::RegisterMenuTemplate(kListMenuItem, MenuTemplate{{itemPopup}});
  MenuItemTemplate emptyPopup;
  emptyPopup.caption = L"empty";
  emptyPopup.popup = {{kCmdAdd, L"添加", 0, false, {}}};
  mfc::RegisterMenuTemplate(kListMenuEmpty, MenuTemplate{{emptyPopup}});
}

// Right-clicks at a client point of `control`, with the cursor there.
void RightClick(CWnd& control, CPoint client) {
  // ClientToScreen converts in place, so a copy is used and the mouse message still gets the
  // client point. Any popup the click should open must be scripted beforehand, since
  // StrictResponder fails the test on an unscripted one.
  CPoint screen = client;
  control.ClientToScreen(&screen);
  mfc::SetCursorPosForTest(screen);
  mfc::SendMouse(control, WM_RBUTTONDOWN, client, MK_RBUTTON);
  // Drops the cursor override so that it does not leak into later steps.
  mfc::SetCursorPosForTest(std::nullopt);
}

TEST_F(Controls, ListRightClickOnItemCallsBackAndShowsItsMenuWithGreyedCommands) {
  RegisterListHost();
  StrictResponder responder;
  ListHost dialog;
  ASSERT_TRUE(dialog.Create(kListHostId));
  dialog.ShowWindow(SW_SHOW);
  for (const wchar_t* s : {L"one", L"two", L"three"}) dialog.list.AddString(s);
  mfc::ProcessEvents();
  std::vector<std::wstring> called;
  dialog.list.itemCallback = [&](const std::wstring& text, CWnd* parent) {
    called.push_back(text);
    EXPECT_EQ(parent, &dialog);
  };
  dialog.list.itemMenuId = int32_t(kListMenuItem);
  dialog.list.greyedCommands = {int32_t(kCmdDelete)};
  CRect second;
  ASSERT_NE(dialog.list.GetItemRect(1, &second), LB_ERR);
  responder.ScriptPopupMenu(kCmdOpen);
  // A few pixels inside the second row's rectangle, so the hit test finds index 1, "two", whatever
  // the row height.
  RightClick(dialog.list, CPoint(second.left + 3, second.top + 2));
  EXPECT_EQ(called, std::vector<std::wstring>{L"two"});
  EXPECT_EQ(dialog.list.GetCurSel(), 1);
  ASSERT_EQ(responder.popups.size(), 1u);
  EXPECT_TRUE(responder.popups[0].items[0].enabled);
  EXPECT_FALSE(responder.popups[0].items[1].enabled);
  // The dialog owns the popup, not the list, which is why the chosen command ends up in
  // dialog.commands.
  EXPECT_EQ(responder.popups[0].owner, &dialog);
  EXPECT_EQ(dialog.commands, std::vector<UINT>{kCmdOpen});
}

TEST_F(Controls, ListRightClickBetweenItemsWithoutEmptyMenuDoesNothing) {
  RegisterListHost();
  StrictResponder responder;
  ListHost dialog;
  ASSERT_TRUE(dialog.Create(kListHostId));
  dialog.ShowWindow(SW_SHOW);
  dialog.list.AddString(L"only");
  mfc::ProcessEvents();
  int calls = 0;
  dialog.list.itemCallback = [&](const std::wstring&, CWnd*) { ++calls; };
  dialog.list.itemMenuId = int32_t(kListMenuItem);
  CRect item;
  ASSERT_NE(dialog.list.GetItemRect(0, &item), LB_ERR);
  // Twenty pixels under the only row is still inside the list but on no item.
  const CPoint below(item.left + 3, item.bottom + 20);
  RightClick(dialog.list, below);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(responder.popups.empty());
  // With an empty-space menu the same click shows it.
  dialog.list.emptyMenuId = int32_t(kListMenuEmpty);
  responder.ScriptPopupMenu(kCmdAdd);
  RightClick(dialog.list, below);
  EXPECT_EQ(calls, 0);
  // One popup in total also proves that the first click opened none.
  ASSERT_EQ(responder.popups.size(), 1u);
  EXPECT_EQ(dialog.commands, std::vector<UINT>{kCmdAdd});
}

// The item menu switches right-click handling on as a whole: with only emptyMenuId set, clicks on
// a label and on empty space neither open a menu nor move the selection from alpha.
TEST_F(Controls, TreeWithoutItemMenuIgnoresRightClicks) {
  RegisterListHost();
  StrictResponder responder;
  ListHost dialog;
  ASSERT_TRUE(dialog.Create(kListHostId));
  dialog.ShowWindow(SW_SHOW);
  HTREEITEM a = dialog.tree.InsertItem(L"alpha");
  HTREEITEM b = dialog.tree.InsertItem(L"beta");
  dialog.tree.SelectItem(a);
  mfc::ProcessEvents();
  dialog.tree.emptyMenuId = int32_t(kListMenuEmpty);
  CRect label;
  // TRUE asks for the rectangle of the label text alone, not the full row. Beta is the last item,
  // so 60 pixels below it is empty space.
  ASSERT_TRUE(dialog.tree.GetItemRect(b, &label, TRUE));
  RightClick(dialog.tree, CPoint(label.left + 2, label.top + 2));
  RightClick(dialog.tree, CPoint(label.left + 2, label.bottom + 60));
  EXPECT_TRUE(responder.popups.empty());
  EXPECT_EQ(dialog.tree.GetSelectedItem(), a);
  // With an item menu: a label selects and shows it; empty space clears and shows the other.
  dialog.tree.itemMenuId = int32_t(kListMenuItem);
  responder.ScriptPopupMenu(kCmdDelete);
  RightClick(dialog.tree, CPoint(label.left + 2, label.top + 2));
  EXPECT_EQ(dialog.tree.GetSelectedItem(), b);
  responder.ScriptPopupMenu(0);  // dismissed
  RightClick(dialog.tree, CPoint(label.left + 2, label.bottom + 60));
  EXPECT_EQ(dialog.tree.GetSelectedItem(), nullptr);
  ASSERT_EQ(responder.popups.size(), 2u);
  EXPECT_EQ(responder.popups[1].items[0].id, kCmdAdd);
  // The dismissed second popup sends no command, so only the delete from the first is recorded.
  EXPECT_EQ(dialog.commands, std::vector<UINT>{kCmdDelete});
}

TEST_F(Controls, TreeLeftClickSelectsOnlyOnTheLabel) {
  RegisterListHost();
  ListHost dialog;
  ASSERT_TRUE(dialog.Create(kListHostId));
  dialog.ShowWindow(SW_SHOW);
  HTREEITEM a = dialog.tree.InsertItem(L"alpha");
  mfc::ProcessEvents();
  CRect label;
  ASSERT_TRUE(dialog.tree.GetItemRect(a, &label, TRUE));
  mfc::SendMouse(dialog.tree, WM_LBUTTONDOWN, CPoint(label.left + 2, label.top + 2));
  EXPECT_EQ(dialog.tree.GetSelectedItem(), a);
  // Same row, but 10 pixels right of the text: this counts as empty space and clears the
  // selection.
  mfc::SendMouse(dialog.tree, WM_LBUTTONDOWN, CPoint(label.right + 10, label.top + 2));
  EXPECT_EQ(dialog.tree.GetSelectedItem(), nullptr);
}

TEST_F(Controls, MoveWindowToKeepsTheSize) {
  CRect before;
  host.GetWindowRect(&before);
  MoveWindowTo(&host, 40, 50);
  CRect after;
  host.GetWindowRect(&after);
  EXPECT_EQ(after.left, 40);
  EXPECT_EQ(after.top, 50);
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(after.Height(), before.Height());
}

// Escape and the close box both arrive at OnCancel. The handle must survive each time, since the
// window is shown again with ShowWindow and not created anew.
TEST_F(Controls, HideWindowOnCancelHidesAndKeepsTheWindow) {
  class Editor : public CDialog {
   public:
    Editor() : CDialog(kHostDialogId) {}
    void OnCancel() override { HideWindowOnCancel(*this); }
  } editor;
  ASSERT_TRUE(editor.Create(kHostDialogId));
  editor.ShowWindow(SW_SHOW);
  mfc::SendKey(editor, VK_ESCAPE);
  EXPECT_FALSE(editor.IsWindowVisible());
  EXPECT_NE(editor.GetSafeHwnd(), nullptr);
  editor.ShowWindow(SW_SHOW);
  editor.SendMessage(WM_CLOSE);  // the close box
  EXPECT_FALSE(editor.IsWindowVisible());
  EXPECT_NE(editor.GetSafeHwnd(), nullptr);
}

TEST_F(Controls, WindowIconFromTheEmbeddedResource) {
  EXPECT_TRUE(host.SetIcon(106));
  EXPECT_FALSE(host.SetIcon(107));  // no such icon
}

// A CR is inserted before each LF that does not already follow one, and a lone CR stays as it is.
// A leading LF has no character before it and still gets its CR.
TEST(Helpers, ConvertToCrLf) {
  const struct {
    std::wstring in, out;
  } cases[] = {
      {L"a\nb", L"a\r\nb"},
      {L"a\r\nb", L"a\r\nb"},
      {L"\nb", L"\r\nb"},
      {L"a\n\n", L"a\r\n\r\n"},
      {L"\r\n\n", L"\r\n\r\n"},  // the second character: preceded by LF, not CR
      {L"\r", L"\r"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertToCrLf(c.in), c.out);
}

// Three bytes give four characters. In "abcd" the leftover byte 0x64 splits into 011001 and 00
// padded with zeros, giving "ZA" and two "="; two leftover bytes give three characters and one
// "=". The bytes above 0x7F check that input is taken as unsigned.
TEST(Helpers, EncodeBase64Padding) {
  const struct {
    std::string in, out;
  } cases[] = {{"", ""}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {"abcde", "YWJjZGU="},
               {"\xff\xfe\xfd", "//79"}};
  for (const auto& c : cases)
    EXPECT_EQ(EncodeBase64(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size()), c.out);
}

}  // namespace
