/*
 * Turns dialog control text and radio states into plain values and back, with defaults in place of
 * errors.
 */
#include "editor/assets/dialog_fields.h"

#include <cwchar>

int32_t ReadDecimal(const std::wstring& text) {
  int value = 0;
  // "12px" gives 12; a text with no leading number converts nothing and gives 0.
  return std::swscanf(text.c_str(), L"%d", &value) == 1 ? int32_t(value) : 0;
}

bool ReadDecimalField(const CDialog& dialog, int id, int32_t* value) {
  const std::wstring text = dialog.GetDlgItemText(id);
  // `value` is left untouched here, so the caller's earlier number survives an empty edit.
  if (text.empty()) return false;
  *value = ReadDecimal(text);
  return true;
}

int CheckedRadio(const CDialog& dialog, std::initializer_list<int> ids) {
  int index = 0;
  for (int id : ids) {
    if (dialog.IsDlgButtonChecked(id) == BST_CHECKED) return index;
    ++index;
  }
  return -1;
}

void CheckRadio(CDialog& dialog, std::initializer_list<int> ids, int32_t index) {
  int i = 0;
  // An index outside the list, such as -1, clears every radio.
  for (int id : ids) dialog.CheckDlgButton(id, i++ == index ? BST_CHECKED : BST_UNCHECKED);
}

void EnableItem(CDialog& dialog, int id, bool on) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}
