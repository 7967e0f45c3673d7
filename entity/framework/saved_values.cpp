/*
 * Converts between typed values and the text held by the saved-value services. Reads go through
 * ReadSavedText and a strict parser, then fall back to parsing the default text; writes format the
 * number and pass through WriteSavedText. The read and write functions call the service pointers
 * unchecked, so HasSavedValueServices must have returned true first.
 */
#include "entity/framework/saved_values.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "entity/framework/engine_service_table.h"
#include "platform/win32/numbers.h"
#include "platform/win32/text.h"

namespace {

// Lets the caller accept "12 " but refuse "12x"; the end of the text counts as blank.
bool OnlyBlanksFrom(const wchar_t* end) {
  while (*end != L'\0' && std::iswspace(static_cast<wint_t>(*end))) ++end;
  return *end == L'\0';
}

}  // namespace

bool TryParseSavedInt(const wchar_t* text, int& out) {
  if (text == nullptr) return false;
  wchar_t* end = nullptr;
  // wcstol sets errno only on failure, so an old ERANGE would otherwise reject a good number.
  errno = 0;
  const long value = std::wcstol(text, &end, 10);
  // end == text means no digits were found. ERANGE covers overflow of long, and the INT limits
  // matter where long is wider than int. On any failure out keeps its value.
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  if (!OnlyBlanksFrom(end)) return false;
  out = static_cast<int>(value);
  return true;
}

bool TryParseSavedFloat(const wchar_t* text, float& out) {
  if (text == nullptr) return false;
  // Saves are read the same under every locale: a decimal point, never a comma.
  float value = 0;
  // The finite check refuses infinity and NaN, which would otherwise spread through later
  // arithmetic.
  if (!win32::ReadFloatWhole(text, value) || !std::isfinite(value)) return false;
  out = value;
  return true;
}

bool HasSavedValueServices(const EngineServiceTable* services) {
  return services != nullptr && services->SetSavedValue != nullptr &&
         services->GetSavedValue != nullptr;
}

std::wstring ReadSavedText(const EngineServiceTable& services, const std::wstring& section,
                           const wchar_t* key, const wchar_t* defaultText) {
  const wchar_t* value = services.GetSavedValue(section.c_str(), key, defaultText);
  // defaultText must not be null, since a wstring cannot be built from a null pointer.
  return value != nullptr ? std::wstring(value) : std::wstring(defaultText);
}

int ReadSavedInt(const EngineServiceTable& services, const std::wstring& section,
                 const wchar_t* key, const wchar_t* defaultText) {
  int value = 0;
  if (TryParseSavedInt(ReadSavedText(services, section, key, defaultText).c_str(), value)) {
    return value;
  }
  // A stored "12x" with default "5" returns 5. If the default does not parse either, value is
  // still 0.
  TryParseSavedInt(defaultText, value);
  return value;
}

float ReadSavedFloat(const EngineServiceTable& services, const std::wstring& section,
                     const wchar_t* key, const wchar_t* defaultText) {
  float value = 0.0f;
  if (TryParseSavedFloat(ReadSavedText(services, section, key, defaultText).c_str(), value)) {
    return value;
  }
  value = 0.0f;
  TryParseSavedFloat(defaultText, value);
  return value;
}

void WriteSavedText(const EngineServiceTable& services, const std::wstring& section,
                    const wchar_t* key, const std::wstring& value) {
  services.SetSavedValue(section.c_str(), key, value.c_str());
}

void WriteSavedInt(const EngineServiceTable& services, const std::wstring& section,
                   const wchar_t* key, int value) {
  WriteSavedText(services, section, key, std::to_wstring(value));
}

void WriteSavedFloat(const EngineServiceTable& services, const std::wstring& section,
                     const wchar_t* key, float value) {
  // The "%f" form keeps six decimals, so 0.0000001 is stored as zero and small differences are
  // lost on reading back.
  WriteSavedText(services, section, key, win32::FixedTextWide(static_cast<double>(value)));
}
