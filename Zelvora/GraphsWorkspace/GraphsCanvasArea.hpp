#pragma once
// The right-hand slot of the graphs workspace stage: the graph canvas with its floating chrome,
// the summary at the top left and the toolbar with its menus, every control acting on the
// workspace model. The canvas itself comes from the canvas host and fills the area. The chrome
// follows the model's open tool and the rapid-edge mode on a later turn after each change.

#include <QPointer>
#include <QWidget>

#include <memory>

#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Kit/ZelvoraTextBinding.hpp"
#include "Observation/Subscription.hpp"

class GraphsCanvasSummary;
class GraphsCanvasToolbar;
class GraphsWorkspaceModel;

class GraphsCanvasArea : public QWidget {
 public:
  GraphsCanvasArea(std::shared_ptr<GraphsWorkspaceModel> model, ZelvoraTextBinding themePreference, QWidget* parent = nullptr,
                   std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~GraphsCanvasArea() override;

  // The canvas host's canvas, laid under the chrome and kept filling the area.
  void setCanvas(QWidget* canvas);
  QWidget* canvas() const { return canvas_; }
  GraphsCanvasSummary* summary() const { return summary_; }
  GraphsCanvasToolbar* toolbar() const { return toolbar_; }
  // Brings the chrome in line with the model now.
  void follow();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOutLayers();

  std::weak_ptr<GraphsWorkspaceModel> model_;
  QPointer<QWidget> canvas_;
  GraphsCanvasSummary* summary_;
  GraphsCanvasToolbar* toolbar_;
  zelvora::Subscription modelChanges_;
  ZelvoraCoalescedTurn redraw_{this, [this] { follow(); }};
};
