/*
 * Draws coloured and textured vertex batches through a Direct3D 11 style device, and reads frames
 * back for windows and screenshots. Start makes the device, states, buffers and default shaders
 * and must run before anything is drawn. A batch then goes Begin, Add, Flush: Begin uploads the
 * constants and binds shaders, Add only collects vertices on the CPU, and Flush copies them to a
 * growing buffer, binds the target and draws. Both batch kinds share the constant buffer, the
 * projection and the current target. Present shows the back buffer and then serves the editor
 * surface and any requested screenshot.
 */
#include "engine/render/my_dx11_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <set>

#include "engine/render/shader_compiler.h"
#include "platform/image/image.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

using namespace d3d11;

namespace {

constexpr wchar_t kInitFailedCaption[] = L"渲染器初始化失败";

// Pixel shaders that failed to compile, by path: they are not compiled (and boxed) again.
std::set<std::string>& FailedPixelShaders() {
  static std::set<std::string> failed;
  return failed;
}

}  // namespace

MyDX11Renderer::MyDX11Renderer() = default;

MyDX11Renderer::~MyDX11Renderer() = default;

void MyDX11Renderer::Init(SDL_Window* gameWindow) { Start(gameWindow, 0, 0); }

// Raises a zero side to 1, so that the target, and the divisions by its size in BuildProjection,
// never meet a zero.
void MyDX11Renderer::InitHeadless(uint32_t width, uint32_t height) {
  Start(nullptr, width > 0 ? width : 1, height > 0 ? height : 1);
}

// The steps build on each other: the device comes before the states, the target size before the
// projection, and the projection before the constants that carry it. A sys_pen or sys_tPen vertex
// shader that fails ends in FatalExit, while a failed pixel shader only leaves its pointer null,
// as the result is not checked here.
void MyDX11Renderer::Start(SDL_Window* gameWindow, uint32_t width, uint32_t height) {
  lastSourceRect = DrawRect{};
  lastDestinationRect = DrawRect{};
  // SDL (with SDL_ttf and SDL_mixer) must run before a window context or a font exists.
  switch (image::StartSdlLibrariesOnce()) {
    case image::SdlStartFailure::None: break;
    // The failure cases have no break: they rely on FatalExit not returning.
    case image::SdlStartFailure::Sdl: win32::FatalExit(L"SDL2初始化失败", kInitFailedCaption);
    case image::SdlStartFailure::Ttf: win32::FatalExit(L"SDL2_TTF初始化失败", kInitFailedCaption);
    case image::SdlStartFailure::Mixer: win32::FatalExit(L"SDL2_MIX初始化失败", kInitFailedCaption);
  }
  window = gameWindow;
  HRESULT r = CreateDeviceAndSwapChain(gameWindow, width, height, &device, &context, &swapChain);
  if (Failed(r))
    win32::FatalExit(L"无法创建渲染设备（需要OpenGL 4.3核心模式）：" + FormatErrorText(r),
                     kInitFailedCaption);

  DepthStencilDesc depthDesc;
  depthDesc.depthEnable = true;
  depthDesc.depthWrite = true;
  // Less means a fragment at exactly the stored depth is rejected, so of two shapes at equal depth
  // the first one drawn stays visible.
  depthDesc.func = Comparison::Less;
  SamplerDesc samplerDesc;  // point, wrap, bias 0, lod 0..0
  // The colour is weighted by source alpha here, while the alpha channel simply adds up: 0.5 drawn
  // over 0.5 gives 1.0.
  BlendDesc straight;
  straight.target0 = {true, Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Add,
                      Blend::One, Blend::One, BlendOp::Add, 0xF};
  // For colours already multiplied by their alpha, hence One for the source. Alpha follows the
  // same rule as colour: 0.5 over 0.5 gives 0.5 + 0.5 x 0.5 = 0.75.
  BlendDesc premultiplied;
  premultiplied.target0 = {true, Blend::One, Blend::InvSrcAlpha, BlendOp::Add,
                           Blend::One, Blend::InvSrcAlpha, BlendOp::Add, 0xF};
  RasterizerDesc culling{CullMode::Back, false, true, true};
  RasterizerDesc plain{CullMode::None, false, true, true};
  if (Failed(device->CreateDepthStencilState(depthDesc, &depthState)) ||
      Failed(device->CreateSamplerState(samplerDesc, &sampler)) ||
      Failed(device->CreateBlendState(straight, &straightAlphaBlend)) ||
      Failed(device->CreateBlendState(premultiplied, &premultipliedBlend)) ||
      Failed(device->CreateRasterizerState(culling, &cullingRasterizer)) ||
      Failed(device->CreateRasterizerState(plain, &plainRasterizer)))
    win32::FatalExit(L"无法创建渲染状态", kInitFailedCaption);

  std::shared_ptr<Texture2D> buffer = swapChain->GetBuffer();
  // The size is taken from the buffer and not from the parameters, because a game window is
  // started with 0 x 0.
  targetWidth = buffer->Desc().width;
  targetHeight = buffer->Desc().height;
  context->OMSetDepthStencilState(depthState);
  // Start-up ends with the depth buffer unbound: the game and the editor draw without one.
  useDepth = 0;
  // Needs the target size and useDepth set above: it builds the viewport from the one and decides
  // on a depth buffer by the other.
  MakeSizeDependent();
  context->PSSetSampler(0, sampler);
  context->OMSetBlendState(straightAlphaBlend);
  context->RSSetState(plainRasterizer);
  BuildProjection();
  UploadConstants();
  BindTarget();

  CreateVertexShader("./data/shader/sys_pen.hlsl", &penVertexShader, &penVertexCode);
  // The default is remembered beside the current shader so that the flushes can tell whether
  // penVertexShader has been replaced; NoteDrawn depends on that comparison.
  defaultPenVertexShader = penVertexShader;
  CreatePixelShader("./data/shader/sys_pen.hlsl", &penPixelShader);
  defaultPenPixelShader = penPixelShader;
  CreateVertexShader("./data/shader/sys_tPen.hlsl", &texturedVertexShader, &texturedVertexCode);
  defaultTexturedVertexShader = texturedVertexShader;
  CreatePixelShader("./data/shader/sys_tPen.hlsl", &texturedPixelShader);
  defaultTexturedPixelShader = texturedPixelShader;
  layerLight[0] = layerLight[1] = layerLight[2] = 0.0f;
  if (window) win32::SetMessageBoxOwner(window);
}

// Back-buffer view, depth buffer, viewport and scissor for the current target size.
void MyDX11Renderer::MakeSizeDependent() {
  std::shared_ptr<Texture2D> buffer = swapChain->GetBuffer();
  device->CreateRenderTargetView(buffer, &backBufferView);
  // A depth buffer of the old size must not be paired with the new back buffer. With useDepth off
  // none is made here, and BindTarget makes it later if the flag is switched on.
  depthTexture.reset();
  depthView.reset();
  if (useDepth) MakeDepthBuffer();
  context->RSSetViewport({0, 0, float(targetWidth), float(targetHeight), 0, 1});
  ResetScissor();
}

// Takes edges, not a width and height. The rectangle is recorded even without a context, so
// scissorRect holds the last one asked for.
void MyDX11Renderer::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  scissorRect[0] = left;
  scissorRect[1] = top;
  scissorRect[2] = right;
  scissorRect[3] = bottom;
  if (context) context->RSSetScissorRect({left, top, right, bottom});
}

// Does nothing for a zero side or an unchanged size. Otherwise the new size is recorded only after
// the swap chain accepted it, and everything derived from it is rebuilt: views, viewport, scissor,
// projection and constants.
void MyDX11Renderer::Resize(uint32_t width, uint32_t height) {
  if (!swapChain || width == 0 || height == 0) return;
  if (width == targetWidth && height == targetHeight) return;
  // The back buffer must be unbound and its view released before ResizeBuffers, since a swap chain
  // cannot be resized while its buffers are still referenced.
  context->OMSetRenderTarget(nullptr, nullptr);
  backBufferView.reset();
  depthView.reset();
  depthTexture.reset();
  if (Failed(swapChain->ResizeBuffers(width, height))) return;
  targetWidth = width;
  targetHeight = height;
  MakeSizeDependent();
  BindTarget();
  BuildProjection();
  UploadConstants();
}

// Maps pixels to clip space for row vectors, with the offsets in the last row. On a target 800
// wide, x = 0 gives -1, 400 gives 0 and 800 gives 1. The y scale is negative because pixel rows
// count downwards. Depth becomes z / 20000 + 0.5, so z from -10000 to 10000 fills 0 to 1.
void MyDX11Renderer::BuildProjection() {
  const float w = float(targetWidth), h = float(targetHeight);
  const float rows[16] = {2.0f / w, 0, 0, 0,  0, -2.0f / h, 0, 0,
                          0, 0, 1.0f / 20000.0f, 0,  -1.0f, 1.0f, 0.5f, 1.0f};
  std::memcpy(projection, rows, sizeof rows);
}

// Gathers the members the shaders read into one block. Changing projection, layerLight or
// shaderParams has no effect on the GPU until this runs, which each Begin does. The field order in
// RendererConstants has to agree with the shaders' constant block.
void MyDX11Renderer::UploadConstants() {
  if (!device) return;
  RendererConstants c;
  std::memcpy(c.projection, projection, sizeof projection);
  c.targetWidth = float(targetWidth);
  c.targetHeight = float(targetHeight);
  c.viewScale = shaderParams[0];
  c.cameraX = shaderParams[1];
  c.cameraY = shaderParams[2];
  c.textureWidth = textureWidth;
  c.textureHeight = textureHeight;
  c.spare = spareParameter;
  std::memcpy(c.layerLight, layerLight, sizeof layerLight);
  // The first call creates the buffer already filled with this data, so there is nothing left to
  // map.
  if (!constantBuffer) {
    BufferDesc desc{sizeof c, Usage::Dynamic, kBindConstantBuffer, kCpuWrite};
    device->CreateBuffer(desc, &c, &constantBuffer);
    return;
  }
  MappedSubresource mapped;
  if (Succeeded(context->Map(*constantBuffer, &mapped))) {
    std::memcpy(mapped.data, &c, sizeof c);
    context->Unmap(*constantBuffer);
  }
}

// Only a bound depth buffer is ever tested or written; while none is bound (the use-depth flag
// off, as after start-up) clearing one changes nothing anyone can see. So it is made when a bind
// can use it: a full-target texture less to make and to clear every frame. Made then, it holds
// what every frame's clear leaves in it (1.0), as nothing has drawn into it since.
void MyDX11Renderer::MakeDepthBuffer() {
  Texture2DDesc depthDesc;
  depthDesc.width = targetWidth;
  depthDesc.height = targetHeight;
  depthDesc.format = Format::D32_FLOAT;
  depthDesc.bindFlags = kBindDepthStencil;
  depthTexture.reset();
  depthView.reset();
  if (Succeeded(device->CreateTexture2D(depthDesc, nullptr, &depthTexture)))
    device->CreateDepthStencilView(depthTexture, &depthView);
  if (depthView) context->ClearDepthStencilView(*depthView, 1.0f);
}

// Runs before every draw, so a change of currentTarget or useDepth takes effect at the next flush
// without a separate call. A null currentTarget means the back buffer. If the depth flag was
// switched on after start-up, the depth buffer is made here on first need.
void MyDX11Renderer::BindTarget() {
  if (!context) return;
  if (useDepth && !depthView && device && targetWidth > 0 && targetHeight > 0) MakeDepthBuffer();
  context->OMSetRenderTarget(currentTarget ? currentTarget : backBufferView,
                             useDepth ? depthView : nullptr);
}

void MyDX11Renderer::Clear(const std::array<float, 4>& rgba) {
  if (!context) return;
  // Chooses the target by the same rule as BindTarget, so a clear hits what the next flush will
  // draw to, even if that target is not bound yet. Depth is not touched.
  const std::shared_ptr<RenderTargetView>& target = currentTarget ? currentTarget : backBufferView;
  if (target) context->ClearRenderTargetView(*target, rgba);
}

// --- shaders ----------------------------------------------------------------------------------

void MyDX11Renderer::CreateVertexShader(const std::string& utf8Path,
                                        std::shared_ptr<Shader>* shader, ShaderBlob* code) {
  std::wstring path = win32::Utf8ToWide(utf8Path);
  // The macro picks the stage: sys_pen.hlsl and sys_tPen.hlsl are each compiled twice, once with
  // VERTEXSHADER and once with PIXELSHADER defined.
  std::vector<ShaderMacro> macros = {{"VERTEXSHADER", ""}};
  ShaderBlob blob;
  HRESULT r = CompileShaderFromFile(path.c_str(), &macros, "VSMain", "vs_5_0", &blob);
  if (Succeeded(r)) r = device->CreateVertexShader(blob, shader);
  if (Failed(r))
    win32::FatalExit(win32::FormatWide(L"编译着色器失败：%ls", path.c_str()), FormatErrorText(r));
  if (code) *code = std::move(blob);
}

// Unlike the vertex version this reports failure to the caller. The output is cleared first, so
// after a failure it is null and not the previous shader. A path that failed once returns
// kErrorCompileFailed at once for the rest of the process, even if the file has been corrected
// since.
HRESULT MyDX11Renderer::CreatePixelShader(const std::string& utf8Path,
                                          std::shared_ptr<Shader>* shader) {
  if (!shader) return kErrorInvalidArg;
  shader->reset();
  if (FailedPixelShaders().count(utf8Path)) return kErrorCompileFailed;
  std::wstring path = win32::Utf8ToWide(utf8Path);
  std::vector<ShaderMacro> macros = {{"PIXELSHADER", ""}};
  ShaderBlob blob;
  HRESULT r = CompileShaderFromFile(path.c_str(), &macros, "PSMain", "ps_5_0", &blob);
  if (Succeeded(r)) r = device->CreatePixelShader(blob, shader);
  // Also remembers a shader that compiled but that the device refused.
  if (Failed(r)) FailedPixelShaders().insert(utf8Path);
  return r;
}

// --- batches ----------------------------------------------------------------------------------

void MyDX11Renderer::BeginPenBatch() {
  penVertices.clear();
  if (!context) return;
  UploadConstants();
  context->VSSetConstantBuffer(0, constantBuffer);
  context->VSSetShader(penVertexShader);
  // Made once and kept. The offsets describe PenVertex: three floats fill bytes 0 to 11 and the
  // packed colour starts at 12, so a change to that struct must be repeated here.
  if (!penInputLayout) {
    std::vector<InputElement> elements = {{"POSITION", 0, InputFormat::Float3, 0, 0},
                                          {"COLOR", 0, InputFormat::UNorm8x4, 0, 12}};
    device->CreateInputLayout(elements, penVertexCode, &penInputLayout);
  }
  context->IASetInputLayout(penInputLayout);
  context->PSSetShader(penPixelShader);
}

// Four separate edges of two vertices each, so every corner appears twice. This suits
// FlushPenLines only; drawn as triangles the eight vertices would give wrong shapes.
void MyDX11Renderer::AddPenRectOutline(const DrawRect& r, uint32_t color) {
  const float z = r.depth;
  const PenVertex v[8] = {{r.left, r.top, z, color},     {r.right, r.top, z, color},
                          {r.right, r.top, z, color},    {r.right, r.bottom, z, color},
                          {r.right, r.bottom, z, color}, {r.left, r.bottom, z, color},
                          {r.left, r.bottom, z, color},  {r.left, r.top, z, color}};
  penVertices.insert(penVertices.end(), v, v + 8);
}

// Two triangles sharing the diagonal from top left to bottom right, for FlushPenTriangles.
// Outlines and filled rectangles should not be mixed in one batch, as a flush draws all vertices
// with one topology.
void MyDX11Renderer::AddPenFilledRect(const DrawRect& r, uint32_t color) {
  const float z = r.depth;
  const PenVertex v[6] = {{r.left, r.top, z, color},  {r.right, r.top, z, color},
                          {r.right, r.bottom, z, color}, {r.left, r.top, z, color},
                          {r.right, r.bottom, z, color}, {r.left, r.bottom, z, color}};
  penVertices.insert(penVertices.end(), v, v + 6);
}

// The capacity counts vertices and never shrinks: with room for 600, a batch of 100 reuses the
// buffer and one of 900 replaces it. Old contents are not carried over, which is fine because each
// flush writes its whole batch. After a failed creation the buffer is null, so the next call tries
// again.
bool MyDX11Renderer::GrowVertexBuffer(std::shared_ptr<Buffer>& buffer, uint32_t& capacity,
                                      uint32_t count, uint32_t stride) {
  if (buffer && count <= capacity) return true;
  if (count > capacity) capacity = count;
  buffer.reset();
  BufferDesc desc{capacity * stride, Usage::Dynamic, kBindVertexBuffer, kCpuWrite};
  return Succeeded(device->CreateBuffer(desc, nullptr, &buffer));
}

template <typename Vertex>
void MyDX11Renderer::NoteDrawn(const std::vector<Vertex>& vertices, bool defaultVertexShader) {
  // Bounds are collected only while someone has set drawnBounds with a target, and only for draws
  // that go to that very target.
  if (!drawnBounds || !drawnBounds->target) return;
  const RenderTargetView* bound = currentTarget ? currentTarget.get() : backBufferView.get();
  if (bound != drawnBounds->target) return;
  const float w = float(targetWidth), h = float(targetHeight);
  // A replaced vertex shader may move vertices anywhere, so their coordinates prove nothing and
  // the whole target is noted.
  if (!defaultVertexShader) {
    drawnBounds->Add(0, 0, int32_t(targetWidth), int32_t(targetHeight));
    return;
  }
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  float minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
  for (const Vertex& v : vertices) {
    // Written so that a NaN coordinate (a triangle the GPU drops) widens nothing.
    if (v.x < minX) minX = v.x;
    if (v.y < minY) minY = v.y;
    if (v.x > maxX) maxX = v.x;
    if (v.y > maxY) maxY = v.y;
  }
  // One pixel of margin covers rasterisation at pixel edges and lines' end pixels.
  minX = std::clamp(std::floor(minX) - 1.0f, 0.0f, w);
  minY = std::clamp(std::floor(minY) - 1.0f, 0.0f, h);
  maxX = std::clamp(std::ceil(maxX) + 1.0f, 0.0f, w);
  maxY = std::clamp(std::ceil(maxY) + 1.0f, 0.0f, h);
  // Vertices from x = 10.4 to 20.2 are noted as 9 to 22. Clamping keeps the rectangle within the
  // target when shapes reach beyond its edges.
  drawnBounds->Add(int32_t(minX), int32_t(minY), int32_t(maxX), int32_t(maxY));
}

// Uploads the collected vertices and draws them. They are not cleared afterwards: a second flush
// without BeginPenBatch draws the same vertices again, together with any added since. An empty
// batch, or a buffer that cannot be made or mapped, draws nothing.
void MyDX11Renderer::FlushPen(Topology topology) {
  if (penVertices.empty() || !context) return;
  const uint32_t count = uint32_t(penVertices.size());
  if (!GrowVertexBuffer(penVertexBuffer, penBufferCapacity, count, sizeof(PenVertex))) return;
  MappedSubresource mapped;
  if (Failed(context->Map(*penVertexBuffer, &mapped))) return;
  std::memcpy(mapped.data, penVertices.data(), count * sizeof(PenVertex));
  context->Unmap(*penVertexBuffer, count * uint32_t(sizeof(PenVertex)));
  context->IASetVertexBuffer(0, penVertexBuffer, sizeof(PenVertex), 0);
  context->IASetPrimitiveTopology(topology);
  BindTarget();
  context->Draw(count, 0);
  // Pointer comparison with the shader kept by Start: any other shader object counts as replaced,
  // whatever its code does.
  NoteDrawn(penVertices, penVertexShader == defaultPenVertexShader);
}

void MyDX11Renderer::FlushPenLines() { FlushPen(Topology::LineList); }
void MyDX11Renderer::FlushPenTriangles() { FlushPen(Topology::TriangleList); }

// Sets the texture size first, because UploadConstants sends it to the shaders and AddTexturedQuad
// divides by it. One batch therefore has one main texture, and quads for another need a new Begin.
// Without a view the target's size stands in, so source rectangles are then in target pixels.
void MyDX11Renderer::BeginTexturedBatch(const std::shared_ptr<ShaderResourceView>& view,
                                        const std::shared_ptr<ShaderResourceView>& secondView) {
  if (view && view->texture) {
    textureWidth = float(view->texture->Desc().width);
    textureHeight = float(view->texture->Desc().height);
  } else {
    textureWidth = float(targetWidth);
    textureHeight = float(targetHeight);
  }
  texturedVertices.clear();
  if (!context) return;
  UploadConstants();
  context->VSSetConstantBuffer(0, constantBuffer);
  context->PSSetConstantBuffer(0, constantBuffer);
  // Slot 1 is bound only when SetPixelShaderConstants has made a buffer. Call that before Begin:
  // if it has to enlarge the buffer, it creates a new one, and only this step binds it.
  if (pixelShaderConstants) {
    context->VSSetConstantBuffer(1, pixelShaderConstants);
    context->PSSetConstantBuffer(1, pixelShaderConstants);
  }
  context->VSSetShader(texturedVertexShader);
  if (!texturedInputLayout) {
    std::vector<InputElement> elements = {{"POSITION", 0, InputFormat::Float3, 0, 0},
                                          {"COLOR", 0, InputFormat::UNorm8x4, 0, 12},
                                          {"TEXCOORD", 0, InputFormat::Float2, 0, 16}};
    device->CreateInputLayout(elements, texturedVertexCode, &texturedInputLayout);
  }
  context->IASetInputLayout(texturedInputLayout);
  context->PSSetShader(texturedPixelShader);
  context->IASetPrimitiveTopology(Topology::TriangleList);
  context->PSSetShaderResource(0, view);
  context->PSSetShaderResource(1, secondView);
  // Slots 2 and 3 are emptied so that textures bound there for an earlier draw are not seen by
  // this batch.
  context->PSSetShaderResource(2, nullptr);
  context->PSSetShaderResource(3, nullptr);
}

// A null source means the whole texture and a null destination the whole target, both at depth 1.
// For a cell from x = 64 to 96 in a texture 256 wide, the inset below gives u from 64.01 / 256 to
// 95.99 / 256. Mirroring works by swapping left and right in the destination.
void MyDX11Renderer::AddTexturedQuad(const DrawRect* source, const DrawRect* destination,
                                     uint32_t color) {
  DrawRect s = source ? *source : DrawRect{0, textureWidth, 0, textureHeight, 1.0f};
  DrawRect d = destination ? *destination
                           : DrawRect{0, float(targetWidth), 0, float(targetHeight), 1.0f};
  // Point sampling at exact cell edges could reach the neighbouring cell of a sheet.
  s.left += 0.01f;
  s.right -= 0.01f;
  s.top += 0.01f;
  s.bottom -= 0.01f;
  const float ul = s.left / textureWidth, ur = s.right / textureWidth;
  const float vt = s.top / textureHeight, vb = s.bottom / textureHeight;
  const float z = d.depth;
  const TexturedVertex v[6] = {{d.left, d.top, z, color, ul, vt},
                               {d.right, d.top, z, color, ur, vt},
                               {d.right, d.bottom, z, color, ur, vb},
                               {d.left, d.top, z, color, ul, vt},
                               {d.right, d.bottom, z, color, ur, vb},
                               {d.left, d.bottom, z, color, ul, vb}};
  texturedVertices.insert(texturedVertices.end(), v, v + 6);
  // Keeps the source after the inset, so its edges differ by 0.01 from what the caller passed.
  lastSourceRect = s;
  lastDestinationRect = d;
}

// As with FlushPen, the vertices stay until the next Begin. The topology is the triangle list set
// in BeginTexturedBatch, so a pen flush between Begin and this call would leave its own topology,
// shaders and layout bound.
void MyDX11Renderer::FlushTexturedBatch() {
  if (texturedVertices.empty() || !context) return;
  const uint32_t count = uint32_t(texturedVertices.size());
  if (!GrowVertexBuffer(texturedVertexBuffer, texturedBufferCapacity, count, sizeof(TexturedVertex)))
    return;
  MappedSubresource mapped;
  if (Failed(context->Map(*texturedVertexBuffer, &mapped))) return;
  std::memcpy(mapped.data, texturedVertices.data(), count * sizeof(TexturedVertex));
  context->Unmap(*texturedVertexBuffer, count * uint32_t(sizeof(TexturedVertex)));
  context->IASetVertexBuffer(0, texturedVertexBuffer, sizeof(TexturedVertex), 0);
  BindTarget();
  context->Draw(count, 0);
  NoteDrawn(texturedVertices, texturedVertexShader == defaultTexturedVertexShader);
}

// --- targets and views ------------------------------------------------------------------------

void MyDX11Renderer::CreateRenderTarget(int32_t width, int32_t height, RenderTarget& target,
                                        const std::wstring& name) {
  if (width <= 0 || height <= 0 || !device) return;
  // A target that already has this size is kept with its contents, so calling this every frame is
  // cheap but does not clear the picture.
  if (target.texture && target.texture->Desc().width == uint32_t(width) &&
      target.texture->Desc().height == uint32_t(height))
    return;
  target.texture.reset();
  target.srv.reset();
  target.rtv.reset();
  // Recorded before the texture exists: if creation fails, width and height are already new while
  // the texture is null, so test the texture. The null texture also makes the next call try again.
  target.width = width;
  target.height = height;
  Texture2DDesc desc;
  desc.width = uint32_t(width);
  desc.height = uint32_t(height);
  desc.format = Format::R8G8B8A8_UNORM;
  desc.bindFlags = kBindShaderResource | kBindRenderTarget;
  if (Failed(device->CreateTexture2D(desc, nullptr, &target.texture))) return;
  target.texture->SetDebugName(win32::WideToUtf8(name));
  CreateTextureView(target.texture, &target.srv);
  device->CreateRenderTargetView(target.texture, &target.rtv);
}

HRESULT MyDX11Renderer::CreateTextureView(const std::shared_ptr<Texture2D>& texture,
                                          std::shared_ptr<ShaderResourceView>* view) {
  if (!device) return kErrorFail;
  return device->CreateShaderResourceView(texture, view);
}

void MyDX11Renderer::SetPixelShaderConstants(const void* bytes, uint32_t size) {
  if (!device || !bytes || size == 0) return;
  // Constant buffers come in multiples of 16 bytes: a size of 20 becomes (20 + 15) & ~15 = 32, and
  // 32 stays 32.
  const uint32_t rounded = (size + 15u) & ~15u;
  if (rounded > pixelShaderConstantsCapacity) pixelShaderConstants.reset();
  if (!pixelShaderConstants) {
    pixelShaderConstantsCapacity = std::max(pixelShaderConstantsCapacity, rounded);
    BufferDesc desc{pixelShaderConstantsCapacity, Usage::Dynamic, kBindConstantBuffer, kCpuWrite};
    if (Failed(device->CreateBuffer(desc, nullptr, &pixelShaderConstants))) return;
  }
  MappedSubresource mapped;
  if (Failed(context->Map(*pixelShaderConstants, &mapped))) return;
  // The buffer may be larger than this block. Clearing it first keeps the tail of an earlier,
  // longer block from reaching the shader.
  std::memset(mapped.data, 0, pixelShaderConstantsCapacity);
  std::memcpy(mapped.data, bytes, size);
  context->Unmap(*pixelShaderConstants);
}

// --- presentation, screenshots, read-back -----------------------------------------------------

void MyDX11Renderer::Present() {
  if (!swapChain) return;
  swapChain->Present(syncInterval);
  if (surface) {
    const std::vector<uint8_t> frame = ReadFramePixels();
    surface->ShowFrame(frame.data(), targetWidth, targetHeight);
  }
  if (screenshotRequested) {
    // Cleared before saving, so a failing save is reported once and not repeated with every frame.
    screenshotRequested = 0;
    SaveScreenshot();
  }
}

// Copies the texture to a staging texture the CPU can map. The result is empty for a null texture,
// a format other than the two 8-bit ones, or a failed step, so callers test for empty.
std::vector<uint8_t> MyDX11Renderer::ReadTexturePixels(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || !device) return {};
  Texture2DDesc desc = texture->Desc();
  if (desc.format != Format::R8G8B8A8_UNORM && desc.format != Format::B8G8R8A8_UNORM) return {};
  desc.usage = Usage::Staging;
  desc.bindFlags = 0;
  desc.cpuAccess = kCpuRead;
  desc.format = Format::R8G8B8A8_UNORM;  // read back as RGBA whatever the storage order
  std::shared_ptr<Texture2D> staging;
  if (Failed(device->CreateTexture2D(desc, nullptr, &staging))) return {};
  context->CopyResource(*staging, *texture);
  MappedSubresource mapped;
  if (Failed(context->Map(*staging, &mapped))) return {};
  const uint8_t* bytes = static_cast<const uint8_t*>(mapped.data);
  // Taken as rows without padding: 100 x 50 pixels are 20000 bytes. The multiplication starts in
  // size_t so that it does not overflow 32 bits.
  return std::vector<uint8_t>(bytes, bytes + size_t(desc.width) * desc.height * 4);
}

std::vector<uint8_t> MyDX11Renderer::ReadFramePixels() {
  return swapChain ? ReadTexturePixels(swapChain->GetBuffer()) : std::vector<uint8_t>{};
}

namespace {

// The frame stretched to `width` x `height` as the window's copy stretches it: each pixel takes
// the frame's pixel under its centre, a thousandth of a texel further (nearest filter).
image::DecodedImage StretchNearest(const image::DecodedImage& frame, int32_t width,
                                   int32_t height) {
  image::DecodedImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(size_t(width) * size_t(height) * 4);
  // Shrinking 4 pixels to 2 takes source pixels 1 and 3: 0.5 x 4 / 2 = 1.0 and 1.5 x 4 / 2 = 3.0,
  // each plus 1/1024. The min keeps that small offset from stepping past the last pixel when the
  // enlargement is extreme.
  const auto source = [](int32_t to, int32_t toSize, int32_t fromSize) {
    const double at = (to + 0.5) * fromSize / toSize + 1.0 / 1024.0;
    return std::min(fromSize - 1, static_cast<int32_t>(at));
  };
  for (int32_t y = 0; y < height; ++y) {
    const int32_t sy = source(y, height, frame.height);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t sx = source(x, width, frame.width);
      std::memcpy(&out.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4],
                  &frame.pixels[(size_t(sy) * size_t(frame.width) + size_t(sx)) * 4], 4);
    }
  }
  return out;
}

}  // namespace

// Returns the path written, or an empty string. An unreadable frame fails silently, while a failed
// encoding or write also shows a warning box.
std::wstring MyDX11Renderer::SaveScreenshot() {
  image::DecodedImage shot;
  shot.pixels = ReadFramePixels();
  if (shot.pixels.empty()) return L"";
  shot.width = int32_t(targetWidth);
  shot.height = int32_t(targetHeight);
  // The shot is rescaled only if both sides are set; otherwise it keeps the target's size. The
  // aspect ratio is not preserved.
  if (screenshotWidth > 0 && screenshotHeight > 0 &&
      (screenshotWidth != targetWidth || screenshotHeight != targetHeight)) {
    shot = StretchNearest(shot, int32_t(screenshotWidth), int32_t(screenshotHeight));
  }
  // The window shows the back buffer's colours as they are, opaque; the picture is what the
  // window shows. (Its colours are those of the frame over black: un-premultiplying them and
  // keeping the alpha gives a half-transparent picture that any viewer shows washed out.)
  for (size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;
  // Named by the local time to the millisecond, every field zero-padded, so that the names of a
  // folder of shots sort as they were taken.
  const auto clock = std::chrono::system_clock::now();
  const std::time_t now = std::chrono::system_clock::to_time_t(clock);
  std::tm local{};
  localtime_r(&now, &local);
  // The remainder is negative for a clock before the epoch; adding 1000 and reducing again keeps
  // it in 0 to 999, so -1 becomes 999.
  const long long ms = (std::chrono::duration_cast<std::chrono::milliseconds>(
                            clock.time_since_epoch()).count() % 1000 + 1000) % 1000;
  std::wstring path = win32::FormatWide(
      L"%ls/%d%02d%02d-%02d%02d%02d-%03lld.png",
      win32::KnownFolderPath(win32::KnownFolder::Pictures).c_str(), local.tm_year + 1900,
      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
  std::vector<uint8_t> png;
  std::string error;
  // Writing is tried only after encoding succeeded, so `error` holds the text of whichever step
  // failed.
  if (!image::EncodePng(shot, &png, &error) ||
      !win32::WriteFileReplacing(path, png.data(), png.size(), &error)) {
    win32::ShowMessageBox(win32::Utf8ToWide(error),
                          win32::FormatWide(L"保存截图%ls失败", path.c_str()),
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
    return L"";
  }
  return path;
}
