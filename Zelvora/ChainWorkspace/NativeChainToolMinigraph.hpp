#pragma once
// The minigraph as its hosts place it: the inputs of one drawing, made into a view once and copied
// into it at every update, which then paints.

#include <QSizeF>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"

struct NativeChainToolMinigraph {
  ChainCanvasSnapshot graph;
  ChainBounds graphBounds;
  NativeChainCanvasStyle style;
  std::optional<std::string> selectedID;
  std::optional<std::string> hoveredID;
  bool usesNodeIllumination = false;
  std::function<void(const std::optional<std::string>&)> onNodeHover = [](const std::optional<std::string>&) {};
  std::function<void(const std::string&)> onNodeClick = [](const std::string&) {};
  std::function<void(NativeChainToolMinigraphView*)> onViewReady = [](NativeChainToolMinigraphView*) {};
  std::map<std::string, double> edgeOpacities;
  // The feature-catalogue card size of the preview's card, when it sits in one, and the display scale.
  std::optional<QSizeF> logicalPreviewSize;
  double displayScale = 1;

  NativeChainToolMinigraphView* makeView(QWidget* parent = nullptr) const;
  void updateView(NativeChainToolMinigraphView& view) const;
};
