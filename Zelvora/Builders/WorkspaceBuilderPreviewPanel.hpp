#pragma once
// The panel that slides out beside a builder card on wide windows: the host's preview content,
// padded 24, on a 360-point square of the surface at 0.68 with 12-point corners, a faint ink
// outline and a soft shadow. It takes no pointer input; its opacity is set by the shell.

#include <QPointer>
#include <QWidget>

class WorkspaceBuilderShadowPlate;

class WorkspaceBuilderPreviewPanel : public QWidget {
 public:
  explicit WorkspaceBuilderPreviewPanel(QWidget* parent);
  ~WorkspaceBuilderPreviewPanel() override;

  // Where the host's content goes.
  QWidget& holder() const { return *holder_; }
  void setOpacity(double opacity);
  double opacity() const { return opacity_; }

 protected:
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* holder_;
  QPointer<WorkspaceBuilderShadowPlate> plate_;
  double opacity_ = 0;
};
