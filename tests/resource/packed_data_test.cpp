/*
 * Checks how payloads become packed containers and come back, in memory, in pieces and through
 * files, and how the Base64 text forms are decoded. A container is an eight-byte length, lowest
 * byte first, followed by a zlib stream. The container tests pack a known payload, then either
 * compare the bytes with what zlib makes or change chosen bytes and expect a status with a
 * message. The file tests share a fixture that gives each one a scratch folder. The text tests
 * pass the same pointer and size through several decodes, so the order of their steps matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/resource/compressed_text.h"
#include "engine/resource/packed_data.h"
#include "engine/resource/save_file.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace fs = std::filesystem;

namespace {

// Walks from byte 7 down to byte 0, so byte 0 ends up lowest: the bytes 8, 0, 0, 0, 0, 0, 0, 0
// give 8. The vector must hold at least eight bytes.
uint64_t LengthField(const std::vector<uint8_t>& packed) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | packed[i];
  return v;
}

// Takes the container by value, so the caller's copy stays intact for further cases. Only the
// first eight bytes change: the length 6000 (0x1770) is written as 0x70, 0x17 and six zeros, and
// the stream behind it still describes the old payload.
std::vector<uint8_t> WithLength(std::vector<uint8_t> packed, uint64_t length) {
  for (int i = 0; i < 8; ++i) packed[i] = static_cast<uint8_t>(length >> (8 * i));
  return packed;
}

}  // namespace

// The process id in the folder name keeps test processes running at the same time apart. Tests
// within one process reuse the name, which works because each one's folder is removed before the
// next is set up.
class PackedFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tazzo_packed_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::wstring Path(const char* name) { return win32::Utf8ToWide((dir_ / name).string()); }
  fs::path dir_;
};

TEST(PackedData, LengthCountsThePayloadWithItsNul) {
  std::vector<uint8_t> packed;
  const auto save = PackedSaveFile::PayloadOfText("<a>");
  ASSERT_TRUE(PackPayload(save.data(), save.size(), packed));
  EXPECT_EQ(LengthField(packed), 4u);  // three characters and the NUL

  const auto xml = PackedXmlFile::PayloadOfText(L"<a>");
  ASSERT_TRUE(PackPayload(xml.data(), xml.size(), packed));
  EXPECT_EQ(LengthField(packed), 8u);  // three UTF-16 characters and the NUL character

  // The stream is plain zlib at level 9: zlib itself inflates it.
  std::vector<uint8_t> out(8);
  // On entry the room in `out`, on return the bytes written. The stream starts after the
  // eight-byte length, hence the offset below.
  uLongf n = 8;
  ASSERT_EQ(uncompress(out.data(), &n, packed.data() + 8, packed.size() - 8), Z_OK);
  EXPECT_EQ(out, xml);
}

TEST(PackedData, ZeroLengthGivesAnEmptyPayload) {
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PackPayload("", 0, packed));
  // The length 0, then zlib's empty stream at level 9: its header, an empty final block and the
  // checksum 1.
  EXPECT_EQ(packed, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0x78, 0xDA, 0x03, 0x00, 0, 0, 0,
                                          1}));
  // Filled beforehand, so that finding it empty shows the unpacker dropped the old contents.
  std::vector<uint8_t> payload{1, 2, 3};
  EXPECT_EQ(UnpackPackedData(packed.data(), packed.size(), payload), PackedStatus::Ok);
  EXPECT_TRUE(payload.empty());
  EXPECT_EQ(PackedSaveFile::TextOfPayload(payload), "");
}

// An eight-byte file of zeros unpacks to a payload that never had storage; its texts are empty
// (the sanitizer build checks that no library call sees its null data pointer).
TEST(PackedData, PayloadWithoutStorageHasEmptyTexts) {
  // The length 0 with no stream after it is accepted, unlike a length 0 followed by more zeros,
  // which the damaged cases cover.
  const uint8_t zeros[8] = {};
  std::vector<uint8_t> payload;
  ASSERT_EQ(UnpackPackedData(zeros, sizeof zeros, payload), PackedStatus::Ok);
  ASSERT_TRUE(payload.empty());
  EXPECT_EQ(PackedSaveFile::TextOfPayload(payload), "");
  EXPECT_EQ(PackedXmlFile::TextOfPayload(payload), L"");
  // A default string_view has a null data pointer and size 0, and its payload still ends in the
  // NUL: one byte, not none.
  EXPECT_EQ(PackedSaveFile::PayloadOfText(std::string_view()), std::vector<uint8_t>{0});
}

TEST(PackedData, DamagedContainersAreRefused) {
  const std::string text(5000, 'x');
  std::vector<uint8_t> good;
  ASSERT_TRUE(PackPayload(text.data(), text.size(), good));
  std::vector<uint8_t> garbage = good;
  // Starts at 8 to leave the length field correct, so only the stream is at fault. Its first byte
  // goes from 0x78 to 0x22, whose low four bits no longer name the deflate method (8).
  for (size_t i = 8; i < garbage.size(); ++i) garbage[i] ^= 0x5A;
  // The stream's last four bytes are the payload's Adler-32 sum, most significant byte first.
  std::vector<uint8_t> wrongSumHigh = good, wrongSumLow = good;
  // One bit changed at each end of the sum shows that neither end is left out of the comparison.
  wrongSumHigh[good.size() - 4] ^= 0x01;
  wrongSumLow[good.size() - 1] ^= 0x80;

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> random(1200);
  // A fixed formula instead of a random source, so a failure repeats on each run. The
  // multiplication by 29 binds before the XOR.
  for (size_t i = 0; i < random.size(); ++i) random[i] = uint8_t((i * 167 + 13) ^ (i >> 2) * 29);
  std::vector<uint8_t> empty;
  ASSERT_TRUE(PackPayload("", 0, empty));
  std::vector<uint8_t> oneByte;
  ASSERT_TRUE(PackPayload("x", 1, oneByte));
  // The good stream inflates to 5000 bytes, so the length 10 ends before the stream does and 6000
  // is never reached. With the length 0, `oneByte` still carries one byte of data. Each case must
  // be refused by both unpackers.
  const Case cases[] = {
      {"shorter than the header", {1, 2, 3}},
      {"zeroed", std::vector<uint8_t>(4096, 0)},
      {"length 0 before a stream of data", WithLength(oneByte, 0)},
      {"length 0 before a broken empty stream",
       std::vector<uint8_t>(empty.begin(), empty.end() - 1)},
      {"1,200 random bytes", random},
      {"truncated stream", std::vector<uint8_t>(good.begin(), good.end() - 4)},
      {"checksum cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"wrong checksum (its first byte)", wrongSumHigh},
      {"wrong checksum (its last byte)", wrongSumLow},
      {"garbage stream", garbage},
      {"huge length field", WithLength(good, ~uint64_t{0})},
      {"length above the cap", WithLength(good, kPackedPayloadCap + 1)},
      {"length beyond the inflate ratio", WithLength(good, (good.size() - 8) * 1100)},
      {"length shorter than the stream", WithLength(good, 10)},
      {"length longer than the stream", WithLength(good, 6000)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> payload;
    std::string error;
    EXPECT_EQ(UnpackPackedData(c.bytes.data(), c.bytes.size(), payload, &error),
              PackedStatus::Damaged)
        << c.name;
    EXPECT_TRUE(payload.empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    // Cleared so that the message checked below can only come from the second unpacker. Its
    // callback ignores the pieces: the test does not settle whether some are handed out before the
    // damage is found.
    error.clear();
    EXPECT_EQ(UnpackPackedDataInPieces(c.bytes.data(), c.bytes.size(),
                                       [](const uint8_t*, size_t, uint64_t) {}, &error),
              PackedStatus::Damaged)
        << c.name << " (in pieces)";
    EXPECT_FALSE(error.empty()) << c.name << " (in pieces)";
  }
}

// The first ten bytes and the size alone: what cannot be a container is damaged, and only a
// plausible container with a huge length is too large.
TEST(PackedData, HeaderAndSizeTellDamageFromTooLarge) {
  // Builds only the probed bytes: the length, then the two zlib header bytes, by default those of
  // a level 9 stream. The file size is passed separately, so a case can claim 400 MB without
  // allocating it.
  auto head = [](uint64_t length, uint8_t cmf = 0x78, uint8_t flg = 0xDA) {
    std::vector<uint8_t> h(kPackedProbeSize);
    for (int i = 0; i < 8; ++i) h[size_t(i)] = uint8_t(length >> (8 * i));
    h[8] = cmf;
    h[9] = flg;
    return h;
  };
  constexpr uint64_t kMB = uint64_t{1} << 20;
  struct Case {
    const char* name;
    std::vector<uint8_t> head;
    uint64_t size;
    PackedHeader expected;
  };
  // Sizes include the eight-byte length, so 108 means 100 bytes of stream. A zlib header read as a
  // big-endian number must be a multiple of 31: 0x78DA is 31 * 998, and 0x78DB leaves 1. The
  // headers with a wrong method, window or dictionary bit (0x7709, 0x881C, 0x78BB) are multiples
  // too, so they are refused for that one fault and not for their check bits.
  const Case cases[] = {
      {"an empty payload with nothing after it", head(0, 0, 0), 8, PackedHeader::Plausible},
      {"an empty payload's stream", head(0), 16, PackedHeader::Plausible},
      {"a map's header", head(40000), 2000, PackedHeader::Plausible},
      {"the cap itself", head(kPackedPayloadCap), 2 * kMB, PackedHeader::Plausible},
      {"shorter than the header", head(0), 7, PackedHeader::Damaged},
      {"one byte of stream", head(16), 9, PackedHeader::Damaged},
      {"no deflate method", head(40000, 0x77, 0x09), 2000, PackedHeader::Damaged},
      {"a window above 32 KB", head(40000, 0x88, 0x1C), 2000, PackedHeader::Damaged},
      {"check bits wrong", head(40000, 0x78, 0xDB), 2000, PackedHeader::Damaged},
      {"a preset dictionary", head(40000, 0x78, 0xBB), 2000, PackedHeader::Damaged},
      {"zeros", head(0, 0, 0), 4096, PackedHeader::Damaged},
      {"2^40 bytes from 20 bytes of stream", head(uint64_t{1} << 40), 28, PackedHeader::Damaged},
      {"the most 100 bytes inflate to, and one more", head(100 * kMaxInflateRatio + 1), 108,
       PackedHeader::Damaged},
      {"400 MB of stream for 100 bytes", head(100), 400 * kMB, PackedHeader::Damaged},
      {"a header of all ones", head(~uint64_t{0}, 0x78, 0xDA), 400 * kMB, PackedHeader::Damaged},
      {"512 MB in 400 MB", head(512 * kMB), 400 * kMB, PackedHeader::TooLarge},
      {"300 MB in 1 MB", head(300 * kMB), kMB, PackedHeader::TooLarge},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ClassifyPackedHeader(c.head.data(), c.size, &error), c.expected) << c.name;
    // A message is present exactly when the header is refused, for damage and for excess size
    // alike.
    EXPECT_EQ(error.empty(), c.expected == PackedHeader::Plausible) << c.name << ": " << error;
  }
}

// Pieces are kPackedPieceSize bytes but the last, in order, each with the header's length.
TEST(PackedData, UnpackInPiecesGivesThePayloadInFullPieces) {
  const size_t piece = kPackedPieceSize;
  // Sizes on both sides of a piece boundary: 0 gives no piece, `piece` gives one full piece, and
  // `piece + 1` gives a second piece of one byte.
  for (size_t size : {size_t{0}, size_t{1}, piece - 1, piece, piece + 1, 3 * piece + 7}) {
    std::vector<uint8_t> payload(size);
    // `i * 7` alone repeats every 256 bytes, which could hide pieces that were swapped or sent
    // twice. The slow term `i / 251` breaks that repetition.
    for (size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(i * 7 + i / 251);
    std::vector<uint8_t> packed;
    ASSERT_TRUE(PackPayload(payload.data(), payload.size(), packed));
    std::vector<uint8_t> joined;
    std::vector<size_t> sizes;
    ASSERT_EQ(UnpackPackedDataInPieces(packed.data(), packed.size(),
                                       [&](const uint8_t* bytes, size_t n, uint64_t length) {
                                         // The third argument is the whole payload's length, not
                                         // the length of this piece.
                                         EXPECT_EQ(length, size);
                                         joined.insert(joined.end(), bytes, bytes + n);
                                         sizes.push_back(n);
                                       }),
              PackedStatus::Ok)
        << size;
    EXPECT_EQ(joined, payload) << size;
    // Division rounded up: 0 bytes need 0 pieces and `3 * piece + 7` bytes need 4.
    EXPECT_EQ(sizes.size(), (size + piece - 1) / piece) << size;
    // Written as `k + 1 < size` because `size - 1` would wrap around for the empty payload, which
    // has no pieces.
    for (size_t k = 0; k + 1 < sizes.size(); ++k) EXPECT_EQ(sizes[k], piece) << size;
  }
}

// The payload's sum at its largest per byte (every byte 255) over many pieces still matches the
// one the stream carries.
TEST(PackedData, UnpackInPiecesChecksTheSumOfFullBytes) {
  // Adler-32 keeps its running sums modulo 65521. Bytes of 255 make them grow fastest, so a
  // reduction put off for too long would overflow here first.
  const std::vector<uint8_t> payload(3 * kPackedPieceSize + 5, 0xFF);
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PackPayload(payload.data(), payload.size(), packed));
  size_t total = 0;
  EXPECT_EQ(UnpackPackedDataInPieces(packed.data(), packed.size(),
                                     [&](const uint8_t*, size_t n, uint64_t) { total += n; }),
            PackedStatus::Ok);
  EXPECT_EQ(total, payload.size());
}

TEST_F(PackedFileTest, XmlAndSaveFilesRoundTrip) {
  // The map name is outside ASCII, so the wide XML and the UTF-8 save text are both tested with
  // characters of more than one byte.
  const std::wstring xml = L"<Pxm MapName=\"雾沼\"><Layer Order=\"0\"/></Pxm>";
  ASSERT_EQ(PackedXmlFile::Write(Path("m.pxm"), xml), PackedStatus::Ok);
  std::wstring readXml;
  ASSERT_EQ(PackedXmlFile::Read(Path("m.pxm"), readXml), PackedStatus::Ok);
  EXPECT_EQ(readXml, xml);

  const std::string save = "<Room Name=\"雾沼\"/>";
  ASSERT_EQ(PackedSaveFile::Write(Path("s.sav"), save), PackedStatus::Ok);
  std::string readSave;
  ASSERT_EQ(PackedSaveFile::Read(Path("s.sav"), readSave), PackedStatus::Ok);
  EXPECT_EQ(readSave, save);

  std::string error;
  EXPECT_EQ(PackedSaveFile::Read(Path("none.sav"), readSave, &error), PackedStatus::NotFound);
  // The eight digits fill the length field and "garbage" stands where the stream belongs. Its
  // first byte 'g' (0x67) does not name the deflate method.
  std::ofstream(dir_ / "bad.sav", std::ios::binary) << "12345678garbage";
  EXPECT_EQ(PackedSaveFile::Read(Path("bad.sav"), readSave, &error), PackedStatus::Damaged);
  // The text held the saved room before these failed reads, so a failure must not leave old
  // contents behind.
  EXPECT_TRUE(readSave.empty());
}

// Only a name nothing is there by is absent: a file there that does not open, or does not read,
// is damaged, its reason named (so a save the program cannot open is never taken for no save and
// written over). Each way fails for root too.
TEST_F(PackedFileTest, OnlyANameWithNothingThereIsNotFound) {
  std::ofstream(dir_ / "plain.sav", std::ios::binary) << "12345678";
  fs::create_directories(dir_ / "folder.sav");
  // The link's target is its own name, resolved in the same folder, so following it never reaches
  // a file.
  fs::create_symlink("loop.sav", dir_ / "loop.sav");
  struct Case {
    const char* name;
    PackedStatus status;
    const char* reason;  // in the message after the path
  } cases[] = {
      {"none.sav", PackedStatus::NotFound, "cannot open"},
      {"plain.sav/inner.sav", PackedStatus::Damaged, "cannot open: Not a directory"},
      {"loop.sav", PackedStatus::Damaged, "cannot open: Too many levels of symbolic links"},
      {"folder.sav", PackedStatus::Damaged, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not empty at the start, to show that each kind of failure clears the text.
    std::string text = "unchanged", error;
    EXPECT_EQ(PackedSaveFile::Read(Path(c.name), text, &error), c.status);
    EXPECT_TRUE(text.empty());
    // Compares the whole message, so changing its wording, or the form in which the path appears,
    // means changing this table too.
    EXPECT_EQ(error, win32::WideToUtf8(Path(c.name)) + ": " + c.reason);
  }
}

TEST_F(PackedFileTest, FailedSaveKeepsTheOldFileAndWarns) {
  ASSERT_TRUE(WriteSaveFileText(Path("slot.sav"), "<old/>"));
  // A folder named like the temporary's target makes the final rename fail.
  fs::create_directories(dir_ / "blocked.sav");
  // Must exist before the failing write for that write's message box to be recorded.
  win32::MessageBoxCapture capture;
  EXPECT_FALSE(WriteSaveFileText(Path("blocked.sav"), "<new/>"));
  // Stops the test unless there is exactly one box, since the next lines index the first.
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].caption, L"文件写入失败");
  EXPECT_EQ(capture.Boxes()[0].text, L"保存游戏到本地目录" + Path("blocked.sav") + L"失败");
  std::string text;
  ASSERT_TRUE(ReadSaveFileText(Path("slot.sav"), text));
  EXPECT_EQ(text, "<old/>");
  EXPECT_FALSE(ReadSaveFileText(Path("missing.sav"), text));
}

TEST(CompressedText, DecodesPackedBase64) {
  const uint32_t words[] = {0x1, 0x40, 0x80000000u, 0x7};
  const std::wstring text = EncodeCompressedText(words, sizeof words);
  // Decoding returns a pointer into a buffer that later calls reuse, so the bytes have to be
  // compared or copied before the next decode.
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  DecodeCompressedText(text, &data, &size);
  ASSERT_EQ(size, sizeof words);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, words, sizeof words), 0);

  // The buffer is reused: a shorter payload lands in the same memory.
  const uint8_t* first = data;
  const uint8_t one = 9;
  DecodeCompressedText(EncodeCompressedText(&one, 1), &data, &size);
  EXPECT_EQ(data, first);
  EXPECT_EQ(size, 1u);

  // "QUJD" and "QUJDRA==" are valid Base64, for "ABC" and "ABCD", but what they decode to is no
  // packed payload. Failure must reset both outputs, which still hold the previous result when the
  // loop begins.
  for (const wchar_t* bad : {L"", L"abc", L"QUJD", L"!!!!", L"QUJDRA=="}) {
    DecodeCompressedText(bad, &data, &size);
    EXPECT_EQ(data, nullptr) << bad;
    EXPECT_EQ(size, 0u) << bad;
  }
}

// Decoding keeps the bytes completed before a bad character: in "QU!D" the first two characters
// carry 12 bits, enough for 'A', and the spare 4 are dropped. In "QUJDR!==" the lone 'R' has only
// 6 bits and adds nothing. A text whose length is no multiple of four, such as "QUJ", gives no
// bytes.
TEST(CompressedText, Base64PaddingAndStops) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  const Case cases[] = {
      {"QUJD", "ABC"},   {"QUI=", "AB"},     {"QQ==", "A"},       {"QUJDRA==", "ABCD"},
      {"QUJ", ""},       {"QU!D", "A"},      {"QUJDR!==", "ABC"}, {"", ""},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> out = DecodeBase64(c.text);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
  }
  // The length 9 is needed because the first byte is a NUL, where the constructor without a length
  // would stop. Nine bytes make twelve characters with no padding.
  const std::string all("\x00\x01\xFE\xFF text", 9);
  EXPECT_EQ(EncodeBase64(reinterpret_cast<const uint8_t*>(all.data()), all.size()),
            "AAH+/yB0ZXh0");
}

// The packer's stream is compress2's at level 9, byte for byte, whatever the size, also when one
// thread packs again and again (its working memory is kept between packs) and from other threads.
TEST(PackedData, PackedStreamIsCompress2sAtLevelNine) {
  std::vector<std::vector<uint8_t>> payloads = {{}, {'x'}};
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) text += "<ID x=\"" + std::to_string(i % 97) + "\"/>\n";
  payloads.emplace_back(text.begin(), text.begin() + 4096);
  payloads.emplace_back(text.begin(), text.end());
  // Bytes with little to compress, in contrast to the repeating text above. The fixed seed and the
  // wrapping 32-bit arithmetic give the same noise on each run.
  std::vector<uint8_t> noise(70000);
  uint32_t state = 12345;
  for (uint8_t& b : noise) b = uint8_t((state = state * 1103515245u + 12345u) >> 24);
  payloads.push_back(noise);
  const auto expected = [](const std::vector<uint8_t>& payload) {
    // compressBound gives the worst-case size, so compress2 cannot run out of room. It then sets
    // `n` to the real size, to which the buffer is cut.
    std::vector<uint8_t> out(compressBound(uLong(payload.size())));
    uLongf n = out.size();
    EXPECT_EQ(compress2(out.data(), &n, payload.data(), uLong(payload.size()), 9), Z_OK);
    out.resize(n);
    return out;
  };
  const auto check = [&] {
    // The second round starts with the empty payload right after the 70000 noise bytes, so state
    // left from a larger pack would show.
    for (int round = 0; round < 2; ++round) {
      for (const auto& payload : payloads) {
        std::vector<uint8_t> packed;
        ASSERT_TRUE(PackPayload(payload.data(), payload.size(), packed));
        // Guards the iterator arithmetic below, which would be invalid on a shorter vector.
        ASSERT_GE(packed.size(), kPackedHeaderSize);
        EXPECT_EQ(std::vector<uint8_t>(packed.begin() + kPackedHeaderSize, packed.end()),
                  expected(payload))
            << payload.size() << " bytes, round " << round;
      }
    }
  };
  check();
  std::thread other(check);
  // The lambda refers to locals of this test, so the thread has to finish before they go.
  // Destroying a thread that is still joinable would also end the program.
  other.join();
}
