/*
 * Shows a scrolled list of faces and names, and turns mouse and scroll messages into changes of
 * two shared values, the pixel offset and the selected row. Scroll requests pass through
 * FaceListScrollOffset into the offset, the scroll bar and a redraw; clicks pass through
 * HitSelect, which tells the parent before the redraw. Nothing is drawn until the row height is
 * set and the window has a size.
 */
#include "editor/shell/face_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

constexpr wchar_t kMissingFace[] = L"null_face.webp";

// A file that opens for reading; a folder (which fopen opens here) is none.
bool CanOpen(const std::wstring& path) {
  if (!win32::FileExists(path)) return false;
  FILE* file = std::fopen(win32::WideToUtf8(path).c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

bool FaceListScrollOffset(float offset, float rowHeight, float viewHeight, size_t rows, UINT code,
                          int thumb, float* result) {
  // The farthest useful offset: 20 rows of 40 in a view of 300 give 500. When it is negative, the
  // rows all fit and every request, whatever its code, returns the list to the top.
  const float extra = float(rows) * rowHeight - viewHeight;
  if (extra < 0) {
    *result = 0;
    return true;
  }
  const int step = int(rowHeight);
  // A line step from between rows first lines up with a row edge: with rows of 40, offset 100 goes
  // up to 80 or down to 120. The zero test keeps heights below 1 out of the remainder.
  const bool offGrid = step != 0 && int(offset) % step != 0;
  float next = offset;
  switch (code) {
    case SB_LINEUP:
      next = offGrid ? std::floor(offset / rowHeight) * rowHeight : offset - rowHeight;
      next = std::max(next, 0.0f);
      break;
    case SB_LINEDOWN:
      next = offGrid ? std::ceil(offset / rowHeight) * rowHeight : offset + rowHeight;
      next = std::min(next, extra);
      break;
    case SB_PAGEUP:
      next = std::max(offset - viewHeight, 0.0f);
      break;
    case SB_PAGEDOWN:
      next = std::min(offset + viewHeight, extra);
      break;
    case SB_THUMBTRACK:
      // The thumb position is already a pixel offset, because UpdateScrollInfo sets the range in
      // pixels.
      next = float(thumb);
      break;
    default:
      return false;
  }
  *result = float(int(next));
  return true;
}

CMyDXList::CMyDXList(CWnd* parent) : CDialog(kFaceListDialogId, parent) {}

CMyDXList::~CMyDXList() {
  // The renderer is declared after the face cache and so is destroyed before it; clearing here
  // drops the cached views while the renderer still exists.
  faceCache.clear();
  glyphCache.clear();
  font.reset();
}

BOOL CMyDXList::OnInitDialog() {
  CDialog::OnInitDialog();
  renderer.Init(GetSafeHwnd());
  font = renderer.OpenFont("editor", 14);
  return TRUE;
}

void CMyDXList::AddItem(const std::wstring& name, const std::wstring& face) {
  rows.emplace_back(name, face);
  UpdateScrollInfo();
  Draw();
}

void CMyDXList::Clear() {
  // The parent is not notified and nothing is redrawn; the offset also stays, which
  // KeepOffsetInRows can then correct.
  selected = -1;
  faceCache.clear();
  rows.clear();
}

void CMyDXList::UpdateScrollInfo() {
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = int(float(rows.size()) * rowHeight);
  info.nPage = UINT(int(viewHeight));
  SetScrollInfo(SB_VERT, &info, TRUE);
}

std::shared_ptr<d3d11::ShaderResourceView> CMyDXList::FaceOf(const std::wstring& face) {
  const auto cached = faceCache.find(face);
  if (cached != faceCache.end()) return cached->second.view;
  std::wstring path = face;
  if (face.find_first_of(L"/\\") == std::wstring::npos) {
    path = kFaceFolder + face;
    // Only a bare name falls back to the placeholder picture; a name with a slash that does not
    // open gives an empty cell.
    if (!CanOpen(path)) path = std::wstring(kFaceFolder) + kMissingFace;
  }
  Face entry;
  // A picture that does not load is cached as none, so it is neither asked for again nor drawn.
  if (CanOpen(path) && renderer.LoadTextureFile(&entry.texture, win32::WideToUtf8(path)) &&
      !d3d11::Succeeded(renderer.CreateTextureView(entry.texture, &entry.view))) {
    entry = Face{};
  }
  // The key is the name as asked for, even when the placeholder was loaded, so a file added later
  // is not seen until Clear.
  faceCache[face] = entry;
  return entry.view;
}

void CMyDXList::Draw() {
  if (viewHeight == 0 || viewWidth == 0 || !renderer.device || rowHeight <= 0) return;
  renderer.Clear({1.0f, 1.0f, 1.0f, 0.0f});
  if (renderer.depthView) renderer.context->ClearDepthStencilView(*renderer.depthView, 1.0f);
  const int count = int(viewHeight / rowHeight + 1);
  const int first = int(offset / rowHeight);
  // The first row may start above the view: offset 100 with rows of 40 gives row 2 at y -20.
  float y = float(first) * rowHeight - offset;
  for (int i = 0; i < count; ++i) {
    const size_t row = size_t(first + i);
    if (row >= rows.size()) break;
    if (auto view = FaceOf(rows[row].second)) {
      const DrawRect destination{0, faceWidth, y, y + faceHeight, 1.0f};
      renderer.BeginTexturedBatch(view);
      renderer.AddTexturedQuad(nullptr, &destination, 0xFFFFFFFFu);
      renderer.FlushTexturedBatch();
    }
    if (font) {
      float x = faceWidth;
      float textY = y + rowHeight * 0.5f;
      renderer.DrawText(glyphCache, *font, rows[row].first, 0, x, textY, 0xFF000000u, 1.0f, false);
    }
    y += rowHeight;
  }
  // Drawn after the rows so that the highlight lies over the face and the name.
  if (selected >= 0) {
    const float top = float(selected) * rowHeight - offset;
    renderer.BeginPenBatch();
    renderer.AddPenFilledRect(DrawRect{0, viewWidth, top, top + rowHeight, 1.0f}, 0x40FF8000u);
    renderer.FlushPenTriangles();
  }
  renderer.Present();
}

void CMyDXList::HitSelect(CPoint point) {
  const int32_t previous = selected;
  selected = -1;
  int32_t index = -1;
  if (!rows.empty() && rowHeight > 0) {
    // Point y 50 at offset 100 with rows of 40 gives 150 / 40, row 3.
    index = int32_t((float(point.y) + offset) / rowHeight);
    if (index < 0 || size_t(index) >= rows.size()) index = -1;
    selected = index;
  }
  // SendMessage returns only after the parent has handled the change, and selected already holds
  // the new row by then. Clicking the same row again sends nothing.
  if (index != previous && GetParent()) GetParent()->SendMessage(WM_FACELIST_SELECTED, WPARAM(intptr_t(selected)), 0);
}

void CMyDXList::Scroll(UINT code, int thumb) {
  float next = 0;
  if (!FaceListScrollOffset(offset, rowHeight, viewHeight, rows.size(), code, thumb, &next)) return;
  offset = next;
  SetScrollPos(SB_VERT, int(offset), TRUE);
  Draw();
}

void CMyDXList::KeepOffsetInRows() {
  // With 8 rows of 40 left in a view of 300, an offset of 100 comes back to 20. The caller
  // redraws.
  const float last = std::max(float(rows.size()) * rowHeight - viewHeight, 0.0f);
  if (offset <= last) return;
  offset = float(int(last));
  SetScrollPos(SB_VERT, int(offset), TRUE);
}

void CMyDXList::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Negative sizes are raised to 0 first, since the unsigned conversion would make them huge.
  renderer.Resize(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0)), type == SIZE_MINIMIZED);
  CRect client;
  GetClientRect(&client);
  viewWidth = float(client.Width());
  viewHeight = float(client.Height());
  UpdateScrollInfo();
}

void CMyDXList::OnPaint() { Draw(); }

void CMyDXList::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
  Scroll(code, int(pos));
  CDialog::OnVScroll(code, pos, scrollBar);
}

void CMyDXList::OnLButtonDown(UINT, CPoint point) {
  HitSelect(point);
  Draw();
  Default();
}

void CMyDXList::OnRButtonDown(UINT, CPoint point) {
  // Selecting and drawing come before the menu, so the parent knows the row and the user sees it
  // while the menu is open.
  HitSelect(point);
  Draw();
  const UINT menuId = selected < 0 ? emptyMenuId : itemMenuId;
  CMenu menu;
  if (menuId != 0 && menu.LoadMenu(menuId)) {
    if (CMenu* popup = menu.GetSubMenu(0)) {
      CPoint cursor;
      GetCursorPos(&cursor);
      popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, GetParent());
    }
    menu.DestroyMenu();
  }
  Default();
}

BOOL CMyDXList::OnMouseWheel(UINT, short delta, CPoint) {
  // Each wheel message moves one line step, however large its delta.
  Scroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  Default();
  return TRUE;
}

void RegisterFaceListResources() {
  DialogTemplate list;
  list.child = true;
  list.cx = 308;
  list.cy = 174;
  mfc::RegisterDialogTemplate(kFaceListDialogId, list);
}
