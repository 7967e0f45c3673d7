// Name-keyed picture caches. Entries are made once and stay valid until their cache is emptied;
// callers keep no entry across a language change or a view refresh. A picture file that is gone
// or does not load gives null; it is named in one box (whichever cache asks, and however often it
// is emptied), and then drawing goes on without it for as long as the file stays as it was: a
// file that has come, gone or changed (size or last write) since is looked at again. Drawing asks
// every frame; a cache looks at a failed picture's file at most once a second (of the look clock).
// Thread: the renderer's thread only. Textures live in the process's shared GL context, so any
// renderer may load them and every renderer may draw them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/d3d11/d3d11.h"

class MyDX11Renderer;

struct CachedTexture {
  std::shared_ptr<d3d11::Texture2D> texture;
  std::shared_ptr<d3d11::ShaderResourceView> srv;
  int32_t width = 0;  // texels
  int32_t height = 0;
  uint64_t lookedAt = 0;  // without a texture (a failed file): when its file was last looked at
};

using PictureCache = std::unordered_map<std::wstring, CachedTexture>;

// `pattern` holds one "%ls" for the name, e.g. L"./data/pxa/%ls.webp".
const CachedTexture* LoadCachedImage(MyDX11Renderer& renderer, const wchar_t* pattern,
                                     const std::wstring& name, PictureCache& cache);
// The same with the picture shrunk by (sx, sy). Keyed by name alone: later factors are ignored
// until the cache is emptied.
const CachedTexture* LoadCachedScaledImage(MyDX11Renderer& renderer, const wchar_t* pattern,
                                           const std::wstring& name, PictureCache& cache,
                                           float sx, float sy);

// The process's sprite-sheet, message-box and built-in picture caches. The language folder
// ("./data/language/<lang>/") is tried first when a language is set.
const CachedTexture* GetPidImage(MyDX11Renderer& renderer, const std::wstring& name);
const CachedTexture* GetScaledPidImage(MyDX11Renderer& renderer, const std::wstring& name,
                                       float sx, float sy);
const CachedTexture* GetMsgboxImage(MyDX11Renderer& renderer, const std::wstring& name);
// The 256 x 256 sheet of 16 x 16 cells that shows tile attributes (id 105).
const CachedTexture* GetBuiltinImage(MyDX11Renderer& renderer);

// Sets the language folder name (empty: none) and empties the sprite-sheet and message-box
// picture caches, so pictures of the new language load on their next use.
void SetPictureLanguage(const std::wstring& language);
const std::wstring& PictureLanguage();
// The view refresh: empties the two scaled caches (scaled tile-set pictures are the caller's).
void ClearScaledPictureCaches();
// The shutdown release: empties every process cache.
void ReleasePictureCaches();
// The clock (milliseconds) that spaces the looks at failed pictures' files; null: the process's
// tick count. Tests set their own.
void SetPictureLookClock(std::function<uint64_t()> now);
// How many times the caches have looked at a picture's file (a stat each) since the start.
uint64_t PictureFileLooks();
