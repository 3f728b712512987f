#pragma once
// A launcher in a corner of a canvas that grows in place into a floating panel: the capsule behind
// the launcher morphs into a rounded panel anchored at the same trailing corner (top, or bottom
// when bottom-anchored) and shrinks back when closed. The menu takes only the collapsed size in
// its parent's layout; the panel's container is a sibling above it in the same parent, so it can
// overflow towards the leading edge and downwards (upwards when bottom-anchored).
//
// Opening mounts the panel, yields one turn of the event loop so it enters at scale 0.88 and
// opacity 0, then expands. Closing shrinks at once and unmounts after 0.22 seconds (at once under
// reduced motion). Every deferred step carries the run it was made by and does nothing once a
// later open or close has replaced that run.

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QGraphicsDropShadowEffect;
class QGraphicsOpacityEffect;

class ZelvoraExpandingCanvasMenu : public QWidget {
 public:
  static constexpr double geometrySeconds = 0.22;
  static constexpr double fadeSeconds = 0.14;
  static constexpr double collapsedPanelScale = 0.88;

  // Decorates the panel container so that a pointer press outside it runs `action`; the press is
  // always let through. The container is placed by the menu; the decoration only observes it.
  using OutsideDismiss = std::function<void(QWidget* container, std::function<void()> action)>;

  struct Configuration {
    QSizeF collapsedSize;
    std::optional<double> expandedWidth;
    std::optional<double> expandedHeight;
    bool bottomAnchored = false;
    bool delaysLauncherOnClose = false;
    std::function<void()> onOutsidePointerDown;
    OutsideDismiss outsideDismiss;
    std::function<QWidget*()> launcher;
    std::function<QWidget*()> panel;
  };

  // The menu lives in `parent` (the canvas), which also holds the panel's container.
  ZelvoraExpandingCanvasMenu(Configuration configuration, QWidget* parent,
                             std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  ~ZelvoraExpandingCanvasMenu() override;

  // The caller's wish; the only input that drives the open and close sequence.
  void setOpen(bool open);
  bool isOpen() const { return isOpen_; }
  bool isMounted() const { return mounted_; }
  bool isExpanded() const { return expanded_; }
  QSizeF panelSize() const { return panelSize_; }
  // The size the container opens to.
  QSizeF openSize() const;
  bool launcherHidden() const { return isOpen_ || (configuration_.delaysLauncherOnClose && mounted_); }

  QWidget* container() const;
  QWidget* panel() const { return panel_; }
  QWidget* launcher() const { return launcher_; }

  // The values drawn at this moment.
  QSizeF containerSize() const;
  double cornerRadius() const;
  double shadowOpacity() const;
  double panelScale() const;
  double panelOpacity() const;
  double launcherOpacity() const;
  double borderWidth() const { return mounted_ ? 1 : 0; }

  // Call when the reduce-motion setting changes; turning it on settles a menu caught moving.
  void reducedMotionChanged();

  // Whether content must draw its own panel surface: false inside an expanding menu's panel,
  // whose container already draws background, outline and shadow; true elsewhere.
  static bool canvasMenuOwnsSurface(const QWidget* content);

  // The detector the application puts behind a container: left and right presses anywhere in the
  // application that land outside the container run the action.
  static void installPressOutsideDetector(QWidget* container, std::function<void()> action);

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The keyboard in the panel goes back to the launcher, the control that opened it, before the
  // panel, disabled as it closes, would leave it nowhere.
  void giveKeyboardBack();
  class Container;

  void runOpenClose();
  void setExpanded(bool expanded);
  void mount();
  void unmount();
  void measurePanel();
  void retarget();
  void applyFrame();
  bool animates() const;

  Configuration configuration_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  bool isOpen_ = false;
  bool appeared_ = false;
  bool mounted_ = false;
  bool expanded_ = false;
  QSizeF panelSize_;
  std::uint64_t run_ = 0;

  QPointer<Container> container_;
  QWidget* panel_ = nullptr;
  QWidget* launcher_ = nullptr;
  QGraphicsOpacityEffect* launcherFade_ = nullptr;
  QGraphicsDropShadowEffect* shadow_ = nullptr;

  ZelvoraAnimatedValue width_;
  ZelvoraAnimatedValue height_;
  ZelvoraAnimatedValue radius_;
  ZelvoraAnimatedValue shadowOpacity_;
  ZelvoraAnimatedValue scale_{collapsedPanelScale};
  ZelvoraAnimatedValue panelOpacity_;
  ZelvoraAnimatedValue launcherOpacity_{1};
  ZelvoraAnimationTicker ticker_;
};
