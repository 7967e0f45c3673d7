#include "editor/shell/ini_file.h"

#include <string_view>
#include <vector>

#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"

namespace {

std::vector<std::wstring> ReadLines(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  std::vector<std::wstring> lines;
  if (!win32::FileExists(path) || !win32::ReadWholeFile(path, bytes)) return lines;
  const std::wstring text = win32::Utf8ToWide(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool IsSection(const std::wstring& line, std::wstring* name) {
  if (line.size() < 2 || line.front() != L'[' || line.back() != L']') return false;
  *name = line.substr(1, line.size() - 2);
  return true;
}

// The key of a "key=value" line, or false.
bool SplitEntry(const std::wstring& line, std::wstring* key, std::wstring* value) {
  const size_t eq = line.find(L'=');
  if (eq == std::wstring::npos) return false;
  *key = line.substr(0, eq);
  *value = line.substr(eq + 1);
  return true;
}

}  // namespace

std::wstring ReadIniString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key) {
  std::wstring current, name, k, v;
  bool inSection = false;
  for (const std::wstring& line : ReadLines(path)) {
    if (IsSection(line, &name)) {
      inSection = name == section;
    } else if (inSection && SplitEntry(line, &k, &v) && k == key) {
      return v;
    }
  }
  return {};
}

bool WriteIniString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                    const std::wstring& value, const std::source_location& where) {
  std::vector<std::wstring> lines = ReadLines(path);
  std::wstring name, k, v;
  bool inSection = false, written = false;
  size_t sectionEnd = std::wstring::npos;
  for (size_t i = 0; i < lines.size() && !written; ++i) {
    if (IsSection(lines[i], &name)) {
      if (inSection) break;
      inSection = name == section;
      if (inSection) sectionEnd = i + 1;
    } else if (inSection) {
      if (SplitEntry(lines[i], &k, &v) && k == key) {
        lines[i] = key + L"=" + value;
        written = true;
      } else if (!lines[i].empty()) {
        sectionEnd = i + 1;
      }
    }
  }
  if (!written) {
    if (sectionEnd == std::wstring::npos) {
      lines.push_back(L"[" + section + L"]");
      sectionEnd = lines.size();
    }
    lines.insert(lines.begin() + long(sectionEnd), key + L"=" + value);
  }
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\n";
  const std::string utf8 = win32::WideToUtf8(text);
  return win32::WriteFileReplacing(path, utf8.data(), utf8.size(), nullptr, where);
}
