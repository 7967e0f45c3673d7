// Resources of the editor's windows, registered by number before use, one number space per kind
// (dialog 187 and menu 187 are different resources): dialog templates, menus and accelerator
// tables. Pictures ("WEBP") live in platform/win32/resources.h, beside the code that decodes them.
//
// Sizes and positions of dialog templates are dialog units; they become pixels with the dialog
// font's base units (horizontal: average character width / 4, vertical: character height / 8).
// Registration replaces an earlier resource of the same number.
// Thread: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/mfc_types.h"

enum class ControlKind {
  Static,
  Edit,
  PushButton,
  DefPushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  ListBox,
  ComboBox,
  Tree,
  Slider,
  // An empty child window that a child dialog or a drawing window is placed over.
  Frame,
};

struct ControlTemplate {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  DWORD style = 0;
  std::wstring caption;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  std::wstring caption;
  int cx = 0, cy = 0;    // dialog units
  bool child = false;    // a child dialog placed inside its parent (no frame of its own)
  bool resizable = false;
  std::wstring fontName = L"微软雅黑";
  int pointSize = 9;
  std::vector<ControlTemplate> controls;
};

struct MenuItemTemplate {
  UINT id = 0;                          // command id; 0 for separators and popups
  std::wstring caption;                 // "&" marks a mnemonic; "\t..." shows a key, binding none
  UINT flags = 0;                       // MF_GRAYED, MF_CHECKED at load
  bool separator = false;
  std::vector<MenuItemTemplate> popup;  // non-empty: the item opens this popup
};

struct MenuTemplate {
  std::vector<MenuItemTemplate> items;  // the bar's items (each usually a popup)
};

namespace mfc {

void RegisterDialogTemplate(UINT id, DialogTemplate dialog);
void RegisterMenuTemplate(UINT id, MenuTemplate menu);
void RegisterAcceleratorTable(UINT id, std::vector<ACCEL> table);

// Null when no resource of that kind has the number.
const DialogTemplate* FindDialogTemplate(UINT id);
const MenuTemplate* FindMenuTemplate(UINT id);
const std::vector<ACCEL>* FindAcceleratorTable(UINT id);
// The numbers of every registered dialog template, ascending.
std::vector<UINT> RegisteredDialogTemplateIds();

}  // namespace mfc

// The accelerator table of a resource number as a handle for TranslateAccelerator (null when none).
HACCEL LoadAccelerators(UINT id);
