#include "editor/shell/ini_file.h"

#include <string_view>
#include <vector>

#include "editor/shell/file_replace.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"

namespace {

// The file's lines as bytes, each with its own line end ("\n", "\r\n", none for a last line
// without one): a write puts back every line it does not change byte for byte. False when a file
// there cannot be read (`why` then says why); a missing file has no lines.
bool ReadLines(const std::wstring& path, std::vector<std::string>* lines, std::string* why) {
  lines->clear();
  std::vector<uint8_t> bytes;
  if (!win32::FileExists(path)) return true;
  if (!win32::ReadWholeFile(path, bytes, why)) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines->emplace_back(text.substr(start, end - start));
    start = end;
  }
  return true;
}

// A line without its line end.
std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool IsSection(std::string_view line, std::string_view* name) {
  line = Content(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  *name = line.substr(1, line.size() - 2);
  return true;
}

// The key and value of a "key=value" line, or false.
bool SplitEntry(std::string_view line, std::string_view* key, std::string_view* value) {
  line = Content(line);
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *key = line.substr(0, eq);
  *value = line.substr(eq + 1);
  return true;
}

}  // namespace

std::wstring ReadIniString(const std::wstring& path, const std::wstring& section,
                           const std::wstring& key) {
  std::vector<std::string> lines;
  std::string why;
  ReadLines(path, &lines, &why);
  const std::string sectionBytes = win32::WideToUtf8(section), keyBytes = win32::WideToUtf8(key);
  std::string_view name, k, v;
  bool inSection = false;
  for (const std::string& line : lines) {
    if (IsSection(line, &name)) {
      inSection = name == sectionBytes;
    } else if (inSection && SplitEntry(line, &k, &v) && k == keyBytes) {
      return win32::Utf8ToWide(v);
    }
  }
  return {};
}

bool WriteIniString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                    const std::wstring& value, std::wstring* why,
                    const win32::CallSite& where) {
  std::vector<std::string> lines;
  std::string error;
  // A file that cannot be read is not written over with this one key.
  if (!ReadLines(path, &lines, &error)) {
    if (why) *why = filereplace::ReasonWithoutPath(error, path);
    return false;
  }
  const std::string sectionBytes = win32::WideToUtf8(section), keyBytes = win32::WideToUtf8(key);
  const std::string entry = keyBytes + "=" + win32::WideToUtf8(value);
  std::string_view name, k, v;
  bool inSection = false, written = false;
  size_t sectionEnd = std::string::npos;
  for (size_t i = 0; i < lines.size() && !written; ++i) {
    if (IsSection(lines[i], &name)) {
      if (inSection) break;
      inSection = name == sectionBytes;
      if (inSection) sectionEnd = i + 1;
    } else if (inSection) {
      if (SplitEntry(lines[i], &k, &v) && k == keyBytes) {
        const size_t end = Content(lines[i]).size();
        lines[i] = entry + lines[i].substr(end);  // its own line end kept
        written = true;
      } else if (!Content(lines[i]).empty()) {
        sectionEnd = i + 1;
      }
    }
  }
  if (!written) {
    // A new line goes after a line that ends; the last line of the file may not.
    auto terminate = [&](size_t before) {
      if (before > 0 && lines[before - 1].back() != '\n') lines[before - 1] += '\n';
    };
    if (sectionEnd == std::string::npos) {
      terminate(lines.size());
      lines.push_back("[" + sectionBytes + "]\n");
      sectionEnd = lines.size();
    }
    terminate(sectionEnd);
    lines.insert(lines.begin() + long(sectionEnd), entry + "\n");
  }
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  if (win32::WriteFileReplacing(path, bytes.data(), bytes.size(), &error, where)) return true;
  if (why) *why = filereplace::ReasonWithoutPath(error, path);
  return false;
}
