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

TEST(FormatErrorText, DescribesKnownCodesAndNamesUnknownOnes) {
  struct Case { uint32_t code; const wchar_t* text; } cases[] = {
      {0x80070057u, L"The parameter is incorrect.\r\n"},
      {0x80080057u, L"The parameter is incorrect.\r\n"},  // facility 8: low 16 bits looked up
      {0x80070002u, L"The system cannot find the file specified.\r\n"},
      {0x12345678u, L"[Could not find a description for error # 0x12345678.]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatErrorText(HRESULT(c.code)), c.text) << std::hex << c.code;
}

TEST(WebpDecoding, RejectsDataThatIsNotWebp) {
  image::DecodedImage out;
  const uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
  EXPECT_FALSE(image::DecodeWebpFirstFrame(junk, sizeof junk, &out));
  EXPECT_FALSE(image::DecodeWebpFirstFrame(nullptr, 0, &out));
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(GradientPicture(3, 2), &webp));
  ASSERT_TRUE(image::DecodeWebpFirstFrame(webp.data(), webp.size(), &out));
  EXPECT_EQ(out.pixels, GradientPicture(3, 2).pixels);
}
