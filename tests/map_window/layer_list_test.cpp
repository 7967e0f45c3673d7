/*
 * Checks how a map's layers become the editor's layer list, its draw list and its name rules. Each
 * test builds a MyMap from name and order pairs, runs the list functions on it and compares the
 * item texts or the layers' fields. Texts have the form index, dot, name, with a star at the end
 * for a hidden layer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/map/layer_list.h"

namespace {

MyMap MapWithOrders(const std::vector<std::pair<std::wstring, float>>& layers) {
  MyMap map;
  // Sets only the key and Order, so the later check of the layer's Name field depends on
  // BuildLayerList having filled it in.
  for (const auto& [name, order] : layers) map.layers[name].Order = order;
  return map;
}

std::vector<std::wstring> Texts(const std::vector<LayerListItem>& items) {
  std::vector<std::wstring> texts;
  for (const auto& item : items) texts.push_back(item.text);
  return texts;
}

}  // namespace

TEST(LayerList, ItemsByAscendingOrderAndDrawListReversed) {
  struct Case {
    std::vector<std::pair<std::wstring, float>> layers;
    std::vector<std::wstring> texts;
  };
  // Equal orders fall back to the name, so y precedes z though z was added first; a NaN order
  // sorts after even 1e9.
  const Case cases[] = {
      {{{L"c", 300}, {L"a", 100}, {L"b", 200}}, {L"0.a", L"1.b", L"2.c"}},
      {{{L"z", 100}, {L"y", 100}, {L"x", -5}}, {L"0.x", L"1.y", L"2.z"}},
      {{{L"nan", NAN}, {L"hi", 1e9f}, {L"lo", -1e9f}}, {L"0.lo", L"1.hi", L"2.nan"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    MyMap map = MapWithOrders(c.layers);
    const auto items = BuildLayerList(map);
    EXPECT_EQ(Texts(items), c.texts);
    LayerDrawList draw;
    draw.layers.push_back(nullptr);  // a stale entry goes
    draw.Rebuild(items);
    ASSERT_EQ(draw.layers.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      // Draw entries point into map.layers, last item first: with three items, draw.layers[0] is
      // the layer of items[2].
      MyMapLayer* expected = &map.layers.at(items[items.size() - 1 - i].name);
      EXPECT_EQ(draw.layers[i], expected);
      EXPECT_EQ(expected->Name, items[items.size() - 1 - i].name);
    }
  }
}

TEST(LayerList, HiddenLayersAreStarredAndParsedBack) {
  MyMap map = MapWithOrders({{L"fg", 300}, {L"main", 100}, {L"bg.far", 200}});
  map.layers[L"bg.far"].Visiable = false;
  const auto items = BuildLayerList(map);
  EXPECT_EQ(Texts(items), (std::vector<std::wstring>{L"0.main", L"1.bg.far*", L"2.fg"}));
  for (const auto& item : items) EXPECT_EQ(ParseLayerItemName(item.text), item.name);

  struct Case {
    std::wstring text, name;
  };
  // Only the text up to the first dot and one final star are dropped, so "3.a.b*" gives "a.b";
  // text without a dot comes back whole.
  const Case cases[] = {
      {L"12.name", L"name"}, {L"3.a.b*", L"a.b"}, {L"0.*", L""}, {L"", L""}, {L"plain", L"plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLayerItemName(c.text), c.name) << c.text.size();
}

TEST(LayerList, VisibilityCommands) {
  MyMap map = MapWithOrders({{L"a", 1}, {L"b", 2}, {L"c", 3}});
  ShowOnlyLayer(map, L"b");
  EXPECT_EQ(Texts(BuildLayerList(map)), (std::vector<std::wstring>{L"0.a*", L"1.b", L"2.c*"}));
  ShowAllLayers(map);
  EXPECT_EQ(Texts(BuildLayerList(map)), (std::vector<std::wstring>{L"0.a", L"1.b", L"2.c"}));
}

TEST(LayerList, PastedNamesAndTheOneMainLayer) {
  MyMap map = MapWithOrders({{L"main", 100}, {L"main0", 100}, {L"bg", 200}});
  // Zeros are appended until the name is free: main0 is taken, so main00. A name not in use still
  // gets one zero.
  EXPECT_EQ(PasteLayerName(map, L"main"), L"main00");
  EXPECT_EQ(PasteLayerName(map, L"bg"), L"bg0");
  EXPECT_EQ(PasteLayerName(map, L"new"), L"new0");

  map.layers[L"main"].LayerType = kMainLayer;
  map.layers[L"main0"].LayerType = kMainLayer;
  map.layers[L"bg"].LayerType = kLoopingLayer;
  DemoteOtherMainLayers(map, L"main0");
  EXPECT_EQ(map.layers[L"main"].LayerType, kParallaxLayer);
  EXPECT_EQ(map.layers[L"main0"].LayerType, kMainLayer);
  EXPECT_EQ(map.layers[L"bg"].LayerType, kLoopingLayer);
}
