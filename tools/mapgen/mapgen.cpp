// mapgen: writes generated sample maps as packed map files.
//   mapgen large-room OUT   the large room "LargeRoom": 200 x 60 tiles in three layers (a full
//                           back layer, a main layer of walls and ledges, a sparse front layer)
//                           and 500 placement records on the main layer
// The output depends on nothing but the program, so every build writes the same file. A file that
// cannot be written gives a message on stderr and exit code 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/resource/packed_data.h"
#include "platform/win32/text.h"

namespace {

constexpr int kW = 200, kH = 60, kRecords = 500;

// The entity types placed in turn: "null" records carry an event, the others are the sample
// enemies.
const wchar_t* const kTypes[] = {L"null",          L"BF_enemy_bluecritter", L"BF_enemy_greencritter",
                                 L"BF_enemy_pignon", L"BF_enemy_crab",      L"BF_enemy_frog",
                                 L"BF_enemy_hoppy"};

void AddTile(std::wstring& xml, int x, int y, int pxaX, int pxaY) {
  xml += L"    <ID pxmX=\"" + std::to_wstring(x) + L"\" pxmY=\"" + std::to_wstring(y) +
         L"\" pxaX=\"" + std::to_wstring(pxaX) + L"\" pxaY=\"" + std::to_wstring(pxaY) + L"\"/>\n";
}

bool IsWall(int x, int y) {
  return x == 0 || x == kW - 1 || y >= kH - 4 || (y % 12 == 11 && x % 20 < 14);
}

std::wstring LargeRoomText() {
  std::wstring xml = L"<Pxm MapName=\"LargeRoom\" MapW=\"200\" MapH=\"60\">\n";
  xml += L"  <Layer Visiable=\"true\" Color=\"4294967295\" Name=\"back\" PxaName=\"sample\" "
         L"LayerType=\"1\" Order=\"150\" Far=\"0.5\" DayLight=\"1\" LightConst=\"1\">\n";
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) AddTile(xml, x, y, 1, 0);
  }
  xml += L"  </Layer>\n  <Layer Visiable=\"true\" Color=\"4294967295\" Name=\"main\" "
         L"PxaName=\"sample\" LayerType=\"0\" Order=\"100\" DayLight=\"1\" LightConst=\"1\">\n";
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (IsWall(x, y)) AddTile(xml, x, y, 4 + x % 4, 2);
    }
  }
  // Records stand in the open cell above a ledge or the floor: ledges lie on rows 11, 23, 35 and
  // 47 (columns 0-13 of every 20), the floor on row 56.
  for (int i = 0; i < kRecords; ++i) {
    const int type = i % 7;
    const int band = i % 5;
    const int x = 1 + (i * 37) % 13 + 20 * ((i / 5) % 10);
    const int y = band < 4 ? 10 + 12 * band : kH - 5;
    xml += L"    <ENT name=\"" + std::wstring(kTypes[type]) + L"\" x=\"" + std::to_wstring(x) +
           L"\" y=\"" + std::to_wstring(y) + L"\" eid=\"e" + std::to_wstring(i) + L"\" event=\"" +
           (type == 0 ? L"Sign" : L"") + L"\" arg=\"" + std::to_wstring(i % 3) + L"\" tCheck=\"" +
           (type == 0 ? L"true" : L"false") + L"\" lr=\"" + (i % 2 ? L"true" : L"false") +
           L"\"/>\n";
  }
  xml += L"  </Layer>\n  <Layer Visiable=\"true\" Color=\"4294967295\" Name=\"front\" "
         L"PxaName=\"sample\" LayerType=\"1\" Order=\"50\" OffX=\"0\" OffY=\"0\">\n";
  for (int y = 0; y < kH; y += 3) {
    for (int x = 0; x < kW; x += 5) AddTile(xml, x, y, 2, 0);
  }
  xml += L"  </Layer>\n</Pxm>\n";
  return xml;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "large-room") != 0) {
    std::fprintf(stderr, "usage: mapgen large-room OUT\n");
    return 2;
  }
  std::string error;
  if (PackedXmlFile::Write(win32::Utf8ToWide(argv[2]), LargeRoomText(), &error) !=
      PackedStatus::Ok) {
    std::fprintf(stderr, "mapgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
