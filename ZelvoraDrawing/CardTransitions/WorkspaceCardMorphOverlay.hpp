#pragma once
// Puts the card morph's view above a calculator surface and connects it to the controller: the
// view fills the overlay, takes the card plate's colours at every update and is attached to the
// controller; removing the overlay clears the morph. Main thread only.

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "Scene/CanvasColor.hpp"

class WorkspaceCardMorphController;
class WorkspaceCardMorphView;

class WorkspaceCardMorphOverlay : public QWidget {
 public:
  WorkspaceCardMorphOverlay(WorkspaceCardMorphController& controller, const CanvasColor& background, QColor border,
                            QWidget* parent = nullptr);
  ~WorkspaceCardMorphOverlay() override;

  // New colours, then attaches the view again.
  void configure(const CanvasColor& background, QColor border);
  WorkspaceCardMorphView* view() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<WorkspaceCardMorphController> controller_;
  WorkspaceCardMorphView* view_;
};
