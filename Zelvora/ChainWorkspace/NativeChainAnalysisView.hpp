#pragma once
// The screen of the chain workspace's analysis tool: the chain on a canvas that only displays the
// analysis emphasis, beside the analysis panel in a wide window (1200 points and more) and above
// it otherwise, both driven by one analysis controller. The canvas is dimmed while no analysis can
// be shown and hidden while the workspace's hand-off carries the graph; the hand-off also fades
// the panel. A click that nothing else takes, on the canvas or beside it, clears the pinned,
// hovered and focused targets; the close button and Escape leave the tool; the view going away
// cancels the running analysis. It never starts an analysis itself. The hand-off, when given, is
// the workspace's and outlives the view. Main thread only.

#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ChainPanels/MarkovChainAnalysisPanel.hpp"
#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "ChainWorkspace/ChainCanvasOverhang.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"

class ChainAnalysisController;
class NativePerformanceRecorder;
class ZelvoraGraphHandoff;

namespace zelvora {
class ChainWorkspaceDocument;
}

class NativeChainAnalysisView : public QWidget {
 public:
  static constexpr const char* closeLabel = "Close chain analysis";

  // Where the two halves go in a view of a size, for the panel's last reported content height.
  struct Layout {
    bool wide = false;
    // The canvas's frame in the layout, and how far its drawing is moved sideways from it.
    QRectF canvas;
    double canvasShift = 0;
    QRectF panel;
    QSizeF stack;

    // The canvas as drawn: its frame moved by the shift.
    QRectF drawnCanvas() const { return canvas.translated(canvasShift, 0); }
  };

  NativeChainAnalysisView(std::shared_ptr<ChainAnalysisController> controller, std::shared_ptr<zelvora::ChainWorkspaceDocument> document,
                          NativeChainCanvasStyle style, CanvasInteractionView::FitBounds fitBounds,
                          std::shared_ptr<NativePerformanceRecorder> performance, ZelvoraGraphHandoff* handoff,
                          bool graphHiddenForHandoff, std::function<void(QWidget*)> onGraphReady, std::function<void()> onClose,
                          std::function<void()> onOpenSampleLibrary, QWidget* parent = nullptr);
  ~NativeChainAnalysisView() override;

  static Layout layout(QSizeF size, double contentHeight);

  // The screen's inputs that change while the tool stays open.
  void setGraphHiddenForHandoff(bool hidden);
  void setStyle(NativeChainCanvasStyle style);

  double analysisContentHeight() const { return analysisContentHeight_; }
  const Layout& currentLayout() const { return layout_; }
  ChainCanvasHost& canvas() const { return *canvas_; }
  // The frame the graph is fitted to and the hand-off lands in. The canvas reaches past it on
  // every side by as much as the drawing does (its self-loops and outer nodes), so a widget's clip
  // does not cut the drawing at the frame's edge.
  QWidget& graphFrame() const { return *graphFrame_; }
  MarkovChainAnalysisPanel& panel() const { return *panel_; }
  // The opacity the canvas is drawn at now.
  double canvasOpacity() const;
  // Follows the controller and the hand-off now instead of on the queued turn.
  void refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ChainAnalysisPanelPlatform platform();
  ChainCanvasHost::Configuration canvasConfiguration() const;
  void place();
  void leave();
  void clearTargets() const;

  std::shared_ptr<ChainAnalysisController> controller_;
  std::shared_ptr<zelvora::ChainWorkspaceDocument> document_;
  NativeChainCanvasStyle style_;
  CanvasInteractionView::FitBounds fitBounds_;
  std::shared_ptr<NativePerformanceRecorder> performance_;
  ZelvoraGraphHandoff* handoff_;
  bool graphHiddenForHandoff_;
  std::function<void(QWidget*)> onGraphReady_;
  std::function<void()> onClose_;
  std::function<void()> onOpenSampleLibrary_;
  double analysisContentHeight_ = 0;

  Layout layout_;
  ChainCanvasOverhang overhang_{fitBounds_};
  QWidget* graphFrame_ = nullptr;
  ChainCanvasHost* canvas_ = nullptr;
  MarkovChainAnalysisPanel* panel_ = nullptr;
  std::vector<zelvora::Subscription> subscriptions_;
  ZelvoraCoalescedTurn refresh_{this, [this] { refresh(); }};
};
