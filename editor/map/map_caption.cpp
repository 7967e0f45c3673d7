/*
 * Builds the two captions as plain text from the state handed in, touching no window.
 */
#include "editor/map/map_caption.h"

#include <string>

std::wstring MapEditorCaption(const MapCaptionState& state) {
  std::wstring text = L"地图编辑器窗口 - ";
  text += state.selectedLayer.empty() ? std::wstring(L"未选中图层 - ")
                                      : L"当前选中图层：" + state.selectedLayer + L" - ";
  // With no path, `saved` is not looked at and no saved mark appears.
  if (state.loadedPath.empty())
    text += L"(未载入文件)";
  else
    text += L"已载入文件：" + state.loadedPath + (state.saved ? L"(已保存)" : L"(未保存)");
  text += L" - (" + std::to_wstring(state.cellX) + L"," + std::to_wstring(state.cellY) + L")";
  if (!state.entityError.empty()) text += L" 错误消息：" + state.entityError;
  return text;
}

std::wstring LayerListCaption(const MyMap& map) {
  // The first match ends the search; a map without layers gets the text below.
  for (const auto& [name, layer] : map.layers)
    if (layer.LayerType == 0) return L"图层列表（主图层：" + name + L"）";
  return L"图层列表（未设置主图层）";
}
