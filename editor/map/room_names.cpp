/*
 * Gathers the distinct room names from map files and writes them out as a script of
 * AddRoomNameTable calls. The command lists the files, reads and parses each one, collects the
 * names in an ordered set, and turns that set into text. A file that fails is noted and passed
 * over, so one bad map does not stop the table. Names are held as UTF-16 for their order and
 * become UTF-8 only when the text is built.
 */
#include "editor/map/room_names.h"

#include <tinyxml2.h>


#include "editor/map/map_editor.h"
#include "editor/map/map_files.h"
#include "editor/shell/file_replace.h"
#include "engine/resource/packed_data.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

std::u16string ToUtf16(const std::wstring& text) {
  std::u16string out;
  for (const wchar_t c : text) {
    const uint32_t u = uint32_t(c);
    // Reached only where wchar_t is wider than 16 bits. 0x1F600 less 0x10000 is 0xF600, which
    // splits into 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. Its pair thus sorts before
    // 0xFF01, the reverse of code point order.
    if (u >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((u - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((u - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(u));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::wstring wide;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t c = text[i];
    // The length is tested before the next unit is read, so a high surrogate ending the name is
    // passed on alone.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      wide.push_back(wchar_t(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else {
      wide.push_back(wchar_t(c));
    }
  }
  return win32::WideToUtf8(wide);
}

}  // namespace

std::set<std::u16string> CollectMapNames(const std::vector<std::wstring>& mapPaths,
                                         std::vector<std::wstring>* unread) {
  std::set<std::u16string> names;
  const auto notRead = [unread](const std::wstring& path, const std::string& why) {
    if (unread)
      unread->push_back(win32::NormalizePath(path) + L"：" + filereplace::ReasonWithoutPath(why, path));
  };
  for (const std::wstring& path : mapPaths) {
    std::wstring xml;
    std::string why;
    if (PackedXmlFile::Read(path, xml, &why) != PackedStatus::Ok) {
      notRead(path, why);
      continue;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(win32::WideToUtf8(xml).c_str()) != tinyxml2::XML_SUCCESS) {
      notRead(path, document.ErrorStr());
      continue;
    }
    // A file may hold several Pxm elements at its top level, and each can add a name.
    for (const tinyxml2::XMLElement* e = document.FirstChildElement("Pxm"); e;
         e = e->NextSiblingElement("Pxm")) {
      const char* name = e->Attribute("MapName");
      // A missing or empty name is skipped without counting the file as unread.
      if (name && *name) names.insert(ToUtf16(win32::Utf8ToWide(name)));
    }
  }
  return names;
}

std::string RoomNameTableText(const std::set<std::u16string>& names) {
  std::string text;
  for (const std::u16string& name : names) {
    std::string literal;
    // Going byte by byte is sound because the bytes of a multi-byte UTF-8 character are all 0x80
    // or above, so none can be mistaken for a quote or backslash. The name a"b is written as a\"b.
    for (const char c : Utf16ToUtf8(name)) {
      switch (c) {
        case '\\': literal += "\\\\"; break;
        case '"': literal += "\\\""; break;
        case '\r': literal += "\\r"; break;
        case '\n': literal += "\\n"; break;
        default: literal += c;
      }
    }
    text += "AddRoomNameTable(\"" + literal + "\",\"\");\n";
  }
  return text;
}

bool BuildRoomNameTable(const std::wstring& mapFolder, const std::wstring& outputPath,
                        std::vector<std::wstring>* unread, std::string* why) {
  std::vector<std::wstring> paths;
  mapfiles::FindFilesRecursive(mapFolder, {L"*.pxm"}, paths);
  // `unread` is filled before the write is tried, so the caller has that list even when writing
  // fails.
  const std::string text = RoomNameTableText(CollectMapNames(paths, unread));
  // The command's own output, regenerated each time: replaced whole, never left cut short.
  return win32::WriteFileReplacing(outputPath, text.data(), text.size(), why);
}

void CMapEditor::OnBuildRoomNameTable() {
  const std::wstring output = L"roomName.lua";
  std::vector<std::wstring> unread;
  std::string why;
  // Both paths are relative, so the result depends on the working folder.
  const bool written = BuildRoomNameTable(L"./data/map", output, &unread, &why);
  if (!unread.empty()) {
    std::wstring text = L"以下地图文件无法读取，其中的房间名没有写入房间名表：";
    for (const std::wstring& line : unread) text += L"\n" + line;
    MessageBox(text, L"房间名表", MB_OK | MB_ICONWARNING);
  }
  if (!written)
    MessageBox(win32::FormatWide(L"写入%ls失败\n%ls", output.c_str(),
                                 filereplace::ReasonWithoutPath(why, output).c_str()),
               L"文件写入失败", MB_OK | MB_ICONWARNING);
}
