// The packed container of saves, maps, tile sets and sprite sheets: an unsigned 64-bit
// little-endian length of the uncompressed payload, then the payload as one zlib stream made by
// compress2 at level 9. The length counts the payload's terminating NUL. An empty payload is the
// length 0 followed by the empty stream (or by nothing).
//
// Readers never trust the header, and look at it before anything else: the first ten bytes and
// the size tell a file that cannot be a container (ClassifyPackedHeader) without reading the
// rest. Then a stream that does not inflate to Z_OK, or one that inflates to another length, is
// reported as damaged. Writers never truncate the old file (win32::WriteFileReplacing).
// Thread: any (the compressor keeps its working memory per thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint64_t kPackedPayloadCap = uint64_t{256} << 20;
// deflate cannot compress better than about 1032:1, so a larger claim is a damaged header.
inline constexpr uint64_t kMaxInflateRatio = 1032;
inline constexpr size_t kPackedHeaderSize = 8;

// What a container's first bytes and its whole size say before its stream is read:
//  - Damaged: it cannot be a container: shorter than the header; no zlib stream header after it
//    (the two bytes RFC 1950 fixes: deflate, a window of at most 32 KB, no preset dictionary, the
//    check bits); a length larger than its stream could ever inflate to (kMaxInflateRatio); or a
//    stream longer than any deflate stream of that length (compressBound).
//  - TooLarge: a plausible container whose length is above kPackedPayloadCap.
//  - Plausible: worth inflating (which may still find it damaged).
// `head` holds the container's first min(size, kPackedProbeSize) bytes; `error` (optional) gets
// the reason for the first two.
inline constexpr size_t kPackedProbeSize = kPackedHeaderSize + 2;
enum class PackedHeader { Plausible, Damaged, TooLarge };
PackedHeader ClassifyPackedHeader(const uint8_t* head, uint64_t size, std::string* error = nullptr);
// The same for a file, reading only its first kPackedProbeSize bytes; Damaged also when it cannot
// be read. `found` (optional) is false when no file is there by that name; a file there that does
// not open (refused, a folder in its path that is a file, a link loop) is found, and Damaged.
PackedHeader ProbePackedFile(std::wstring_view path, bool* found = nullptr,
                             std::string* error = nullptr);

enum class PackedStatus {
  Ok,
  NotFound,  // no file by that name (one that is there but does not open is Damaged)
  Damaged,   // header, stream or length wrong, or a length above the cap; the message says which
  WriteFailed,
};

// In memory: `packed` is a whole container.
PackedStatus UnpackPackedData(const uint8_t* packed, size_t size, std::vector<uint8_t>& payload,
                              std::string* error = nullptr);
// The same without holding the whole payload: `sink` gets it in order, in pieces of exactly
// kPackedPieceSize bytes but the last, each with the header's payload length. The checks and the
// status are those of UnpackPackedData; pieces may have gone to the sink before a damaged stream
// is found.
inline constexpr size_t kPackedPieceSize = size_t{64} << 10;
using PackedPieceSink =
    std::function<void(const uint8_t* bytes, size_t size, uint64_t payloadLength)>;
PackedStatus UnpackPackedDataInPieces(const uint8_t* packed, size_t size,
                                      const PackedPieceSink& sink, std::string* error = nullptr);
bool PackPayload(const void* payload, size_t size, std::vector<uint8_t>& packed,
                 std::string* error = nullptr);

// Files (paths as the program writes them; "\" is read as "/").
PackedStatus ReadPackedFile(std::wstring_view path, std::vector<uint8_t>& payload,
                            std::string* error = nullptr);
PackedStatus ReadPackedFileInPieces(std::wstring_view path, const PackedPieceSink& sink,
                                    std::string* error = nullptr);
PackedStatus WritePackedFile(std::wstring_view path, const void* payload, size_t size,
                             std::string* error = nullptr);

// Saves and the best-time record: UTF-8 XML text plus one NUL byte.
class PackedSaveFile {
 public:
  // The text ends at the payload's first NUL (or its end).
  static PackedStatus Read(std::wstring_view path, std::string& utf8Xml,
                           std::string* error = nullptr);
  static PackedStatus Write(std::wstring_view path, std::string_view utf8Xml,
                            std::string* error = nullptr);
  static std::string TextOfPayload(const std::vector<uint8_t>& payload);
  static std::vector<uint8_t> PayloadOfText(std::string_view utf8Xml);
};

// Maps, tile sets and sprite sheets: UTF-16LE XML text plus one NUL character.
class PackedXmlFile {
 public:
  static PackedStatus Read(std::wstring_view path, std::wstring& xml,
                           std::string* error = nullptr);
  static PackedStatus Write(std::wstring_view path, std::wstring_view xml,
                            std::string* error = nullptr);
  // The text ends at the payload's first NUL character (or its end).
  static std::wstring TextOfPayload(const std::vector<uint8_t>& payload);
  static std::vector<uint8_t> PayloadOfText(std::wstring_view xml);
};
