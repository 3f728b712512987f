#pragma once
// The card a canvas menu's panel sits on: 12 points of padding at the top and 14 at the other
// edges within 284 points of width, 1 more point on every edge (286 wide in all), a fixed height
// or the content's; a surface fill with 8-point corners, a 1-point border inside the edge and a
// soft shadow, unless the expanding menu around it draws the surface itself.

#include <QWidget>

#include <optional>

class WorkspaceCanvasMenuSurface : public QWidget {
 public:
  static constexpr int width = 286;
  // Inside the padding.
  static constexpr int contentWidth = 256;

  // Wraps `content` (reparented).
  WorkspaceCanvasMenuSurface(QWidget* content, std::optional<double> height, QWidget* parent = nullptr);

  // Whether the panel draws its fill, border and shadow: true unless it is the panel of an
  // expanding canvas menu, whose container draws them.
  bool ownsSurface() const;
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void followSurface();
  // A fixed height, or the content's plus the padding.
  void refit();

  QWidget* content_;
  std::optional<double> height_;
};
