// Device, resources, views, states and the swap chain over GL 4.3 core.
#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/d3d11/content_stamp.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/gl_context.h"
#include "platform/d3d11/gl_formats.h"
#include "platform/d3d11/gl_window_copy.h"

namespace d3d11 {

uint32_t FormatBytes(Format format) { return gl::FormatInfoOf(format).bytes; }

uint64_t GlErrorCount() { return gl::ErrorCount(); }

Texture2D::~Texture2D() {
  // A staging texture never gets a GL name, so `name_` stays 0 and there is nothing to delete.
  if (name_) glDeleteTextures(1, &name_);
}

void Texture2D::SetDebugName(const std::string& name) {
  if (name_) glObjectLabel(GL_TEXTURE, name_, static_cast<GLsizei>(name.size()), name.c_str());
}

RenderTargetView::~RenderTargetView() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
}

DepthStencilView::~DepthStencilView() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
}

Buffer::~Buffer() {
  if (name_) glDeleteBuffers(1, &name_);
}

InputLayout::~InputLayout() {
  if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
}

Shader::~Shader() {
  // Programs linked from this shader are cached under its id, so they are dropped along with it.
  gl::ForgetPrograms(id);
  if (glShader) glDeleteShader(glShader);
  if (glProgram) glDeleteProgram(glProgram);
}

SamplerState::~SamplerState() {
  if (glSampler) glDeleteSamplers(1, &glSampler);
}

Device::~Device() = default;

std::string Device::RendererName() const {
  const GLubyte* text = glGetString(GL_RENDERER);
  // glGetString returns null on failure, from which a std::string must not be built.
  return text ? reinterpret_cast<const char*>(text) : "";
}

namespace {

// Clears a colour texture to zero through a framebuffer of its own; false when the texture
// cannot be a colour attachment (the caller then fills it from the CPU).
bool ClearThroughFramebuffer(GLuint texture) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    const GLfloat zero[4] = {0, 0, 0, 0};
    // glClearBufferfv obeys the scissor and the colour mask, so whatever an earlier draw left set
    // would keep part of the texture undefined. Neither is put back: the immediate context applies
    // its own state at every draw.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearBufferfv(GL_COLOR, 0, zero);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  return complete;
}

}  // namespace

HRESULT Device::CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initial,
                                std::shared_ptr<Texture2D>* out) {
  if (!out) return kErrorPointer;
  // Emptied before the checks, so that every failure below leaves the caller with no texture
  // rather than its previous one.
  out->reset();
  const gl::FormatInfo& f = gl::FormatInfoOf(desc.format);
  if (desc.width == 0 || desc.height == 0 || desc.width > 16384 || desc.height > 16384 ||
      f.bytes == 0 || desc.mipLevels != 1 || desc.arraySize != 1 || desc.sampleCount != 1)
    return kErrorInvalidArg;
  if (desc.usage == Usage::Immutable && (!initial || !initial->data)) return kErrorInvalidArg;
  auto texture = std::make_shared<Texture2D>();
  texture->desc_ = desc;
  // Even a zeroed texture gets a stamp of its own, so two new textures never compare equal.
  texture->stamp_ = stamp::Fresh();
  // Staging textures live in memory only and return before any GL call. Rows are packed without
  // padding: 3 x 2 texels of R8G8B8A8_UNORM take 24 bytes, with row 1 at byte 12.
  if (desc.usage == Usage::Staging) {
    texture->staging_.assign(size_t(desc.width) * desc.height * f.bytes, 0);
    if (initial && initial->data) {
      // Copied row by row because the source pitch may be larger than a packed row.
      for (uint32_t y = 0; y < desc.height; ++y)
        std::memcpy(texture->staging_.data() + size_t(y) * desc.width * f.bytes,
                    static_cast<const uint8_t*>(initial->data) + size_t(y) * initial->rowPitch,
                    size_t(desc.width) * f.bytes);
    }
    *out = std::move(texture);
    return kOk;
  }
  glGenTextures(1, &texture->name_);
  glBindTexture(GL_TEXTURE_2D, texture->name_);
  glTexStorage2D(GL_TEXTURE_2D, 1, f.internalFormat, desc.width, desc.height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // GL's default minification filter reads mipmaps, while this texture has one level. A sampler
  // object bound with the texture overrides these filters.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (initial && initial->data) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in texels, so the pitch must be a whole number of them: 1024 bytes
    // of a 4-byte format give 256. A pitch of 0 gives 0, which GL takes as rows of exactly the
    // texture's width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(initial->rowPitch / f.bytes));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, desc.width, desc.height, f.format, f.type,
                    initial->data);
    // Unpack state belongs to the context, not to the texture; left set, it would skew later
    // uploads, such as the packed zeros below, which rely on 0.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  } else if (f.depth == false && (desc.bindFlags & kBindRenderTarget) &&
             ClearThroughFramebuffer(texture->name_)) {
    // Direct3D hands out zeroed textures; GL leaves them undefined. A target is zeroed by the
    // GPU: a full-window target filled from the CPU costs tens of milliseconds on llvmpipe.
  } else if (f.depth == false) {
    // Taken by colour textures that are not render targets, and by targets whose framebuffer was
    // not complete.
    std::vector<uint8_t> zeros(size_t(desc.width) * desc.height * f.bytes, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, desc.width, desc.height, f.format, f.type,
                    zeros.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  *out = std::move(texture);
  return kOk;
}

HRESULT Device::CreateShaderResourceView(const std::shared_ptr<Texture2D>& texture,
                                         std::shared_ptr<ShaderResourceView>* out) {
  if (!out) return kErrorPointer;
  out->reset();
  // The bind flag given at creation decides which views a texture may have. The view makes no GL
  // object; it holds a reference that keeps the texture alive.
  if (!texture || !(texture->Desc().bindFlags & kBindShaderResource)) return kErrorInvalidArg;
  auto view = std::make_shared<ShaderResourceView>();
  view->texture = texture;
  *out = std::move(view);
  return kOk;
}

HRESULT Device::CreateUnorderedAccessView(const std::shared_ptr<Texture2D>& texture,
                                          std::shared_ptr<UnorderedAccessView>* out) {
  if (!out) return kErrorPointer;
  out->reset();
  if (!texture || !(texture->Desc().bindFlags & kBindUnorderedAccess)) return kErrorInvalidArg;
  auto view = std::make_shared<UnorderedAccessView>();
  view->texture = texture;
  *out = std::move(view);
  return kOk;
}

HRESULT Device::CreateRenderTargetView(const std::shared_ptr<Texture2D>& texture,
                                       std::shared_ptr<RenderTargetView>* out) {
  if (!out) return kErrorPointer;
  out->reset();
  // The name check turns away staging textures, which have no GL object to attach.
  if (!texture || !(texture->Desc().bindFlags & kBindRenderTarget) || !texture->GlName())
    return kErrorInvalidArg;
  auto view = std::make_shared<RenderTargetView>();
  view->texture = texture;
  glGenFramebuffers(1, &view->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, view->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->GlName(), 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // On this return the local `view` is the last reference, so its destructor deletes the
  // framebuffer.
  if (status != GL_FRAMEBUFFER_COMPLETE) return kErrorInvalidArg;
  *out = std::move(view);
  return kOk;
}

HRESULT Device::CreateDepthStencilView(const std::shared_ptr<Texture2D>& texture,
                                       std::shared_ptr<DepthStencilView>* out) {
  if (!out) return kErrorPointer;
  out->reset();
  if (!texture || !(texture->Desc().bindFlags & kBindDepthStencil) ||
      texture->Desc().format != Format::D32_FLOAT)
    return kErrorInvalidArg;
  auto view = std::make_shared<DepthStencilView>();
  view->texture = texture;
  glGenFramebuffers(1, &view->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, view->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture->GlName(), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  *out = std::move(view);
  return kOk;
}

HRESULT Device::CreateBuffer(const BufferDesc& desc, const void* initial,
                             std::shared_ptr<Buffer>* out) {
  if (!out) return kErrorPointer;
  out->reset();
  // The upper limit is 256 MiB (256 x 2^20 = 268,435,456 bytes).
  if (desc.byteWidth == 0 || desc.byteWidth > (256u << 20)) return kErrorInvalidArg;
  // Constant buffers are laid out in 16-byte registers, as in Direct3D: 32 bytes pass, 20 are
  // refused.
  if ((desc.bindFlags & kBindConstantBuffer) && desc.byteWidth % 16 != 0) return kErrorInvalidArg;
  auto buffer = std::make_shared<Buffer>();
  buffer->desc_ = desc;
  // The shadow always spans the whole buffer, since Map hands it out as the memory to write;
  // without `initial` its zeros are what gets uploaded.
  buffer->shadow_.assign(desc.byteWidth, 0);
  if (initial) std::memcpy(buffer->shadow_.data(), initial, desc.byteWidth);
  // Unlike a texture's first stamp, this one depends on the bytes alone, so two buffers with equal
  // contents normally share it and draws from either mix in the same value.
  buffer->stamp_ = stamp::HashBytes(buffer->shadow_.data(), buffer->shadow_.size());
  glGenBuffers(1, &buffer->name_);
  // The copy-write target is used only for transfers, so this leaves the vertex array and the
  // drawing bindings as they were.
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name_);
  glBufferData(GL_COPY_WRITE_BUFFER, desc.byteWidth, buffer->shadow_.data(),
               desc.usage == Usage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  *out = std::move(buffer);
  return kOk;
}

// Works in two passes. The first records the format and slot of each element that the shader reads
// in a vertex array; the second refuses the layout if a shader input was left without an element.
// No buffer is bound here, so one layout serves many buffers.
HRESULT Device::CreateInputLayout(const std::vector<InputElement>& elements,
                                  const ShaderBlob& vsCode, std::shared_ptr<InputLayout>* out) {
  if (!out) return kErrorPointer;
  out->reset();
  if (vsCode.stage != ShaderStage::Vertex) return kErrorInvalidArg;
  auto layout = std::make_shared<InputLayout>();
  layout->serial = stamp::Fresh();
  glGenVertexArrays(1, &layout->vertexArray);
  glBindVertexArray(layout->vertexArray);
  for (const InputElement& e : elements) {
    // Checked before the slot is used as a binding index and as a shift count. The vertex array is
    // unbound on each way out, so that later GL calls cannot alter it; on failure the layout's
    // destructor deletes it.
    if (e.inputSlot >= DeviceContext::kSlots) {
      glBindVertexArray(0);
      return kErrorInvalidArg;
    }
    std::string semantic = e.semantic;
    // Only the element's name is upper-cased, so "position" matches an input the blob calls
    // "POSITION". The cast to unsigned char is needed because toupper is undefined for negative
    // values.
    for (char& c : semantic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const VertexInput* input = nullptr;
    for (const VertexInput& in : vsCode.inputs)
      if (in.semantic == semantic && in.index == e.semanticIndex) input = &in;
    if (!input) continue;  // the shader does not read it
    GLuint location = input->location;
    glEnableVertexAttribArray(location);
    switch (e.format) {
      case InputFormat::Float2: glVertexAttribFormat(location, 2, GL_FLOAT, GL_FALSE, e.offset); break;
      case InputFormat::Float3: glVertexAttribFormat(location, 3, GL_FLOAT, GL_FALSE, e.offset); break;
      case InputFormat::Float4: glVertexAttribFormat(location, 4, GL_FLOAT, GL_FALSE, e.offset); break;
      case InputFormat::UNorm8x4:
        // Normalised: the shader reads bytes 0 to 255 as 0.0 to 1.0, so 255 arrives as 1.0.
        glVertexAttribFormat(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, e.offset);
        break;
    }
    // The input slot serves as GL's binding index, which ties the attribute to a slot instead of a
    // buffer. Elements in slots 0 and 2 give a mask of 1 + 4 = 5.
    glVertexAttribBinding(location, e.inputSlot);
    layout->slotMask |= 1u << e.inputSlot;
  }
  // Every input the shader reads must be fed.
  for (const VertexInput& in : vsCode.inputs) {
    // A surplus element is harmless, a lacking one is not: POSITION and COLOR suit a shader that
    // reads POSITION alone, but not one that also reads NORMAL.
    bool fed = false;
    for (const InputElement& e : elements) {
      std::string semantic = e.semantic;
      for (char& c : semantic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      fed = fed || (semantic == in.semantic && e.semanticIndex == in.index);
    }
    if (!fed) {
      glBindVertexArray(0);
      return kErrorInvalidArg;
    }
  }
  glBindVertexArray(0);
  *out = std::move(layout);
  return kOk;
}

namespace {

// Shared by all stages and never reused, unlike GL names, so a cached program cannot be mistaken
// for one of a newer shader. Counting from 1 keeps 0 for a Shader that was given no id.
std::atomic<uint64_t> g_nextShaderId{1};

}  // namespace

// Compiles but does not link: a graphics program needs a vertex and a pixel shader together, and
// that pair is not known before they are used.
HRESULT Device::CreateGraphicsShader(const ShaderBlob& code, ShaderStage stage,
                                     std::shared_ptr<Shader>* out) {
  if (!out) return kErrorPointer;
  out->reset();
  // A blob of another stage is refused here, before its source reaches the compiler as the wrong
  // kind of shader.
  if (code.stage != stage || code.glsl.empty()) return kErrorInvalidArg;
  GLuint shader = gl::CompileStage(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
                                   code.glsl.c_str(), "GLSL");
  if (!shader) return kErrorFail;
  auto result = std::make_shared<Shader>();
  result->stage = stage;
  result->glShader = shader;
  result->samplers = code.samplers;
  result->id = g_nextShaderId++;
  *out = std::move(result);
  return kOk;
}

HRESULT Device::CreateVertexShader(const ShaderBlob& code, std::shared_ptr<Shader>* out) {
  return CreateGraphicsShader(code, ShaderStage::Vertex, out);
}

HRESULT Device::CreatePixelShader(const ShaderBlob& code, std::shared_ptr<Shader>* out) {
  return CreateGraphicsShader(code, ShaderStage::Pixel, out);
}

// A compute shader is a whole program by itself, so it is linked here and only the program is
// kept.
HRESULT Device::CreateComputeShader(const ShaderBlob& code, std::shared_ptr<Shader>* out) {
  if (!out) return kErrorPointer;
  out->reset();
  if (code.stage != ShaderStage::Compute || code.glsl.empty()) return kErrorInvalidArg;
  GLuint shader = gl::CompileStage(GL_COMPUTE_SHADER, code.glsl.c_str(), "GLSL");
  if (!shader) return kErrorFail;
  GLuint program = glCreateProgram();
  glAttachShader(program, shader);
  glLinkProgram(program);
  // While attached, the shader is only marked for deletion; GL frees it together with the program,
  // on failure too.
  glDeleteShader(shader);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    // No Shader owns the program yet, so it has to be deleted by hand.
    glDeleteProgram(program);
    return kErrorFail;
  }
  auto result = std::make_shared<Shader>();
  result->stage = ShaderStage::Compute;
  result->glProgram = program;
  result->samplers = code.samplers;
  result->id = g_nextShaderId++;
  *out = std::move(result);
  return kOk;
}

HRESULT Device::CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>* out) {
  // Blend, rasterizer and depth-stencil states make no GL object; they only store their
  // description for the context to apply when drawing.
  if (!out) return kErrorPointer;
  *out = std::make_shared<BlendState>();
  (*out)->desc = desc;
  return kOk;
}

HRESULT Device::CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>* out) {
  if (!out) return kErrorPointer;
  auto sampler = std::make_shared<SamplerState>();
  sampler->desc = desc;
  glGenSamplers(1, &sampler->glSampler);
  GLuint s = sampler->glSampler;
  bool linear = desc.filter == Filter::Linear;
  // Direct3D's linear filter also blends between mip levels, hence the mipmap modes. They change
  // nothing for textures of this layer, which have a single level.
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  auto mode = [](AddressMode m) {
    switch (m) {
      case AddressMode::Wrap: return GL_REPEAT;
      case AddressMode::Clamp: return GL_CLAMP_TO_EDGE;
      case AddressMode::Mirror: return GL_MIRRORED_REPEAT;
    }
    // Reached only by a value outside the enum; it then wraps, like the default description.
    return GL_REPEAT;
  };
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, mode(desc.addressU));
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, mode(desc.addressV));
  glSamplerParameteri(s, GL_TEXTURE_WRAP_R, mode(desc.addressW));
  glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
  glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, desc.minLod);
  glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, desc.maxLod);
  *out = std::move(sampler);
  return kOk;
}

HRESULT Device::CreateRasterizerState(const RasterizerDesc& desc,
                                      std::shared_ptr<RasterizerState>* out) {
  if (!out) return kErrorPointer;
  *out = std::make_shared<RasterizerState>();
  (*out)->desc = desc;
  return kOk;
}

HRESULT Device::CreateDepthStencilState(const DepthStencilDesc& desc,
                                        std::shared_ptr<DepthStencilState>* out) {
  if (!out) return kErrorPointer;
  *out = std::make_shared<DepthStencilState>();
  (*out)->desc = desc;
  return kOk;
}

// --- swap chain -------------------------------------------------------------------------------

HRESULT SwapChain::ResizeBuffers(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return kErrorInvalidArg;
  Texture2DDesc desc;
  desc.width = width;
  desc.height = height;
  desc.format = Format::R8G8B8A8_UNORM;
  desc.bindFlags = kBindRenderTarget | kBindShaderResource;
  // The new pair is built in locals and replaces the members only when both exist, so a failure
  // leaves the old back buffer in use. The new texture's fresh stamp differs from the shown one,
  // so the next Present copies it.
  std::shared_ptr<Texture2D> buffer;
  std::shared_ptr<RenderTargetView> view;
  HRESULT r = device_->CreateTexture2D(desc, nullptr, &buffer);
  if (Succeeded(r)) r = device_->CreateRenderTargetView(buffer, &view);
  if (Failed(r)) return r;
  buffer_ = std::move(buffer);
  view_ = std::move(view);
  return kOk;
}

SwapChain::~SwapChain() {
  // SDL holds a bare pointer to this object, so the watch must go before the object does. Function
  // and pointer have to match those given to SDL_AddEventWatch.
  if (window_) SDL_DelEventWatch(&SwapChain::WatchEvent, this);
}

int SwapChain::WatchEvent(void* chain, SDL_Event* event) {
  // May run while the GL thread is inside Present, so it writes nothing but the atomic flag. The
  // window id keeps exposes of other windows out.
  auto* self = static_cast<SwapChain*>(chain);
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_EXPOSED &&
      event->window.windowID == SDL_GetWindowID(self->window_)) {
    self->exposed_ = true;
  }
  // SDL ignores what an event watch returns.
  return 1;
}

// Either leaves out the copy, when the window is known to show this frame, or copies the back
// buffer and swaps. Both ways report to the pacer while it is in use, so the pace holds when they
// alternate.
HRESULT SwapChain::Present(int syncInterval) {
  if (!window_) {
    // Without a window there is nothing to wait for; the flush only sends the queued commands on
    // their way.
    glFlush();
    return kOk;
  }
  // Windows share the one context, so another chain's present may have left it current on a
  // different window.
  gl::MakeCurrent(window_);
  // `lastInterval_` starts at -1, so a first present with 0 or more always sets the driver's
  // interval.
  if (syncInterval != lastInterval_) {
    SDL_GL_SetSwapInterval(syncInterval > 0 ? 1 : 0);
    lastInterval_ = syncInterval;
  }
  int dw = 0, dh = 0;
  // Asked anew at each present, in pixels, since the window may have been resized without
  // ResizeBuffers.
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
  };
  const uint64_t frame = buffer_->ContentStamp();
  // Read and cleared in one step before the copy: an expose that arrives later stays set and
  // forces a copy at the next present.
  const bool exposed = exposed_.exchange(false);
  // If one condition fails, the full copy below runs. The time limit counts from the last real
  // swap, so at 60 presents a second an unchanged frame is copied again after about 30 of them.
  if (pacingAllowed_ && pacer_.Pacing() && syncInterval > 0 && showing_ && frame == shownStamp_ &&
      !exposed && dw == shownWidth_ && dh == shownHeight_ &&
      seconds(Clock::now()) - shownAt_ < kReshowSeconds) {
    // The window shows this frame already. Where the swap is a slow copy (a software driver),
    // that copy is most of an unchanging screen's cost; the present only keeps the pace.
    glFlush();
    const double wait = pacer_.WaitBeforeSwap(seconds(Clock::now()), syncInterval);
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    const double now = seconds(Clock::now());
    // No swap took place, so the pacer is told of one that began and ended at the same moment.
    pacer_.SwapDone(now, now, syncInterval);
    return kOk;
  }
  GLint w = static_cast<GLint>(buffer_->Desc().width), h = static_cast<GLint>(buffer_->Desc().height);
  // From here on the frame counts as shown; the size is kept as well, because a resized window
  // needs a new copy even of the same frame.
  ++windowCopies_;
  showing_ = true;
  shownStamp_ = frame;
  shownWidth_ = dw;
  shownHeight_ = dh;
  // Our frames keep row 0 at the top; the window's row 0 is at the bottom.
  if (!gl::CopyFrameToWindow(buffer_->GlName(), w, h, dw, dh)) {
    // Fallback when the copy helper declines. A blit is cut by the scissor test, so that must be
    // off.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, view_->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The destination runs from `dh` down to 0, which flips the image: at equal heights of 100,
    // source row 0 lands in window row 99, the top one. Differing sizes are scaled to fill the
    // window.
    glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Without pacing a copy is never left out, so there is no wait to work out and nothing to
  // report.
  if (!pacingAllowed_) {
    SDL_GL_SwapWindow(window_);
    shownAt_ = seconds(Clock::now());
    return kOk;
  }
  const double wait = pacer_.WaitBeforeSwap(seconds(Clock::now()), syncInterval);
  if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  // Taken after the sleep, so that the pacer sees the duration of the swap alone, which shows
  // whether the driver waited.
  const Clock::time_point start = Clock::now();
  SDL_GL_SwapWindow(window_);
  shownAt_ = seconds(start);
  pacer_.SwapDone(seconds(start), seconds(Clock::now()), syncInterval);
  return kOk;
}

HRESULT CreateDeviceAndSwapChain(SDL_Window* window, uint32_t width, uint32_t height,
                                 std::shared_ptr<Device>* device,
                                 std::shared_ptr<DeviceContext>* context,
                                 std::shared_ptr<SwapChain>* swapChain) {
  if (!device || !context || !swapChain) return kErrorPointer;
  std::string error;
  // Has to come first: the back buffer made below needs a current context.
  if (!gl::EnsureContext(window, &error)) {
    std::fprintf(stderr, "GL context: %s\n", error.c_str());
    return kErrorNoContext;
  }
  if (window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // A drawable size of 0 is raised to 1, since ResizeBuffers refuses empty buffers. Only a
    // headless caller can therefore fail the check below.
    width = static_cast<uint32_t>(w > 0 ? w : 1);
    height = static_cast<uint32_t>(h > 0 ? h : 1);
  }
  if (width == 0 || height == 0) return kErrorInvalidArg;
  auto d = std::make_shared<Device>();
  auto chain = std::make_shared<SwapChain>();
  // Set before ResizeBuffers, which creates the buffer through it. The reference also keeps the
  // device alive as long as the chain.
  chain->device_ = d;
  chain->window_ = window;
  if (window) {
    // The bare pointer stays valid because the chain cannot be copied or moved out of its
    // allocation; its destructor removes the watch, also when ResizeBuffers fails below.
    SDL_AddEventWatch(&SwapChain::WatchEvent, chain.get());
    chain->pacingAllowed_ = PresentPacingAllowed(SDL_GetCurrentVideoDriver());
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    // SDL reports a rate of 0 when it does not know it; the pacer's period is then left alone. A
    // 60 Hz display gives 1/60, about 0.0167 seconds.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
      chain->pacer_.SetPeriod(1.0 / double(mode.refresh_rate));
    }
  }
  // The first back buffer is made the same way as later ones. The three outputs are written only
  // after it succeeds, so a failure hands out none of the new objects.
  HRESULT r = chain->ResizeBuffers(width, height);
  if (Failed(r)) return r;
  *device = d;
  *context = std::make_shared<DeviceContext>();
  *swapChain = std::move(chain);
  return kOk;
}

}  // namespace d3d11
