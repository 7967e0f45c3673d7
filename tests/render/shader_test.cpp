/*
 * Checks the path from HLSL source to usable shader: compiling files with their includes,
 * reporting failures, reusing results in memory and on disk, and drawing with the outcome. Tests
 * write small shaders under data/shader, compile them directly or through a renderer, then inspect
 * the blob, the captured message boxes or a rendered pixel. The compile and disk-answer counters
 * run for the whole process, so tests compare them with a value taken beforehand. Files,
 * environment variables and the renderer's current shader also outlive single steps, so the order
 * of writes, compiles and restores matters.
 */
#include <cstddef>

#include "engine/render/shader_compiler.h"
#include "engine/render/shader_disk_cache.h"
#include "platform/win32/message_box.h"
#include "render_fixture.h"

using namespace d3d11;

// The constant block the system shaders declare must lie exactly as RendererConstants does.
TEST_F(RenderTest, SystemShaderConstantsMatchTheCppLayout) {
  // Rows are compared with the reflected members by index, so their order must be the declaration
  // order in the HLSL block. A member added to RendererConstants and the shaders needs its row at
  // the same position here.
  struct Expected { const char* member; uint32_t offset; } expected[] = {
      {"Projection", offsetof(RendererConstants, projection)},
      {"TargetWidth", offsetof(RendererConstants, targetWidth)},
      {"TargetHeight", offsetof(RendererConstants, targetHeight)},
      {"ViewScale", offsetof(RendererConstants, viewScale)},
      {"CameraX", offsetof(RendererConstants, cameraX)},
      {"CameraY", offsetof(RendererConstants, cameraY)},
      {"TextureWidth", offsetof(RendererConstants, textureWidth)},
      {"TextureHeight", offsetof(RendererConstants, textureHeight)},
      {"Spare", offsetof(RendererConstants, spare)},
      {"LayerLight", offsetof(RendererConstants, layerLight)},
  };
  Renderer();
  for (const char* file : {"./data/shader/sys_pen.hlsl", "./data/shader/sys_tPen.hlsl"}) {
    // The stage symbol and the model must agree: the first letter of the model also picks the
    // entry point, so "vs_5_0" compiles VSMain and "ps_5_0" compiles PSMain.
    for (auto [stage, model] : {std::pair{"VERTEXSHADER", "vs_5_0"}, std::pair{"PIXELSHADER", "ps_5_0"}}) {
      ShaderBlob blob;
      std::string messages;
      ASSERT_EQ(CompileHlslFile(file, {{stage, ""}}, model[0] == 'v' ? "VSMain" : "PSMain", model,
                                &blob, &messages), kOk) << messages;
      if (blob.cbuffers.empty()) continue;  // the pen pixel stage reads no constants
      // A fatal check, because the loop below indexes blob.cbuffers up to the length of the
      // expected table and would read past a shorter list.
      ASSERT_EQ(blob.cbuffers.size(), std::size(expected)) << file << " " << stage;
      for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(blob.cbuffers[i].member, expected[i].member);
        EXPECT_EQ(blob.cbuffers[i].offset, expected[i].offset) << file << " " << expected[i].member;
        EXPECT_EQ(blob.cbuffers[i].slot, 0u);
      }
    }
  }
}

// Failure is remembered by the renderer, not by the compiler: a second CreatePixelShader for the
// same path fails without a new box, while CompileShaderFromFile called directly compiles and
// reports a broken file every time, as a later test shows.
TEST_F(RenderTest, CompileErrorsAreBoxedAndFailedPixelShadersNotRetried) {
  // The bytes spell "float4 PSMain(;", a parameter list that is never closed, so the parser has to
  // reject it.
  WriteBytes("data/shader/broken.hlsl", {'f', 'l', 'o', 'a', 't', '4', ' ', 'P', 'S', 'M', 'a', 'i', 'n', '(', ';'});
  win32::MessageBoxCapture capture;
  std::shared_ptr<Shader> shader;
  EXPECT_TRUE(Failed(Renderer().CreatePixelShader("./data/shader/broken.hlsl", &shader)));
  EXPECT_FALSE(shader);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].caption, L"./data/shader/broken.hlsl着色器编译错误");
  // Still a failure for the caller, but the box count stays at 1: a shader requested again and
  // again would otherwise raise a box on each request.
  EXPECT_TRUE(Failed(Renderer().CreatePixelShader("./data/shader/broken.hlsl", &shader)));
  EXPECT_EQ(capture.Count(), 1u);

  std::vector<ShaderMacro> macros;
  ShaderBlob blob;
  // Each call leaves out one of path, symbols and output. The test writes no x.hlsl, so the result
  // must come from the argument check and not from opening the file.
  EXPECT_EQ(CompileShaderFromFile(nullptr, &macros, "PSMain", "ps_5_0", &blob), kErrorInvalidArg);
  EXPECT_EQ(CompileShaderFromFile(L"x.hlsl", nullptr, "PSMain", "ps_5_0", &blob), kErrorInvalidArg);
  EXPECT_EQ(CompileShaderFromFile(L"x.hlsl", &macros, "PSMain", "ps_5_0", nullptr), kErrorInvalidArg);
}

// A compile that fails names every file it read and every include it could not open: an include
// emptied or gone is named, not only the shader that includes it.
TEST_F(RenderTest, ACompileErrorNamesTheIncludesItRead) {
  // Colour() is defined by neither shader, so with the include empty the error arises in
  // with_part.hlsl itself. The compiler's message alone need not mention the include, which is why
  // the box has to list it.
  const std::string main = "#include \"empty_part.hlsli\"\nfloat4 PSMain() : SV_Target { return Colour(); }\n";
  WriteBytes("data/shader/with_part.hlsl", std::vector<uint8_t>(main.begin(), main.end()));
  WriteBytes("data/shader/empty_part.hlsli", {});
  const std::string gone = "#include \"gone_part.hlsli\"\nfloat4 PSMain() : SV_Target { return Colour(); }\n";
  WriteBytes("data/shader/with_gone.hlsl", std::vector<uint8_t>(gone.begin(), gone.end()));
  win32::MessageBoxCapture capture;
  std::shared_ptr<Shader> shader;
  EXPECT_TRUE(Failed(Renderer().CreatePixelShader("./data/shader/with_part.hlsl", &shader)));
  EXPECT_TRUE(Failed(Renderer().CreatePixelShader("./data/shader/with_gone.hlsl", &shader)));
  // Boxes are kept in the order they were raised: index 0 belongs to with_part.hlsl and index 1 to
  // with_gone.hlsl. The check is fatal because both are indexed next.
  ASSERT_EQ(capture.Count(), 2u);
  EXPECT_NE(capture.Boxes()[0].text.find(L"./data/shader/empty_part.hlsli"), std::wstring::npos)
      << win32::WideToUtf8(capture.Boxes()[0].text);
  // The "(missing)" suffix tells an include that could not be opened from one that was read but
  // held nothing.
  EXPECT_NE(capture.Boxes()[1].text.find(L"./data/shader/gone_part.hlsli (missing)"),
            std::wstring::npos)
      << win32::WideToUtf8(capture.Boxes()[1].text);
}

// Follows one counter through a chain of compiles: it goes up by one for new symbols or changed
// text and stays put for a repeat. The steps depend on each other, since every expected count
// builds on the compiles before it.
TEST_F(RenderTest, EachShaderIsCompiledOncePerProcessUntilItsFilesChange) {
  // Rewrites only the include; cached.hlsl keeps its text, so a cache that compared just the main
  // file would miss the change.
  const auto part = [](const char* colour) {
    const std::string text = std::string("float4 Colour() { return ") + colour + "; }\n";
    WriteBytes("data/shader/cached_part.hlsli", std::vector<uint8_t>(text.begin(), text.end()));
  };
  const std::string main = "#include \"cached_part.hlsli\"\nfloat4 PSMain() : SV_Target { return Colour(); }\n";
  WriteBytes("data/shader/cached.hlsl", std::vector<uint8_t>(main.begin(), main.end()));
  part("float4(1, 0, 0, 1)");
  const std::vector<ShaderMacro> pixel = {{"PIXELSHADER", ""}};
  const std::vector<ShaderMacro> pixelExtra = {{"PIXELSHADER", ""}, {"EXTRA", ""}};
  const auto compile = [](const std::vector<ShaderMacro>& macros, ShaderBlob* blob) {
    return CompileShaderFromFile(L"./data/shader/cached.hlsl", &macros, "PSMain", "ps_5_0", blob);
  };
  const uint64_t start = ShaderCompileCount();
  ShaderBlob first, again, extra, edited;
  ASSERT_EQ(compile(pixel, &first), kOk);
  // Answered from the result of the line above: the count remains at start + 1 and the code is the
  // same.
  ASSERT_EQ(compile(pixel, &again), kOk);
  EXPECT_EQ(ShaderCompileCount(), start + 1) << "the same file, symbols, entry and model";
  EXPECT_EQ(again.glsl, first.glsl);
  ASSERT_EQ(compile(pixelExtra, &extra), kOk);
  EXPECT_EQ(ShaderCompileCount(), start + 2) << "other symbols";
  part("float4(0, 1, 0, 1)");
  // Same path, symbols, entry and model as the first compile, so only the include's new text can
  // cause the third one. Green replaces red in the source, hence the different GLSL.
  ASSERT_EQ(compile(pixel, &edited), kOk);
  EXPECT_EQ(ShaderCompileCount(), start + 3) << "an edited include";
  EXPECT_NE(edited.glsl, first.glsl);

  // A second renderer compiles none of the system shaders again.
  const uint64_t beforeSecond = ShaderCompileCount();
  MyDX11Renderer second;
  second.InitHeadless(16, 16);
  EXPECT_EQ(ShaderCompileCount(), beforeSecond);
  // Guards the count above: it would also stand still if the second renderer had simply ended up
  // without its shaders.
  ASSERT_TRUE(second.defaultTexturedPixelShader);

  // A failed compile is not kept: it is compiled (and reported) again.
  WriteBytes("data/shader/cached.hlsl", {'f', 'l', 'o', 'a', 't', '4', ' ', '('});
  win32::MessageBoxCapture boxes;
  ShaderBlob broken;
  EXPECT_TRUE(Failed(compile(pixel, &broken)));
  EXPECT_TRUE(Failed(compile(pixel, &broken)));
  // Failed attempts are counted too, so two of them add 2, and each raises its own box.
  EXPECT_EQ(ShaderCompileCount(), beforeSecond + 2);
  EXPECT_EQ(boxes.Count(), 2u);
}

// The parts of compiled code the layer uses, equal.
void ExpectSameCode(const ShaderBlob& a, const ShaderBlob& b, const char* what) {
  EXPECT_EQ(a.stage, b.stage) << what;
  EXPECT_EQ(a.glsl, b.glsl) << what;
  // Fatal size checks stop this function before a shorter list in b is read out of range. They
  // return from this helper only; the calling test carries on.
  ASSERT_EQ(a.sources.size(), b.sources.size()) << what;
  for (size_t i = 0; i < a.sources.size(); ++i) {
    EXPECT_EQ(a.sources[i].path, b.sources[i].path) << what;
    EXPECT_EQ(a.sources[i].text, b.sources[i].text) << what;
  }
  ASSERT_EQ(a.inputs.size(), b.inputs.size()) << what;
  for (size_t i = 0; i < a.inputs.size(); ++i) {
    EXPECT_EQ(a.inputs[i].semantic, b.inputs[i].semantic) << what;
    EXPECT_EQ(a.inputs[i].index, b.inputs[i].index) << what;
    EXPECT_EQ(a.inputs[i].location, b.inputs[i].location) << what;
  }
  ASSERT_EQ(a.samplers.size(), b.samplers.size()) << what;
  for (size_t i = 0; i < a.samplers.size(); ++i) {
    EXPECT_EQ(a.samplers[i].texture, b.samplers[i].texture) << what;
    EXPECT_EQ(a.samplers[i].sampler, b.samplers[i].sampler) << what;
    EXPECT_EQ(a.samplers[i].unit, b.samplers[i].unit) << what;
  }
  ASSERT_EQ(a.cbuffers.size(), b.cbuffers.size()) << what;
  for (size_t i = 0; i < a.cbuffers.size(); ++i) {
    EXPECT_EQ(a.cbuffers[i].member, b.cbuffers[i].member) << what;
    EXPECT_EQ(a.cbuffers[i].offset, b.cbuffers[i].offset) << what;
  }
  EXPECT_EQ(a.imageUnits, b.imageUnits) << what;
}

// Reads the whole file unchanged; binary mode keeps line ends as they are. A file that cannot be
// opened gives an empty vector, not an error, so callers that need content must check the size.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs through the life of one disk entry: written by the first compile, read back by the second,
// damaged in seven ways, and finally made stale by an edited include. Whatever state the entry is
// in, the caller must get kOk and code that matches the current sources.
TEST_F(RenderTest, CompiledShadersAreKeptOnDiskAndDamagedEntriesCompiledAgain) {
  Renderer();
  const std::string part = "float4 Tint() { return float4(0.25, 0.5, 0.75, 1); }\n";
  WriteBytes("data/shader/disk_part.hlsli", std::vector<uint8_t>(part.begin(), part.end()));
  // Uses a texture, a sampler, a constant block, an input and an include, so that the lists stored
  // in the entry have something in them to compare.
  const std::string main =
      "#include \"disk_part.hlsli\"\n"
      "Texture2D t : register(t0);\nSamplerState s : register(s0);\n"
      "cbuffer Block : register(b1) { float4 Scale; };\n"
      "float4 PSMain(float4 p : SV_Position, float2 uv : TEXCOORD0) : SV_Target {\n"
      "  return t.Sample(s, uv) * Tint() * Scale;\n}\n";
  WriteBytes("data/shader/disk.hlsl", std::vector<uint8_t>(main.begin(), main.end()));
  const std::vector<ShaderMacro> macros = {{"PIXELSHADER", ""}};
  const auto compile = [&macros](ShaderBlob* blob) {
    // Drops the results held in memory, as a new process would start without them. Without this
    // the second compile would be answered from memory and the disk entry would never be read.
    ForgetCompiledShaders();
    return CompileShaderFromFile(L"./data/shader/disk.hlsl", &macros, "PSMain", "ps_5_0", blob);
  };
  // The key holds the main file's text but not the include's. Editing the include therefore leads
  // to the same entry, which must then be recognised as stale from its content.
  const shader_cache::Key key{"./data/shader/disk.hlsl", macros, "PSMain", "ps_5_0", main};
  const fs::path entry = shader_cache::EntryPath(shader_cache::Folder(), key);
  // Fatal, since the test goes on to overwrite this file: it must lie in the scratch folder and
  // not in the user's own cache.
  ASSERT_EQ(entry.parent_path(), ScratchFolder() / "cache" / "tazzo" / "shaders");

  const uint64_t compiles = ShaderCompileCount(), answers = ShaderDiskCacheAnswers();
  ShaderBlob first, fromDisk;
  ASSERT_EQ(compile(&first), kOk);
  EXPECT_EQ(ShaderCompileCount(), compiles + 1);
  ASSERT_TRUE(fs::exists(entry));
  ASSERT_EQ(compile(&fromDisk), kOk);
  EXPECT_EQ(ShaderCompileCount(), compiles + 1) << "the second start reads the disk";
  // The unchanged compile count shows that nothing was compiled; this count shows that the disk
  // gave the answer.
  EXPECT_EQ(ShaderDiskCacheAnswers(), answers + 1);
  ExpectSameCode(fromDisk, first, "from disk");
  // Two empty lists would compare equal, so make sure the comparison above covered real entries.
  ASSERT_FALSE(first.samplers.empty());
  ASSERT_FALSE(first.cbuffers.empty());

  const std::vector<uint8_t> good = ReadBytes(entry);
  // The damages below touch byte 7, the middle and the last byte, which an empty or tiny entry
  // would not have.
  ASSERT_GT(good.size(), 64u);
  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The last four start as intact copies and are altered by index just below, so a row inserted or
  // moved here must be matched there.
  std::vector<Damage> damages = {
      {"empty", {}},
      {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"a byte more", good},
      {"a byte of the code flipped", good},
      {"the checksum flipped", good},
      {"another format", good},
  };
  damages[3].bytes.push_back(0);
  // Exclusive-or with a non-zero mask changes the byte whatever it held, so the copy is certain to
  // differ from the good entry.
  damages[4].bytes[good.size() / 2] ^= 0x20;
  damages[5].bytes[good.size() - 1] ^= 0x01;
  // Assigned, not flipped: this is a damage only as long as byte 7 of a good entry is something
  // other than '0'.
  damages[6].bytes[7] = '0';
  for (const Damage& d : damages) {
    WriteBytes(entry, d.bytes);
    const uint64_t before = ShaderCompileCount();
    ShaderBlob again;
    ASSERT_EQ(compile(&again), kOk) << d.what;
    EXPECT_EQ(ShaderCompileCount(), before + 1) << d.what;
    ExpectSameCode(again, first, d.what);
    // Equality to the last byte requires that an entry depends on its inputs alone. A time stamp
    // or a random value stored in it would break this check.
    EXPECT_EQ(ReadBytes(entry), good) << d.what << ": the entry is written anew";
  }

  // A stale entry: the include holds other text now, so the code is compiled from it.
  const std::string edited = "float4 Tint() { return float4(1, 0, 0, 1); }\n";
  WriteBytes("data/shader/disk_part.hlsli", std::vector<uint8_t>(edited.begin(), edited.end()));
  const uint64_t before = ShaderCompileCount();
  ShaderBlob changed;
  ASSERT_EQ(compile(&changed), kOk);
  EXPECT_EQ(ShaderCompileCount(), before + 1);
  EXPECT_NE(changed.glsl, first.glsl);
  // The include comes last in the list of sources, and its recorded text must be the edited one,
  // or the next start would judge the entry against old text.
  EXPECT_EQ(changed.sources.back().text, edited);
}

// Changes the environment of the whole process, so the old values are put back at the end. The
// checks in the loop are non-fatal, which lets the restoring lines run even after a mismatch.
TEST(ShaderCacheFolder, FollowsTheUsersCacheFolder) {
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  // Copied at once, because a later setenv may invalidate the text getenv points to. Afterwards
  // the pointer serves only to tell whether the variable was set.
  const std::string keptCache = savedCache ? savedCache : "";
  const char* savedHome = std::getenv("HOME");
  const std::string keptHome = savedHome ? savedHome : "";
  // An empty XDG_CACHE_HOME counts as unset and falls back to .cache under HOME. With neither
  // variable the folder is empty, not a path relative to the working folder.
  struct Case {
    const char* cache;  // null: unset
    const char* home;
    const char* folder;
  } cases[] = {
      {"/c", "/h", "/c/tazzo/shaders"},
      {"", "/h", "/h/.cache/tazzo/shaders"},
      {nullptr, "/h", "/h/.cache/tazzo/shaders"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    c.cache ? setenv("XDG_CACHE_HOME", c.cache, 1) : unsetenv("XDG_CACHE_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    // The environment changes between cases, so Folder() has to read it on each call; an answer
    // kept from the first one would fail here.
    EXPECT_EQ(shader_cache::Folder(), c.folder) << (c.cache ? c.cache : "unset");
  }
  savedCache ? setenv("XDG_CACHE_HOME", keptCache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
  savedHome ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
}

// 0x80070057 and 0x80080057 share the low half 0x0057 and so the same text. For 0x12345678 no text
// is found, and the fallback prints the full code, not just 0x5678. System texts end in "\r\n",
// the fallback in "\n" alone.
TEST(FormatErrorText, DescribesKnownCodesAndNamesUnknownOnes) {
  struct Case { uint32_t code; const wchar_t* text; } cases[] = {
      {0x80070057u, L"The parameter is incorrect.\r\n"},
      {0x80080057u, L"The parameter is incorrect.\r\n"},  // facility 8: low 16 bits looked up
      {0x80070002u, L"The system cannot find the file specified.\r\n"},
      {0x12345678u, L"[Could not find a description for error # 0x12345678.]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatErrorText(HRESULT(c.code)), c.text) << std::hex << c.code;
}

TEST(HlslCompiler, IncludesRelativeToTheFileAndReportsFailures) {
  ScratchFolder();
  // Spells "#define TINT 0.5" and a newline; tinted.hlsl compiles only if this macro arrives
  // through the include.
  WriteBytes("data/shader/inc/colour.hlsli",
             std::vector<uint8_t>({'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'T', 'I', 'N', 'T', ' ',
                                   '0', '.', '5', '\n'}));
  // The include path is relative to the shader's own folder: inc/colour.hlsli is found as
  // data/shader/inc/colour.hlsli, though the compile is given a path starting at data.
  const std::string main = "#include \"inc/colour.hlsli\"\n"
                           "float4 PSMain(float4 c : COLOR0) : SV_Target { return c * TINT; }\n";
  WriteBytes("data/shader/tinted.hlsl", std::vector<uint8_t>(main.begin(), main.end()));
  const std::string lost = "#include \"nowhere.hlsli\"\nfloat4 PSMain() : SV_Target { return 0; }\n";
  WriteBytes("data/shader/lost.hlsl", std::vector<uint8_t>(lost.begin(), lost.end()));
  // The index has twenty digits and exceeds the largest 64-bit value, 18446744073709551615, so
  // converting it must neither throw nor fail the compile.
  const std::string huge =
      "float4 PSMain(float4 c : COLOR99999999999999999999) : SV_Target { return c; }\n";
  WriteBytes("data/shader/huge.hlsl", std::vector<uint8_t>(huge.begin(), huge.end()));
  // The message column separates two kinds of failure: trouble with the file or its source comes
  // with text, while an unsupported model such as gs_5_0 is refused by its result code alone.
  struct Case { const char* file; const char* entry; const char* model; HRESULT result; bool message; } cases[] = {
      {"data/shader/tinted.hlsl", "PSMain", "ps_5_0", kOk, false},
      {"data/shader/lost.hlsl", "PSMain", "ps_5_0", kErrorCompileFailed, true},
      {"data/shader/tinted.hlsl", "Elsewhere", "ps_5_0", kErrorCompileFailed, true},
      {"data/shader/absent.hlsl", "PSMain", "ps_5_0", kErrorFileNotFound, true},
      {"data/shader/tinted.hlsl", "PSMain", "gs_5_0", kErrorInvalidArg, false},
      {"data/shader/huge.hlsl", "PSMain", "ps_5_0", kOk, false},  // semantic index overflows
  };
  for (const Case& c : cases) {
    ShaderBlob blob;
    std::string messages;
    EXPECT_EQ(CompileHlslFile(c.file, {{"PIXELSHADER", ""}}, c.entry, c.model, &blob, &messages),
              c.result) << c.file << " " << c.entry;
    EXPECT_EQ(!messages.empty(), c.message) << c.file << " " << c.entry << ": " << messages;
  }
}

// A drawing client's pixel shader whose input struct lists the varyings in another order than
// the vertex shader writes them still receives each by its semantic.
TEST_F(RenderTest, ClientPixelShaderMatchesVaryingsBySemantic) {
  MyDX11Renderer& r = Renderer();
  // If varyings were matched by position, Tint could receive the texture coordinates. The step()
  // factor is 1 for any Uv.x of zero or more, so it keeps Uv in use without altering the colour.
  const std::string source =
      "struct In { float4 Pos : SV_Position; float2 Uv : TEXCOORD0; float4 Tint : COLOR0; };\n"
      "float4 PSMain(In i) : SV_Target { return float4(i.Tint.rgb, 1) * step(0, i.Uv.x); }\n";
  WriteBytes("data/shader/reordered.hlsl", std::vector<uint8_t>(source.begin(), source.end()));
  std::shared_ptr<Shader> shader;
  ASSERT_EQ(r.CreatePixelShader("./data/shader/reordered.hlsl", &shader), kOk);
  r.texturedPixelShader = shader;
  r.BeginTexturedBatch(nullptr);
  DrawRect dest{0, 8, 0, 8, 1.0f};
  r.AddTexturedQuad(nullptr, &dest, 0xFF405060u);
  r.FlushTexturedBatch();
  // Put back after the flush, so the quad is drawn with the client's shader and later batches use
  // the default one again.
  r.texturedPixelShader = r.defaultTexturedPixelShader;
  // The vertex colour holds red in its lowest byte: 0xFF405060 gives red 0x60, green 0x50, blue
  // 0x40 and alpha 0xFF. Pixel (4, 4) is inside the quad, and the tolerance of 0 asks for an exact
  // match.
  EXPECT_TRUE(Near(PixelAt(Frame(), kWidth, 4, 4), {0x60, 0x50, 0x40, 255}, 0));
}
