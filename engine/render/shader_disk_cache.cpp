/*
 * Turns a shader key into a file name and a compiled blob into a flat byte record, and back again.
 * Store writes a leading mark, the key's identity, the sources' sizes and hashes, the compiled
 * results and a checksum; Load reads the same fields in the same order and returns false at the
 * first that does not fit. The two must therefore change together, and a new layout needs a new
 * mark so that older entries are turned away. Both take the file name from EntryPath, which ties
 * an entry to the identity and the main file's text, while included files are compared only during
 * Load.
 */
#include "engine/render/shader_disk_cache.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace shader_cache {
namespace {

namespace fs = std::filesystem;

// Load compares these bytes before it reads any field, and Reader starts right behind them.
constexpr char kMagic[8] = {'T', 'Z', 'S', 'H', 'D', 'R', 'C', '1'};

// `hash` is the running value: handing one call's result to the next hashes two ranges as if they
// were joined, which is how EntryPath combines identity and source text.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}
uint64_t Fnv1a(const std::string& text) { return Fnv1a(text.data(), text.size()); }

// Everything of the key but the source text, which enters by its hash.
std::string Identity(const Key& key) {
  // The zero bytes keep neighbouring parts from running together: entry "ab" with model "c"
  // differs from "a" with "bc". Macros count in the order given, so the same macros in another
  // order make another key.
  std::string id = d3d11::HlslCompilerVersion();
  id += '\0' + key.path;
  for (const d3d11::ShaderMacro& m : key.macros) id += '\0' + m.name + '=' + m.value;
  id += '\0' + key.entry + '\0' + key.model;
  return id;
}

// Numbers go out in the machine's own byte order. A text is a 64-bit length followed by its bytes,
// so it may contain zeros, as the identity does.
class Writer {
 public:
  void U32(uint32_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void U64(uint64_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void Text(const std::string& s) {
    U64(s.size());
    bytes_ += s;
  }
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Holds a reference to the bytes, so they must outlive it. `end` is where the checksum begins and
// must not lie before the mark's end; then pos_ never passes end_ and the subtractions below
// cannot wrap.
class Reader {
 public:
  Reader(const std::string& bytes, size_t end) : bytes_(bytes), end_(end) {}
  bool U32(uint32_t& v) { return Raw(&v, sizeof v); }
  bool U64(uint64_t& v) { return Raw(&v, sizeof v); }
  bool Text(std::string& s) {
    uint64_t size = 0;
    // Comparing with what is left, rather than adding to pos_, keeps a huge length from
    // overflowing the sum.
    if (!U64(size) || size > end_ - pos_) return false;
    s.assign(bytes_, pos_, size_t(size));
    pos_ += size_t(size);
    return true;
  }
  // A count of items of at least `itemBytes` each that the rest can still hold.
  bool Count(uint32_t& n, size_t itemBytes) { return U32(n) && n <= (end_ - pos_) / itemBytes; }
  bool AtEnd() const { return pos_ == end_; }

 private:
  bool Raw(void* out, size_t size) {
    if (size > end_ - pos_) return false;
    bytes_.copy(static_cast<char*>(out), size, pos_);
    pos_ += size;
    return true;
  }
  const std::string& bytes_;
  size_t end_;
  size_t pos_ = sizeof kMagic;
};

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

std::string Hex(uint64_t v) {
  // Sixteen digits and the closing zero; padding gives all names one length, so 255 becomes
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

std::string Folder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache != '\0') {
    return (fs::path(cache) / "tazzo" / "shaders").string();
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return (fs::path(home) / ".cache" / "tazzo" / "shaders").string();
  }
  return std::string();
}

std::string EntryPath(const std::string& folder, const Key& key) {
  if (folder.empty()) return std::string();
  const std::string id = Identity(key);
  const uint64_t hash = Fnv1a(key.source.data(), key.source.size(), Fnv1a(id));
  return (fs::path(folder) / (Hex(hash) + ".shader")).string();
}

// The result is built in a local blob and moved out at the very end, so a false return leaves the
// caller's blob as it was.
bool Load(const std::string& folder, const Key& key, d3d11::ShaderBlob* blob) {
  const std::string path = EntryPath(folder, key);
  std::string bytes;
  if (path.empty() || !ReadFile(path, bytes)) return false;
  // The smallest size is 16 bytes, mark plus checksum; without this test the subtraction for `end`
  // could wrap.
  if (bytes.size() < sizeof kMagic + sizeof(uint64_t) ||
      bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
    return false;
  }
  const size_t end = bytes.size() - sizeof(uint64_t);
  uint64_t checksum = 0;
  bytes.copy(reinterpret_cast<char*>(&checksum), sizeof checksum, end);
  if (checksum != Fnv1a(bytes.data(), end)) return false;

  Reader r(bytes, end);
  std::string id;
  uint64_t sourceHash = 0;
  // The file name is only a 64-bit hash, which two keys could share, so the identity is compared
  // in full and the source by its own hash.
  if (!r.Text(id) || id != Identity(key) || !r.U64(sourceHash) || sourceHash != Fnv1a(key.source)) {
    return false;
  }
  d3d11::ShaderBlob out;
  uint32_t stage = 0, n = 0;
  if (!r.U32(stage) || stage > uint32_t(d3d11::ShaderStage::Compute)) return false;
  out.stage = d3d11::ShaderStage(stage);
  // The files the compile read must still hold the same text; the blob carries that text.
  if (!r.Count(n, 16) || n == 0) return false;
  for (uint32_t i = 0; i < n; ++i) {
    d3d11::ShaderSource source;
    uint64_t size = 0, hash = 0;
    if (!r.Text(source.path) || !r.U64(size) || !r.U64(hash)) return false;
    // The first source is the compiled file itself. Its text comes from the key, so the blob
    // carries the text the caller read even if the file has changed on disk since.
    if (i == 0) {
      if (source.path != key.path) return false;
      source.text = key.source;
    } else if (!ReadFile(source.path, source.text)) {
      return false;
    }
    // A changed include does not alter the entry's file name, so it is noticed here; a later Store
    // for the same key then replaces the entry.
    if (source.text.size() != size || Fnv1a(source.text) != hash) return false;
    out.sources.push_back(std::move(source));
  }
  // The second argument of Count is the least one record can take: here an 8-byte text length and
  // two 4-byte numbers make 16. An impossible count is refused before the loop starts.
  if (!r.Text(out.glsl) || !r.Count(n, 16)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    d3d11::VertexInput in;
    if (!r.Text(in.semantic) || !r.U32(in.index) || !r.U32(in.location)) return false;
    out.inputs.push_back(std::move(in));
  }
  if (!r.Count(n, 12)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    d3d11::SamplerBinding s;
    uint32_t texture = 0, sampler = 0;
    if (!r.U32(texture) || !r.U32(sampler) || !r.U32(s.unit)) return false;
    // Store casts these signed numbers to unsigned and this casts them back, so a negative one
    // survives: -1 is written as 4294967295 and read as -1.
    s.texture = int32_t(texture);
    s.sampler = int32_t(sampler);
    out.samplers.push_back(s);
  }
  // 28 is 8 + 4 + 8 + 4 + 4, a member whose two names are both empty.
  if (!r.Count(n, 28)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    d3d11::CbufferMember m;
    if (!r.Text(m.block) || !r.U32(m.slot) || !r.Text(m.member) || !r.U32(m.offset) ||
        !r.U32(m.size)) {
      return false;
    }
    out.cbuffers.push_back(std::move(m));
  }
  if (!r.Count(n, 4)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t unit = 0;
    if (!r.U32(unit)) return false;
    out.imageUnits.push_back(unit);
  }
  if (!r.AtEnd()) return false;
  *blob = std::move(out);
  return true;
}

bool Store(const std::string& folder, const Key& key, const d3d11::ShaderBlob& blob) {
  const std::string path = EntryPath(folder, key);
  // Load refuses an entry without sources and expects the first to have the key's path and text,
  // so the blob must list the compiled file first.
  if (path.empty() || blob.sources.empty()) return false;
  Writer w;
  w.Bytes().assign(kMagic, sizeof kMagic);
  w.Text(Identity(key));
  w.U64(Fnv1a(key.source));
  w.U32(uint32_t(blob.stage));
  w.U32(uint32_t(blob.sources.size()));
  for (const d3d11::ShaderSource& source : blob.sources) {
    w.Text(source.path);
    w.U64(source.text.size());
    w.U64(Fnv1a(source.text));
  }
  w.Text(blob.glsl);
  w.U32(uint32_t(blob.inputs.size()));
  for (const d3d11::VertexInput& in : blob.inputs) {
    w.Text(in.semantic);
    w.U32(in.index);
    w.U32(in.location);
  }
  w.U32(uint32_t(blob.samplers.size()));
  for (const d3d11::SamplerBinding& s : blob.samplers) {
    w.U32(uint32_t(s.texture));
    w.U32(uint32_t(s.sampler));
    w.U32(s.unit);
  }
  w.U32(uint32_t(blob.cbuffers.size()));
  for (const d3d11::CbufferMember& m : blob.cbuffers) {
    w.Text(m.block);
    w.U32(m.slot);
    w.Text(m.member);
    w.U32(m.offset);
    w.U32(m.size);
  }
  w.U32(uint32_t(blob.imageUnits.size()));
  for (uint32_t unit : blob.imageUnits) w.U32(unit);
  // The hash is computed before U64 appends it, so it covers everything in front of itself, the
  // mark included.
  w.U64(Fnv1a(w.Bytes().data(), w.Bytes().size()));

  std::error_code ec;
  // The error is not looked at here: if the folder is missing, opening the temporary file fails
  // and Store returns false.
  fs::create_directories(folder, ec);
  // A name of its own per process and call, then renamed over the entry: readers see the old
  // entry or the whole new one.
  static const uint64_t process = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
  // Atomic, so two threads storing the same entry at once still get different temporary names.
  static std::atomic<uint64_t> serial{0};
  const std::string temporary = path + ".tmp" + Hex(process) + "_" + std::to_string(++serial);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(w.Bytes().data(), std::streamsize(w.Bytes().size()));
    if (!out) {
      out.close();
      fs::remove(temporary, ec);
      return false;
    }
  }
  // The temporary file lies beside the entry, hence on the same file system, which a rename in one
  // step needs.
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace shader_cache
