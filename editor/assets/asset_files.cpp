/*
 * Moves document text between packed files and the editor, and turns each failure into a box or a
 * reason. Reading goes from the container to wide text, with a second look at the path only when
 * that fails; ReadDocumentFile adds the check that the text is XML, yet hands back the text, not
 * the parsed tree. Both writers end in WritePayload, which shows the failure box itself, so a
 * caller only has to act on false. The attribute readers fall back to the caller's default instead
 * of failing.
 */
#include "editor/assets/asset_files.h"

#include <vector>

#include "engine/resource/packed_data.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/numbers.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"

namespace editor_files {

int IntAttr(const tinyxml2::XMLElement* e, const char* name, int absent) {
  int value = absent;
  // A missing attribute and one that does not convert both come back as something other than
  // XML_SUCCESS, so both give `absent`.
  return e->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS ? value : absent;
}

bool BoolAttr(const tinyxml2::XMLElement* e, const char* name, bool absent) {
  bool value = absent;
  return e->QueryBoolAttribute(name, &value) == tinyxml2::XML_SUCCESS ? value : absent;
}

float FloatAttr(const tinyxml2::XMLElement* e, const char* name, float absent) {
  const char* text = e->Attribute(name);
  float value = 0;
  // The null test comes first because Attribute returns null for a missing attribute, which must
  // not reach the scan.
  if (!text || !win32::ReadFloatPrefix(text, value)) return absent;
  return value;
}

std::wstring TextAttr(const tinyxml2::XMLElement* e, const char* name) {
  const char* text = e->Attribute(name);
  return text ? win32::Utf8ToWide(text) : std::wstring();
}

bool ParseWide(tinyxml2::XMLDocument& doc, const std::wstring& text) { return ParseXmlChecked(doc, text, nullptr); }

std::wstring PrintWide(const tinyxml2::XMLDocument& doc) {
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  // CStrSize counts the terminating NUL, which must not become a character of the text.
  return win32::Utf8ToWide(std::string_view(printer.CStr(), size_t(printer.CStrSize() - 1)));
}

bool ReadDocumentText(const std::wstring& path, std::wstring& text) {
  return ReadDocumentTextChecked(path, text) != DocumentRead::kNotFound;
}

DocumentRead ReadDocumentTextChecked(const std::wstring& path, std::wstring& text) {
  text.clear();
  switch (PackedXmlFile::Read(path, text)) {
    case PackedStatus::Ok: return DocumentRead::kText;
    case PackedStatus::NotFound: return DocumentRead::kNotFound;
    default: break;
  }
  // A failed unpack must not pass on a partial text; callers of ReadDocumentText see true here and
  // go by the empty text alone.
  text.clear();
  return ProbePackedFile(path) == PackedHeader::TooLarge ? DocumentRead::kTooLarge
                                                          : DocumentRead::kCannotUnpack;
}

DocumentFile ReadDocumentFile(const std::wstring& path, const wchar_t* topElement) {
  DocumentFile file;
  std::wstring text;
  const DocumentRead read = ReadDocumentTextChecked(path, text);
  // Only nothing at the path is no file: one that is there and does not open (no permission)
  // holds a document the user may still want. A folder in the file's place holds no document to
  // keep: the write that follows names it.
  // The reader names an open that fails as damage; the system's reason for it is asked here, so
  // the box says the file does not open rather than that it does not unpack.
  std::string cannotOpen;
  // The path is asked about only when no text came back, so after a good read `cannotOpen` stays
  // empty and `nothing` is false.
  const bool nothing = read != DocumentRead::kText && win32::NothingAt(path, &cannotOpen);
  // Returns with `found` false and an empty failure. kNotFound alone is not enough: the path must
  // also prove to hold nothing, or a folder.
  if ((read == DocumentRead::kNotFound && nothing) || win32::DirectoryExists(path)) return file;
  file.found = true;
  file.failure.file = path;
  // Two cases meet here: the reader found no file though something is at the path, or it reported
  // damage while the system gives a reason the file does not open. Damage without such a reason
  // goes on to the unpack messages below.
  if (read != DocumentRead::kText && (read == DocumentRead::kNotFound || !cannotOpen.empty())) {
    file.failure.what = L"无法打开";
    file.failure.why = win32::Utf8ToWide(cannotOpen);
    return file;
  }
  // Set ahead for the three failures that follow (not unpacked, too large, not XML); they differ
  // only in `why`.
  file.failure.what = win32::FormatWide(L"找不到%ls元素", topElement);
  if (read == DocumentRead::kCannotUnpack) {
    file.failure.why = L"无法解压";
    return file;
  }
  if (read == DocumentRead::kTooLarge) {
    file.failure.why = L"内容过大，无法载入";
    return file;
  }
  tinyxml2::XMLDocument doc;
  // `doc` serves only as a test and is dropped at the end; the parser writes its reason straight
  // into the failure.
  if (!ParseXmlChecked(doc, text, &file.failure.why)) return file;
  // Clears the file and element text filled in above, so that a document that reads carries no
  // failure.
  file.failure = Unreadable();
  file.text = std::move(text);
  return file;
}

namespace {

bool WritePayload(const std::wstring& path, const void* utf16Le, size_t size, bool systemReason) {
  // This text stands when `path` is empty: the && below then skips WritePackedFile, and nothing
  // else fills in a reason.
  std::string error = "没有文件名";
  if (!path.empty() && WritePackedFile(path, utf16Le, size, &error) == PackedStatus::Ok) return true;
  const std::wstring why = systemReason ? win32::Utf8ToWide(error) : std::wstring(L"文件可能正在被占用");
  win32::ShowMessageBox(win32::FormatWide(L"写入%ls失败\n%ls", path.c_str(), why.c_str()),
                        L"文件写入失败", win32::MsgButtons::Ok, win32::MsgIcon::Information);
  return false;
}

}  // namespace

bool WriteDocumentText(const std::wstring& path, const std::wstring& text, const win32::CallSite& where) {
  win32::NoteWriteSite(where);
  const std::vector<uint8_t> payload = PackedXmlFile::PayloadOfText(text);
  return WritePayload(path, payload.data(), payload.size(), true);
}

bool WriteDocumentPayload(const std::wstring& path, const void* utf16Le, size_t size,
                          const win32::CallSite& where) {
  win32::NoteWriteSite(where);
  return WritePayload(path, utf16Le, size, false);
}

void ShowLoadError(const std::wstring& path, const std::wstring& what) {
  win32::ShowMessageBox(L"文件" + path + what, L"文件载入错误", win32::MsgButtons::Ok,
                        win32::MsgIcon::Warning);
}

void ShowMissingElement(const std::wstring& path, const wchar_t* element) {
  ShowLoadError(path, win32::FormatWide(L"找不到%ls元素", element));
}

// Only a dot after the first character of the file name marks an extension. For "./a.b/pic" the
// name starts at 6 and the last dot is at 3, so ".pid" is appended: "./a.b/pic.pid". For
// "./a.b/pic.png" the dot is at 9, and the cut there gives the same result.
std::wstring SiblingFilePath(const std::wstring& picturePath, const wchar_t* extension) {
  const size_t slash = picturePath.find_last_of(L"/\\");
  const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  const size_t dot = picturePath.rfind(L'.');
  // A dot that starts the file name ("./.hidden") or lies in a folder name is no extension.
  if (dot == std::wstring::npos || dot <= nameStart) return picturePath + extension;
  return picturePath.substr(0, dot) + extension;
}

}  // namespace editor_files
