/*
 * Converts between a payload and its packed form written as base64 wide text. Encoding packs the
 * payload, turns the bytes into base64 and widens the characters; decoding takes the same steps
 * backwards. Base64 decoding reports no errors of its own, so a bad text is recognised by the
 * unpacking step.
 */
#include "engine/resource/compressed_text.h"


#include "engine/resource/packed_data.h"
#include "platform/win32/text.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::vector<uint8_t> DecodeBase64(std::string_view text) {
  std::vector<uint8_t> out;
  if (text.size() % 4 != 0) return out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const int a = Base64Value(static_cast<unsigned char>(text[i]));
    const int b = Base64Value(static_cast<unsigned char>(text[i + 1]));
    // The first byte needs two characters, so a group with fewer adds nothing. Bytes from earlier
    // groups are kept.
    if (a < 0 || b < 0) break;
    // "TWFu" has the values 19, 22, 5 and 46, giving 77, 97 and 110; "TQ==" stops at the first "="
    // after the single byte 77.
    out.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
    const int c = Base64Value(static_cast<unsigned char>(text[i + 2]));
    if (c < 0) break;
    out.push_back(static_cast<uint8_t>(((b & 0x0F) << 4) | (c >> 2)));
    const int d = Base64Value(static_cast<unsigned char>(text[i + 3]));
    if (d < 0) break;
    out.push_back(static_cast<uint8_t>(((c & 0x03) << 6) | d));
  }
  return out;
}

std::string EncodeBase64(const uint8_t* data, size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    const uint32_t b0 = data[i];
    // Missing bytes count as zero, and characters that would hold nothing else become "=": the
    // single byte 77 gives 19, 16 and two pads, "TQ==".
    const uint32_t b1 = i + 1 < size ? data[i + 1] : 0;
    const uint32_t b2 = i + 2 < size ? data[i + 2] : 0;
    const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back(i + 2 < size ? kAlphabet[v & 63] : '=');
  }
  return out;
}

void DecodeCompressedText(const std::wstring& text, const uint8_t** data, uint64_t* size) {
  // One buffer for the whole process, so repeated decoding does not allocate.
  // (UnpackPackedData only clears and resizes it, so its capacity never shrinks.)
  static std::vector<uint8_t> buffer;
  *data = nullptr;
  *size = 0;
  const std::vector<uint8_t> packed = DecodeBase64(win32::WideToUtf8(text));
  // A text of the wrong length arrives as zero bytes, fewer than the container's 8-byte header,
  // and is refused here.
  if (UnpackPackedData(packed.data(), packed.size(), buffer) != PackedStatus::Ok) return;
  *data = buffer.data();
  *size = buffer.size();
}

std::wstring EncodeCompressedText(const void* payload, size_t size) {
  std::vector<uint8_t> packed;
  // An empty result means that packing failed; an empty payload still gives text, because its
  // container has a header.
  if (!PackPayload(payload, size, packed)) return std::wstring();
  return win32::Utf8ToWide(EncodeBase64(packed.data(), packed.size()));
}
