#pragma once
// A panel clipped to a 12-point rounded rectangle, with a 1-point border drawn inside its edge over
// its content: how both workspaces show a sheet such as the export sheet.

#include <QWidget>

class WorkspaceBorderedPanel : public QWidget {
 public:
  // Takes the content as its only child, filling the panel.
  explicit WorkspaceBorderedPanel(QWidget* content, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* content_;
  QWidget* border_;
};
