#pragma once
// The chrome every floating tool panel shares: 25 points of padding, a surface card with 12-point
// corners, a 1-point border and a soft shadow; and the fixed height of source-text editors.

#include <QColor>
#include <QSize>
#include <QWidget>

class QPainter;

namespace ZelvoraWorkspaceToolPanelMetrics {
inline constexpr double padding = 25;
inline constexpr double editorHeight = 153.968;
}  // namespace ZelvoraWorkspaceToolPanelMetrics

class ZelvoraWorkspaceToolPanel : public QWidget {
 public:
  // Wraps `content` (reparented) in the chrome.
  explicit ZelvoraWorkspaceToolPanel(QWidget* content, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The card of `size` in the two colours, with the painter at its corner.
  static void paintCard(QPainter& painter, QSize size, QColor surface, QColor border);
};
