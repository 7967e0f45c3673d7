/*
 * Gathers the characters used by Lua scripts and starts a font tool that cuts fonts down to them.
 * OnBuildFontSubset runs the steps in order: seed characters, script characters, the text file,
 * then one command per font. The text file must be written before the first start, because its
 * path is an argument of every command. The helpers report through return values and output
 * parameters; the message boxes are left to the command handler. Skipped scripts only cause a
 * warning, while a failed text file or folder ends the command.
 */
#include "editor/map/font_subset.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "editor/map/map_editor.h"
#include "editor/shell/file_replace.h"
#include "editor/shell/outside_programs.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace fs = std::filesystem;

CharacterSet SeedCharacters() {
  return {0x0009, 0x000A, 0x0020, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x3001, 0x3002, 0x300A,
          0x300B, 0x3010, 0x3011, 0xFF01, 0xFF08, 0xFF09, 0xFF0C, 0xFF1A, 0xFF1B, 0xFF1F};
}

// The lead byte gives the sequence length and the smallest value that length may encode; each
// following byte adds six bits. E4 BD A0 starts with 4, becomes 0x13D and ends as U+4F60. One bad
// sequence discards the whole text, not just that character.
std::u16string Utf8ToWideStrict(const std::vector<uint8_t>& bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t lead = bytes[i];
    uint32_t c = 0;
    size_t length = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
      c = lead, length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F, length = 2, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F, length = 3, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07, length = 4, minimum = 0x10000;
    } else {
      return {};
    }
    // Subtracting from the size cannot wrap, since the loop keeps i below it; this guards the
    // reads of the following bytes.
    if (bytes.size() - i < length) return {};
    for (size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return {};
      c = c << 6 | (bytes[i + k] & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return {};
    if (c >= 0x10000) {
      // Values above U+FFFF become a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D
      // give D83D and lower ten bits 0x200 give DE00.
      out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
    i += length;
  }
  return out;
}

void CollectScriptCharacters(const std::wstring& folder, CharacterSet& set,
                             std::vector<std::wstring>* notUtf8, std::vector<std::wstring>* unread) {
  std::error_code error;
  fs::recursive_directory_iterator it(win32::NativePath(folder), error), end;
  for (; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error) || it->path().extension() != ".lua") continue;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!win32::ReadWholeFile(win32::Utf8ToWide(it->path().string()), bytes, &why)) {
      if (unread) unread->push_back(win32::Utf8ToWide(why));
      continue;
    }
    const std::u16string text = Utf8ToWideStrict(bytes);
    // An empty file also decodes to an empty text, so the byte count tells it from a file that
    // failed to decode.
    if (text.empty() && !bytes.empty() && notUtf8) notUtf8->push_back(win32::Utf8ToWide(it->path().string()));
    for (const char16_t c : text) {
      // The gap from D800 to DFFF drops both halves of a pair: the set holds single units, and
      // half a pair is no character.
      if (c == 0x09 || c == 0x0A || (c >= 0x20 && c <= 0xD7FF) || c >= 0xE000) set.insert(c);
    }
  }
}

bool WriteUsedCharacters(const CharacterSet& set, const std::wstring& path, std::string* why) {
  std::wstring text;
  for (const char16_t c : set)
    if (c == 0x09 || c == 0x0A || c >= 0x20) text.push_back(wchar_t(c));
  // With nothing to write this counts as success, and an older file stays as it is.
  if (text.empty()) return true;
  const std::string bytes = win32::WideToUtf8(text);
  // The command's own output, regenerated each time: replaced whole, never left cut short.
  return win32::WriteFileReplacing(path, bytes.data(), bytes.size(), why);
}

std::vector<std::vector<std::wstring>> FontSubsetCommands(const std::wstring& fontFolder,
                                                          const std::wstring& usedCharsPath,
                                                          const std::wstring& outputFolder) {
  std::vector<fs::path> fonts;
  std::error_code error;
  for (fs::directory_iterator it(win32::NativePath(fontFolder), error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::string extension = it->path().extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".ttf" || extension == ".ttc" || extension == ".otf")
      fonts.push_back(it->path());
  }
  // The folder's own order is the file system's: name order keeps the starts reproducible.
  std::sort(fonts.begin(), fonts.end());
  std::vector<std::vector<std::wstring>> commands;
  for (const fs::path& font : fonts) {
    // The extension keeps its own case: "a.TTF" gives "a_subset.TTF".
    const fs::path output = fs::path(win32::NativePath(outputFolder)) /
                            (font.stem().string() + "_subset" + font.extension().string());
    // Font and output paths are made absolute here, but usedCharsPath is passed on as given, so
    // the caller should supply one that does not depend on the working folder.
    commands.push_back({win32::Utf8ToWide(fs::absolute(font).string()),
                        L"--text-file=" + usedCharsPath,
                        L"--output-file=" + win32::Utf8ToWide(fs::absolute(output).string())});
  }
  return commands;
}

void CMapEditor::OnBuildFontSubset() {
  std::error_code error;
  const fs::path root = fs::current_path(error);
  if (error) return;
  CharacterSet set = SeedCharacters();
  std::vector<std::wstring> notUtf8, unread;
  CollectScriptCharacters(win32::Utf8ToWide(root.string()), set, &notUtf8, &unread);
  std::wstring left;
  // Both lists share one box; an empty list adds no heading.
  for (const auto& [heading, lines] : {std::pair{L"以下脚本不是UTF-8文本，其中的字符没有收集：", &notUtf8},
                                       std::pair{L"以下脚本无法读取，其中的字符没有收集：", &unread}}) {
    if (lines->empty()) continue;
    left += (left.empty() ? L"" : L"\n") + std::wstring(heading);
    for (const std::wstring& line : *lines) left += L"\n" + line;
  }
  if (!left.empty()) MessageBox(left, L"字体子集", MB_OK | MB_ICONWARNING);
  const std::wstring usedChars = win32::Utf8ToWide((root / "used_chars.txt").string());
  std::string why;
  if (!WriteUsedCharacters(set, usedChars, &why)) {
    MessageBox(win32::FormatWide(L"写入%ls失败\n%ls", usedChars.c_str(),
                                 filereplace::ReasonWithoutPath(why, usedChars).c_str()),
               L"文件写入失败", MB_OK | MB_ICONWARNING);
    return;
  }
  const fs::path fonts = root / "fontRes";
  if (!fs::is_directory(fonts, error)) {
    MessageBox(win32::FormatWide(L"找不到字体文件夹%ls", win32::Utf8ToWide(fonts.string()).c_str()), L"字体子集",
               MB_OK | MB_ICONWARNING);
    return;
  }
  const fs::path output = root / "data" / "font";
  // An output folder that already exists is not an error.
  fs::create_directories(output, error);
  if (error) {
    MessageBox(win32::FormatWide(L"无法创建文件夹%ls\n%ls", win32::Utf8ToWide(output.string()).c_str(),
                                 win32::Utf8ToWide(error.message()).c_str()),
               L"字体子集", MB_OK | MB_ICONWARNING);
    return;
  }
  for (const auto& arguments :
       FontSubsetCommands(win32::Utf8ToWide(fonts.string()), usedChars, win32::Utf8ToWide(output.string())))
    RunCommandLine(L"pyftsubset", arguments);
}
