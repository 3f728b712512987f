#pragma once
// The canvas column of the chain workspace: the interactive canvas at the back, the summary in the top-left
// corner, the toolbar's controls over it and the inspector beside the selection, all following the workspace model and its document on
// a queued turn after each change either announces. The controls' actions go to the model (and the
// Fit and Rapid Edge ones to the document); the theme choice is the screen's. Main thread only.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/CanvasHistory.hpp"
#include "Kit/ZelvoraBinding.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraTextBinding.hpp"
#include "Observation/Subscription.hpp"

class CanvasPositionedInspector;
class ChainCanvasHost;
class NativeChainCanvasSummary;
class NativeChainInspector;
class NativeChainCanvasToolbar;
class NativeChainWorkspaceModel;

namespace zelvora {
class ChainWorkspaceDocument;
}

class NativeChainCanvasArea : public QWidget {
 public:
  struct Options {
    // The stored theme choice the theme picker shows and writes.
    ZelvoraTextBinding themePreference;
    // Whether the theme picker is open, when the screen keeps it.
    ZelvoraBinding<bool> themePickerVisible;
    // Widths of the summary and of the top-right command column, for the toasts' layout.
    std::function<void(double)> onSummaryWidthChange;
    std::function<void(double)> onActionsWidthChange;
    std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard();
    // The screen's undo bridge for the canvas; the document's own history without one.
    std::function<std::optional<CanvasHistory>()> history;
  };

  NativeChainCanvasArea(std::weak_ptr<NativeChainWorkspaceModel> model, Options options, QWidget* parent = nullptr);
  ~NativeChainCanvasArea() override;

  NativeChainCanvasToolbar& toolbar() const { return *toolbar_; }
  NativeChainCanvasSummary* summary() const;
  // The interactive canvas at the back; null without a document.
  ChainCanvasHost* canvasHost() const;
  // The inspector of the selected state or transition, placed beside it; null without a selection.
  NativeChainInspector* inspector() const;
  CanvasPositionedInspector* positionedInspector() const;

  // Follows the model now instead of on the queued turn.
  void refresh();
  // Follows now a change whose queued turn has not come yet; nothing when none is waiting.
  void catchUp();
  // Runs `then` on a later turn, once the canvas has painted the drawing of the document's chain
  // (a canvas drawing a large chain ahead shows its last picture meanwhile), or at once when there
  // is no canvas on screen to draw it; after ten seconds at most.
  void whenDrawn(std::function<void()> then);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void followDocument(const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document);
  // The canvas's configuration from the model now.
  void configureCanvas(NativeChainWorkspaceModel& model, const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document);
  void followSelection(NativeChainWorkspaceModel& model, const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document);

  std::weak_ptr<NativeChainWorkspaceModel> model_;
  Options options_;
  std::weak_ptr<zelvora::ChainWorkspaceDocument> document_;
  zelvora::Subscription modelChanges_;
  zelvora::Subscription documentChanges_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
  QPointer<NativeChainCanvasSummary> summary_;
  QPointer<ChainCanvasHost> host_;
  NativeChainCanvasToolbar* toolbar_;
  QPointer<NativeChainInspector> inspector_;
  QPointer<CanvasPositionedInspector> positioned_;
  // What the inspector's place was last worked out for.
  std::string placementInput_;
  // Whether what was painted last is the drawing of the document's chain; the callbacks waiting
  // for it, looked at every frame while there are any.
  bool drawsDocument() const;
  // The height the inspector may take.
  int inspectorRoom() const;
  void checkDrawn();
  std::uint64_t paintedRevision_ = 0;
  std::vector<std::function<void()>> drawnWaiters_;
  double drawnWaitSince_ = 0;
  std::unique_ptr<ZelvoraDisplayLink> drawnLink_;
};
