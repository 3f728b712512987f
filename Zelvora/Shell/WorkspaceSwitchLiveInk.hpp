#pragma once
// The look of a switch item while a switch runs: its opacity, blur radius and offset follow the
// timeline's progress, the item's ink, whether its workspace is the one switched to, and whether
// both workspaces hold its key. Applied to a view with `workspaceSwitchItem`, it marks the view's
// place with an anchor under its key; while a switch runs the view is captured once as one group
// and the switch overlay draws that picture blurred, faded and offset (an item may move beyond its
// parent's bounds), and the view itself draws nothing. Otherwise the view is drawn unchanged.
// The ink is not the view's graphics effect: a view carries an effect only while a switch runs
// (to draw nothing) or while the item rests dimmed (to draw faded), since Qt draws nested graphics
// effects wrongly and the items hold text fields, menus and faded strips of their own.

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "Observation/Subscription.hpp"
#include "Shell/WorkspaceSwitchInk.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"

class WorkspaceSwitchAnchorView;

class WorkspaceSwitchLiveInk : public QObject {
 public:
  struct Look {
    double opacity = 1;
    double blurRadius = 0;  // points
    QPointF offset;         // points, y downwards
    friend bool operator==(const Look&, const Look&) = default;
  };

  // The look at progress `p` of an item that is (`isTarget`) or is not in the incoming workspace,
  // with its pair of places when both workspaces hold its key.
  static Look look(WorkspaceSwitchInk ink, bool running, bool isTarget, double p,
                   const std::optional<WorkspaceSwitchPresentation::Pair>& pair);

  WorkspaceSwitchLiveInk(QWidget* view, const QString& key, WorkspaceSwitchInk ink);
  ~WorkspaceSwitchLiveInk() override;
  // The ink of a switch item; null for other views.
  static WorkspaceSwitchLiveInk* of(const QWidget* view);
  // The look now, from the presentation and workspace name the view sees.
  Look currentLook() const;
  const QString& key() const { return key_; }
  QWidget* view() const { return view_; }
  // The view drawn as one picture, taken once per switch.
  const QPixmap& capture();
  // The opacity the view is drawn at, in and out of a switch (a dimmed control): a view takes one
  // effect only, so the item's own effect dims it.
  double restingOpacity() const { return restingOpacity_; }
  void setRestingOpacity(double opacity);
  // Whether the view carries its veil now (during a switch, or dimmed).
  bool isVeiled() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Veil;

  void follow();
  void changed();
  // Puts the veil on the view while it is needed and takes it off after.
  void placeVeil();
  bool isSwitching() const;

  QPointer<QWidget> view_;
  QString key_;
  WorkspaceSwitchInk ink_;
  WorkspaceSwitchAnchorView* anchor_;
  QPointer<WorkspaceSwitchPresentation> presentation_;
  zelvora::Subscription running_;
  QPointer<Veil> veil_;
  bool capturing_ = false;
  QPixmap captured_;
  double restingOpacity_ = 1;
};

// Makes `view` a switch item under `key` with `ink`.
void workspaceSwitchItem(QWidget* view, const QString& key, WorkspaceSwitchInk ink);
