#pragma once
// Where the builder titles stand, measured for the moving title: each tagged title reports its
// text's bounds and a zero-size mark on its first baseline, both in its own coordinates; resolving
// them in one view (the shell's card) gives every title's frame in one coordinate space, with the
// typography its slot is set in. Merging keeps the later report of a measure.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>

#include "Builders/WorkspaceBuilderTitleSlot.hpp"
#include "Controls/WorkspaceMovingTitleFrame.hpp"

class ZelvoraWorkspaceTextLine;

template <class Kind>
struct WorkspaceBuilderTitleMeasure {
  enum Case { bounds, baseline };
  Case measure = bounds;
  WorkspaceBuilderTitleSlot<Kind> slot;

  friend bool operator==(const WorkspaceBuilderTitleMeasure&, const WorkspaceBuilderTitleMeasure&) = default;
  struct Hash {
    std::size_t operator()(const WorkspaceBuilderTitleMeasure& measure) const noexcept {
      return typename WorkspaceBuilderTitleSlot<Kind>::Hash{}(measure.slot) * 2 + measure.measure;
    }
  };
};

// A rectangle in a view's own coordinates; resolved only while the view lives.
struct WorkspaceBuilderTitleAnchor {
  QPointer<const QWidget> view;
  QRectF rect;

  std::optional<QRectF> resolve(const QWidget& space) const;
};

namespace WorkspaceBuilderTitleTypography {
// Header titles: Helvetica 20.8 bold, tracking -0.52; row titles: 16 regular, no tracking.
WorkspaceMovingTitleFrame frame(bool header, QRectF rect, double baseline);
// The bounds of a title line's text and the mark on its first baseline, in the line's coordinates.
QRectF textBounds(const ZelvoraWorkspaceTextLine& title);
QRectF baselineMark(const ZelvoraWorkspaceTextLine& title);
}  // namespace WorkspaceBuilderTitleTypography

template <class Kind>
class WorkspaceBuilderTitleAnchors {
 public:
  using Measure = WorkspaceBuilderTitleMeasure<Kind>;
  using Slot = WorkspaceBuilderTitleSlot<Kind>;
  using Map = std::unordered_map<Measure, WorkspaceBuilderTitleAnchor, typename Measure::Hash>;
  using Frames = std::unordered_map<Slot, WorkspaceMovingTitleFrame, typename Slot::Hash>;

  Map anchors;

  void set(Measure measure, WorkspaceBuilderTitleAnchor anchor) { anchors.insert_or_assign(measure, anchor); }
  // The two anchors of a title line in `slot`.
  void tag(const ZelvoraWorkspaceTextLine& title, const Slot& slot) {
    set({Measure::bounds, slot}, {&title, WorkspaceBuilderTitleTypography::textBounds(title)});
    set({Measure::baseline, slot}, {&title, WorkspaceBuilderTitleTypography::baselineMark(title)});
  }
  // Adds `next`; its value wins for a measure both hold.
  void merge(const WorkspaceBuilderTitleAnchors& next) {
    for (const auto& [measure, anchor] : next.anchors) set(measure, anchor);
  }

  // A frame for each slot whose bounds and baseline are both known and whose bounds are not empty.
  Frames resolve(const QWidget& space) const {
    Frames frames;
    for (const auto& [measure, anchor] : anchors) {
      if (measure.measure != Measure::bounds) continue;
      const auto mark = anchors.find({Measure::baseline, measure.slot});
      if (mark == anchors.end()) continue;
      const auto bounds = anchor.resolve(space);
      if (!bounds || !(bounds->width() > 0) || !(bounds->height() > 0)) continue;
      const auto baseline = mark->second.resolve(space);
      if (!baseline) continue;
      frames.insert_or_assign(measure.slot, WorkspaceBuilderTitleTypography::frame(
                                                measure.slot.isHeader(), *bounds, baseline->top() - bounds->top()));
    }
    return frames;
  }
};
