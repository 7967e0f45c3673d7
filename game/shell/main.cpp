// Start-up check of the game program: finds the data folder and reports what it holds.
#include <cstdio>

#include "platform/win32/files.h"
#include "platform/win32/message_box.h"

int main(int, char**) {
  if (!win32::DirectoryExists(win32::kDataRoot)) {
    win32::FatalExit(L"找不到数据目录 ./data/", L"Tazzo");
  }
  std::printf("Tazzo: data folder found, shaders: %zu, sounds: %zu\n",
              win32::ListDirectory(L"./data/shader", L"*.hlsl", false).size(),
              win32::ListDirectory(L"./data/wav", L"*.pxt", false).size());
  return 0;
}
