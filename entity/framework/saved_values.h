// Reading and writing an entity's own values in the game's saved-value store through the service
// table (slots SetSavedValue / GetSavedValue). Values are text: integers in decimal, floats with
// "%f". A stored text that is not a number (a damaged save) never throws: the reader falls back to
// the key's default.
#pragma once

#include <string>

struct EngineServiceTable;

// Strict parses: optional blanks, a sign, digits (and for floats a fraction and exponent), then
// optional blanks. False for empty text, trailing garbage or a value out of range.
bool TryParseSavedInt(const wchar_t* text, int& out);
bool TryParseSavedFloat(const wchar_t* text, float& out);

// True when the table offers both saved-value services.
bool HasSavedValueServices(const EngineServiceTable* services);

// The stored text, or `defaultText` when none (callers check HasSavedValueServices first).
std::wstring ReadSavedText(const EngineServiceTable& services, const std::wstring& section,
                           const wchar_t* key, const wchar_t* defaultText);
// The stored value converted; the default's value when the stored text is not a number.
int ReadSavedInt(const EngineServiceTable& services, const std::wstring& section,
                 const wchar_t* key, const wchar_t* defaultText);
float ReadSavedFloat(const EngineServiceTable& services, const std::wstring& section,
                     const wchar_t* key, const wchar_t* defaultText);

void WriteSavedText(const EngineServiceTable& services, const std::wstring& section,
                    const wchar_t* key, const std::wstring& value);
void WriteSavedInt(const EngineServiceTable& services, const std::wstring& section,
                   const wchar_t* key, int value);
// Printed with "%f".
void WriteSavedFloat(const EngineServiceTable& services, const std::wstring& section,
                     const wchar_t* key, float value);
