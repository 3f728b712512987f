#pragma once
// The live toasts as a centred column at the top of a workspace, clear of its top control groups.
// A new toast fades in while rising 8 points (0.22 s); an exiting one fades out and sinks while
// its slot closes (0.18 s), so the toasts below slide up; under reduced motion both happen at
// once. Clicks pass through to the workspace. To accessibility tools it is a status element
// named by the toast last shown while that is up, which announces each toast shown.

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraStatusElement.hpp"
#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"
#include "Kit/ZelvoraWorkspaceToastCenter.hpp"
#include "Observation/Subscription.hpp"

#include <QWidget>

#include <map>

class ZelvoraWorkspaceToastStack : public QWidget, public ZelvoraStatusElement {
 public:
  static constexpr double enterSeconds = 0.22;
  static constexpr double exitSeconds = 0.18;

  explicit ZelvoraWorkspaceToastStack(ZelvoraWorkspaceToastCenter& center, QWidget* parent = nullptr,
                                      std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  void setControlsWidths(double leading, double trailing);

  // One drawn card: where it is now, in the stack's coordinates, and its opacity.
  struct Card {
    QString id;
    QRectF rect;
    double opacity = 1;
  };
  std::vector<Card> cards() const;
  // The card rectangles of the toasts, top to bottom.
  std::vector<QRectF> cardRects() const;

  QString statusMessage() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The motion of one toast's row: `shown` drives opacity and the 8-point drop, `slot` the row's
  // height and the gap above it.
  struct Row {
    bool entered = false;
    bool exiting = false;
    ZelvoraAnimatedValue shown{0};
    ZelvoraAnimatedValue slot{1};
  };

  void follow(const std::vector<ZelvoraWorkspaceToast>& items);
  void retarget(Row& row);
  double cardHeight(const ZelvoraWorkspaceToast& toast, double width) const;
  ZelvoraWorkspaceTextLineBox messageBox() const;
  void paintCard(QPainter& painter, const ZelvoraWorkspaceToast& toast, const QRectF& card);
  void paintShadow(QPainter& painter, const QRectF& card);

  ZelvoraWorkspaceToastCenter& center_;
  double leadingControlsWidth_ = 0;
  double trailingControlsWidth_ = 0;
  std::map<QString, Row> rows_;
  ZelvoraAnimationTicker ticker_;
  zelvora::Subscription subscription_;
  zelvora::Subscription shownSubscription_;
  // The id of the toast last shown.
  QString announced_;
  bool subscribed_ = false;
  // Blurred shadows by card size.
  std::map<std::pair<double, double>, QImage> shadows_;
};
