// The reason an XML parser gives for a text it refused, as the readers' messages show it:
// "line N: NAME" (tinyxml2's ErrorLineNum and ErrorName), without the line when the parser names
// none (an empty text). Thread: any.
#pragma once

#include <string>

inline std::string XmlErrorText(int line, const char* name) {
  const std::string what = name != nullptr ? name : "not XML";
  return line > 0 ? "line " + std::to_string(line) + ": " + what : what;
}
