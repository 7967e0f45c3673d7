// HLSL -> SPIR-V (glslang) -> GLSL 4.30 (SPIRV-Cross), with the remapping that makes the GLSL
// behave as the HLSL does under Direct3D: bindings per stage, varyings matched by semantic,
// y flipped and depth range fixed in the vertex stage, format-less write-only images.
#include <glslang/build_info.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/d3d11/shader_blob.h"

namespace d3d11 {
namespace {

// Binary mode keeps the bytes as they are on disk. An empty file succeeds with an empty string;
// false means only that the file could not be opened.
bool ReadTextFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Accepts both kinds of slash: "shaders/a.hlsl" gives "shaders", and a bare "a.hlsl" gives ".", so
// that appending "/" and a header name still makes a usable path.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// "#include" relative to the including file, as Direct3D's standard include handler does.
class RelativeIncluder : public glslang::TShader::Includer {
 public:
  // The list is borrowed, not owned: it must outlive the includer, and Report reads it as it
  // stands at the time of the call.
  RelativeIncluder(std::string rootPath, std::vector<ShaderSource>* read)
      : rootPath_(std::move(rootPath)), read_(read) {}
  // Resolves a header against the file that includes it, or against the root file when glslang
  // names no includer. The result carries the path found as its header name, which glslang hands
  // back as the includer of nested includes, so those resolve from their own directory.
  IncludeResult* includeLocal(const char* header, const char* includer, size_t) override {
    std::string base = (includer && *includer) ? includer : rootPath_;
    std::string path = DirectoryOf(base) + "/" + header;
    auto* text = new std::string;
    if (!ReadTextFile(path, *text)) {
      missing_.push_back(path);
      *text = std::string("cannot open include file ") + header;
      // An empty header name is glslang's sign for a failed include; the data is then the error
      // text.
      return new IncludeResult("", text->c_str(), text->size(), text);
    }
    read_->push_back({path, *text});
    // The result only points into the text, so the string travels along as user data and stays
    // alive until releaseInclude frees both.
    return new IncludeResult(path, text->c_str(), text->size(), text);
  }
  // The files the compile read, and those it could not open, for a failure's report: a damaged
  // include is named, not only the file that included it.
  std::string Report() const {
    std::string report = "files read:";
    for (const ShaderSource& source : *read_) report += " " + source.path;
    for (const std::string& path : missing_) report += " " + path + " (missing)";
    return report + "\n";
  }
  void releaseInclude(IncludeResult* result) override {
    if (!result) return;
    delete static_cast<std::string*>(result->userData);
    delete result;
  }

 private:
  std::string rootPath_;
  std::vector<ShaderSource>* read_;
  std::vector<std::string> missing_;
};

// glslang needs its process-wide set-up before the first shader is parsed; call_once keeps
// concurrent first compiles from running it twice.
void EnsureGlslangProcess() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

// Splits "TEXCOORD1" into ("TEXCOORD", 1); names are compared in upper case.
void SplitSemantic(const char* text, std::string& name, uint32_t& index) {
  // A missing semantic becomes an empty name with index 0, which remapVaryings skips. A name
  // without digits also gets index 0, so "TEXCOORD" and "TEXCOORD0" are the same.
  std::string s = text ? text : "";
  size_t end = s.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(s[end - 1]))) --end;
  name = s.substr(0, end);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A digit run too long for an index saturates (and then matches nothing) instead of throwing.
  index = end < s.size() ? static_cast<uint32_t>(std::min<unsigned long long>(
                               std::strtoull(s.c_str() + end, nullptr, 10), UINT32_MAX))
                         : 0;
}

// Varying locations by semantic, the same in every stage of the process: COLOR0/1 -> 0/1,
// TEXCOORD0..7 -> 2..9, other semantics in order of first use from 10.
uint32_t VaryingLocation(const std::string& name, uint32_t index) {
  if (name == "COLOR" && index < 2) return index;
  if (name == "TEXCOORD" && index < 8) return 2 + index;
  // The map is shared by all compiles in the process, hence the lock. Entries are never removed,
  // so a location once given out stays valid and the size always yields the next free one: the
  // first other semantic gets 10, the second 11.
  static std::mutex mutex;
  static std::map<std::string, uint32_t> others;
  std::lock_guard<std::mutex> lock(mutex);
  // The name comes from SplitSemantic and does not end in a digit, so joining it with the index
  // cannot make two semantics share a key.
  std::string key = name + std::to_string(index);
  auto it = others.find(key);
  if (it != others.end()) return it->second;
  uint32_t location = 10 + static_cast<uint32_t>(others.size());
  others.emplace(key, location);
  return location;
}

// Storage images of a module that never reads an image get no storage format, so that stores
// convert to the format of the bound texture (as typed UAV stores do).
void DropWriteOnlyImageFormats(std::vector<uint32_t>& words, std::set<uint32_t>& patchedTypes) {
  const uint32_t kOpTypeImage = 25, kOpImageRead = 98, kOpImageTexelPointer = 60;
  // Instructions start after the five-word SPIR-V header; each one's first word holds its length
  // in the high 16 bits and its opcode in the low 16. This first pass changes nothing: one image
  // read or texel pointer (used for image atomics) anywhere leaves every format in place, since
  // those need a known format. A zero length would loop forever, so it ends the scan.
  for (size_t i = 5; i < words.size();) {
    uint32_t count = words[i] >> 16, op = words[i] & 0xFFFF;
    if (count == 0) return;
    if (op == kOpImageRead || op == kOpImageTexelPointer) return;
    i += count;
  }
  for (size_t i = 5; i < words.size();) {
    uint32_t count = words[i] >> 16, op = words[i] & 0xFFFF;
    // Word 7 of OpTypeImage is its Sampled operand, where 2 means a storage image, and word 8 is
    // the format. The type's id in word 1 is kept so that CrossCompile can mark the variables of
    // that type write-only.
    if (op == kOpTypeImage && count >= 9 && words[i + 7] == 2 && words[i + 8] != 0) {
      words[i + 8] = 0;  // ImageFormat Unknown
      patchedTypes.insert(words[i + 1]);
    }
    i += count;
  }
}

// The prefix keeps names apart when stages are linked into one GL program, where uniform blocks of
// the same name in two stages would have to match.
const char* StagePrefix(ShaderStage stage) {
  switch (stage) {
    case ShaderStage::Vertex: return "VS";
    case ShaderStage::Pixel: return "PS";
    case ShaderStage::Compute: return "CS";
  }
  return "XS";
}

// Destroying the context also frees what was created from it: the parsed IR, the compiler, the
// resource lists and the generated GLSL text.
struct SpvcContextDeleter {
  void operator()(spvc_context c) const { spvc_context_destroy(c); }
};

// Turns SPIR-V into GLSL and fills the blob's reflection on the way. Names, bindings and locations
// are all changed on the compiler object before spvc_compiler_compile, because the text is
// generated from them. The words are taken by value since the image formats may be patched in
// place.
HRESULT CrossCompile(std::vector<uint32_t> words, ShaderStage stage, ShaderBlob* out,
                     std::string* messages) {
  std::set<uint32_t> patchedImageTypes;
  if (stage == ShaderStage::Compute) DropWriteOnlyImageFormats(words, patchedImageTypes);

  spvc_context raw = nullptr;
  if (spvc_context_create(&raw) != SPVC_SUCCESS) return kErrorOutOfMemory;
  std::unique_ptr<spvc_context_s, SpvcContextDeleter> ctx(raw);
  std::string errors;
  spvc_context_set_error_callback(
      ctx.get(), [](void* user, const char* e) { *static_cast<std::string*>(user) += e; }, &errors);
  // Joins the failed step with what the error callback has gathered so far, as in "SPIR-V parse:
  // ...".
  auto fail = [&](const char* what) {
    if (messages) *messages = std::string(what) + ": " + errors;
    return kErrorCompileFailed;
  };

  spvc_parsed_ir ir = nullptr;
  spvc_compiler comp = nullptr;
  if (spvc_context_parse_spirv(ctx.get(), words.data(), words.size(), &ir) != SPVC_SUCCESS)
    return fail("SPIR-V parse");
  if (spvc_context_create_compiler(ctx.get(), SPVC_BACKEND_GLSL, ir,
                                   SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &comp) != SPVC_SUCCESS)
    return fail("SPIR-V compiler");

  spvc_compiler_options options = nullptr;
  spvc_compiler_create_compiler_options(comp, &options);
  spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 430);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
  // Only the vertex stage writes the clip position. The depth fix-up maps Direct3D's range of 0..w
  // to GL's -w..w as 2z - w: z = 0 becomes -w, and z = w stays w.
  if (stage == ShaderStage::Vertex) {
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION, SPVC_TRUE);
  }
  spvc_compiler_install_compiler_options(comp, options);

  const char* prefix = StagePrefix(stage);
  spvc_resources resources = nullptr;
  spvc_compiler_create_shader_resources(comp, &resources);
  const spvc_reflected_resource* list = nullptr;
  size_t count = 0;

  // Constant buffers: per-stage bindings and names, member offsets for the layout checks.
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list,
                                            &count);
  for (size_t i = 0; i < count; ++i) {
    // The slot is read before the decoration is overwritten and is reported as the HLSL has it.
    // Only the binding in the GLSL moves, by kPixelUboBase for pixel shaders, because the stages
    // of a GL program share one set of uniform buffer binding points.
    uint32_t slot = spvc_compiler_get_decoration(comp, list[i].id, SpvDecorationBinding);
    uint32_t binding = slot + (stage == ShaderStage::Pixel ? kPixelUboBase : 0);
    spvc_compiler_set_decoration(comp, list[i].id, SpvDecorationBinding, binding);
    std::string blockName = list[i].name;
    spvc_compiler_set_name(comp, list[i].base_type_id, (std::string(prefix) + "_" + blockName).c_str());
    spvc_type type = spvc_compiler_get_type_handle(comp, list[i].base_type_id);
    unsigned members = spvc_type_get_num_member_types(type);
    for (unsigned m = 0; m < members; ++m) {
      CbufferMember info;
      info.block = blockName;
      info.slot = slot;
      const char* memberName = spvc_compiler_get_member_name(comp, list[i].base_type_id, m);
      info.member = memberName ? memberName : "";
      unsigned offset = 0;
      spvc_compiler_type_struct_member_offset(comp, type, m, &offset);
      size_t size = 0;
      spvc_compiler_get_declared_struct_member_size(comp, type, m, &size);
      info.offset = offset;
      info.size = static_cast<uint32_t>(size);
      out->cbuffers.push_back(info);
    }
  }

  // Textures with their samplers become combined samplers on texture units.
  spvc_variable_id dummy = 0;
  spvc_compiler_build_dummy_sampler_for_combined_images(comp, &dummy);
  spvc_compiler_build_combined_image_samplers(comp);
  const spvc_combined_image_sampler* pairs = nullptr;
  size_t pairCount = 0;
  spvc_compiler_get_combined_image_samplers(comp, &pairs, &pairCount);
  std::set<int32_t> texturesSeen;
  uint32_t extra = 0;
  uint32_t textureBase = stage == ShaderStage::Vertex ? kVertexTextureBase : 0;
  for (size_t i = 0; i < pairCount; ++i) {
    SamplerBinding b;
    b.texture = static_cast<int32_t>(
        spvc_compiler_get_decoration(comp, pairs[i].image_id, SpvDecorationBinding));
    // -1 marks a texture read without a sampler, whose combined name then ends in "_snone".
    b.sampler = (dummy != 0 && pairs[i].sampler_id == dummy)
                    ? -1
                    : static_cast<int32_t>(spvc_compiler_get_decoration(comp, pairs[i].sampler_id,
                                                                        SpvDecorationBinding));
    // A GL unit holds one sampler object, so a texture used with two samplers needs two units. The
    // first pair takes the texture's own unit, later ones take extras: in a pixel shader the pairs
    // t0/s0, t0/s1, t1/s0 get units 0, kExtraTextureUnitBase and 1.
    b.unit = texturesSeen.insert(b.texture).second ? textureBase + b.texture
                                                   : kExtraTextureUnitBase + extra++;
    spvc_compiler_set_decoration(comp, pairs[i].combined_id, SpvDecorationBinding, b.unit);
    std::string name = std::string(prefix) + "_t" + std::to_string(b.texture) + "_s" +
                       (b.sampler < 0 ? std::string("none") : std::to_string(b.sampler));
    spvc_compiler_set_name(comp, pairs[i].combined_id, name.c_str());
    out->samplers.push_back(b);
  }

  // Write-only images: image unit = u#.
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STORAGE_IMAGE, &list,
                                            &count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t unit = spvc_compiler_get_decoration(comp, list[i].id, SpvDecorationBinding);
    out->imageUnits.push_back(unit);
    spvc_compiler_set_name(comp, list[i].id, (std::string(prefix) + "_u" + std::to_string(unit)).c_str());
    // GLSL accepts an image without a format only when it is writeonly, which NonReadable
    // produces. Both ids are checked because an array of images has a type of its own over the
    // patched one.
    if (patchedImageTypes.count(list[i].type_id) || patchedImageTypes.count(list[i].base_type_id))
      spvc_compiler_set_decoration(comp, list[i].id, SpvDecorationNonReadable, 0);
  }

  // Vertex inputs keep glslang's locations (reported by semantic for input layouts); varyings
  // get their location from the semantic so that vertex and pixel stages meet.
  if (stage == ShaderStage::Vertex) {
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &list,
                                              &count);
    for (size_t i = 0; i < count; ++i) {
      VertexInput in;
      SplitSemantic(spvc_compiler_get_decoration_string(comp, list[i].id, SpvDecorationUserSemantic),
                    in.semantic, in.index);
      in.location = spvc_compiler_get_decoration(comp, list[i].id, SpvDecorationLocation);
      out->inputs.push_back(in);
    }
  }
  auto remapVaryings = [&](spvc_resource_type type) {
    spvc_resources_get_resource_list_for_type(resources, type, &list, &count);
    for (size_t i = 0; i < count; ++i) {
      std::string name;
      uint32_t index = 0;
      SplitSemantic(spvc_compiler_get_decoration_string(comp, list[i].id, SpvDecorationUserSemantic),
                    name, index);
      // System values are not matched by semantic and keep what glslang gave them. SplitSemantic
      // has already made the name upper case, so the prefix test catches any spelling.
      if (name.empty() || name.rfind("SV_", 0) == 0) continue;
      spvc_compiler_set_decoration(comp, list[i].id, SpvDecorationLocation,
                                   VaryingLocation(name, index));
    }
  };
  if (stage == ShaderStage::Vertex) remapVaryings(SPVC_RESOURCE_TYPE_STAGE_OUTPUT);
  if (stage == ShaderStage::Pixel) remapVaryings(SPVC_RESOURCE_TYPE_STAGE_INPUT);

  const char* glsl = nullptr;
  if (spvc_compiler_compile(comp, &glsl) != SPVC_SUCCESS) return fail("GLSL generation");
  // The text belongs to the context, which ends with this function, so it is copied here.
  out->glsl = glsl;
  return kOk;
}

}  // namespace

// Runs one file through parse, link, SPIR-V and CrossCompile. Failures before the SPIR-V is ready
// leave *out untouched; a failure in CrossCompile leaves it with the stage, the sources and
// perhaps part of the reflection, so callers must go by the result. An unsupported model returns
// kErrorInvalidArg with empty messages.
HRESULT CompileHlslFile(const std::string& utf8Path, const std::vector<ShaderMacro>& macros,
                        const std::string& entry, const std::string& model, ShaderBlob* out,
                        std::string* messages) {
  if (messages) messages->clear();
  if (!out) return kErrorInvalidArg;
  EShLanguage language;
  ShaderStage stage;
  if (model == "vs_5_0") {
    language = EShLangVertex;
    stage = ShaderStage::Vertex;
  } else if (model == "ps_5_0") {
    language = EShLangFragment;
    stage = ShaderStage::Pixel;
  } else if (model == "cs_5_0") {
    language = EShLangCompute;
    stage = ShaderStage::Compute;
  } else {
    return kErrorInvalidArg;
  }
  std::string source;
  if (!ReadTextFile(utf8Path, source)) {
    if (messages) *messages = utf8Path + ": cannot open file";
    return kErrorFileNotFound;
  }
  EnsureGlslangProcess();

  std::string preamble;
  // Each macro becomes a line ahead of the source, so {"A", "1"} reads "#define A 1"; an empty
  // value defines an empty macro.
  for (const ShaderMacro& m : macros) preamble += "#define " + m.name + " " + m.value + "\n";

  glslang::TShader shader(language);
  const char* text = source.c_str();
  int length = static_cast<int>(source.size());
  const char* name = utf8Path.c_str();
  // glslang keeps these pointers rather than copies, so source, length and name must live until
  // parse returns. The name also reaches the includer and the log.
  shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
  shader.setPreamble(preamble.c_str());
  shader.setEntryPoint(entry.c_str());
  shader.setSourceEntryPoint(entry.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
  shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Makes glslang write the HLSL semantics into the SPIR-V as decorations; without them
  // CrossCompile could not match varyings or report vertex inputs by semantic.
  shader.setEnvTargetHlslFunctionality1();
  shader.setHlslIoMapping(true);
  // Resources without a register in the HLSL still get a binding, which CrossCompile reads for
  // every resource.
  shader.setAutoMapBindings(true);
  auto flags = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl |
                                        EShMsgHlslOffsets);
  // The root file comes first, followed by the includes in the order they were opened; a header
  // included twice is listed twice.
  std::vector<ShaderSource> read{{utf8Path, source}};
  RelativeIncluder includer(utf8Path, &read);
  if (!shader.parse(GetDefaultResources(), 100, false, flags, includer)) {
    if (messages) *messages = includer.Report() + shader.getInfoLog();
    return kErrorCompileFailed;
  }
  // Declared after the shader so that it is destroyed first, as glslang requires of a program that
  // refers to its shaders.
  glslang::TProgram program;
  program.addShader(&shader);
  // mapIO settles the bindings, so it has to run after the link and before the SPIR-V is
  // generated.
  if (!program.link(flags) || !program.mapIO()) {
    if (messages) *messages = includer.Report() + program.getInfoLog();
    return kErrorCompileFailed;
  }
  const glslang::TIntermediate* intermediate = program.getIntermediate(language);
  if (!intermediate) {
    if (messages) *messages = includer.Report() + utf8Path + ": entry point " + entry + " not found";
    return kErrorCompileFailed;
  }
  std::vector<uint32_t> spirv;
  spv::SpvBuildLogger logger;
  glslang::SpvOptions spvOptions;
  spvOptions.disableOptimizer = false;
  glslang::GlslangToSpv(*intermediate, spirv, &logger, &spvOptions);
  if (spirv.empty()) {
    if (messages) *messages = includer.Report() + logger.getAllMessages();
    return kErrorCompileFailed;
  }
  *out = ShaderBlob{};
  out->stage = stage;
  // Moving the list empties what the includer reports from, so every use of Report comes before
  // this line.
  out->sources = std::move(read);
  return CrossCompile(std::move(spirv), stage, out, messages);
}

// The remapping's revision: raise it whenever CrossCompile's output or the reflection changes.
constexpr int kRemapRevision = 1;

// Names everything that shapes the output: glslang, SPIRV-Cross and the remapping here. A change
// in any of them changes the text, which snprintf cuts at 159 characters.
std::string HlslCompilerVersion() {
  unsigned major = 0, minor = 0, patch = 0;
  spvc_get_version(&major, &minor, &patch);
  char text[160];
  std::snprintf(text, sizeof text, "glslang %d.%d.%d%s; spirv-cross c-api %u.%u.%u; remap %d",
                GLSLANG_VERSION_MAJOR, GLSLANG_VERSION_MINOR, GLSLANG_VERSION_PATCH,
                GLSLANG_VERSION_FLAVOR, major, minor, patch, kRemapRevision);
  return text;
}

}  // namespace d3d11
