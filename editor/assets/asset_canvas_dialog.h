// CAssetCanvasDialog: a dialog whose client area is one canvas view drawn by its own renderer, as
// the texture-id and terrain-group editors' drawing and brush windows are. It resizes the
// renderer with the window, repaints through Render(), pans with the right button, zooms with the
// wheel and scrolls with the bars; a window that tracks a drag selection (`tracksSelection`)
// also follows the mouse with it. A window with other right-button or mouse-move behaviour
// overrides those handlers.
// Thread: the user-interface thread.
#pragma once

#include "editor/shell/canvas_view.h"
#include "platform/mfc/mfc.h"

class CAssetCanvasDialog : public CDialog {
 public:
  CAssetCanvasDialog(UINT templateId, bool tracksSelection)
      : CDialog(templateId), tracksSelection_(tracksSelection) {}

  virtual void Render() = 0;

  MyDX11Renderer renderer;
  CanvasView view;

 protected:
  // Starts a drag selection at `point` and redraws.
  void StartSelection(CPoint point);

  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;
  void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

 private:
  const bool tracksSelection_;
};

// The brush window of an asset editor: a top-level canvas that hides on Escape, hands the
// editor's accelerators on, and keeps the check mark of the editor's brush-window command in
// step with its visibility.
class CAssetBrushDialog : public CAssetCanvasDialog {
 public:
  CAssetBrushDialog(UINT templateId, const HACCEL& accelerators, CWnd& editor, CMenu& editorMenu)
      : CAssetCanvasDialog(templateId, true),
        editorAccelerators_(accelerators), editor_(editor), editorMenu_(editorMenu) {}

  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override {}
  void OnCancel() override;

 protected:
  void OnShowWindow(BOOL show, UINT status) override;

 private:
  const HACCEL& editorAccelerators_;
  CWnd& editor_;
  CMenu& editorMenu_;
};

// Registers an editor's drawing view (a child dialog) and its brush window ("笔刷窗口").
void RegisterCanvasDialogTemplates(UINT drawDialog, UINT brushDialog);
