// What the texture-id and terrain-group editor windows share: the question before a changed file
// is left, the File and Edit menus' enabled states, the caption's file part, the layout of the
// picture list beside the drawing view, the brush window docked at the editor's right edge, the
// check-mark toggles and the explorer commands of the picture list.
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "editor/shell/editor_controls.h"
#include "platform/mfc/mfc.h"

// Asks the window's unsaved-work question about the file at `path` (AskToSaveWork) when it is not
// saved. True when the command must stop: the answer was Cancel, or Yes and `save` failed (the
// changes stay). Asks nothing for a saved file.
bool AskBeforeLeaving(CDialog& window, const std::wstring& path, bool saved,
                      const std::function<bool()>& save);

// Undo and Redo follow the undo stacks; Save, Close, Copy, Paste and Cut need a loaded file.
void EnableEditCommands(CMenu& menu, bool canUndo, bool canRedo, bool loaded);

// "已载入文件：<path>(已保存)" / "(未保存)", "(无法读取，未保存)" while the file did not read (it
// is not what the window shows), or "(未载入文件)" without a file.
std::wstring LoadedFileCaption(bool loaded, const std::wstring& path, bool saved, bool unreadable);

// The list group and list at the left, the view's group and the view at the right of a client
// area cx x cy, in the window's dots per inch.
void LayOutListAndView(CWnd& window, int cx, int cy, CWnd& listGroup, CWnd& list, CWnd& viewGroup,
                       CWnd& view);

// Moves the brush window (when made) beside the editor's top-right corner, moved in over the
// editor where the screen's work area has no room beside it.
void DockBrushWindow(CWnd& editor, CWnd& brushWindow);

// Flips `value` and its menu check mark.
void ToggleChecked(CMenu& menu, UINT command, bool& value);

// Asks for a picture to open, starting in `folder`; false when the dialog is cancelled.
bool AskPicturePath(CWnd* parent, const std::wstring& folder, std::wstring& path);

// Opens the selected picture of `folder` with the system (nothing without a selection).
void EditSelectedPicture(CMyListBox& list, const std::wstring& folder);
// Opens `folder`, with the selected picture selected when there is one.
void OpenPictureFolder(CMyListBox& list, const std::wstring& folder);
