/*
 * Passes the window messages of a canvas dialog to its CanvasView, which holds the selection and
 * panning state, and redraws through the subclass's Render(). For mouse moves, the wheel and the
 * scroll bars, the view's return value decides whether to redraw. The brush window adds shortcut
 * forwarding and a menu check mark.
 */
#include "editor/assets/asset_canvas_dialog.h"

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_picture.h"
#include "editor/shell/editor_controls.h"

void CAssetCanvasDialog::StartSelection(CPoint point) {
  view.selecting = true;
  view.anchor = point;
  view.UpdateSelection(point);
  Render();
}

void CAssetCanvasDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  ResizeCanvasRenderer(renderer, view, type, cx, cy);
}

void CAssetCanvasDialog::OnPaint() { Render(); }

void CAssetCanvasDialog::OnRButtonDown(UINT, CPoint point) { StartCanvasPan(view, point); }

void CAssetCanvasDialog::OnRButtonUp(UINT, CPoint) { view.panning = false; }

void CAssetCanvasDialog::OnMouseMove(UINT, CPoint point) {
  // Updated first, so a redraw below already shows the new selection.
  if (tracksSelection_) view.UpdateSelection(point);
  if (view.OnMouseMove(point)) Render();
}

BOOL CAssetCanvasDialog::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  if (view.OnMouseWheel(delta, screenPoint)) Render();
  // Reports the wheel message as handled even when nothing was redrawn.
  return TRUE;
}

void CAssetCanvasDialog::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (view.OnVScroll(code, pos)) Render();
  CDialog::OnVScroll(code, pos, scrollBar);
}

void CAssetCanvasDialog::OnHScroll(UINT code, UINT pos, CWnd* scrollBar) {
  if (view.OnHScroll(code, pos)) Render();
  CDialog::OnHScroll(code, pos, scrollBar);
}

BOOL CAssetBrushDialog::PreTranslateMessage(MSG* msg) {
  // The command goes to the editor's window, not this one, so its shortcuts work while the brush
  // window has the focus.
  if (editorAccelerators_ &&
      TranslateAccelerator(editor_.GetSafeHwnd(), editorAccelerators_, msg))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CAssetBrushDialog::OnCancel() { HideWindowOnCancel(*this); }

void CAssetBrushDialog::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // Set from the show message itself, so hiding through OnCancel clears the mark too.
  editorMenu_.CheckMenuItem(asset_ids::kCmdBrushWindow,
                            MF_BYCOMMAND | (show ? MF_CHECKED : MF_UNCHECKED));
}

void RegisterCanvasDialogTemplates(UINT drawDialog, UINT brushDialog) {
  DialogTemplate draw;
  draw.cx = 310;
  draw.cy = 176;
  draw.child = true;
  mfc::RegisterDialogTemplate(drawDialog, draw);

  DialogTemplate brush;
  brush.caption = L"笔刷窗口";
  brush.cx = 223;
  brush.cy = 249;
  brush.resizable = true;
  mfc::RegisterDialogTemplate(brushDialog, brush);
}
