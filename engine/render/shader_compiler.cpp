#include "engine/render/shader_compiler.h"

#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

d3d11::HRESULT CompileShaderFromFile(const wchar_t* path,
                                     const std::vector<d3d11::ShaderMacro>* macros,
                                     const char* entry, const char* model, d3d11::ShaderBlob* code) {
  if (!path || !macros || !entry || !model || !code) return d3d11::kErrorInvalidArg;
  std::string messages;
  d3d11::ShaderBlob blob;
  d3d11::HRESULT r = d3d11::CompileHlslFile(win32::NativePath(path), *macros, entry, model, &blob,
                                            &messages);
  if (d3d11::Failed(r)) {
    if (!messages.empty())
      win32::ShowMessageBox(win32::Utf8ToWide(messages),
                            win32::FormatWide(L"%ls着色器编译错误", path), win32::MsgButtons::Ok,
                            win32::MsgIcon::Warning);
    return r;
  }
  *code = std::move(blob);
  return r;
}
