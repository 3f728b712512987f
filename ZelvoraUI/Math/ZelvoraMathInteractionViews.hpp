#pragma once
// The views a rendered label lays over the exact values of its formula: a copy button, or a plain
// view that only carries a tooltip, per region, each named by its value said in words. A formula with thousands of values (the transition
// matrix of a large chain) would be thousands of widgets, so only the regions that can be seen
// through the label's ancestors, with a margin around them, have a view; views leaving that area
// wait hidden and are reused for the regions coming into it as the label scrolls; those in sight
// are made at once and the margin's on the next turn. The first and
// last buttons and the neighbours of a focused button always have one, and the buttons keep region
// order in the focus chain, so Tab and Shift+Tab walk the values as they would with every view
// made, a scroll area bringing each into sight. Main thread only.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "Math/ZelvoraMathInteractionRegions.hpp"

class QWidget;
class ZelvoraMathExactCopyButton;

class ZelvoraMathInteractionViews : public QObject {
 public:
  using OnCopy = std::function<void(const ZelvoraMathExactCopyButton&)>;

  // Views over `label`; a button's click goes to onCopy.
  ZelvoraMathInteractionViews(QWidget& label, OnCopy onCopy);
  ~ZelvoraMathInteractionViews() override;

  // New regions: every view goes. A region gets a button when it has an exact text and buttons
  // are on, else a tooltip view.
  void reset(std::vector<ZelvoraMathInteractionRegions::Region> regions, bool buttons);
  // The regions' frames in the label's space, in region order; views are placed in them.
  void place(std::vector<QRect> frames);
  void clear();

  std::size_t regionCount() const { return regions_.size(); }
  // Whether some region gets a button.
  bool anyButton() const;
  // The views there are now, in region order.
  const std::vector<QWidget*>& views() const { return views_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool isButton(std::size_t index) const;
  // The label's rectangle as far as its ancestors show it.
  QRect shownRect() const;
  void watchAncestors();
  // Makes the views the shown area and the focus need; with `always`, also when the area made
  // already holds what is shown.
  void update(bool always);
  QWidget* take(std::size_t index);
  void release(std::size_t index);
  void order();

  QWidget& label_;
  OnCopy onCopy_;
  std::vector<ZelvoraMathInteractionRegions::Region> regions_;
  std::vector<QRect> frames_;
  bool buttons_ = false;
  // The view of each region, null where it has none.
  std::vector<QWidget*> live_;
  std::unordered_map<const QWidget*, std::size_t> indexOf_;
  std::vector<QWidget*> views_;
  std::vector<QWidget*> spareButtons_;
  std::vector<QWidget*> spareViews_;
  std::vector<QPointer<QWidget>> watched_;
  // The area whose regions have views, in the label's space.
  QRect made_;
  bool updating_ = false;
  // The views around the shown area are due on a later turn, or being made on it.
  bool aroundPosted_ = false;
  bool aroundTurn_ = false;
};
