// The editor's shared controls and small window helpers.
//
// CMyPicButton: a picture button (child dialog 170) drawn by its own renderer; pressing (left
// button down or double-click) sends WM_USER+101 to the parent, releasing WM_USER+102 with the
// button in wParam. CMyPicBox: one picture (child dialog 138) fitted into its window, pictures by
// path or by name under "./data/png/", a missing one shown as the 16 x 16 mark (resource 237).
// CMyListBox / CMyTreeCtrl: right-click popups (the first popup of a menu resource, owned by the
// parent so its commands reach the parent's handlers).
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/my_dx11_renderer.h"
#include "platform/mfc/mfc.h"

constexpr UINT kPicButtonDialogId = 170;
constexpr UINT kPicBoxDialogId = 138;
constexpr UINT WM_PICBUTTON_PRESSED = WM_USER + 101;
constexpr UINT WM_PICBUTTON_RELEASED = WM_USER + 102;
// Embedded pictures ("WEBP"): button pairs (normal, pressed), the missing-picture mark, the palette.
constexpr UINT kPicPause = 229, kPicPausePressed = 230, kPicPlay = 231, kPicPlayPressed = 232,
               kPicRewind = 233, kPicRewindPressed = 234, kPicStop = 235, kPicStopPressed = 236,
               kPicMissing = 237, kPicPalette = 238;

class CMyPicButton : public CDialog {
 public:
  explicit CMyPicButton(CWnd* parent = nullptr);
  ~CMyPicButton() override;

  BOOL OnInitDialog() override;
  // Releases the current pictures and loads the two "WEBP" resources.
  void SetImages(UINT normalId, UINT pressedId);
  // The pressed or normal picture over the whole window; nothing (not even a present) without one.
  void Draw();

  MyDX11Renderer renderer;
  std::shared_ptr<d3d11::Texture2D> normalTexture;
  std::shared_ptr<d3d11::ShaderResourceView> normalView;
  std::shared_ptr<d3d11::Texture2D> pressedTexture;
  std::shared_ptr<d3d11::ShaderResourceView> pressedView;
  bool pressed = false;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
};

class CMyPicBox : public CDialog {
 public:
  struct CachedPicture {
    std::shared_ptr<d3d11::Texture2D> texture;
    std::shared_ptr<d3d11::ShaderResourceView> view;
  };

  explicit CMyPicBox(CWnd* parent = nullptr);
  ~CMyPicBox() override;

  BOOL OnInitDialog() override;
  // Empties the cache (the default picture stays), stores the name and draws.
  void SetPicture(const std::wstring& name);
  // The picture's view: cached, else loaded (a name with "/" or "\" is a path, any other is
  // "./data/png/<name>"); a picture that does not load is the default one, cached under the name.
  std::shared_ptr<d3d11::ShaderResourceView> LoadPicture(const std::wstring& name);
  // The current picture fitted into the window keeping its aspect ratio, centred.
  void Draw();

  std::wstring pictureName;
  MyDX11Renderer renderer;
  std::unordered_map<std::wstring, CachedPicture> pictureCache;
  std::shared_ptr<d3d11::Texture2D> defaultTexture;
  std::shared_ptr<d3d11::ShaderResourceView> defaultView;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
};

class CMyListBox : public CListBox {
 public:
  std::function<void(const std::wstring& text, CWnd* parent)> itemCallback;
  // Run once an item's menu has closed (its command, if any, done); none: nothing.
  std::function<void()> afterItemMenu;
  int32_t itemMenuId = 0;
  int32_t emptyMenuId = 0;
  std::vector<int32_t> greyedCommands;

 protected:
  void OnRButtonDown(UINT flags, CPoint point) override;

 private:
  void ShowPopup(int32_t menuId, CPoint clientPoint);
};

class CMyTreeCtrl : public CTreeCtrl {
 public:
  int32_t itemMenuId = 0;
  int32_t emptyMenuId = 0;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
};

// Moves the window's top-left corner to the screen point (x, y), keeping its size, and repaints.
void MoveWindowTo(CWnd* window, int x, int y);
// Moves a top-level window, and shrinks it where it is larger, so that its whole frame (title bar
// and borders included) lies inside its screen's work area; a window already inside stays as it is.
void FitToWorkArea(CWnd* window);
// A copy with a carriage return before every line feed that has none.
std::wstring ConvertToCrLf(const std::wstring& text);
// What Escape and the close box do to a modeless editor window: hide it, never end it.
void HideWindowOnCancel(CDialog& window);
// The program's folder with a trailing "/" (where "lumadex.ini" lives).
std::wstring GetExeFolder();
// Registers the shell's dialog templates (picture button and box) and the embedded pictures.
void RegisterShellResources();
