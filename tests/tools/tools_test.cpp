// The command-line tools, run as the build runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/resource/packed_data.h"
#include "platform/win32/text.h"

namespace fs = std::filesystem;

// Runs the built command-line tools through the shell in a scratch folder and checks their exit
// codes, output files and error text. SetUp takes the tools' folder from TAZZO_RUN_DIR and puts
// the process id in the scratch folder's name, so test processes running side by side stay apart;
// TearDown deletes it. A test lays down input with Write, starts a tool with Run and looks at the
// result with Read. Each Run overwrites stderr.txt, so an error text must be read before the next
// Run.
class ToolsTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* run = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(run, nullptr);
    run_ = run;
    dir_ = fs::temp_directory_path() / ("tazzo_tools_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `args` starts with the tool's name and must close the quote opened here before the run folder:
  // "pxpack' dump m.pxm" becomes '<run>/pxpack' dump m.pxm. The shell also obeys redirections in
  // `args`. Gives the exit code, or -1 when the shell did not exit normally.
  int Run(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + run_.string() + "/" + args +
                            " 2>stderr.txt";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next Run.
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  fs::path run_, dir_;
};

TEST_F(ToolsTest, PackedRoundTripIsByteIdentical) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pxm MapName=\"雾沼\">\n"
      "  <Layer Name=\"main\" Order=\"0\"/>\n</Pxm>\n";
  Write("in.xml", xml);
  ASSERT_EQ(Run("pxpack' pack-xml in.xml m.pxm"), 0);
  ASSERT_EQ(Run("pxpack' dump m.pxm > out.xml"), 0);
  EXPECT_EQ(Read("out.xml"), xml);
  std::wstring wide;
  // The library's reader must accept what the tool wrote, not just the tool's own dump.
  ASSERT_EQ(PackedXmlFile::Read(win32::Utf8ToWide((dir_ / "m.pxm").string()), wide),
            PackedStatus::Ok);
  EXPECT_EQ(wide, win32::Utf8ToWide(xml));

  ASSERT_EQ(Run("pxpack' pack-save in.xml s.sav"), 0);
  ASSERT_EQ(Run("pxpack' dump s.sav > out2.xml"), 0);
  EXPECT_EQ(Read("out2.xml"), xml);
  const std::string packed = Read("s.sav");
  // The first byte can hold the whole length only while it is below 256: the text is 102 UTF-8
  // bytes, so 103 is expected.
  EXPECT_EQ(static_cast<uint8_t>(packed[0]), xml.size() + 1);  // the NUL is counted
}

TEST_F(ToolsTest, DamagedInputFailsCleanly) {
  // Read low byte first, this header claims 2^63 - 1 bytes; the tool must answer with its message,
  // not fail on the size.
  Write("bad.pxm", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F garbage", 16));
  EXPECT_EQ(Run("pxpack' dump bad.pxm"), 1);
  EXPECT_NE(Read("stderr.txt").find("no zlib stream follows the 8-byte header"), std::string::npos);
  EXPECT_EQ(Run("pxpack' dump missing.pxm"), 1);
  Write("broken.xml", "<a><b></a>");
  EXPECT_EQ(Run("pxpack' pack-xml broken.xml out.pxm"), 1);
  EXPECT_FALSE(fs::exists(dir_ / "out.pxm"));
  // A wrong command exits with 2, a failed operation with 1.
  EXPECT_EQ(Run("pxpack' unknown"), 2);
}

// "dump" of damaged containers: each gives its message and exit 1; an empty payload (a length
// field of 0 with nothing after it) is an empty text, not a crash.
TEST_F(ToolsTest, DumpOfDamagedContainers) {
  const std::string text(5000, 'x');
  std::vector<uint8_t> good;
  ASSERT_TRUE(PackPayload(text.data(), text.size(), good));
  // The bare stream without its 8-byte length, to be joined to false lengths below.
  const std::string stream(good.begin() + 8, good.end());
  // Writes the length low byte first: 5000 (0x1388) becomes 88 13 and six zero bytes.
  auto withLength = [](uint64_t length, const std::string& rest) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(length >> (8 * i)));
    return bytes + rest;
  };
  struct Case {
    const char* name;
    std::string file;
    int exit;
    const char* message;  // part of the error line; null: none
  };
  // Explicit counts keep the NUL bytes in the strings. 78 DA is a valid zlib header, so that case
  // gets past the header check and fails in inflating.
  const Case cases[] = {
      {"eight zero bytes", std::string(8, '\0'), 0, nullptr},
      {"shorter than the header", std::string("\x05\0\0", 3), 1, "shorter than its 8-byte header"},
      {"a length without a stream", withLength(10, ""), 1, "no zlib stream follows the 8-byte header"},
      {"garbage after no stream header", withLength(5000, std::string(64, '\x5A')), 1,
       "no zlib stream follows the 8-byte header"},
      {"garbage stream", withLength(5000, "\x78\xDA" + std::string(62, '\x5A')), 1, "does not inflate"},
      {"length longer than the stream", withLength(6000, stream), 1,
       "inflates to 5000 bytes instead of 6000"},
      {"length shorter than the stream", withLength(10, stream), 1,
       "claims 10 bytes, fewer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("damaged.pxm", c.file);
    EXPECT_EQ(Run("pxpack' dump damaged.pxm > out.txt"), c.exit);
    const std::string error = Read("stderr.txt");
    if (c.message == nullptr) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(Read("out.txt"), "");
    } else {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_EQ(Read("damaged.pxm"), c.file);  // read, never changed
  }
}

TEST_F(ToolsTest, PxtRenderWritesAWave) {
  const fs::path src = fs::path(std::getenv("TAZZO_SOURCE_DIR")) / "data/wav/MenuOk.pxt";
  ASSERT_EQ(Run("pxtrender' '" + src.string() + "' out.wav"), 0);
  const std::string wave = Read("out.wav");
  ASSERT_EQ(wave.size(), 44u + 4410u);
  EXPECT_EQ(wave.substr(0, 4), "RIFF");
  EXPECT_EQ(Run("pxtrender' missing.pxt out2.wav"), 1);
}

TEST_F(ToolsTest, WebpGenReportsAnOutputThatCannotBeWritten) {
  Write("in.txt", "size 4 4\nfill 0 0 2 2 ff0000ff\n");
  ASSERT_EQ(Run("webpgen' in.txt out.webp"), 0);
  // WebP is a RIFF container too. This success shows the description is good, so the next failure
  // comes from the output alone.
  EXPECT_EQ(Read("out.webp").substr(0, 4), "RIFF");
  // A full device fails only when the buffered bytes are flushed.
  EXPECT_EQ(Run("webpgen' in.txt /dev/full"), 1);
}

// Run outside the runnable folder, the tools that read the data folder say which folder that was
// (./data/ of the working folder) and fail.
TEST_F(ToolsTest, ToolsWithoutTheirDataNameTheFolderTheyRead) {
  // Symbolic links are resolved because the message is expected to name the real folder.
  const std::string folder = fs::canonical(dir_).string() + "/data/";
  const char* commands[] = {
      "entityprobe'",
      "stagesnap' --map draw_probe --out out.png",
      "worldsim' --map worldsim_probe --trace out.json",
      "orgrender' Theme out.wav --seconds 1",
  };
  for (const char* command : commands) {
    EXPECT_NE(Run(command), 0) << command;
    const std::string errors = Read("stderr.txt");
    EXPECT_NE(errors.find(" in the data folder " + folder), std::string::npos) << command << errors;
    EXPECT_NE(errors.find("run them in build/run"), std::string::npos) << command << errors;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.png"));
  EXPECT_FALSE(fs::exists(dir_ / "out.wav"));
}
