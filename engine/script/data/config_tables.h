// Process-wide settings that the data scripts fill through "mylib" (fonts, message-box faces and
// text offset); the sound and drum tables are in engine/audio/sound_tables.h, the room names in
// engine/world/room_name_table.h.
// Plain data, read by their owners (the renderer's text, the message box).
// Thread: game thread; filled at start-up, read afterwards.
#pragma once

#include <string>
#include <unordered_map>

struct PixelFontSetting {
  std::string name;  // UTF-8, as the script gave it; empty = not set
  int size = 0;      // pixels
};

struct FaceRect {
  std::wstring file;  // face picture file name
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;  // texels: x, x + w, y, y + h
  float scale = 1.0f;
};

struct ConfigTables {
  PixelFontSetting pixelFont12;           // "SetPixelFont_Size12"
  PixelFontSetting pixelFont14;           // "SetPixelFont_Size14"
  std::string hqFont;                     // "SetHQFont": message box and room names (UTF-8)
  float msgboxTextOffY = 0.0f;            // "SetMsgboxTextOffY": at view scales other than 1
  float msgboxTextOffYScale1 = 0.0f;      // "SetMsgboxTextOffY_scale_x1": at view scale 1
  std::unordered_map<std::wstring, bool> faceFiles;    // face file -> draw with area averaging
  std::unordered_map<std::wstring, FaceRect> faces;    // face id -> rectangle
};

ConfigTables& GetConfigTables();
