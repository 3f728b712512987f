#pragma once
// The left column of a workspace screen: 380 points wide, scrolling vertically, its content
// stacked 20 apart inside 24 points of padding (25 at the trailing edge), on the surface colour
// with a border line down its trailing edge that stays put while the content scrolls.

#include <QList>
#include <QWidget>

class QScrollArea;

class ZelvoraWorkspacePreviewSidebar : public QWidget {
 public:
  static constexpr int columnWidth = 380;

  explicit ZelvoraWorkspacePreviewSidebar(const QList<QWidget*>& content, QWidget* parent = nullptr);
  QScrollArea* scrollArea() const { return scrollArea_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QScrollArea* scrollArea_;
  QWidget* border_;
};
