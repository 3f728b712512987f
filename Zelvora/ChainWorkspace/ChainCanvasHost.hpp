#pragma once
// The one place the application shows an interactive chain canvas (the workspace, the dynamics
// surface, the analysis view and the simulator stage each embed one): it follows the chain
// document, hands the style and the presentation, its opacity multiplied by the canvas opacity of
// its surroundings, to its renderer, and writes everything else into the canvas through the shared
// canvas update. The canvas is made once; when the host goes, the canvas reports no more paints
// and drops any gesture under way. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Canvas/CanvasHostView.hpp"
#include "Observation/Subscription.hpp"

namespace zelvora {
class ChainWorkspaceDocument;
}

class ChainCanvasHost : public CanvasHostView {
 public:
  static constexpr const char* accessibilityLabel = "Editable Markov chain diagram";
  // The label of a canvas that shows a chain without editing it (a panel's pulled graph, a card's
  // picker).
  static constexpr const char* readOnlyAccessibilityLabel = "Markov chain diagram";

  struct Configuration : CanvasHostView::Configuration {
    bool allowsDrawingOverflow = false;
    // Told after a repaint with the opacity painted.
    std::function<void(double opacity)> onPaintApplied;
    // Told at the canvas's first layout with a real size in a window after each update.
    std::function<void(QWidget*)> onGeometryReady;
  };

  ChainCanvasHost(std::shared_ptr<zelvora::ChainWorkspaceDocument> document, Configuration configuration, QWidget* parent = nullptr,
                  std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~ChainCanvasHost() override;

  // Another document (the canvas starts over for it) or configuration; both update the canvas.
  void setDocument(std::shared_ptr<zelvora::ChainWorkspaceDocument> document);
  void setConfiguration(Configuration configuration);
  const Configuration& configuration() const { return configuration_; }
  const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document() const { return document_; }

  // The presentation as painted: the given one at the given opacity times the canvas opacity.
  NativeChainCanvasPresentation paintPresentation() const { return CanvasHostView::paintPresentation(configuration_.presentation); }

  // What the host does as it goes: no paint is reported after it, and a gesture is dropped.
  void dismantle();

 protected:
  void configure(CanvasInteractionView& view) override;

 private:
  void observe();

  std::shared_ptr<zelvora::ChainWorkspaceDocument> document_;
  Configuration configuration_;
  zelvora::Subscription changes_;
  bool dismantled_ = false;
};
