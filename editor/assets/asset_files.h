// What the editor's document files share: the packed UTF-16 XML container read and written as
// one text, the number rules of their attributes, and the two boxes every document shows.
//
// Numbers: integers and booleans are read by tinyxml2's rules (decimal or "0x" hexadecimal;
// "true"/"false" in three casings or an integer), floats by a "%f" scan of the attribute text, so
// "1.5abc" reads 1.5. A value that does not convert leaves the caller's default. Floats are
// written by tinyxml2's float setter ("%.8g"), never its double setter.
// Thread: the user-interface thread (boxes go through the one message-box service).
#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <string>

#include "editor/shell/unreadable.h"
#include "platform/win32/call_site.h"

namespace editor_files {

int IntAttr(const tinyxml2::XMLElement* e, const char* name, int absent);
bool BoolAttr(const tinyxml2::XMLElement* e, const char* name, bool absent);
float FloatAttr(const tinyxml2::XMLElement* e, const char* name, float absent);
std::wstring TextAttr(const tinyxml2::XMLElement* e, const char* name);

// Parses a wide text (as UTF-8; entities processed, whitespace preserved). A text that is not
// well-formed leaves the document without elements, and the result is false; an empty text (or
// only whitespace) is well-formed and holds nothing.
bool ParseWide(tinyxml2::XMLDocument& doc, const std::wstring& text);
// Prints with tinyxml2's default (indented) printer and returns the text as a wide string.
std::wstring PrintWide(const tinyxml2::XMLDocument& doc);

// Reads a packed document file. Returns false, with no text, when the file does not open; a
// damaged container (short, lying count, broken stream) reads as true with an empty text, so the
// caller's missing-element box reports it.
bool ReadDocumentText(const std::wstring& path, std::wstring& text);
// The same, telling the damage apart: a plausible container whose length is above
// kPackedPayloadCap is too large; any other damaged one (random bytes, a lying count, a broken
// stream) cannot be unpacked. A file is read whole only when its header is plausible.
enum class DocumentRead { kText, kNotFound, kCannotUnpack, kTooLarge };
DocumentRead ReadDocumentTextChecked(const std::wstring& path, std::wstring& text);
// The boundary every asset document's read passes: the text of a packed document file, or why
// it does not read. `found` false: nothing is at the path, or a folder is in its place (nothing
// to keep). A file that is there and does not open (no permission, links in a loop) gives
// `failure` (what "无法打开", why the system's reason) and no text; one that does not unpack or
// whose text is not XML gives `failure` (what "找不到<topElement>元素", the element the document
// would have read; why "无法解压", "内容过大，无法载入" or the parser's reason) and no text. Well-formed XML without the element reads: the document's own
// reader names the missing element.
struct DocumentFile {
  bool found = false;
  std::wstring text;
  Unreadable failure;
};
DocumentFile ReadDocumentFile(const std::wstring& path, const wchar_t* topElement);

// Writes a packed sheet or terrain file atomically; on failure shows "写入%s失败\n<the system's
// reason>" (caption "文件写入失败", information icon), leaves the old file untouched and returns
// false.
bool WriteDocumentText(const std::wstring& path, const std::wstring& text, const win32::CallSite& where = win32::CallSite::Current());
// A map's payload already in the file's form: `size` bytes of UTF-16LE text ending in its NUL
// unit; on failure its box says "写入%s失败\n文件可能正在被占用".
bool WriteDocumentPayload(const std::wstring& path, const void* utf16Le, size_t size, const win32::CallSite& where = win32::CallSite::Current());

// "文件%s<what>" with caption "文件载入错误" and the warning icon.
void ShowLoadError(const std::wstring& path, const std::wstring& what);
// "文件%s找不到<element>元素", the load error of a file without its top element.
void ShowMissingElement(const std::wstring& path, const wchar_t* element);

// The sheet or terrain file beside a picture: the picture path with the extension of its file
// name replaced by `extension` (".pid", ".pxa"); appended when the file name has none.
std::wstring SiblingFilePath(const std::wstring& picturePath, const wchar_t* extension);

}  // namespace editor_files
