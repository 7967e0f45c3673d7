// Numbers in files, read and written the same whatever locale the program runs in: a decimal
// point, never a comma, as the "C" locale reads and writes them (std::from_chars and
// std::to_chars underneath). Every reader and writer of the data files goes through these (or
// through std::from_chars itself) instead of "%f", strtof, wcstof or tinyxml2's float attributes.
// Thread: any.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Reads a float at the start of `text` as sscanf("%f") does in the "C" locale: blanks, then an
// optional sign, then a decimal or hexadecimal number, "inf" or "nan"; what follows the number is
// ignored ("1.5abc" reads 1.5). False, with `out` unchanged, when no number starts the text.
// Values beyond the float range read as infinities, as sscanf reads them.
bool ReadFloatPrefix(std::string_view text, float& out);
bool ReadFloatPrefix(std::wstring_view text, float& out);

// As ReadFloatPrefix, but the whole text must be the number (blanks around it allowed), as
// std::stod's callers check.
bool ReadFloatWhole(std::wstring_view text, float& out);

// "%f" (six decimals) and "%.<digits>g" as the "C" locale writes them.
std::string FixedText(double value);
std::string GeneralText(double value, int digits);
std::wstring FixedTextWide(double value);

}  // namespace win32
