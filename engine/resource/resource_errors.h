// The caption of every box in which a resource reader (maps, tile sets, sprite sheets, saves)
// reports a file it could not read.
#pragma once

inline constexpr wchar_t kResourceErrorCaption[] = L"载入资源错误";
