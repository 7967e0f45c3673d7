// Small readers and setters of dialog controls shared by the asset editors' dialogs.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/mfc/mfc.h"

// "%d" of a text: its leading number (blanks and a sign allowed), else 0.
int32_t ReadDecimal(const std::wstring& text);

// False when the edit is empty; else true with its ReadDecimal value in `value`.
bool ReadDecimalField(const CDialog& dialog, int id, int32_t* value);

// The index of the checked radio among `ids`, or -1.
int CheckedRadio(const CDialog& dialog, std::initializer_list<int> ids);

// Checks the radio at `index` among `ids`, clearing the others.
void CheckRadio(CDialog& dialog, std::initializer_list<int> ids, int32_t index);

// Enables or disables the control `id` when the dialog has it.
void EnableItem(CDialog& dialog, int id, bool on);
