#include <cstddef>

#include "engine/render/shader_compiler.h"
#include "platform/win32/message_box.h"
#include "render_fixture.h"

using namespace d3d11;

// The constant block the system shaders declare must lie exactly as RendererConstants does.
TEST_F(RenderTest, SystemShaderConstantsMatchTheCppLayout) {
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
    for (auto [stage, model] : {std::pair{"VERTEXSHADER", "vs_5_0"}, std::pair{"PIXELSHADER", "ps_5_0"}}) {
      ShaderBlob blob;
      std::string messages;
      ASSERT_EQ(CompileHlslFile(file, {{stage, ""}}, model[0] == 'v' ? "VSMain" : "PSMain", model,
                                &blob, &messages), kOk) << messages;
      if (blob.cbuffers.empty()) continue;  // the pen pixel stage reads no constants
      ASSERT_EQ(blob.cbuffers.size(), std::size(expected)) << file << " " << stage;
      for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(blob.cbuffers[i].member, expected[i].member);
        EXPECT_EQ(blob.cbuffers[i].offset, expected[i].offset) << file << " " << expected[i].member;
        EXPECT_EQ(blob.cbuffers[i].slot, 0u);
      }
    }
  }
}

TEST_F(RenderTest, CompileErrorsAreBoxedAndFailedPixelShadersNotRetried) {
  WriteBytes("data/shader/broken.hlsl", {'f', 'l', 'o', 'a', 't', '4', ' ', 'P', 'S', 'M', 'a', 'i', 'n', '(', ';'});
  win32::MessageBoxCapture capture;
  std::shared_ptr<Shader> shader;
  EXPECT_TRUE(Failed(Renderer().CreatePixelShader("./data/shader/broken.hlsl", &shader)));
  EXPECT_FALSE(shader);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].caption, L"./data/shader/broken.hlsl着色器编译错误");
  EXPECT_TRUE(Failed(Renderer().CreatePixelShader("./data/shader/broken.hlsl", &shader)));
  EXPECT_EQ(capture.Count(), 1u);

  std::vector<ShaderMacro> macros;
  ShaderBlob blob;
  EXPECT_EQ(CompileShaderFromFile(nullptr, &macros, "PSMain", "ps_5_0", &blob), kErrorInvalidArg);
  EXPECT_EQ(CompileShaderFromFile(L"x.hlsl", nullptr, "PSMain", "ps_5_0", &blob), kErrorInvalidArg);
  EXPECT_EQ(CompileShaderFromFile(L"x.hlsl", &macros, "PSMain", "ps_5_0", nullptr), kErrorInvalidArg);
}

TEST_F(RenderTest, EachShaderIsCompiledOncePerProcessUntilItsFilesChange) {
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
  ASSERT_EQ(compile(pixel, &again), kOk);
  EXPECT_EQ(ShaderCompileCount(), start + 1) << "the same file, symbols, entry and model";
  EXPECT_EQ(again.glsl, first.glsl);
  ASSERT_EQ(compile(pixelExtra, &extra), kOk);
  EXPECT_EQ(ShaderCompileCount(), start + 2) << "other symbols";
  part("float4(0, 1, 0, 1)");
  ASSERT_EQ(compile(pixel, &edited), kOk);
  EXPECT_EQ(ShaderCompileCount(), start + 3) << "an edited include";
  EXPECT_NE(edited.glsl, first.glsl);

  // A second renderer compiles none of the system shaders again.
  const uint64_t beforeSecond = ShaderCompileCount();
  MyDX11Renderer second;
  second.InitHeadless(16, 16);
  EXPECT_EQ(ShaderCompileCount(), beforeSecond);
  ASSERT_TRUE(second.defaultTexturedPixelShader);

  // A failed compile is not kept: it is compiled (and reported) again.
  WriteBytes("data/shader/cached.hlsl", {'f', 'l', 'o', 'a', 't', '4', ' ', '('});
  win32::MessageBoxCapture boxes;
  ShaderBlob broken;
  EXPECT_TRUE(Failed(compile(pixel, &broken)));
  EXPECT_TRUE(Failed(compile(pixel, &broken)));
  EXPECT_EQ(ShaderCompileCount(), beforeSecond + 2);
  EXPECT_EQ(boxes.Count(), 2u);
}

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
  WriteBytes("data/shader/inc/colour.hlsli",
             std::vector<uint8_t>({'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'T', 'I', 'N', 'T', ' ',
                                   '0', '.', '5', '\n'}));
  const std::string main = "#include \"inc/colour.hlsli\"\n"
                           "float4 PSMain(float4 c : COLOR0) : SV_Target { return c * TINT; }\n";
  WriteBytes("data/shader/tinted.hlsl", std::vector<uint8_t>(main.begin(), main.end()));
  const std::string lost = "#include \"nowhere.hlsli\"\nfloat4 PSMain() : SV_Target { return 0; }\n";
  WriteBytes("data/shader/lost.hlsl", std::vector<uint8_t>(lost.begin(), lost.end()));
  const std::string huge =
      "float4 PSMain(float4 c : COLOR99999999999999999999) : SV_Target { return c; }\n";
  WriteBytes("data/shader/huge.hlsl", std::vector<uint8_t>(huge.begin(), huge.end()));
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
  r.texturedPixelShader = r.defaultTexturedPixelShader;
  EXPECT_TRUE(Near(PixelAt(Frame(), kWidth, 4, 4), {0x60, 0x50, 0x40, 255}, 0));
}
