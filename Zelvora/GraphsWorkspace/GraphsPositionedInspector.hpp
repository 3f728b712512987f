#pragma once
// The graphs inspector floating over the canvas area beside the selected node or edge: placed by
// the interaction controller's anchor query, hidden while its place is being worked out for a
// changed drawing, viewport, curvature or canvas frame, and draggable by its background. Its
// placement errors go to the document.

#include <QObject>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainPoint.hpp"
#include "GraphsWorkspace/GraphsInspectorSelection.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"

class CanvasPositionedInspector;
class GraphsInspector;
class GraphsInteractionController;

class GraphsPositionedInspector : public QObject {
 public:
  // Lays the card in `workspace` (the canvas with its framing); the card goes with this object.
  GraphsPositionedInspector(QWidget* workspace, std::shared_ptr<GraphsInteractionController> controller, GraphsInspectorSelection selection,
                            std::optional<std::string> canvasFrame);
  ~GraphsPositionedInspector() override;

  GraphsInspector& inspector() const { return *inspector_; }
  CanvasPositionedInspector& positioned() const { return *positioned_; }
  void setSelection(GraphsInspectorSelection selection);
  void setCanvasFrame(std::optional<std::string> canvasFrame);

 private:
  // What the place depends on besides the selection and the sizes the positioned view follows.
  struct Input {
    ChainCanvasSnapshot graph;
    std::optional<ChainBounds> viewport;
    std::optional<double> curveStrength;
    std::optional<std::string> canvasFrame;
    friend bool operator==(const Input&, const Input&) = default;
  };
  Input currentInput() const;
  void follow();

  std::shared_ptr<GraphsInteractionController> controller_;
  GraphsInspector* inspector_;
  CanvasPositionedInspector* positioned_;
  std::optional<std::string> canvasFrame_;
  Input input_;
  zelvora::Subscription changes_;
  ZelvoraCoalescedTurn check_{this, [this] { follow(); }};
};
