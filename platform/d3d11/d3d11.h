// The Direct3D-11-shaped drawing layer: device, immediate context, swap chain, 2-D textures and
// their views, dynamic buffers, input layouts, pipeline states and shaders, over OpenGL 4.3 core.
//
// Conventions (the same as Direct3D's, so drawing code is written once):
//  - texture row 0, viewport/scissor origin and SV_Position are at the top-left of a target;
//  - clip-space depth is [0, w]; clockwise triangles are front faces;
//  - colour bytes of R8G8B8A8_UNORM are R, G, B, A in memory.
// Everything is drawn into framebuffer objects; a swap chain on a window presents with one
// flipping copy (left out while paced for a frame the window already shows). Headless swap
// chains keep their frame in a texture that callers read back.
//
// Context: every Device of the process shares one GL context (EGL surfaceless for headless use,
// or the context made on the first SDL window), so every object is valid with every device.
// Thread: all calls on the one thread that made the first device. Objects are reference counted
// (std::shared_ptr) and release their GL names when the last reference goes.
// Failure: creation calls return a result code (see result.h) and leave the out pointer empty.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d11/present_pacer.h"
#include "platform/d3d11/result.h"
#include "platform/d3d11/shader_blob.h"

struct SDL_Window;
union SDL_Event;

namespace d3d11 {

enum class Format : uint8_t {
  Unknown,
  R8G8B8A8_UNORM,
  B8G8R8A8_UNORM,
  R16G16B16A16_FLOAT,
  R32G32B32A32_FLOAT,
  R32_FLOAT,
  R8_UNORM,
  D32_FLOAT,
};
// Bytes per texel of a colour format (0 for Unknown).
uint32_t FormatBytes(Format format);

enum class Usage : uint8_t { Default, Immutable, Dynamic, Staging };
enum BindFlag : uint32_t {
  kBindVertexBuffer = 1,
  kBindConstantBuffer = 4,
  kBindShaderResource = 8,
  kBindRenderTarget = 32,
  kBindDepthStencil = 64,
  kBindUnorderedAccess = 128,
};
enum CpuAccess : uint32_t { kCpuWrite = 0x10000, kCpuRead = 0x20000 };

struct Texture2DDesc {
  uint32_t width = 0, height = 0;
  uint32_t mipLevels = 1, arraySize = 1;
  Format format = Format::R8G8B8A8_UNORM;
  uint32_t sampleCount = 1;
  Usage usage = Usage::Default;
  uint32_t bindFlags = kBindShaderResource;
  uint32_t cpuAccess = 0;
};
struct SubresourceData {
  const void* data = nullptr;
  uint32_t rowPitch = 0;  // bytes per row
};
struct BufferDesc {
  uint32_t byteWidth = 0;
  Usage usage = Usage::Dynamic;
  uint32_t bindFlags = kBindVertexBuffer;
  uint32_t cpuAccess = kCpuWrite;
};

enum class Blend : uint8_t { Zero, One, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, SrcColor,
                             InvSrcColor, DestColor, InvDestColor };
enum class BlendOp : uint8_t { Add, Subtract, RevSubtract, Min, Max };
struct RenderTargetBlendDesc {
  bool enable = false;
  Blend src = Blend::One, dest = Blend::Zero;
  BlendOp op = BlendOp::Add;
  Blend srcAlpha = Blend::One, destAlpha = Blend::Zero;
  BlendOp opAlpha = BlendOp::Add;
  uint8_t writeMask = 0xF;  // bit 0 R, 1 G, 2 B, 3 A
};
struct BlendDesc {
  RenderTargetBlendDesc target0;
};

enum class Filter : uint8_t { Point, Linear };
enum class AddressMode : uint8_t { Wrap, Clamp, Mirror };
struct SamplerDesc {
  Filter filter = Filter::Point;
  AddressMode addressU = AddressMode::Wrap, addressV = AddressMode::Wrap,
              addressW = AddressMode::Wrap;
  float mipLodBias = 0, minLod = 0, maxLod = 0;
};

enum class CullMode : uint8_t { None, Front, Back };
struct RasterizerDesc {
  CullMode cull = CullMode::Back;
  bool frontCounterClockwise = false;
  bool depthClip = true;
  bool scissor = false;
};

enum class Comparison : uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual,
                                  Always };
struct DepthStencilDesc {
  bool depthEnable = true;
  bool depthWrite = true;
  Comparison func = Comparison::Less;
};

enum class Topology : uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };

enum class InputFormat : uint8_t { Float2, Float3, Float4, UNorm8x4 };
struct InputElement {
  std::string semantic;  // e.g. "POSITION"
  uint32_t semanticIndex = 0;
  InputFormat format = InputFormat::Float3;
  uint32_t inputSlot = 0;
  uint32_t offset = 0;
};

struct Viewport {
  float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
};
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Resources and views. Their GL names are private to the layer; the accessors serve the layer's
// own files and tests.
class Texture2D {
 public:
  ~Texture2D();
  const Texture2DDesc& Desc() const { return desc_; }
  void SetDebugName(const std::string& name);
  uint32_t GlName() const { return name_; }
  // Staging textures keep their texels in memory (rows of width x bytes-per-texel).
  std::vector<uint8_t>& StagingBytes() { return staging_; }
  // A digest of how the texels were made (content_stamp.h): every write sets it.
  uint64_t ContentStamp() const { return stamp_; }
  void SetContentStamp(uint64_t stamp) { stamp_ = stamp; }

 private:
  friend class Device;
  Texture2DDesc desc_;
  uint32_t name_ = 0;
  std::vector<uint8_t> staging_;
  uint64_t stamp_ = 0;
};

class ShaderResourceView {
 public:
  std::shared_ptr<Texture2D> texture;
};
class UnorderedAccessView {
 public:
  std::shared_ptr<Texture2D> texture;
};
class RenderTargetView {
 public:
  ~RenderTargetView();
  std::shared_ptr<Texture2D> texture;
  uint32_t framebuffer = 0;  // GL framebuffer with the texture as colour attachment 0
};
class DepthStencilView {
 public:
  ~DepthStencilView();
  std::shared_ptr<Texture2D> texture;
  uint32_t framebuffer = 0;  // GL framebuffer with the texture as its depth attachment (clears)
};

class Buffer {
 public:
  ~Buffer();
  const BufferDesc& Desc() const { return desc_; }
  uint32_t GlName() const { return name_; }
  uint64_t ContentStamp() const { return stamp_; }

 private:
  friend class Device;
  friend class DeviceContext;
  BufferDesc desc_;
  uint32_t name_ = 0;
  std::vector<uint8_t> shadow_;  // what Map hands out; Unmap uploads it
  uint64_t stamp_ = 0;           // a hash of the bytes last uploaded (content_stamp.h)
};

class InputLayout {
 public:
  ~InputLayout();
  uint32_t vertexArray = 0;
  uint32_t slotMask = 0;  // input slots the layout reads
  uint64_t serial = 0;    // process-unique
};

class Shader {
 public:
  ~Shader();
  ShaderStage stage = ShaderStage::Vertex;
  uint32_t glShader = 0;   // compiled GL shader object (vertex / fragment)
  uint32_t glProgram = 0;  // linked program (compute shaders only)
  std::vector<SamplerBinding> samplers;
  uint64_t id = 0;  // process-unique, keys the linked-program cache
};
using VertexShader = Shader;
using PixelShader = Shader;
using ComputeShader = Shader;

class BlendState {
 public:
  BlendDesc desc;
};
class SamplerState {
 public:
  ~SamplerState();
  SamplerDesc desc;
  uint32_t glSampler = 0;
};
class RasterizerState {
 public:
  RasterizerDesc desc;
};
class DepthStencilState {
 public:
  DepthStencilDesc desc;
};

struct MappedSubresource {
  void* data = nullptr;
  uint32_t rowPitch = 0;
};

// Counters of the immediate context since its creation (read by tests and benchmarks).
struct ContextCounters {
  uint64_t draws = 0;
  uint64_t dispatches = 0;
  uint64_t verticesDrawn = 0;
};

class DeviceContext;

class Device {
 public:
  ~Device();
  HRESULT CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initial,
                          std::shared_ptr<Texture2D>* out);
  HRESULT CreateShaderResourceView(const std::shared_ptr<Texture2D>& texture,
                                   std::shared_ptr<ShaderResourceView>* out);
  HRESULT CreateRenderTargetView(const std::shared_ptr<Texture2D>& texture,
                                 std::shared_ptr<RenderTargetView>* out);
  HRESULT CreateUnorderedAccessView(const std::shared_ptr<Texture2D>& texture,
                                    std::shared_ptr<UnorderedAccessView>* out);
  HRESULT CreateDepthStencilView(const std::shared_ptr<Texture2D>& texture,
                                 std::shared_ptr<DepthStencilView>* out);
  // `initial` may be null (then the buffer starts zeroed).
  HRESULT CreateBuffer(const BufferDesc& desc, const void* initial, std::shared_ptr<Buffer>* out);
  // Locations come from the vertex shader's inputs, matched by semantic and index.
  HRESULT CreateInputLayout(const std::vector<InputElement>& elements, const ShaderBlob& vsCode,
                            std::shared_ptr<InputLayout>* out);
  HRESULT CreateVertexShader(const ShaderBlob& code, std::shared_ptr<Shader>* out);
  HRESULT CreatePixelShader(const ShaderBlob& code, std::shared_ptr<Shader>* out);
  HRESULT CreateComputeShader(const ShaderBlob& code, std::shared_ptr<Shader>* out);
  HRESULT CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>* out);
  HRESULT CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>* out);
  HRESULT CreateRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>* out);
  HRESULT CreateDepthStencilState(const DepthStencilDesc& desc,
                                  std::shared_ptr<DepthStencilState>* out);
  // "GL_RENDERER" text of the shared context.
  std::string RendererName() const;

 private:
  HRESULT CreateGraphicsShader(const ShaderBlob& code, ShaderStage stage,
                               std::shared_ptr<Shader>* out);
};

// The immediate context: D3D-style state that is applied to GL at every draw and dispatch.
class DeviceContext {
 public:
  static constexpr int kSlots = 8;

  void IASetInputLayout(std::shared_ptr<InputLayout> layout);
  void IASetVertexBuffer(uint32_t slot, std::shared_ptr<Buffer> buffer, uint32_t stride,
                         uint32_t offset);
  void IASetPrimitiveTopology(Topology topology);
  void VSSetShader(std::shared_ptr<Shader> shader);
  void PSSetShader(std::shared_ptr<Shader> shader);
  void CSSetShader(std::shared_ptr<Shader> shader);
  void VSSetConstantBuffer(uint32_t slot, std::shared_ptr<Buffer> buffer);
  void PSSetConstantBuffer(uint32_t slot, std::shared_ptr<Buffer> buffer);
  void CSSetConstantBuffer(uint32_t slot, std::shared_ptr<Buffer> buffer);
  void PSSetShaderResource(uint32_t slot, std::shared_ptr<ShaderResourceView> view);
  void CSSetShaderResource(uint32_t slot, std::shared_ptr<ShaderResourceView> view);
  void PSSetSampler(uint32_t slot, std::shared_ptr<SamplerState> sampler);
  void CSSetUnorderedAccessView(uint32_t slot, std::shared_ptr<UnorderedAccessView> view);
  void OMSetRenderTarget(std::shared_ptr<RenderTargetView> target,
                         std::shared_ptr<DepthStencilView> depth);
  void OMSetBlendState(std::shared_ptr<BlendState> state);
  void OMSetDepthStencilState(std::shared_ptr<DepthStencilState> state);
  void RSSetState(std::shared_ptr<RasterizerState> state);
  void RSSetViewport(const Viewport& viewport);
  void RSSetScissorRect(const Rect& rect);

  // Clears ignore the scissor and the write mask, as Direct3D's do.
  void ClearRenderTargetView(const RenderTargetView& target, const std::array<float, 4>& rgba);
  void ClearDepthStencilView(const DepthStencilView& depth, float value);
  // Clears only the given rectangles of the target (top-left origin, right and bottom
  // exclusive, cut to the target), ignoring the scissor and the write mask (as Direct3D 11.1's
  // ClearView). Empty rectangles clear nothing.
  void ClearView(const RenderTargetView& target, const std::array<float, 4>& rgba,
                 const Rect* rects, uint32_t count);

  void Draw(uint32_t vertexCount, uint32_t startVertex);
  void Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ);

  // Dynamic buffers: Map hands out the buffer's whole memory (contents undefined: discard);
  // Unmap uploads its first `bytesWritten` bytes (all by default) into fresh storage.
  // Staging textures: Map hands out their texels for reading.
  HRESULT Map(Buffer& buffer, MappedSubresource* out);
  void Unmap(Buffer& buffer, uint32_t bytesWritten = UINT32_MAX);
  HRESULT Map(Texture2D& staging, MappedSubresource* out);
  void Unmap(Texture2D&) {}
  // Copies all texels; for a staging destination, reads them back from the GL texture.
  void CopyResource(Texture2D& destination, const Texture2D& source);
  void UpdateSubresource(Texture2D& texture, const void* data, uint32_t rowPitch);
  // Waits until the GPU finished all work so far.
  void Flush();
  void ClearState();

  const ContextCounters& Counters() const { return counters_; }

 private:
  void ApplyGraphicsState();
  void BindTarget();
  // The content stamp of what a draw of these vertices with the current state reads.
  uint64_t DrawStamp(uint32_t vertexCount, uint32_t startVertex) const;

  std::shared_ptr<InputLayout> layout_;
  std::array<std::shared_ptr<Buffer>, kSlots> vertexBuffers_{};
  std::array<uint32_t, kSlots> strides_{}, offsets_{};
  Topology topology_ = Topology::TriangleList;
  std::shared_ptr<Shader> vs_, ps_, cs_;
  std::array<std::shared_ptr<Buffer>, kSlots> vsCb_{}, psCb_{}, csCb_{};
  std::array<std::shared_ptr<ShaderResourceView>, kSlots> psSrv_{}, csSrv_{};
  std::array<std::shared_ptr<SamplerState>, kSlots> psSamplers_{};
  std::array<std::shared_ptr<UnorderedAccessView>, kSlots> csUav_{};
  std::shared_ptr<RenderTargetView> target_;
  std::shared_ptr<DepthStencilView> depth_;
  std::shared_ptr<BlendState> blend_;
  std::shared_ptr<DepthStencilState> depthState_;
  std::shared_ptr<RasterizerState> rasterizer_;
  Viewport viewport_;
  Rect scissor_;
  ContextCounters counters_;
};

// The presentation side: one back-buffer texture; Present blits it to the window (if any).
class SwapChain {
 public:
  SwapChain() = default;
  SwapChain(const SwapChain&) = delete;
  SwapChain& operator=(const SwapChain&) = delete;
  ~SwapChain();
  std::shared_ptr<Texture2D> GetBuffer() const { return buffer_; }
  // Presents (window) and waits for `syncInterval` vertical blanks (0: none). Where the driver's
  // swap does not wait, presents are paced to the display's rate instead (PresentPacer).
  HRESULT Present(int syncInterval);
  // Whether presents are being paced by the layer now (the driver was seen not to wait).
  bool PacingPresents() const { return pacer_.Pacing(); }
  // Frames copied onto the window so far. While presents are paced, a frame made the same way
  // as the one the window shows (the same content stamp) is not copied or swapped again, only
  // waited for; it is shown again at the next present after the window is exposed, and at
  // least every kReshowSeconds.
  uint64_t WindowCopies() const { return windowCopies_; }
  static constexpr double kReshowSeconds = 0.5;
  // Re-makes the back buffer at the new size (the old one is released).
  HRESULT ResizeBuffers(uint32_t width, uint32_t height);
  SDL_Window* Window() const { return window_; }

 private:
  friend HRESULT CreateDeviceAndSwapChain(SDL_Window*, uint32_t, uint32_t, std::shared_ptr<Device>*,
                                          std::shared_ptr<DeviceContext>*,
                                          std::shared_ptr<SwapChain>*);
  std::shared_ptr<Device> device_;
  SDL_Window* window_ = nullptr;
  std::shared_ptr<Texture2D> buffer_;
  std::shared_ptr<RenderTargetView> view_;
  int lastInterval_ = -1;
  PresentPacer pacer_;
  bool pacingAllowed_ = false;
  // Notes an expose of the window as SDL queues it (an event watch; any thread).
  static int WatchEvent(void* chain, SDL_Event* event);
  uint64_t windowCopies_ = 0;
  std::atomic<bool> exposed_{false};
  // What the window shows: the frame's stamp, the drawable's size, and when it was swapped in.
  bool showing_ = false;
  uint64_t shownStamp_ = 0;
  int shownWidth_ = 0, shownHeight_ = 0;
  double shownAt_ = 0.0;
};

// Makes a device, its immediate context and a swap chain with an R8G8B8A8_UNORM back buffer.
// With a window: the back buffer has the window's drawable size (width/height ignored) and the
// process context is made on that window when none exists yet. Without: a headless back buffer
// of width x height (each at least 1). Fails with kErrorNoContext when no GL 4.3 core context
// can be made.
HRESULT CreateDeviceAndSwapChain(SDL_Window* window, uint32_t width, uint32_t height,
                                 std::shared_ptr<Device>* device,
                                 std::shared_ptr<DeviceContext>* context,
                                 std::shared_ptr<SwapChain>* swapChain);

// Number of GL errors reported by the driver's debug output since the context was made.
uint64_t GlErrorCount();

}  // namespace d3d11
