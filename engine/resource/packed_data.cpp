#include "engine/resource/packed_data.h"

#include <emmintrin.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

uint64_t ReadLength(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void WriteLength(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// RFC 1950's two header bytes as zlib writes them: deflate with a window of at most 32 KB, no
// preset dictionary (the readers have none), check bits that make the pair a multiple of 31.
bool IsZlibHeader(uint8_t cmf, uint8_t flg) {
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 &&
         ((uint32_t(cmf) << 8) | flg) % 31 == 0;
}

// The longest deflate stream of `length` bytes (compressBound, which the packer's buffer is),
// saturated where zlib's sum would wrap.
uint64_t LongestStream(uint64_t length) {
  return length > (uint64_t{1} << 62) ? ~uint64_t{0} : uint64_t(compressBound(uLong(length)));
}

// The header's length, when the container of `size` bytes is plausible.
bool CheckedLength(const uint8_t* packed, size_t size, uint64_t& length, std::string* error) {
  if (ClassifyPackedHeader(packed, size, error) != PackedHeader::Plausible) return false;
  length = ReadLength(packed);
  return true;
}

void SetInflateError(std::string* error, int rc, uint64_t produced, uint64_t length) {
  SetError(error, rc != Z_OK ? std::string("packed data does not inflate (zlib error ") +
                                   std::to_string(rc) + ")"
                             : "packed data inflates to " + std::to_string(produced) +
                                   " bytes instead of " + std::to_string(length));
}

// A length of 0 is honest only when what follows is nothing or a whole stream of no bytes.
bool EmptyPayloadIsHonest(const uint8_t* packed, size_t size, std::string* error) {
  if (size == kPackedHeaderSize) return true;
  uint8_t spare = 0;
  uLongf produced = 1;
  const int rc = uncompress(&spare, &produced, packed + kPackedHeaderSize,
                            static_cast<uLong>(size - kPackedHeaderSize));
  if (rc == Z_OK && produced == 0) return true;
  if (rc == Z_OK || (rc == Z_BUF_ERROR && produced > 0))
    SetError(error, "packed data of length 0 is followed by a stream of data");
  else
    SetInflateError(error, rc, produced, 0);
  return false;
}

// The Adler-32 checksum of a zlib stream, as zlib's adler32() computes it, sixteen bytes a step
// with SSE2 (zlib's own one byte at a time was a seventh of a large map's read).
uint32_t Adler32(uint32_t adler, const uint8_t* p, size_t n) {
  constexpr uint32_t kBase = 65521;
  // Bytes per block: the lanes' sums stay within 32 bits (the weighted one is the largest).
  constexpr size_t kBlock = 5536;
  uint64_t a = adler & 0xFFFF, b = adler >> 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  auto sum = [](__m128i v) {
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
  };
  while (n >= 16) {
    const size_t chunks = std::min(n, kBlock) / 16;
    // Per chunk of 16 bytes x0..x15 after a running sum a0: b grows by 16 a0 + 16 x0 + 15 x1 +
    // ... + x15 and a by x0 + ... + x15.
    __m128i bytesSum = zero, before = zero, weighted = zero;
    for (size_t c = 0; c < chunks; ++c, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      before = _mm_add_epi32(before, bytesSum);
      bytesSum = _mm_add_epi32(bytesSum, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
    }
    n -= chunks * 16;
    b += 16 * chunks * a + 16 * sum(before) + sum(weighted);
    a += sum(bytesSum);
    a %= kBase;
    b %= kBase;
  }
  for (; n > 0; --n) {
    a += *p++;
    b += a;
  }
  a %= kBase;
  b %= kBase;
  return uint32_t(b << 16 | a);
}

}  // namespace

PackedHeader ClassifyPackedHeader(const uint8_t* head, uint64_t size, std::string* error) {
  if (size < kPackedHeaderSize) {
    SetError(error, "packed data shorter than its 8-byte header");
    return PackedHeader::Damaged;
  }
  const uint64_t length = ReadLength(head);
  const uint64_t stream = size - kPackedHeaderSize;
  if (length == 0 && stream == 0) return PackedHeader::Plausible;
  if (stream < 2 || !IsZlibHeader(head[kPackedHeaderSize], head[kPackedHeaderSize + 1])) {
    SetError(error, "no zlib stream follows the 8-byte header");
    return PackedHeader::Damaged;
  }
  // length > stream x ratio, without the product's overflow.
  if (length > 0 && (length - 1) / kMaxInflateRatio >= stream) {
    SetError(error, "packed data claims " + std::to_string(length) + " bytes, more than " +
                        std::to_string(stream) + " bytes of stream inflate to");
    return PackedHeader::Damaged;
  }
  if (stream > LongestStream(length)) {
    SetError(error, "packed data claims " + std::to_string(length) + " bytes, fewer than " +
                        std::to_string(stream) + " bytes of stream hold");
    return PackedHeader::Damaged;
  }
  if (length > kPackedPayloadCap) {
    SetError(error, "packed data of " + std::to_string(length) + " bytes, more than the " +
                        std::to_string(kPackedPayloadCap) + " a reader takes");
    return PackedHeader::TooLarge;
  }
  return PackedHeader::Plausible;
}

PackedHeader ProbePackedFile(std::wstring_view path, bool* found, std::string* error) {
  if (found != nullptr) *found = false;
  bool absent = false;
  std::string reason;
  FILE* file = win32::OpenFile(path, "rb", &absent, &reason);
  if (file == nullptr) {
    if (found != nullptr) *found = !absent;
    // No file by the name keeps its short reason, which the boxes show as they always did.
    SetError(error, absent ? std::string("cannot open") : "cannot open: " + reason);
    return PackedHeader::Damaged;
  }
  if (found != nullptr) *found = true;
  uint8_t head[kPackedProbeSize] = {};
  (void)std::fread(head, 1, sizeof head, file);
  long size = -1;
  if (std::ferror(file) == 0 && std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fclose(file);
  if (size < 0) {
    SetError(error, "cannot be read");
    return PackedHeader::Damaged;
  }
  return ClassifyPackedHeader(head, uint64_t(size), error);
}

PackedStatus UnpackPackedData(const uint8_t* packed, size_t size, std::vector<uint8_t>& payload,
                              std::string* error) {
  payload.clear();
  uint64_t length = 0;
  if (!CheckedLength(packed, size, length, error)) return PackedStatus::Damaged;
  const uint64_t compressed = size - kPackedHeaderSize;
  if (length == 0)
    return EmptyPayloadIsHonest(packed, size, error) ? PackedStatus::Ok : PackedStatus::Damaged;
  payload.resize(static_cast<size_t>(length));
  uLongf produced = static_cast<uLongf>(length);
  const int rc = uncompress(payload.data(), &produced, packed + kPackedHeaderSize,
                            static_cast<uLong>(compressed));
  if (rc != Z_OK || produced != length) {
    payload.clear();
    SetInflateError(error, rc, produced, length);
    return PackedStatus::Damaged;
  }
  return PackedStatus::Ok;
}

PackedStatus UnpackPackedDataInPieces(const uint8_t* packed, size_t size,
                                      const PackedPieceSink& sink, std::string* error) {
  uint64_t length = 0;
  if (!CheckedLength(packed, size, length, error)) return PackedStatus::Damaged;
  if (length == 0)
    return EmptyPayloadIsHonest(packed, size, error) ? PackedStatus::Ok : PackedStatus::Damaged;
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(packed + kPackedHeaderSize);
  uint64_t inputLeft = size - kPackedHeaderSize;
  const uInt maxIn = static_cast<uInt>(-1);
  int rc = inflateInit(&stream);
  if (rc != Z_OK) {
    SetInflateError(error, rc, 0, length);
    return PackedStatus::Damaged;
  }
  // zlib still reads and checks the header and reads the checksum at the stream's end; the sum
  // of the output is made here, faster, and compared as zlib compares it.
  const bool ownCheck = inflateValidate(&stream, 0) == Z_OK;
  uint32_t check = 1;
  // As uncompress does it: inflate while it makes progress, with no more room than the header's
  // length, so that a longer stream fails too.
  std::vector<uint8_t> piece(size_t(std::min<uint64_t>(length, kPackedPieceSize)));
  uint64_t produced = 0;
  do {
    const uInt room = static_cast<uInt>(std::min<uint64_t>(piece.size(), length - produced));
    stream.next_out = piece.data();
    stream.avail_out = room;
    do {
      if (stream.avail_in == 0) {
        stream.avail_in = static_cast<uInt>(std::min<uint64_t>(inputLeft, maxIn));
        inputLeft -= stream.avail_in;
      }
      rc = inflate(&stream, Z_NO_FLUSH);
    } while (rc == Z_OK && stream.avail_out > 0);
    const size_t got = room - stream.avail_out;
    produced += got;
    if (got > 0) {
      if (ownCheck) check = Adler32(check, piece.data(), got);
      sink(piece.data(), got, length);
    }
  } while (rc == Z_OK);
  if (rc == Z_STREAM_END && ownCheck) {
    // The stream's last four bytes: its checksum, most significant byte first.
    const uint8_t* sum = stream.next_in - 4;
    const uint32_t stored = uint32_t(sum[0]) << 24 | uint32_t(sum[1]) << 16 |
                            uint32_t(sum[2]) << 8 | uint32_t(sum[3]);
    if (stored != check) rc = Z_DATA_ERROR;
  }
  const bool roomLeft = produced < length;
  inflateEnd(&stream);
  rc = rc == Z_STREAM_END ? Z_OK
       : rc == Z_NEED_DICT ? Z_DATA_ERROR
       : rc == Z_BUF_ERROR && roomLeft ? Z_DATA_ERROR
       : rc;
  if (rc != Z_OK || produced != length) {
    SetInflateError(error, rc, produced, length);
    return PackedStatus::Damaged;
  }
  return PackedStatus::Ok;
}

namespace {

// The compressor's working memory (about 270 KB at level 9), kept per thread between packs. Taken
// fresh from the heap each time, blocks that large go back to the system on every free, so each
// pack paid for hundreds of fresh pages; small packs (a save, a settings file) spent nearly all
// their time there.
class DeflateArena {
 public:
  static voidpf Alloc(voidpf opaque, uInt items, uInt size) {
    auto* arena = static_cast<DeflateArena*>(opaque);
    const size_t bytes = (size_t(items) * size + 15) & ~size_t(15);
    arena->wanted_ += bytes;
    if (arena->used_ + bytes <= arena->capacity_) {
      void* p = arena->block_.get() + arena->used_;
      arena->used_ += bytes;
      return p;
    }
    return std::malloc(bytes);  // beyond the block: this once from the heap, a larger block next
  }
  static void Free(voidpf opaque, voidpf address) {
    auto* arena = static_cast<DeflateArena*>(opaque);
    const auto* p = static_cast<const unsigned char*>(address);
    if (p < arena->block_.get() || p >= arena->block_.get() + arena->capacity_) std::free(address);
  }
  // After a stream ended: the block is free again, and large enough for the next stream.
  void Reset() {
    if (wanted_ > capacity_) {
      block_ = std::make_unique<unsigned char[]>(wanted_);
      capacity_ = wanted_;
    }
    used_ = 0;
    wanted_ = 0;
  }

 private:
  std::unique_ptr<unsigned char[]> block_;
  size_t capacity_ = 0, used_ = 0, wanted_ = 0;
};

// compress2 at `level`, its stream byte for byte (the same deflate parameters), with the working
// memory from the thread's arena.
int CompressWithArena(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen,
                      int level) {
  thread_local DeflateArena arena;
  z_stream stream{};
  stream.zalloc = DeflateArena::Alloc;
  stream.zfree = DeflateArena::Free;
  stream.opaque = &arena;
  int rc = deflateInit(&stream, level);
  if (rc != Z_OK) {
    arena.Reset();
    return rc;
  }
  const uInt most = static_cast<uInt>(-1);
  uLong left = *destLen;
  uLong sourceLeft = sourceLen;
  stream.next_out = dest;
  stream.avail_out = 0;
  stream.next_in = const_cast<Bytef*>(source);
  stream.avail_in = 0;
  do {
    if (stream.avail_out == 0) {
      stream.avail_out = left > uLong(most) ? most : uInt(left);
      left -= stream.avail_out;
    }
    if (stream.avail_in == 0) {
      stream.avail_in = sourceLeft > uLong(most) ? most : uInt(sourceLeft);
      sourceLeft -= stream.avail_in;
    }
    rc = deflate(&stream, sourceLeft ? Z_NO_FLUSH : Z_FINISH);
  } while (rc == Z_OK);
  *destLen = stream.total_out;
  deflateEnd(&stream);
  arena.Reset();
  return rc == Z_STREAM_END ? Z_OK : rc;
}

}  // namespace

namespace {

// The container in a buffer of 8 + compressBound(size) bytes that is not zero-filled first: the
// stream of a large document is a small part of the bound, and only the pages it reaches are
// touched. Null (with the message) when compression fails.
std::unique_ptr<uint8_t[]> Pack(const void* payload, size_t size, size_t& packedSize,
                                std::string* error) {
  const uLong bound = compressBound(static_cast<uLong>(size));
  auto packed = std::make_unique_for_overwrite<uint8_t[]>(kPackedHeaderSize + bound);
  WriteLength(packed.get(), size);
  uLongf written = bound;
  const int rc = CompressWithArena(packed.get() + kPackedHeaderSize, &written,
                                   static_cast<const Bytef*>(payload), static_cast<uLong>(size), 9);
  if (rc != Z_OK) {
    SetError(error, "compression failed (zlib error " + std::to_string(rc) + ")");
    return nullptr;
  }
  packedSize = kPackedHeaderSize + written;
  return packed;
}

}  // namespace

bool PackPayload(const void* payload, size_t size, std::vector<uint8_t>& packed,
                 std::string* error) {
  size_t packedSize = 0;
  const std::unique_ptr<uint8_t[]> bytes = Pack(payload, size, packedSize, error);
  if (!bytes) {
    packed.clear();
    return false;
  }
  packed.assign(bytes.get(), bytes.get() + packedSize);
  return true;
}

namespace {

// Reads the whole container at `path` and hands its bytes to `unpack`, once its header has shown
// it worth reading: no file by that name is NotFound; one that does not open, cannot be read or
// cannot be a container is Damaged, and every error names the file and the reason.
template <class Unpack>
PackedStatus ReadContainer(std::wstring_view path, std::string* error, const Unpack& unpack) {
  bool found = false;
  std::string why;
  if (ProbePackedFile(path, &found, &why) != PackedHeader::Plausible) {
    SetError(error, win32::NativePath(path) + ": " + why);
    return found ? PackedStatus::Damaged : PackedStatus::NotFound;
  }
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes, &why)) {
    SetError(error, why);
    return PackedStatus::Damaged;
  }
  const PackedStatus status = unpack(bytes, &why);
  if (status != PackedStatus::Ok) SetError(error, win32::NativePath(path) + ": " + why);
  return status;
}

}  // namespace

PackedStatus ReadPackedFile(std::wstring_view path, std::vector<uint8_t>& payload,
                            std::string* error) {
  payload.clear();
  return ReadContainer(path, error, [&payload](const std::vector<uint8_t>& bytes, std::string* why) {
    return UnpackPackedData(bytes.data(), bytes.size(), payload, why);
  });
}

PackedStatus ReadPackedFileInPieces(std::wstring_view path, const PackedPieceSink& sink,
                                    std::string* error) {
  return ReadContainer(path, error, [&sink](const std::vector<uint8_t>& bytes, std::string* why) {
    return UnpackPackedDataInPieces(bytes.data(), bytes.size(), sink, why);
  });
}

PackedStatus WritePackedFile(std::wstring_view path, const void* payload, size_t size,
                             std::string* error) {
  size_t packedSize = 0;
  const std::unique_ptr<uint8_t[]> packed = Pack(payload, size, packedSize, error);
  if (!packed) return PackedStatus::WriteFailed;
  if (!win32::WriteFileReplacing(path, packed.get(), packedSize, error))
    return PackedStatus::WriteFailed;
  return PackedStatus::Ok;
}

std::string PackedSaveFile::TextOfPayload(const std::vector<uint8_t>& payload) {
  // An empty payload (a length field of 0) has no storage to search.
  if (payload.empty()) return std::string();
  const auto* begin = reinterpret_cast<const char*>(payload.data());
  const void* nul = std::memchr(begin, 0, payload.size());
  const size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - begin)
                                  : payload.size();
  return std::string(begin, n);
}

std::vector<uint8_t> PackedSaveFile::PayloadOfText(std::string_view utf8Xml) {
  std::vector<uint8_t> payload(utf8Xml.size() + 1, 0);
  if (!utf8Xml.empty()) std::memcpy(payload.data(), utf8Xml.data(), utf8Xml.size());
  return payload;
}

PackedStatus PackedSaveFile::Read(std::wstring_view path, std::string& utf8Xml,
                                  std::string* error) {
  std::vector<uint8_t> payload;
  const PackedStatus status = ReadPackedFile(path, payload, error);
  utf8Xml = status == PackedStatus::Ok ? TextOfPayload(payload) : std::string();
  return status;
}

PackedStatus PackedSaveFile::Write(std::wstring_view path, std::string_view utf8Xml,
                                   std::string* error) {
  const std::vector<uint8_t> payload = PayloadOfText(utf8Xml);
  return WritePackedFile(path, payload.data(), payload.size(), error);
}

std::wstring PackedXmlFile::TextOfPayload(const std::vector<uint8_t>& payload) {
  size_t n = payload.size() / 2;
  for (size_t k = 0; k < payload.size() / 2; ++k) {
    if (payload[2 * k] == 0 && payload[2 * k + 1] == 0) {
      n = k;
      break;
    }
  }
  return win32::Utf16LeToWide(payload.data(), n * 2);
}

std::vector<uint8_t> PackedXmlFile::PayloadOfText(std::wstring_view xml) {
  const std::string bytes = win32::WideToUtf16Le(xml);
  std::vector<uint8_t> payload(bytes.size() + 2, 0);
  std::memcpy(payload.data(), bytes.data(), bytes.size());
  return payload;
}

PackedStatus PackedXmlFile::Read(std::wstring_view path, std::wstring& xml, std::string* error) {
  std::vector<uint8_t> payload;
  const PackedStatus status = ReadPackedFile(path, payload, error);
  xml = status == PackedStatus::Ok ? TextOfPayload(payload) : std::wstring();
  return status;
}

PackedStatus PackedXmlFile::Write(std::wstring_view path, std::wstring_view xml,
                                  std::string* error) {
  const std::vector<uint8_t> payload = PayloadOfText(xml);
  return WritePackedFile(path, payload.data(), payload.size(), error);
}
