// pxpack: makes and reads the packed files of the data folder.
//   pxpack pack-xml IN.xml OUT    UTF-8 XML source -> packed UTF-16LE XML (maps, tile sets, sheets)
//   pxpack pack-save IN.xml OUT   UTF-8 XML source -> packed UTF-8 XML (saves)
//   pxpack dump IN                prints the payload as UTF-8 XML
// A damaged or unreadable file gives a message on stderr and exit code 1.
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/resource/packed_data.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pxpack pack-xml IN.xml OUT | pack-save IN.xml OUT | dump IN\n");
  return 2;
}

bool ReadSource(const char* path, std::string& text) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!win32::ReadWholeFile(win32::Utf8ToWide(path), bytes, &error)) {
    std::fprintf(stderr, "pxpack: %s\n", error.c_str());
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  if (text.find('\0') != std::string::npos) {
    std::fprintf(stderr, "pxpack: %s: the source holds a NUL byte\n", path);
    return false;
  }
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
    std::fprintf(stderr, "pxpack: %s: not well-formed XML: %s\n", path, doc.ErrorStr());
    return false;
  }
  return true;
}

int Pack(bool utf16, const char* in, const char* out) {
  std::string text;
  if (!ReadSource(in, text)) return 1;
  std::string error;
  const std::wstring outPath = win32::Utf8ToWide(out);
  const PackedStatus status = utf16 ? PackedXmlFile::Write(outPath, win32::Utf8ToWide(text), &error)
                                    : PackedSaveFile::Write(outPath, text, &error);
  if (status != PackedStatus::Ok) {
    std::fprintf(stderr, "pxpack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Dump(const char* in) {
  std::vector<uint8_t> payload;
  std::string error;
  if (ReadPackedFile(win32::Utf8ToWide(in), payload, &error) != PackedStatus::Ok) {
    std::fprintf(stderr, "pxpack: %s\n", error.c_str());
    return 1;
  }
  // UTF-16 payloads have a zero high byte in their first character ('<' or a BOM's).
  const bool utf16 = payload.size() >= 2 && payload[1] == 0 && payload[0] != 0;
  const bool utf16Bom = payload.size() >= 2 && payload[0] == 0xFF && payload[1] == 0xFE;
  const std::string text = (utf16 || utf16Bom)
                               ? win32::WideToUtf8(PackedXmlFile::TextOfPayload(payload))
                               : PackedSaveFile::TextOfPayload(payload);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "pack-xml") == 0) return Pack(true, argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "pack-save") == 0) return Pack(false, argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2]);
  return Usage();
}
