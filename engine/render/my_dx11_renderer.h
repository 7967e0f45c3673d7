// MyDX11Renderer: batches of pen geometry and textured quads in logical pixel coordinates of the
// current target, off-screen render targets, presentation, screenshots, textures and text.
//
// Instances: any number (the game keeps one, the editor one per canvas). All of them share the
// process's one GL context, so textures from the picture caches work in each. SDL, SDL_ttf and
// SDL_mixer are started once per process by the first Init/InitHeadless.
// Thread: the thread that made the first renderer, only.
// Failure: a renderer that cannot start shows the box captioned "渲染器初始化失败" and ends the
// process with a non-zero code; a vertex shader that does not compile ends it after its boxes.
// Drawing calls on a renderer that was never started do nothing.
//
// Typical frame (the game's shell):
//   renderer.Init(window);              // once, on an SDL window made with SDL_WINDOW_OPENGL
//   renderer.Resize(w, h);              // whenever SDL_GL_GetDrawableSize changes
//   renderer.Clear({0, 0, 0, 1});       // then the drawing clients' batches
//   renderer.Present();                 // blits the frame to the window, takes a requested shot
// Headless (tests, editor canvases): InitHeadless(w, h) ... Present(); ReadFramePixels().
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/glyph_cache.h"
#include "engine/render/renderer_types.h"
#include "platform/d3d11/d3d11.h"
#include "platform/image/font.h"
#include "platform/win32/call_site.h"
#include "platform/win32/window_surface.h"

struct SDL_Window;
struct SDL_Surface;

class MyDX11Renderer {
 public:
  MyDX11Renderer();
  virtual ~MyDX11Renderer();
  MyDX11Renderer(const MyDX11Renderer&) = delete;
  MyDX11Renderer& operator=(const MyDX11Renderer&) = delete;

  // --- start, size, frame -----------------------------------------------------------------
  // Starts on the game window (its drawable size is the target size); owner of the renderer's boxes.
  void Init(SDL_Window* window);
  // Starts with no window: the frame is kept in a back-buffer texture of width x height.
  void InitHeadless(uint32_t width, uint32_t height);
  bool Started() const { return swapChain != nullptr; }
  // New target size; nothing when unchanged, when either is 0, or before the start.
  void Resize(uint32_t width, uint32_t height);
  // Clears the current target (the back buffer when none) to r, g, b, a in 0..1.
  void Clear(const std::array<float, 4>& rgba);
  // Presents with the sync interval; then saves a screenshot when one was requested.
  void Present();
  // Asks for a screenshot at the next Present. `shownWidth` by `shownHeight` is the size the
  // window shows the frame at (stretched when the frame is smaller, as in the pixel view); 0 for
  // either: the frame's own size.
  void RequestScreenshot(uint32_t shownWidth = 0, uint32_t shownHeight = 0) {
    screenshotRequested = 1;
    screenshotWidth = shownWidth;
    screenshotHeight = shownHeight;
  }
  // Saves the current back buffer now as "<Pictures>/YYYYMMDD-hhmmss-<ms>.png", opaque, as the
  // window shows it: at the size asked for, each pixel taken from the frame's pixel under its
  // centre as the window's stretch takes it. Returns the file path, or empty after a warning box
  // when it failed.
  std::wstring SaveScreenshot();
  // The back buffer as RGBA bytes, rows top to bottom (width x height x 4).
  std::vector<uint8_t> ReadFramePixels();
  // Any colour texture (R8G8B8A8 or B8G8R8A8) as RGBA bytes, rows top to bottom.
  std::vector<uint8_t> ReadTexturePixels(const std::shared_ptr<d3d11::Texture2D>& texture);

  // --- batches (pixels of the current target) ----------------------------------------------
  void BeginPenBatch();
  void AddPenRectOutline(const DrawRect& rect, uint32_t color);
  void AddPenFilledRect(const DrawRect& rect, uint32_t color);
  void FlushPenLines();
  void FlushPenTriangles();
  // `view` null: source rectangles are divided by the target size.
  void BeginTexturedBatch(const std::shared_ptr<d3d11::ShaderResourceView>& view,
                          const std::shared_ptr<d3d11::ShaderResourceView>& secondView = nullptr);
  // `source` null: the whole texture; `destination` null: the whole target at depth 1.
  void AddTexturedQuad(const DrawRect* source, const DrawRect* destination, uint32_t color);
  void FlushTexturedBatch();

  // --- targets, views, shaders ------------------------------------------------------------
  // (Re)makes the record at w x h; nothing when w or h is 0 or the record already has that size.
  void CreateRenderTarget(int32_t width, int32_t height, RenderTarget& target,
                          const std::wstring& name);
  d3d11::HRESULT CreateTextureView(const std::shared_ptr<d3d11::Texture2D>& texture,
                                   std::shared_ptr<d3d11::ShaderResourceView>* view);
  // Uploads caller data to pixel-stage constant slot 1 (size rounded up to 16 bytes).
  void SetPixelShaderConstants(const void* bytes, uint32_t size);
  // "VSMain"/vs_5_0; a failure ends the process after its boxes.
  void CreateVertexShader(const std::string& utf8Path, std::shared_ptr<d3d11::Shader>* shader,
                          d3d11::ShaderBlob* code = nullptr);
  // "PSMain"/ps_5_0. A file that failed once fails again at once, without compiling or a box.
  d3d11::HRESULT CreatePixelShader(const std::string& utf8Path,
                                   std::shared_ptr<d3d11::Shader>* shader);

  // --- textures and text (renderer_textures.cpp) -------------------------------------------
  // A picture file as a texture: WebP first, then other formats. Failures show a warning box
  // captioned "加载纹理%s失败" and give false.
  bool LoadTexture(std::shared_ptr<d3d11::Texture2D>* texture, const std::string& utf8Path,
                   int32_t* width = nullptr, int32_t* height = nullptr);
  bool CreateTextureFromPixels(std::shared_ptr<d3d11::Texture2D>* texture, int32_t width,
                               int32_t height, const uint8_t* rgba);
  bool CreateTextureFromSurface(std::shared_ptr<d3d11::Texture2D>* texture, SDL_Surface* surface);
  // Font by name: "./data/font/" then the system and user font folders (.ttf, .ttc, .otf).
  // Null when none opens: after the "找不到字体：%s" box when no such file exists, or after a box
  // (and a line on stderr) naming the size when a file exists but does not open at it.
  std::shared_ptr<image::Font> OpenFont(const std::string& utf8Name, int pointSize);
  void DrawText(GlyphCache& cache, const image::Font& font, const std::wstring& text,
                float lineStartX, float& x, float& y, uint32_t color, float scale, bool solid);
  void MeasureText(DrawRect& out, GlyphCache& cache, const image::Font& font,
                   const std::wstring& text);

  // --- the editor's surface (editor_surface.cpp) ---------------------------------------------
  // Starts on an editor window: headless at its client size (at least 1 x 1); from then on
  // Present hands each frame (ReadFramePixels) to the window.
  void Init(win32::WindowSurface* editorWindow);
  // Resize, ignoring a minimised window as well.
  void Resize(uint32_t width, uint32_t height, bool minimised);
  // LoadTexture without sizes; on failure (after its box) `*texture` is left as it was.
  bool LoadTextureFile(std::shared_ptr<d3d11::Texture2D>* texture, const std::string& utf8Path);
  // Writes a colour texture as a 32-bit RGBA PNG with straight alpha (texels whose alpha is at
  // most 1/255 get colour 0). False, with the reason in `error`, when it cannot be read or written;
  // an existing file is then untouched.
  bool SaveTexturePng(const std::shared_ptr<d3d11::Texture2D>& texture, const std::string& utf8Path,
                      std::string* error = nullptr, const win32::CallSite& where = win32::CallSite::Current());
  // Draws the text scaled uniformly to fill `rect` along its limiting side, centred along the other.
  void DrawTextFitted(GlyphCache& cache, const image::Font& font, const std::wstring& text,
                      const DrawRect& rect, uint32_t color);
  // Viewport, scissor and projection for a logical target of width x height (the next batch uses
  // them); Resize and the start set them back to the target size.
  void SetLogicalSize(float width, float height);
  // Sets the scissor rectangle (left, top, right, bottom in target pixels) that later batches use
  // and records it in `scissorRect`; without a context only the record changes.
  void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The scissor back to the whole target.
  void ResetScissor() { SetScissor(0, 0, int32_t(targetWidth), int32_t(targetHeight)); }
  // The rectangles of the last textured quad (readable until the next quad is added).
  const DrawRect& LastQuadDestination() const { return lastDestinationRect; }
  const DrawRect& LastQuadSource() const { return lastSourceRect; }
  // A "WEBP" resource compiled into the program as a texture and its view. A failure result, and
  // nothing written, when the id has no resource or its bytes do not decode.
  d3d11::HRESULT CreateTextureFromWebpResource(uint32_t id, std::shared_ptr<d3d11::Texture2D>* texture,
                                               std::shared_ptr<d3d11::ShaderResourceView>* view);
  // Premultiplied RGBA bytes to straight alpha in place.
  static void StraightenAlpha(std::vector<uint8_t>& rgba);
  // The editor window that shows the frames (null for the game and headless use).
  win32::WindowSurface* surface = nullptr;

  // --- members the drawing clients use directly --------------------------------------------
  SDL_Window* window = nullptr;
  uint32_t targetWidth = 0, targetHeight = 0;
  std::shared_ptr<d3d11::Device> device;
  std::shared_ptr<d3d11::DeviceContext> context;
  std::shared_ptr<d3d11::SwapChain> swapChain;
  std::shared_ptr<d3d11::DepthStencilState> depthState;
  std::shared_ptr<d3d11::SamplerState> sampler;
  std::shared_ptr<d3d11::BlendState> straightAlphaBlend;
  std::shared_ptr<d3d11::BlendState> premultipliedBlend;
  std::shared_ptr<d3d11::RasterizerState> cullingRasterizer;
  std::shared_ptr<d3d11::RasterizerState> plainRasterizer;
  uint8_t useDepth = 1;
  std::shared_ptr<d3d11::RenderTargetView> backBufferView;
  // The depth buffer of the target's size, made (cleared to 1.0) when a bind or a resize finds
  // `useDepth` set; null until then, so the frames' clears skip it while it would change nothing.
  std::shared_ptr<d3d11::Texture2D> depthTexture;
  std::shared_ptr<d3d11::DepthStencilView> depthView;

  std::shared_ptr<d3d11::Shader> penVertexShader, defaultPenVertexShader;
  d3d11::ShaderBlob penVertexCode;
  std::shared_ptr<d3d11::InputLayout> penInputLayout;
  std::shared_ptr<d3d11::Shader> penPixelShader, defaultPenPixelShader;
  std::shared_ptr<d3d11::Buffer> penVertexBuffer;
  uint32_t penBufferCapacity = 2;
  std::vector<PenVertex> penVertices;

  std::shared_ptr<d3d11::Shader> texturedVertexShader, defaultTexturedVertexShader;
  d3d11::ShaderBlob texturedVertexCode;
  std::shared_ptr<d3d11::InputLayout> texturedInputLayout;
  std::shared_ptr<d3d11::Shader> texturedPixelShader, defaultTexturedPixelShader;
  std::shared_ptr<d3d11::Buffer> texturedVertexBuffer;
  uint32_t texturedBufferCapacity = 2;
  std::vector<TexturedVertex> texturedVertices;

  float textureWidth = 0, textureHeight = 0;
  float projection[16] = {};
  std::shared_ptr<d3d11::Buffer> constantBuffer;
  std::shared_ptr<d3d11::Buffer> pixelShaderConstants;
  uint32_t pixelShaderConstantsCapacity = 64;
  DrawRect lastSourceRect, lastDestinationRect;
  int32_t scissorRect[4] = {0, 0, 0, 0};  // left, top, right, bottom
  // The colour target every draw binds; null means the back buffer.
  std::shared_ptr<d3d11::RenderTargetView> currentTarget;
  int32_t syncInterval = 1;
  float shaderParams[3] = {1.0f, 0.0f, 0.0f};  // view scale, camera x, camera y
  float layerLight[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float spareParameter = 0.0f;
  uint8_t screenshotRequested = 0;
  uint32_t screenshotWidth = 0, screenshotHeight = 0;  // the size asked for (0: the frame's)
  // While set, every batch flushed into drawnBounds->target widens it by the pixels the batch
  // may cover: the bounding box of its vertices with one pixel of margin, cut to the target
  // size (the scissor is not looked at). A batch drawn through a vertex shader other than the
  // default one may move its vertices anywhere and counts as the whole target. Vertices are
  // taken as pixels of a target of the renderer's target size. Not owned.
  DrawnBounds* drawnBounds = nullptr;

 private:
  void Start(SDL_Window* window, uint32_t width, uint32_t height);
  void MakeSizeDependent();
  void MakeDepthBuffer();
  void BuildProjection();
  void UploadConstants();
  void BindTarget();
  bool GrowVertexBuffer(std::shared_ptr<d3d11::Buffer>& buffer, uint32_t& capacity,
                        uint32_t count, uint32_t stride);
  void FlushPen(d3d11::Topology topology);
  template <typename Vertex>
  void NoteDrawn(const std::vector<Vertex>& vertices, bool defaultVertexShader);
  const CachedGlyph& GlyphOf(GlyphCache& cache, const image::Font& font, uint16_t unit, bool solid);
};
