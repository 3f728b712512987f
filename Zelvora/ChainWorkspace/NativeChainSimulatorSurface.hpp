#pragma once
// The application's side of the simulator screen: the stage over the workspace model's simulation
// view model and controller and the simulator's copy of the chain, built from the application's
// controls. The stage's actions go to the model; the stage is prepared when it appears and again
// for another document or a chain that became valid; the controller hears whether the stage can be
// seen (the surface shown in a window that is shown and not minimised); and the view the hand-off
// lands on is handed to the model, which then runs its hand-off. The surface keeps no state of its
// own, follows the model on a queued turn after each change, and takes no input while the hand-off
// runs. Main thread only.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "ChainWorkspace/ChainCanvasOverhang.hpp"
#include "ChainWorkspace/NativeChainSimulatorCanvas.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Observation/Subscription.hpp"
#include "Simulator/ChainSimulatorStagePlatform.hpp"
#include "Simulator/ChainSimulatorStageView.hpp"

class NativeChainWorkspaceModel;

class NativeChainSimulatorSurface : public QWidget {
 public:
  static constexpr const char* closeLabel = "Close simulator";

  NativeChainSimulatorSurface(std::shared_ptr<NativeChainWorkspaceModel> model,
                              std::shared_ptr<zelvora::ChainWorkspaceDocument> document,
                              NativeChainSimulatorCanvas canvas = NativeChainSimulatorCanvas::host(), QWidget* parent = nullptr, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~NativeChainSimulatorSurface() override;

  // Another simulator document: the stage is built over it and prepared again. The same one
  // changes nothing.
  void setDocument(std::shared_ptr<zelvora::ChainWorkspaceDocument> document);

  zelvora::ChainSimulatorStageView& stage() const { return *stage_; }
  // Whether the controller was last told the stage can be seen.
  bool stageVisible() const { return stageVisible_; }
  // The stage's values as the model gives them now.
  zelvora::ChainSimulatorStageView::Inputs stageInputs() const;
  // Follows the model now instead of on the queued turn.
  void refresh();
  // Taken off the screen to be deleted later: the surface follows the model no more, the hand-off
  // lands on its stage no more, and the controller hears that the stage cannot be seen.
  void stopFollowing();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildStage();
  void prepare();
  zelvora::ChainSimulatorStagePlatform platform();
  NativeChainSimulatorCanvas::Fields canvasFields() const;
  // The workspace's fit of the chain into the stage's graph frame.
  static CanvasInteractionView::FitBounds stageFit(const std::shared_ptr<NativeChainWorkspaceModel>& model);
  void followVisibility();
  void followHandoff();
  void stageViewReady(QWidget* view);

  std::shared_ptr<NativeChainWorkspaceModel> model_;
  std::shared_ptr<zelvora::ChainWorkspaceDocument> document_;
  NativeChainSimulatorCanvas canvas_;
  // The stage's canvas reaches past the graph's frame by as far as the chain's long arcs do.
  ChainCanvasOverhang overhang_{stageFit(model_)};
  std::shared_ptr<ZelvoraFrameClock> clock_;
  zelvora::ChainSimulatorStageView* stage_ = nullptr;
  // Over the stage while the hand-off runs: it catches the pointer, so the stage takes no input
  // and still looks as it will once landed.
  QWidget* inputShield_ = nullptr;

  // What the stage's canvas and timeline sliders read on every refresh; they go with the stage.
  std::function<NativeChainCanvasPresentation()> presentation_;
  std::function<void(QWidget*)> onGeometryReady_;
  QPointer<QWidget> canvasView_;
  std::vector<std::function<void()>> followers_;

  bool appeared_ = false;
  bool stageVisible_ = false;
  bool matrixInvalid_ = false;
  bool following_ = true;
  QPointer<QWidget> watchedWindow_;
  ZelvoraCoalescedTurn refresh_{this, [this] { refresh(); }};
  std::vector<zelvora::Subscription> subscriptions_;
};
