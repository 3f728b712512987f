#pragma once
// Shows a workspace canvas edge to edge, or, when the stored canvas-frame preference is "on" and
// the canvas is not expanded, as a card inset 18 points with a 1-point rounded outline. Changes
// between the two animate over 0.3 seconds (0.001 with reduced motion).

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class ZelvoraWorkspaceCanvasFrame : public QWidget {
 public:
  struct Metrics {
    double lineWidth = 0;
    double cornerRadius = 0;
    double outerPadding = 0;
    double inset() const { return outerPadding + lineWidth; }
    friend bool operator==(const Metrics&, const Metrics&) = default;
  };

  static Metrics metrics(const std::optional<QString>& preference, bool isExpanded);

  explicit ZelvoraWorkspaceCanvasFrame(QWidget* content, QWidget* parent = nullptr);

  void setPreference(std::optional<QString> preference);
  void setExpanded(bool expanded);
  // The metrics being drawn: the target once any animation has run.
  Metrics currentMetrics() const { return current_; }
  QRectF contentRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void retarget();
  void place();

  QPointer<QWidget> content_;
  std::optional<QString> preference_;
  bool expanded_ = false;
  Metrics from_;
  Metrics current_;
  QVariantAnimation animation_;
};
