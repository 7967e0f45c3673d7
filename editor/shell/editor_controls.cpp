/*
 * Draws pictures in two small dialogs, opens context menus for a list and a tree, and offers
 * window and text helpers. Each picture dialog starts its own renderer in OnInitDialog, and
 * pictures can be loaded only after that. CMyPicBox keeps just a name and resolves it through its
 * cache while drawing, so SetPicture, painting and resizing share one path. The list and the tree
 * first settle the selection, then hand the menu to TrackFirstPopup, which makes the control's
 * parent the receiver of the commands.
 */
#include "editor/shell/editor_controls.h"

#include <algorithm>

#include "platform/win32/process.h"
#include "platform/win32/text.h"

// --- picture button ------------------------------------------------------------------------------

CMyPicButton::CMyPicButton(CWnd* parent) : CDialog(kPicButtonDialogId, parent) {}

// Runs before the members are destroyed, so the pictures go while `renderer` still exists, each
// view ahead of its texture.
CMyPicButton::~CMyPicButton() {
  normalView.reset();
  normalTexture.reset();
  pressedView.reset();
  pressedTexture.reset();
}

BOOL CMyPicButton::OnInitDialog() {
  CDialog::OnInitDialog();
  renderer.Init(GetSafeHwnd());
  return TRUE;
}

// Loads without drawing: the new pair appears with the next Draw. Both old pictures are dropped
// first, so an old one is never paired with a new one.
void CMyPicButton::SetImages(UINT normalId, UINT pressedId) {
  normalView.reset();
  normalTexture.reset();
  pressedView.reset();
  pressedTexture.reset();
  renderer.CreateTextureFromWebpResource(normalId, &normalTexture, &normalView);
  renderer.CreateTextureFromWebpResource(pressedId, &pressedTexture, &pressedView);
}

void CMyPicButton::Draw() {
  if (!renderer.Started()) return;
  renderer.Clear({0, 0, 0, 0});
  if (renderer.depthView) renderer.context->ClearDepthStencilView(*renderer.depthView, 1.0f);
  const auto& view = pressed ? pressedView : normalView;
  if (!view) return;
  renderer.BeginTexturedBatch(view);
  // No destination rectangle is given, unlike in CMyPicBox::Draw, so the picture fills the window
  // without keeping its aspect ratio.
  renderer.AddTexturedQuad(nullptr, nullptr, 0xFFFFFFFFu);
  renderer.FlushTexturedBatch();
  renderer.Present();
}

void CMyPicButton::OnSize(UINT type, int cx, int cy) {
  // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
  // unsigned values.
  renderer.Resize(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0)), type == SIZE_MINIMIZED);
}

void CMyPicButton::OnPaint() { Draw(); }

void CMyPicButton::OnLButtonDown(UINT, CPoint) {
  pressed = true;
  Draw();
  Default();
  // Sent last, so the pressed picture is already drawn while the parent's handler runs;
  // SendMessage returns only when that handler is done.
  if (GetParent()) GetParent()->SendMessage(WM_PICBUTTON_PRESSED, 0, 0);
}

// Windows sends the second press of a fast double click as a double-click message; without this
// the parent would get a release with no press before it.
void CMyPicButton::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CMyPicButton::OnLButtonUp(UINT, CPoint) {
  pressed = false;
  Draw();
  Default();
  if (GetParent()) GetParent()->SendMessage(WM_PICBUTTON_RELEASED, WPARAM(this), 0);
}

// --- picture box --------------------------------------------------------------------------------

CMyPicBox::CMyPicBox(CWnd* parent) : CDialog(kPicBoxDialogId, parent) {}

CMyPicBox::~CMyPicBox() {
  pictureCache.clear();
  defaultView.reset();
  defaultTexture.reset();
}

BOOL CMyPicBox::OnInitDialog() {
  CDialog::OnInitDialog();
  renderer.Init(GetSafeHwnd());
  renderer.CreateTextureFromWebpResource(kPicMissing, &defaultTexture, &defaultView);
  return TRUE;
}

std::shared_ptr<d3d11::ShaderResourceView> CMyPicBox::LoadPicture(const std::wstring& name) {
  // Failed loads are found here too, so repainting does not try a missing file again each time.
  auto cached = pictureCache.find(name);
  if (cached != pictureCache.end()) return cached->second.view;
  const bool isPath = name.find_first_of(L"/\\") != std::wstring::npos;
  const std::wstring path = isPath ? name : L"./data/png/" + name;
  std::shared_ptr<d3d11::Texture2D> texture;
  std::shared_ptr<d3d11::ShaderResourceView> view;
  if (renderer.LoadTextureFile(&texture, win32::WideToUtf8(path)) &&
      d3d11::Succeeded(renderer.CreateTextureView(texture, &view))) {
    pictureCache[name] = CachedPicture{texture, view};
    return view;
  }
  // The default picture is shared, not owned, by the entries that show it.
  pictureCache[name] = CachedPicture{defaultTexture, defaultView};
  return defaultView;
}

void CMyPicBox::SetPicture(const std::wstring& name) {
  // Dropping the cache makes even the same name load from disk again, which picks up a replaced
  // file and retries one that failed before.
  pictureCache.clear();
  pictureName = name;
  Draw();
}

void CMyPicBox::Draw() {
  if (!renderer.device) return;
  renderer.Clear({0, 0, 0, 0});
  if (renderer.depthView) renderer.context->ClearDepthStencilView(*renderer.depthView, 1.0f);
  if (!pictureName.empty()) {
    std::shared_ptr<d3d11::ShaderResourceView> view = LoadPicture(pictureName);
    if (view && view->texture) {
      const float pw = float(view->texture->Desc().width), ph = float(view->texture->Desc().height);
      const float cw = float(renderer.targetWidth), ch = float(renderer.targetHeight);
      DrawRect destination;
      // A 100 x 200 picture in a 300 x 300 window takes this branch (1 > 0.5): w = 150, drawn from
      // x 75 to 225 at full height. A 200 x 100 picture takes the other one: h = 150, drawn from y
      // 75 to 225 at full width.
      if (cw / ch > pw / ph) {  // the window is relatively wider: full height
        const float w = pw * ch / ph;
        destination = DrawRect{(cw - w) * 0.5f, (cw - w) * 0.5f + w, 0, ch, 1.0f};
      } else {
        const float h = ph * cw / pw;
        destination = DrawRect{0, cw, (ch - h) * 0.5f, (ch - h) * 0.5f + h, 1.0f};
      }
      renderer.BeginTexturedBatch(view);
      renderer.AddTexturedQuad(nullptr, &destination, 0xFFFFFFFFu);
      renderer.FlushTexturedBatch();
    }
  }
  // Also reached with an empty name, so SetPicture with an empty string blanks the window.
  renderer.Present();
}

void CMyPicBox::OnSize(UINT type, int cx, int cy) {
  renderer.Resize(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0)), type == SIZE_MINIMIZED);
  // The fitted rectangle depends on the target size, so the picture is drawn again after the
  // resize.
  Draw();
}

void CMyPicBox::OnPaint() { Draw(); }

// --- list and tree with popups ---------------------------------------------------------------

namespace {

void TrackFirstPopup(CWnd* control, int32_t menuId, const std::vector<int32_t>& greyed,
                     CPoint clientPoint) {
  CMenu menu;
  if (!menu.LoadMenu(UINT(menuId))) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // Greys entries of this freshly loaded menu only, so nothing has to be restored afterwards.
  for (int32_t command : greyed) popup->EnableMenuItem(UINT(command), MF_BYCOMMAND | MF_GRAYED);
  // TrackPopupMenu expects screen coordinates.
  control->ClientToScreen(&clientPoint);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, clientPoint.x, clientPoint.y,
                        control->GetParent());
  menu.DestroyMenu();
}

}  // namespace

void CMyListBox::ShowPopup(int32_t menuId, CPoint clientPoint) {
  TrackFirstPopup(this, menuId, greyedCommands, clientPoint);
}

void CMyListBox::OnRButtonDown(UINT, CPoint) {
  // The position is the cursor's current one, not the point carried by the message.
  CPoint point;
  GetCursorPos(&point);
  ScreenToClient(&point);
  for (int i = 0; i < GetCount(); ++i) {
    CRect rect;
    if (GetItemRect(i, &rect) == LB_ERR || !rect.PtInRect(point)) continue;
    // The row is selected before the callback and the menu, because command handlers such as
    // CCharacterTagTable::OnRenameTag act on GetCurSel. SetCurSel itself sends the parent no
    // selection message.
    SetCurSel(i);
    if (itemCallback) itemCallback(GetTextAt(i), GetParent());
    if (itemMenuId != 0) ShowPopup(itemMenuId, point);
    if (afterItemMenu) afterItemMenu();
    Default();
    return;
  }
  // Reached when no row lies under the cursor; the current selection is kept, whereas CMyTreeCtrl
  // clears its own before this menu.
  if (emptyMenuId != 0) ShowPopup(emptyMenuId, point);
  Default();
}

void CMyTreeCtrl::OnLButtonDown(UINT, CPoint point) {
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  // A click on the label selects (and notifies, as a click does); anywhere else clears. The
  // tree's own handling follows: the expand button toggles, a label starts a double-click.
  SelectItemAsUser((item && (flags & TVHT_ONITEMLABEL)) ? item : nullptr);
  SetFocus();
  Default();
}

void CMyTreeCtrl::OnRButtonDown(UINT, CPoint point) {
  // Without an item menu the tree shows no menu at all, even when emptyMenuId is set.
  if (itemMenuId == 0) return;
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (item && (flags & TVHT_ONITEMLABEL)) {
    SelectItemAsUser(item);
    TrackFirstPopup(this, itemMenuId, {}, point);
  } else if (emptyMenuId != 0) {
    SelectItemAsUser(nullptr);
    TrackFirstPopup(this, emptyMenuId, {}, point);
  }
}

// --- helpers ------------------------------------------------------------------------------------

void MoveWindowTo(CWnd* window, int x, int y) {
  if (!window) return;
  CRect rect;
  window->GetWindowRect(&rect);
  window->MoveWindow(x, y, rect.Width(), rect.Height(), TRUE);
}

void FitToWorkArea(CWnd* window) {
  if (!window) return;
  const CRect area = window->GetWorkArea();
  if (area.Width() <= 0 || area.Height() <= 0) return;
  CRect frame;
  window->GetWindowRect(&frame);
  // The size is limited first, so the upper bound in the clamps below cannot fall under the lower
  // one, which std::clamp requires. With a work area from x 0 to 1920, a frame 400 wide at x 1700
  // moves to 1520.
  const int width = std::min(frame.Width(), area.Width());
  const int height = std::min(frame.Height(), area.Height());
  const int left = std::clamp(int(frame.left), int(area.left), int(area.right) - width);
  const int top = std::clamp(int(frame.top), int(area.top), int(area.bottom) - height);
  if (width != frame.Width() || height != frame.Height() || left != frame.left || top != frame.top)
    window->MoveWindow(left, top, width, height);
}

std::wstring ConvertToCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // The i == 0 test keeps text[i - 1] in range for a leading line feed. "a\nb\r\nc" becomes
    // "a\r\nb\r\nc", and converting that again changes nothing; a lone carriage return is copied
    // as it is.
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

// The window and its controls stay alive, so showing it again needs no new Create.
void HideWindowOnCancel(CDialog& window) { window.ShowWindow(SW_HIDE); }

std::wstring GetExeFolder() { return win32::ExecutableFolder(); }
