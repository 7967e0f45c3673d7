// Result codes of the drawing layer and the shader compiler, in the HRESULT shape: negative is a
// failure. FormatErrorText describes them.
#pragma once

#include <cstdint>
#include <string>

namespace d3d11 {

using HRESULT = int32_t;

inline constexpr HRESULT kOk = 0;
inline constexpr HRESULT kFalse = 1;
inline constexpr HRESULT kErrorNotImplemented = int32_t(0x80004001u);
inline constexpr HRESULT kErrorPointer = int32_t(0x80004003u);
inline constexpr HRESULT kErrorFail = int32_t(0x80004005u);
inline constexpr HRESULT kErrorFileNotFound = int32_t(0x80070002u);  // Win32 code 2 in facility 7
inline constexpr HRESULT kErrorOutOfMemory = int32_t(0x8007000Eu);
inline constexpr HRESULT kErrorInvalidArg = int32_t(0x80070057u);
inline constexpr HRESULT kErrorNoContext = int32_t(0x887A0004u);      // no usable GL context
inline constexpr HRESULT kErrorCompileFailed = int32_t(0x80004005u);  // the compiler's message says why

inline bool Failed(HRESULT r) { return r < 0; }
inline bool Succeeded(HRESULT r) { return r >= 0; }

// The description of a result code (at most 259 characters). When bits 16 to 28 of the code hold
// 8, only the low 16 bits are looked up. Unknown codes give
// "[Could not find a description for error # 0x....]\n".
std::wstring FormatErrorText(HRESULT result);

}  // namespace d3d11
