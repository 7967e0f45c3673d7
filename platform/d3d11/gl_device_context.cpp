// The immediate context. It keeps Direct3D's per-stage state and writes all of it to GL at every
// draw and dispatch: several contexts (one per renderer) share the one GL context, so none can
// rely on what GL still holds from its last call.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d11/content_stamp.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/gl_formats.h"

namespace d3d11 {
namespace {

// Translates Direct3D 11 style calls into OpenGL. The setters only record shared references and
// values in the context; Draw checks that the pipeline is complete, then ApplyGraphicsState turns
// the record into GL calls, while Dispatch does the same for the compute stage. Clears, copies and
// uploads act at once on the resources passed to them. Alongside the GL work runs a second path:
// operations that change a buffer or texture give it a new content stamp, derived in most cases
// from the stamps and state that went in, so a stamp describes contents without reading them back.
GLenum BlendFactor(Blend b) {
  switch (b) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

GLenum BlendEquation(BlendOp op) {
  switch (op) {
    case BlendOp::Add: return GL_FUNC_ADD;
    case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min: return GL_MIN;
    case BlendOp::Max: return GL_MAX;
  }
  return GL_FUNC_ADD;
}

// The enum value is the index, so the table must keep the order of Comparison, counted from 0;
// reordering either one silently changes depth tests.
GLenum CompareFunc(Comparison c) {
  static const GLenum kFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return kFuncs[static_cast<size_t>(c)];
}

GLenum PrimitiveMode(Topology t) {
  switch (t) {
    case Topology::PointList: return GL_POINTS;
    case Topology::LineList: return GL_LINES;
    case Topology::LineStrip: return GL_LINE_STRIP;
    case Topology::TriangleList: return GL_TRIANGLES;
    case Topology::TriangleStrip: return GL_TRIANGLE_STRIP;
  }
  return GL_TRIANGLES;
}

// Direct3D binds textures and samplers in separate slots, while a GL unit holds one of each. Each
// binding therefore names a unit and the two slots that feed it. A slot that is negative, out of
// range or empty binds 0, which clears whatever the unit held. Dispatch passes null for samplers,
// and then every listed unit gets sampler 0 and the texture's own parameters apply.
void BindTextures(const std::vector<SamplerBinding>& bindings,
                  const std::array<std::shared_ptr<ShaderResourceView>, DeviceContext::kSlots>& views,
                  const std::array<std::shared_ptr<SamplerState>, DeviceContext::kSlots>* samplers) {
  for (const SamplerBinding& b : bindings) {
    glActiveTexture(GL_TEXTURE0 + b.unit);
    const ShaderResourceView* view =
        b.texture >= 0 && b.texture < DeviceContext::kSlots ? views[b.texture].get() : nullptr;
    glBindTexture(GL_TEXTURE_2D, view && view->texture ? view->texture->GlName() : 0);
    GLuint sampler = 0;
    if (samplers && b.sampler >= 0 && b.sampler < DeviceContext::kSlots && (*samplers)[b.sampler])
      sampler = (*samplers)[b.sampler]->glSampler;
    glBindSampler(b.unit, sampler);
  }
  // Later glBindTexture calls, such as those in CopyResource and UpdateSubresource, act on the
  // active unit, so unit 0 is made active again.
  glActiveTexture(GL_TEXTURE0);
}

// Tags that keep stamps of different operations apart.
constexpr uint64_t kClearTag = 0xC1EA7ull, kClearViewTag = 0xC1EA7F1Eull;
constexpr uint64_t kDepthClearTag = 0xDC1EA7ull, kDepthWriteTag = 0xDE97Bull;
constexpr uint64_t kDrawTag = 0xD7A3ull, kDispatchTag = 0xD15Aull;

// An empty slot counts as 0, so binding or removing a buffer changes the stamps built from it.
uint64_t BufferStamp(const std::shared_ptr<Buffer>& buffer) {
  return buffer ? buffer->ContentStamp() : 0;
}

uint64_t ViewStamp(const ShaderResourceView* view) {
  return view && view->texture ? view->texture->ContentStamp() : 0;
}

uint64_t MixColor(uint64_t h, const std::array<float, 4>& rgba) {
  for (float c : rgba) h = stamp::MixFloat(h, c);
  return h;
}

}  // namespace

void DeviceContext::IASetInputLayout(std::shared_ptr<InputLayout> layout) { layout_ = std::move(layout); }

// Stride and offset belong to the slot, not to the buffer, and are replaced together with it. A
// slot of kSlots or above is ignored, as in the other slot setters.
void DeviceContext::IASetVertexBuffer(uint32_t slot, std::shared_ptr<Buffer> buffer,
                                      uint32_t stride, uint32_t offset) {
  if (slot >= kSlots) return;
  vertexBuffers_[slot] = std::move(buffer);
  strides_[slot] = stride;
  offsets_[slot] = offset;
}

void DeviceContext::IASetPrimitiveTopology(Topology topology) { topology_ = topology; }
void DeviceContext::VSSetShader(std::shared_ptr<Shader> shader) { vs_ = std::move(shader); }
void DeviceContext::PSSetShader(std::shared_ptr<Shader> shader) { ps_ = std::move(shader); }
void DeviceContext::CSSetShader(std::shared_ptr<Shader> shader) { cs_ = std::move(shader); }

void DeviceContext::VSSetConstantBuffer(uint32_t slot, std::shared_ptr<Buffer> buffer) {
  if (slot < kSlots) vsCb_[slot] = std::move(buffer);
}
void DeviceContext::PSSetConstantBuffer(uint32_t slot, std::shared_ptr<Buffer> buffer) {
  if (slot < kSlots) psCb_[slot] = std::move(buffer);
}
void DeviceContext::CSSetConstantBuffer(uint32_t slot, std::shared_ptr<Buffer> buffer) {
  if (slot < kSlots) csCb_[slot] = std::move(buffer);
}
void DeviceContext::PSSetShaderResource(uint32_t slot, std::shared_ptr<ShaderResourceView> view) {
  if (slot < kSlots) psSrv_[slot] = std::move(view);
}
void DeviceContext::CSSetShaderResource(uint32_t slot, std::shared_ptr<ShaderResourceView> view) {
  if (slot < kSlots) csSrv_[slot] = std::move(view);
}
void DeviceContext::PSSetSampler(uint32_t slot, std::shared_ptr<SamplerState> sampler) {
  if (slot < kSlots) psSamplers_[slot] = std::move(sampler);
}
void DeviceContext::CSSetUnorderedAccessView(uint32_t slot,
                                             std::shared_ptr<UnorderedAccessView> view) {
  if (slot < kSlots) csUav_[slot] = std::move(view);
}
// Replaces both views together; passing null for depth makes later draws run without a depth test,
// whatever the depth state says.
void DeviceContext::OMSetRenderTarget(std::shared_ptr<RenderTargetView> target,
                                      std::shared_ptr<DepthStencilView> depth) {
  target_ = std::move(target);
  depth_ = std::move(depth);
}
void DeviceContext::OMSetBlendState(std::shared_ptr<BlendState> state) { blend_ = std::move(state); }
void DeviceContext::OMSetDepthStencilState(std::shared_ptr<DepthStencilState> state) {
  depthState_ = std::move(state);
}
void DeviceContext::RSSetState(std::shared_ptr<RasterizerState> state) { rasterizer_ = std::move(state); }
void DeviceContext::RSSetViewport(const Viewport& viewport) { viewport_ = viewport; }
void DeviceContext::RSSetScissorRect(const Rect& rect) { scissor_ = rect; }

// Assigning a default-constructed context releases the references held in the slots and restores
// the default values. No GL call is made here; the next draw or dispatch writes the new state.
void DeviceContext::ClearState() { *this = DeviceContext{}; }

// Clears the view passed in, which need not be the one set for drawing. GL clears obey the scissor
// test and the colour mask, so both are opened first; otherwise a mask left by an earlier draw
// would keep some channels from being cleared.
void DeviceContext::ClearRenderTargetView(const RenderTargetView& target,
                                          const std::array<float, 4>& rgba) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearBufferfv(GL_COLOR, 0, rgba.data());
  // A full clear leaves nothing of the old contents, so the old stamp is not mixed in: the same
  // colour gives the same stamp whatever the texture held before.
  if (target.texture) target.texture->SetContentStamp(MixColor(kClearTag, rgba));
}

// Clears only the given rectangles, using the scissor test to limit each clear. It needs the
// texture's size for clipping, so a target without a texture is left alone.
void DeviceContext::ClearView(const RenderTargetView& target, const std::array<float, 4>& rgba,
                              const Rect* rects, uint32_t count) {
  if (!rects || count == 0 || !target.texture) return;
  const int32_t w = int32_t(target.texture->Desc().width);
  const int32_t h = int32_t(target.texture->Desc().height);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glEnable(GL_SCISSOR_TEST);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Pixels outside the rectangles survive, so unlike a full clear this stamp starts from the old
  // one.
  uint64_t cleared = MixColor(stamp::Mix(target.texture->ContentStamp(), kClearViewTag), rgba);
  for (uint32_t i = 0; i < count; ++i) {
    // Clips to the texture: on a 1280x720 target the rectangle (-10, 20, 50, 5000) becomes (0, 20,
    // 50, 720), a scissor box 50 wide and 700 high. What is empty after clipping is skipped,
    // because glScissor rejects a negative width or height.
    const int32_t left = std::max(rects[i].left, 0), top = std::max(rects[i].top, 0);
    const int32_t right = std::min(rects[i].right, w), bottom = std::min(rects[i].bottom, h);
    if (left >= right || top >= bottom) continue;
    glScissor(left, top, right - left, bottom - top);
    glClearBufferfv(GL_COLOR, 0, rgba.data());
    // Mixes in the clipped edges, two to a 64-bit word, so rectangles that differ only outside the
    // texture give the same stamp.
    cleared = stamp::Mix(stamp::Mix(cleared, uint64_t(uint32_t(left)) << 32 | uint32_t(top)),
                         uint64_t(uint32_t(right)) << 32 | uint32_t(bottom));
  }
  target.texture->SetContentStamp(cleared);
  glDisable(GL_SCISSOR_TEST);  // the next draw sets its own scissor state
}

void DeviceContext::ClearDepthStencilView(const DepthStencilView& depth, float value) {
  glBindFramebuffer(GL_FRAMEBUFFER, depth.framebuffer);
  glDisable(GL_SCISSOR_TEST);
  // Depth clears obey the depth mask, and an earlier draw with depth writes off would otherwise
  // turn this clear into nothing.
  glDepthMask(GL_TRUE);
  glClearBufferfv(GL_DEPTH, 0, &value);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (depth.texture) depth.texture->SetContentStamp(stamp::MixFloat(kDepthClearTag, value));
}

// Direct3D sets colour and depth views independently, but in GL the depth texture is part of the
// framebuffer. The current depth texture is therefore attached to the target's framebuffer at each
// draw, and 0 detaches one left from an earlier pairing. target_ must not be null; Draw checks
// that.
void DeviceContext::BindTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                         depth_ && depth_->texture ? depth_->texture->GlName() : 0, 0);
}

// Writes the recorded state to GL in full. It relies on Draw having checked the target, both
// shaders and the layout, since it dereferences them without a test. State objects that are not
// set are replaced by default-constructed descriptions.
void DeviceContext::ApplyGraphicsState() {
  BindTarget();
  glUseProgram(gl::ProgramFor(*vs_, *ps_));

  glBindVertexArray(layout_->vertexArray);
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    // Only slots the layout reads are bound; bit n of slotMask stands for slot n, so a mask of 5
    // means slots 0 and 2.
    if (!(layout_->slotMask & (1u << slot))) continue;
    const Buffer* b = vertexBuffers_[slot].get();
    glBindVertexBuffer(slot, b ? b->GlName() : 0, offsets_[slot], static_cast<GLsizei>(strides_[slot]));
  }
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    // GL has one set of uniform buffer binding points for all stages, while Direct3D numbers slots
    // per stage. Vertex buffers of constants take points from 0 and the pixel stage starts at
    // kPixelUboBase, so the two ranges must not overlap.
    glBindBufferBase(GL_UNIFORM_BUFFER, slot, vsCb_[slot] ? vsCb_[slot]->GlName() : 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, kPixelUboBase + slot, psCb_[slot] ? psCb_[slot]->GlName() : 0);
  }
  BindTextures(ps_->samplers, psSrv_, &psSamplers_);

  RenderTargetBlendDesc blend = blend_ ? blend_->desc.target0 : RenderTargetBlendDesc{};
  if (blend.enable) {
    glEnablei(GL_BLEND, 0);
    glBlendEquationSeparatei(0, BlendEquation(blend.op), BlendEquation(blend.opAlpha));
    glBlendFuncSeparatei(0, BlendFactor(blend.src), BlendFactor(blend.dest),
                         BlendFactor(blend.srcAlpha), BlendFactor(blend.destAlpha));
  } else {
    glDisablei(GL_BLEND, 0);
  }
  // Bits 0 to 3 allow writes to red, green, blue and alpha: a mask of 7 writes colour and keeps
  // the target's alpha. The mask applies whether or not blending is on.
  glColorMaski(0, blend.writeMask & 1, (blend.writeMask >> 1) & 1, (blend.writeMask >> 2) & 1,
               (blend.writeMask >> 3) & 1);

  RasterizerDesc raster = rasterizer_ ? rasterizer_->desc : RasterizerDesc{};
  if (raster.cull == CullMode::None) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(raster.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  // With y flipped in the vertex stage, Direct3D's clockwise front faces arrive counter-clockwise.
  glFrontFace(raster.frontCounterClockwise ? GL_CW : GL_CCW);
  // The two switches are opposites: GL clips at the near and far planes unless depth clamping is
  // enabled.
  if (raster.depthClip) glDisable(GL_DEPTH_CLAMP); else glEnable(GL_DEPTH_CLAMP);
  if (raster.scissor) {
    glEnable(GL_SCISSOR_TEST);
    // GL takes an origin and a size instead of four edges. Top goes in as y unchanged, which
    // agrees with the y flip in the vertex stage.
    glScissor(scissor_.left, scissor_.top, scissor_.right - scissor_.left,
              scissor_.bottom - scissor_.top);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }

  DepthStencilDesc depth = depthState_ ? depthState_->desc : DepthStencilDesc{};
  if (depth_ && depth.depthEnable) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunc(depth.func));
    glDepthMask(depth.depthWrite ? GL_TRUE : GL_FALSE);
  } else {
    // With the depth test off GL writes no depth either, so the depth mask can keep any value.
    glDisable(GL_DEPTH_TEST);
  }
  glViewportIndexedf(0, viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glDepthRangef(viewport_.minDepth, viewport_.maxDepth);
}

// Condenses what a draw reads into one number: shaders, layout, buffers, textures and state. The
// target's old contents are left out, because Draw mixes those in itself. State that feeds a draw
// in ApplyGraphicsState has to be mixed in here as well, or two different draws could get equal
// stamps. vs_, ps_ and layout_ must be set.
uint64_t DeviceContext::DrawStamp(uint32_t vertexCount, uint32_t startVertex) const {
  uint64_t h = stamp::Mix(stamp::Mix(kDrawTag, vs_->id), ps_->id);
  h = stamp::Mix(stamp::Mix(h, layout_->serial), uint64_t(topology_));
  // Two 32-bit values share a word without overlap: 6 vertices from vertex 12 give 0x60000000C.
  h = stamp::Mix(h, uint64_t(vertexCount) << 32 | startVertex);
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    if (!(layout_->slotMask & (1u << slot))) continue;
    h = stamp::Mix(h, BufferStamp(vertexBuffers_[slot]));
    h = stamp::Mix(h, uint64_t(strides_[slot]) << 32 | offsets_[slot]);
  }
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    h = stamp::Mix(stamp::Mix(h, BufferStamp(vsCb_[slot])), BufferStamp(psCb_[slot]));
  }
  // Walks the shader's own bindings, so a texture left in a slot the shader does not use has no
  // effect on the stamp.
  for (const SamplerBinding& b : ps_->samplers) {
    const bool texture = b.texture >= 0 && b.texture < kSlots;
    h = stamp::Mix(h, texture ? ViewStamp(psSrv_[size_t(b.texture)].get()) : 0);
    const SamplerState* sampler =
        b.sampler >= 0 && b.sampler < kSlots ? psSamplers_[size_t(b.sampler)].get() : nullptr;
    if (!sampler) {
      h = stamp::Mix(h, 0);
      continue;
    }
    const SamplerDesc& d = sampler->desc;
    // Each enum takes eight bits. Bit 32 is always set, so a sampler whose fields are all zero
    // still differs from the 0 mixed in for a missing one.
    h = stamp::Mix(h, uint64_t(d.filter) | uint64_t(d.addressU) << 8 | uint64_t(d.addressV) << 16 |
                          uint64_t(d.addressW) << 24 | uint64_t(1) << 32);
    h = stamp::MixFloat(stamp::MixFloat(stamp::MixFloat(h, d.mipLodBias), d.minLod), d.maxLod);
  }
  // The same defaults as in ApplyGraphicsState, so an unset state and an explicit default one give
  // equal stamps.
  const RenderTargetBlendDesc blend = blend_ ? blend_->desc.target0 : RenderTargetBlendDesc{};
  h = stamp::Mix(h, uint64_t(blend.enable) | uint64_t(blend.src) << 8 | uint64_t(blend.dest) << 16 |
                        uint64_t(blend.op) << 24 | uint64_t(blend.srcAlpha) << 32 |
                        uint64_t(blend.destAlpha) << 40 | uint64_t(blend.opAlpha) << 48 |
                        uint64_t(blend.writeMask) << 56);
  const RasterizerDesc raster = rasterizer_ ? rasterizer_->desc : RasterizerDesc{};
  h = stamp::Mix(h, uint64_t(raster.cull) | uint64_t(raster.frontCounterClockwise) << 8 |
                        uint64_t(raster.depthClip) << 16 | uint64_t(raster.scissor) << 24);
  // The rectangle counts only while the scissor test is on; changing an unused one leaves the
  // stamp as it was.
  if (raster.scissor) {
    h = stamp::Mix(h, uint64_t(uint32_t(scissor_.left)) << 32 | uint32_t(scissor_.top));
    h = stamp::Mix(h, uint64_t(uint32_t(scissor_.right)) << 32 | uint32_t(scissor_.bottom));
  }
  const DepthStencilDesc depth = depthState_ ? depthState_->desc : DepthStencilDesc{};
  // The depth contents decide which pixels pass, so they count as an input, under the same
  // condition that enables the test.
  if (depth_ && depth.depthEnable) {
    h = stamp::Mix(h, uint64_t(depth.func) | uint64_t(depth.depthWrite) << 8);
    h = stamp::Mix(h, depth_->texture ? depth_->texture->ContentStamp() : 0);
  }
  for (float v : {viewport_.x, viewport_.y, viewport_.width, viewport_.height, viewport_.minDepth,
                  viewport_.maxDepth}) {
    h = stamp::MixFloat(h, v);
  }
  return h;
}

void DeviceContext::Draw(uint32_t vertexCount, uint32_t startVertex) {
  // Direct3D draws nothing without a complete pipeline; so do we.
  if (vertexCount == 0 || !target_ || !vs_ || !ps_ || !layout_) return;
  // A shader pair without a usable program draws nothing, and returning here leaves stamps and
  // counters untouched.
  if (!gl::ProgramFor(*vs_, *ps_)) return;
  // What the target (and a depth buffer written to) holds afterwards: what it held, drawn over.
  const uint64_t drawn = DrawStamp(vertexCount, startVertex);
  // The draw's own stamp was taken before this point, so it reflects its inputs as they were
  // before the target and depth stamps change. A target without a texture has no stamp to update.
  if (target_->texture) {
    target_->texture->SetContentStamp(stamp::Mix(target_->texture->ContentStamp(), drawn));
  }
  const DepthStencilDesc depth = depthState_ ? depthState_->desc : DepthStencilDesc{};
  if (depth_ && depth_->texture && depth.depthEnable && depth.depthWrite) {
    // The extra tag keeps the depth stamp apart from the colour stamp, even if both textures
    // started with equal ones.
    depth_->texture->SetContentStamp(
        stamp::Mix(depth_->texture->ContentStamp(), stamp::Mix(drawn, kDepthWriteTag)));
  }
  ApplyGraphicsState();
  glDrawArrays(PrimitiveMode(topology_), static_cast<GLint>(startVertex),
               static_cast<GLsizei>(vertexCount));
  glBindVertexArray(0);
  ++counters_.draws;
  counters_.verticesDrawn += vertexCount;
}

// Runs the compute shader and stamps its outputs. Nothing happens if the shader has no program or
// a group count is 0.
void DeviceContext::Dispatch(uint32_t groupsX, uint32_t groupsY, uint32_t groupsZ) {
  if (!cs_ || !cs_->glProgram || groupsX == 0 || groupsY == 0 || groupsZ == 0) return;
  glUseProgram(cs_->glProgram);
  for (uint32_t slot = 0; slot < kSlots; ++slot)
    glBindBufferBase(GL_UNIFORM_BUFFER, slot, csCb_[slot] ? csCb_[slot]->GlName() : 0);
  BindTextures(cs_->samplers, csSrv_, nullptr);
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    const UnorderedAccessView* view = csUav_[slot].get();
    if (!view || !view->texture) continue;
    // The image unit equals the slot number. Level 0 is bound for writing only, so the shader
    // cannot load from it.
    glBindImageTexture(slot, view->texture->GlName(), 0, GL_FALSE, 0, GL_WRITE_ONLY,
                       gl::FormatInfoOf(view->texture->Desc().format).imageFormat);
  }
  // The counts sit 20 bits apart and do not overlap while each is below 1048576; Direct3D allows
  // at most 65535 per dimension.
  uint64_t dispatched = stamp::Mix(stamp::Mix(kDispatchTag, cs_->id),
                                   uint64_t(groupsX) << 40 ^ uint64_t(groupsY) << 20 ^ groupsZ);
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    dispatched = stamp::Mix(dispatched, BufferStamp(csCb_[slot]));
  }
  for (const SamplerBinding& b : cs_->samplers) {
    dispatched = stamp::Mix(dispatched, b.texture >= 0 && b.texture < kSlots
                                            ? ViewStamp(csSrv_[size_t(b.texture)].get())
                                            : 0);
  }
  // Runs after all inputs have been mixed, so a texture that is both read and written contributes
  // its old stamp. Mixing in the slot gives two outputs of one dispatch different stamps even if
  // they began equal.
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    const UnorderedAccessView* view = csUav_[slot].get();
    if (!view || !view->texture) continue;
    view->texture->SetContentStamp(
        stamp::Mix(stamp::Mix(view->texture->ContentStamp(), dispatched), slot));
  }
  glDispatchCompute(groupsX, groupsY, groupsZ);
  // Direct3D orders a dispatch before later reads of its output by itself.
  glMemoryBarrier(GL_ALL_BARRIER_BITS);
  ++counters_.dispatches;
}

// Hands out the CPU-side shadow copy, so mapping never waits for GL. What the caller writes
// reaches GL only through Unmap.
HRESULT DeviceContext::Map(Buffer& buffer, MappedSubresource* out) {
  if (!out) return kErrorPointer;
  if (!(buffer.desc_.cpuAccess & kCpuWrite)) return kErrorInvalidArg;
  out->data = buffer.shadow_.data();
  out->rowPitch = buffer.desc_.byteWidth;
  return kOk;
}

// Uploads the first bytesWritten bytes of the shadow copy, limited to the buffer's size. The stamp
// is a hash of those bytes, so writing the same data again gives the same stamp and leaves
// dependent draw stamps unchanged.
void DeviceContext::Unmap(Buffer& buffer, uint32_t bytesWritten) {
  const uint32_t size = buffer.desc_.byteWidth;
  const uint32_t written = bytesWritten < size ? bytesWritten : size;
  buffer.stamp_ = stamp::HashBytes(buffer.shadow_.data(), written);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.name_);
  // A fresh store each time: the draw that still reads the old contents never waits. A vertex
  // buffer's draws read only what was written, so a small batch in a buffer grown large by one
  // big batch gets a small store (rounded up to whole pages, so that batches of about the same
  // size reuse the driver's allocations) instead of a copy of the whole buffer. Constant buffers
  // keep their full size: a shader's block may read past what was written.
  uint32_t store = size;
  if (!(buffer.desc_.bindFlags & kBindConstantBuffer) && written < size) {
    constexpr uint32_t kPage = 4096;
    // With 5000 bytes written, a 65536-byte buffer gets a store of 8192, while a 6000-byte buffer
    // is held to 6000. The sum is done in 64 bits because rounding up near the 32-bit limit would
    // wrap.
    store = uint32_t(std::min<uint64_t>(size, (uint64_t(written) + kPage - 1) / kPage * kPage));
  }
  // A store that is filled completely is allocated and uploaded in one call. Otherwise it is
  // allocated without data and only the written part is copied, so the bytes after it are
  // undefined.
  if (written == store) {
    glBufferData(GL_COPY_WRITE_BUFFER, store, buffer.shadow_.data(), GL_STREAM_DRAW);
  } else {
    glBufferData(GL_COPY_WRITE_BUFFER, store, nullptr, GL_STREAM_DRAW);
    if (written > 0) glBufferSubData(GL_COPY_WRITE_BUFFER, 0, written, buffer.shadow_.data());
  }
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

// Returns the CPU bytes of a staging texture, whose rows are packed without padding: 1280 pixels
// of 4 bytes give a pitch of 5120. It fetches nothing from GL, so CopyResource must have filled
// the bytes first.
HRESULT DeviceContext::Map(Texture2D& staging, MappedSubresource* out) {
  if (!out) return kErrorPointer;
  if (staging.Desc().usage != Usage::Staging) return kErrorInvalidArg;
  out->data = staging.StagingBytes().data();
  out->rowPitch = staging.Desc().width * FormatBytes(staging.Desc().format);
  return kOk;
}

// Copies a whole texture of equal size, either into CPU memory for a staging destination or from
// texture to texture within GL. A size mismatch or a source without a GL texture makes it return
// without copying.
void DeviceContext::CopyResource(Texture2D& destination, const Texture2D& source) {
  const Texture2DDesc& d = destination.Desc();
  const Texture2DDesc& s = source.Desc();
  if (d.width != s.width || d.height != s.height || !source.GlName()) return;
  // Equal contents carry equal stamps, so the copy takes over the source's stamp.
  destination.SetContentStamp(source.ContentStamp());
  if (d.usage == Usage::Staging) {
    const gl::FormatInfo& f = gl::FormatInfoOf(d.format);
    glBindTexture(GL_TEXTURE_2D, source.GlName());
    // GL pads rows to 4 bytes by default, which would break the tight pitch that Map reports when
    // a row's length is not a multiple of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading into client memory waits until GL has finished rendering the source, so the bytes
    // are complete when this returns.
    glGetTexImage(GL_TEXTURE_2D, 0, f.format, f.type, destination.StagingBytes().data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return;
  }
  if (!destination.GlName()) return;
  glCopyImageSubData(source.GlName(), GL_TEXTURE_2D, 0, 0, 0, 0, destination.GlName(),
                     GL_TEXTURE_2D, 0, 0, 0, 0, static_cast<GLsizei>(s.width),
                     static_cast<GLsizei>(s.height), 1);
}

void DeviceContext::UpdateSubresource(Texture2D& texture, const void* data, uint32_t rowPitch) {
  const Texture2DDesc& d = texture.Desc();
  const gl::FormatInfo& f = gl::FormatInfoOf(d.format);
  // A format with no byte size cannot be uploaded, and it would also make the division for the row
  // length below divide by zero.
  if (!data || f.bytes == 0) return;
  // The new stamp is not computed from the data, unlike in Unmap, so uploading the same pixels
  // twice is not recognised by their contents.
  texture.SetContentStamp(stamp::Fresh());
  if (d.usage == Usage::Staging) {
    // The caller's rows may be padded while the staging rows are tight, so each row is copied
    // separately with its own source and destination step.
    for (uint32_t y = 0; y < d.height; ++y)
      std::memcpy(texture.StagingBytes().data() + size_t(y) * d.width * f.bytes,
                  static_cast<const uint8_t*>(data) + size_t(y) * rowPitch, size_t(d.width) * f.bytes);
    return;
  }
  glBindTexture(GL_TEXTURE_2D, texture.GlName());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL counts row length in pixels: a pitch of 1024 bytes at 4 bytes per pixel becomes 256. The
  // pitch must be a whole number of pixels.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / f.bytes));
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, d.width, d.height, f.format, f.type, data);
  // Row length is global GL state; left set, it would skew later uploads that expect tightly
  // packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Blocks until GL has completed all earlier commands, not merely submitted them, so frequent calls
// cost time.
void DeviceContext::Flush() { glFinish(); }

}  // namespace d3d11
