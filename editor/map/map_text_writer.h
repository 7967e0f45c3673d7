// The map file's text written straight into one buffer. The characters are exactly those of
// building the map's tinyxml2 document, printing it with tinyxml2's default (indented) printer
// into UTF-8 and converting that to wide characters (the order and rules of map_document.h), but
// without the element nodes, the printer's formatting calls or conversions of the whole text:
// saving the large rooms spends its time in the compressor, not here.
//
// Two forms of the same text: wide characters (MapDocument::BuildMapXml) and the map file's
// payload, UTF-16 code units followed by one NUL unit in the machine's order (little-endian on
// every platform the program builds for; the build checks it).
// Thread: any; the map is only read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "editor/map/my_map.h"

struct MapPayload {
  std::unique_ptr<char16_t[]> units;
  size_t unitCount = 0;  // the text's code units plus the NUL

  const void* Bytes() const { return units.get(); }
  size_t ByteCount() const { return unitCount * sizeof(char16_t); }
};

std::wstring WriteMapText(const MyMap& map);
MapPayload WriteMapPayload(const MyMap& map);
