// Pieces of JSON text for the traces the programs and tools write: a wide string as a quoted
// JSON string (UTF-8, quotes, backslashes and control characters escaped) and a float in the
// shortest "%.6g" form with a decimal point whatever the locale (NaN and infinities, which JSON
// cannot hold, as null). Thread: any.
#pragma once

#include <string>
#include <string_view>

std::string JsonString(std::wstring_view text);
std::string JsonNumber(float value);
