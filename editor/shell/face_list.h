// CMyDXList: the character editor's list (child dialog 136), one row per character with its face
// picture and name, drawn by its own renderer. A click sets the selection and tells the parent
// of each change with WM_USER+100 (wParam the new row, -1 for none); a right click offers the
// parent's menus. It scrolls by scroll bar and wheel in whole-row steps. Face pictures are loaded
// on first use ("./data/png/<name>", or the name itself when it holds "/" or "\"; a missing file
// shows "./data/png/null_face.webp") and cached by name until the owner empties the list; a face
// that does not load is drawn as an empty cell.
// Thread: the user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/my_dx11_renderer.h"
#include "platform/mfc/mfc.h"

constexpr UINT kFaceListDialogId = 136;
// Where face pictures live, and where the character editor copies chosen ones.
constexpr wchar_t kFaceFolder[] = L"./data/png/";
constexpr UINT WM_FACELIST_SELECTED = WM_USER + 100;

// The scroll offset a request gives: `code` is an SB_ code, `thumb` the thumb position for
// SB_THUMBTRACK. Returns false for codes that do not scroll.
bool FaceListScrollOffset(float offset, float rowHeight, float viewHeight, size_t rows, UINT code,
                          int thumb, float* result);

class CMyDXList : public CDialog {
 public:
  struct Face {
    std::shared_ptr<d3d11::Texture2D> texture;
    std::shared_ptr<d3d11::ShaderResourceView> view;
  };

  explicit CMyDXList(CWnd* parent = nullptr);
  ~CMyDXList() override;

  BOOL OnInitDialog() override;
  void AddItem(const std::wstring& name, const std::wstring& face);
  // Clears the selection, the rows and the face cache.
  void Clear();
  void UpdateScrollInfo();
  void Draw();
  // The face's view, loaded and cached on first use (null when it does not load).
  std::shared_ptr<d3d11::ShaderResourceView> FaceOf(const std::wstring& face);
  // Selects the row at a client point (none below the rows) and notifies the parent of a change.
  void HitSelect(CPoint point);
  // Applies a scroll request: the offset, the scroll bar's position and a redraw.
  void Scroll(UINT code, int thumb);
  // After rows were removed: an offset beyond the last row (rows x row height - view height, at
  // least 0) comes back to it, with the scroll bar's position, so the rows stay on view.
  void KeepOffsetInRows();

  std::vector<std::pair<std::wstring, std::wstring>> rows;  // name, face picture name
  std::unordered_map<std::wstring, Face> faceCache;
  MyDX11Renderer renderer;
  float offset = 0;
  float viewWidth = 0, viewHeight = 0;
  float rowHeight = 0;
  int32_t selected = -1;
  float faceWidth = 0, faceHeight = 0;
  std::shared_ptr<image::Font> font;
  GlyphCache glyphCache;
  UINT itemMenuId = 0, emptyMenuId = 0;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
};

// Registers dialog 136.
void RegisterFaceListResources();
