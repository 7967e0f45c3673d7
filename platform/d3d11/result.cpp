/*
 * Maps a result code to English text by a linear search of a constant table, with a formatted
 * fallback. It keeps no state between calls.
 */
#include "platform/d3d11/result.h"

#include <cwchar>

namespace d3d11 {
namespace {

struct ResultText {
  uint32_t code;
  const wchar_t* text;
};

// Texts of the codes this layer returns (and the Win32 codes they wrap).
constexpr ResultText kResultTexts[] = {
    {0x00000000u, L"The operation completed successfully.\r\n"},
    {0x00000001u, L"Incorrect function.\r\n"},
    {0x00000002u, L"The system cannot find the file specified.\r\n"},
    {0x0000000Eu, L"Not enough memory resources are available to complete this operation.\r\n"},
    {0x00000057u, L"The parameter is incorrect.\r\n"},
    {0x80004001u, L"Not implemented\r\n"},
    {0x80004003u, L"Invalid pointer\r\n"},
    {0x80004005u, L"Unspecified error\r\n"},
    {0x80070002u, L"The system cannot find the file specified.\r\n"},
    {0x8007000Eu, L"Not enough memory resources are available to complete this operation.\r\n"},
    {0x80070057u, L"The parameter is incorrect.\r\n"},
    {0x887A0004u, L"The specified device interface or feature level is not supported on this system.\r\n"},
};

}  // namespace

std::wstring FormatErrorText(HRESULT result) {
  uint32_t code = static_cast<uint32_t>(result);
  // The mask drops the sign bit and the two below it: 0x80080057 gives 8 and is reduced to 0x57,
  // "The parameter is incorrect.", while 0x80070057 gives 7 and matches its own row whole.
  if (((code >> 16) & 0x1FFF) == 8) code &= 0xFFFF;
  for (const ResultText& entry : kResultTexts)
    if (entry.code == code) return entry.text;
  wchar_t buffer[260];
  // Prints the code after the reduction above, so an unlisted 0x80080005 is reported as 0x5.
  std::swprintf(buffer, 260, L"[Could not find a description for error # %#x.]\n", code);
  return buffer;
}

}  // namespace d3d11
