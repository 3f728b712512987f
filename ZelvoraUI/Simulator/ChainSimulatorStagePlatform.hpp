#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "NativeSimulationConditionKind.hpp"
#include "ZelvoraSimulationTransportGlyph.hpp"

namespace zelvora {

// The controls the application builds for the simulator stage; the stage takes ownership of every
// widget made here. The canvas and the timeline slider change with every frame: they read their
// values through the functions given and redraw when the stage calls update() on them.
struct ChainSimulatorStagePlatform {
  using Options = std::vector<std::pair<std::string, std::string>>;

  std::function<QWidget*(std::function<::NativeChainCanvasPresentation()> presentation,
                         std::function<void(QWidget*)> onGeometryReady)>
      canvas;
  // Where the canvas goes for the graph's frame: larger than the frame by as far as the chain's
  // drawing reaches past it, so that no arc is cut at the frame's edge. None puts it in the frame.
  std::function<QRect(const QRect& frame)> canvasRect;
  // A canvas that reads its presentation on every change of the model and marks only the areas
  // that changed: the stage never calls update() on it, which would repaint the whole canvas, and
  // everything under it, at every frame.
  bool canvasRedrawsItself = false;
  // A view holding `content` that hands its key presses to the handler first.
  std::function<QWidget*(QWidget* content, std::function<bool(const ZelvoraWorkspaceKeyboardEvent&)> handler)> keyboard;
  std::function<QWidget*(std::function<double()> value, std::function<double()> maximum,
                         std::function<void(double)> onChange)>
      timelineSlider;
  std::function<QWidget*(NativeSimulationConditionKind kind, std::function<void(NativeSimulationConditionKind)> onChange)>
      conditionSelect;
  std::function<QWidget*(Options options, std::string selected, std::string accessibilityLabel,
                         std::function<void(std::string)> onChange)>
      select;
  std::function<QWidget*(std::string text, std::string placeholder, std::function<void(std::string)> onChange,
                         std::function<void()> onSubmit)>
      seedField;
  std::function<QWidget*(std::string title, bool primary, bool enabled, std::function<void()> action)> button;
  std::function<QWidget*(ZelvoraSimulationTransportGlyph glyph, bool enabled, std::string accessibilityLabel,
                         std::function<void()> action)>
      transportButton;
  // Its action is bound by the application.
  std::function<QWidget*()> closeButton;
  std::function<QWidget*(std::string latex, double size)> formula;
  // The view that receives the hand-off, once it has a size in a window: the graph's frame.
  std::function<void(QWidget*)> stageViewReady;
};

} // namespace zelvora
