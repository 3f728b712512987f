#pragma once
// The dimmed backdrop behind the chain workspace's modals: near-black at 52 % over the whole
// layer, drawn at a further opacity the owner sets (a hand-off's interface channel). It takes
// every press, so nothing behind it is reached; a press runs the tap action when there is one.

#include <QWidget>

#include <functional>

class NativeChainModalBackdrop : public QWidget {
 public:
  static constexpr int shade = 5;
  static constexpr double shadeOpacity = 0.52;

  explicit NativeChainModalBackdrop(std::function<void()> onTap = {}, QWidget* parent = nullptr);

  void setOpacity(double opacity);
  double opacity() const { return opacity_; }
  // The colour drawn at full opacity.
  static QColor color();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
  double opacity_ = 1;
};
