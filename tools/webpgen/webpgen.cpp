// webpgen IN.txt OUT.webp: writes a lossless WebP picture from a text description.
//   size W H                 canvas (transparent)
//   fill X Y W H RRGGBBAA    a filled rectangle
//   grid CELL RRGGBBAA       one-pixel lines at every CELL pixels
//   glow CX CY R RRGGBBAA    a disc whose alpha falls linearly from the centre to 0 at radius R
//   digits X Y RRGGBBAA N    the decimal number N in a 3 x 5 pixel figure font, top-left at X, Y,
//                            one blank column between figures
//   disc CX CY R RRGGBBAA    a filled disc: the pixels whose centre lies within R of (CX, CY)
//   text X Y RRGGBBAA S WORD the word (letters A-Z in either case, figures, and . , ! ? - + / : <
//                            > ; ' [ ] \ ^, _ for a blank) in a 3 x 5 pixel font scaled by S,
//                            top-left at X, Y
//   figures SHEET            file-level: once every other line is drawn, the animations of the
//                            sprite sheet SHEET (a .pid.xml, relative to this file) are redrawn as
//                            figures (see figures.h); may stand anywhere in the file
// Lines starting with '#' and blank lines are ignored. Errors name the line and exit with 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/image/image.h"
#include "tools/webpgen/figures.h"

namespace {

bool ParseColour(const std::string& hex, uint8_t rgba[4]) {
  if (hex.size() != 8) return false;
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    std::string byte = hex.substr(size_t(i) * 2, 2);
    rgba[i] = uint8_t(std::strtoul(byte.c_str(), &end, 16));
    if (*end != '\0') return false;
  }
  return true;
}

void Put(image::DecodedImage& p, int x, int y, const uint8_t rgba[4]) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  std::copy(rgba, rgba + 4, &p.pixels[(size_t(y) * p.width + x) * 4]);
}

// Figures 0-9 of 3 x 5 pixels: one row per entry, bit 2 is the left column.
constexpr uint8_t kFigures[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

void PutNumber(image::DecodedImage& p, int x, int y, const std::string& number,
               const uint8_t rgba[4]) {
  for (char figure : number) {
    const uint8_t* rows = kFigures[figure - '0'];
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 3; ++column)
        if (rows[row] & (4 >> column)) Put(p, x + column, y + row, rgba);
    x += 4;
  }
}

// Letters A-Z and a few signs of 3 x 5 pixels, as kFigures.
uint8_t const* Glyph(char c) {
  static constexpr uint8_t kLetters[26][5] = {
      {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7},
      {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2},
      {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2},
      {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2},
      {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 5, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2},
      {7, 1, 2, 4, 7}};
  static constexpr struct {
    char c;
    uint8_t rows[5];
  } kSigns[] = {{'.', {0, 0, 0, 0, 2}}, {',', {0, 0, 0, 2, 4}}, {'!', {2, 2, 2, 0, 2}},
                {'?', {6, 1, 2, 0, 2}}, {'-', {0, 0, 7, 0, 0}}, {'+', {0, 2, 7, 2, 0}},
                {'/', {1, 1, 2, 4, 4}}, {':', {0, 2, 0, 2, 0}}, {'<', {1, 2, 4, 2, 1}},
                {'>', {4, 2, 1, 2, 4}}, {';', {0, 2, 0, 2, 4}}, {'\'', {2, 2, 0, 0, 0}},
                {'[', {6, 4, 4, 4, 6}}, {']', {3, 1, 1, 1, 3}}, {'\\', {4, 4, 2, 1, 1}},
                {'^', {2, 5, 0, 0, 0}}, {'_', {0, 0, 0, 0, 0}}};
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '0' && c <= '9') return kFigures[c - '0'];
  for (const auto& sign : kSigns)
    if (sign.c == c) return sign.rows;
  return nullptr;
}

bool PutWord(image::DecodedImage& p, int x, int y, const std::string& word, int scale,
             const uint8_t rgba[4]) {
  for (char c : word) {
    const uint8_t* rows = Glyph(c);
    if (rows == nullptr) return false;
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 3; ++column)
        if (rows[row] & (4 >> column))
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              Put(p, x + column * scale + dx, y + row * scale + dy, rgba);
    x += 4 * scale;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: webpgen IN.txt OUT.webp\n");
    return 1;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "webpgen: cannot open %s\n", argv[1]);
    return 1;
  }
  image::DecodedImage picture;
  std::string figureSheet;  // the "figures" line's sheet, drawn after every other line
  int figureLine = 0;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string op;
    if (!(words >> op) || op[0] == '#') continue;
    bool ok = false;
    if (op == "size") {
      ok = bool(words >> picture.width >> picture.height) && picture.width > 0 &&
           picture.height > 0 && picture.width <= 16384 && picture.height <= 16384;
      if (ok) picture.pixels.assign(size_t(picture.width) * picture.height * 4, 0);
    } else if (op == "fill" && !picture.pixels.empty()) {
      int x, y, w, h;
      std::string hex;
      uint8_t rgba[4];
      ok = bool(words >> x >> y >> w >> h >> hex) && ParseColour(hex, rgba);
      // Only the part inside the canvas is visited (in 64 bits: x + w may not fit an int).
      const long long x0 = std::max(0, x), y0 = std::max(0, y);
      const long long x1 = std::min<long long>(picture.width, (long long)x + w);
      const long long y1 = std::min<long long>(picture.height, (long long)y + h);
      for (long long yy = y0; ok && yy < y1; ++yy)
        for (long long xx = x0; xx < x1; ++xx) Put(picture, int(xx), int(yy), rgba);
    } else if (op == "grid" && !picture.pixels.empty()) {
      int cell;
      std::string hex;
      uint8_t rgba[4];
      ok = bool(words >> cell >> hex) && cell > 0 && ParseColour(hex, rgba);
      for (int y = 0; ok && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          if (x % cell == 0 || y % cell == 0) Put(picture, x, y, rgba);
    } else if (op == "glow" && !picture.pixels.empty()) {
      float cx, cy, radius;
      std::string hex;
      uint8_t rgba[4];
      ok = bool(words >> cx >> cy >> radius >> hex) && radius > 0 && ParseColour(hex, rgba);
      for (int y = 0; ok && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
          const float share = 1.0f - std::sqrt(dx * dx + dy * dy) / radius;
          if (share <= 0.0f) continue;
          const uint8_t c[4] = {rgba[0], rgba[1], rgba[2], uint8_t(float(rgba[3]) * share + 0.5f)};
          Put(picture, x, y, c);
        }
    } else if (op == "digits" && !picture.pixels.empty()) {
      int x, y;
      std::string hex, number;
      uint8_t rgba[4];
      ok = bool(words >> x >> y >> hex >> number) && ParseColour(hex, rgba) &&
           number.find_first_not_of("0123456789") == std::string::npos;
      if (ok) PutNumber(picture, x, y, number, rgba);
    } else if (op == "disc" && !picture.pixels.empty()) {
      float cx, cy, radius;
      std::string hex;
      uint8_t rgba[4];
      ok = bool(words >> cx >> cy >> radius >> hex) && radius > 0 && ParseColour(hex, rgba);
      for (int y = 0; ok && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
          if (dx * dx + dy * dy <= radius * radius) Put(picture, x, y, rgba);
        }
    } else if (op == "text" && !picture.pixels.empty()) {
      int x, y, scale;
      std::string hex, word;
      uint8_t rgba[4];
      ok = bool(words >> x >> y >> hex >> scale >> word) && scale > 0 && scale <= 16 &&
           ParseColour(hex, rgba) && PutWord(picture, x, y, word, scale, rgba);
    } else if (op == "figures") {
      ok = bool(words >> figureSheet) && figureLine == 0;
      figureLine = number;
    }
    if (!ok) {
      std::fprintf(stderr, "webpgen: %s:%d: cannot read \"%s\"\n", argv[1], number, line.c_str());
      return 1;
    }
  }
  if (!figureSheet.empty() && !picture.pixels.empty()) {
    const std::string in = argv[1];
    const size_t slash = in.find_last_of('/');
    const std::string path =
        figureSheet[0] == '/' || slash == std::string::npos ? figureSheet
                                                             : in.substr(0, slash + 1) + figureSheet;
    std::string error;
    if (!webpgen::DrawFigures(path, picture, &error)) {
      std::fprintf(stderr, "webpgen: %s:%d: %s\n", argv[1], figureLine, error.c_str());
      return 1;
    }
  }
  std::vector<uint8_t> webp;
  if (!image::EncodeWebpLossless(picture, &webp)) {
    std::fprintf(stderr, "webpgen: %s: no picture (missing \"size\")\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
  // The bytes reach the file only when the stream is flushed: a full disk shows at close.
  out.close();
  if (!out) {
    std::fprintf(stderr, "webpgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
