// The conversion helpers used wherever text meets XML, Lua or file names, and the shell's integer
// list reader. The buffer forms reuse the caller's buffer: it is grown to the size needed and
// never shrunk, and the text in it ends at its NUL.
#pragma once

#include <string>
#include <vector>

// Converts NUL-terminated wide text into `buffer`; returns the bytes written, the NUL included.
int WideToUtf8(const wchar_t* text, std::vector<char>& buffer);
// Converts NUL-terminated UTF-8 text into `buffer`; returns the characters written, NUL included.
int Utf8ToWide(const char* text, std::vector<wchar_t>& buffer);

// Reads "3,5,7" into [3, 5, 7]. Each piece is read as strtol reads it (leading blanks, a sign,
// digits; the rest ignored). The first piece without digits or out of the int range ends the
// parse with false, keeping the values before it. An empty text gives no values and true.
bool ParseCommaIntList(const std::wstring& text, std::vector<int>& out);
