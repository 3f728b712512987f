#pragma once
// The title row of a canvas menu panel: the title in Helvetica 16 bold, and a 24-point close
// button with a 9-point cross, muted until the pointer rests on it. Offered to accessibility as
// "Close <title in lower case>".

#include <QWidget>

#include <functional>

class QLabel;
class WorkspaceAssetIcon;
class WorkspaceHoverObserver;
class WorkspacePrimitiveButton;

class WorkspaceCanvasMenuHeader : public QWidget {
 public:
  WorkspaceCanvasMenuHeader(const QString& title, std::function<void()> onClose, QWidget* parent = nullptr);
  ~WorkspaceCanvasMenuHeader() override;

  QLabel& title() const { return *title_; }
  WorkspacePrimitiveButton& closeButton() const { return *close_; }
  WorkspaceAssetIcon& cross() const { return *cross_; }
  bool hovered() const { return hovered_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void follow();

  QLabel* title_;
  WorkspacePrimitiveButton* close_;
  WorkspaceAssetIcon* cross_;
  WorkspaceHoverObserver* closeHover_;
  bool hovered_ = false;
};
