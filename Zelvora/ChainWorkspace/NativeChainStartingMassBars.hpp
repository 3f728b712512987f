#pragma once
// The mass strip of the starting-distribution footer: an ink outline the width of the strip and,
// end to end inside it, one accent bar per state with a positive mass, as wide as its share of the
// strip, 10 high (18 with an ink outline while its state is the hovered one, eased over 0.16 s),
// each ending in a 2-point gap of the surface colour. The strip lies in the middle of the widget,
// which leaves the footer's overhang above and below it for taller bars; nothing shows beyond its
// sides. A bar tells its state's name as a tooltip, reports the
// pointer entering and leaving it, and selects its state when clicked. Main thread only.

#include <QRectF>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Tools/ChainStartingDraft.hpp"

class NativeChainStartingMassBars : public QWidget {
 public:
  using Entry = zelvora::ChainStartingDraft::Entry;
  struct Bar {
    std::string stateId;
    std::string stateName;
    // Within the strip: x from its left edge, y from its vertical centre line.
    double x = 0;
    double width = 0;
    bool hovered = false;
    friend bool operator==(const Bar&, const Bar&) = default;
  };

  NativeChainStartingMassBars(std::function<void(const std::string& stateID, bool hovering)> onHover,
                              std::function<void(const std::string& stateID)> onSelect, QWidget* parent = nullptr,
                              std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  void setEntries(std::vector<Entry> entries);
  // The shared hover of the panel; a change eases the bars' heights and outlines.
  void setHoveredID(std::optional<std::string> hoveredID);

  // The bars of the entries on a strip `width` wide, in draft order; none for a mass of 0.
  static std::vector<Bar> bars(const std::vector<Entry>& entries, double width, const std::optional<std::string>& hoveredID);
  std::vector<Bar> bars() const { return bars(entries_, width(), hoveredID_); }
  // The strip's outline in the widget.
  QRectF strip() const;
  // The bar's height now: 10 at rest, 18 hovered.
  double barHeight(const std::string& stateID) const;
  const std::optional<std::string>& pointerStateID() const { return pointerStateID_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::optional<std::string> barAt(double x) const;
  void setPointer(const std::optional<std::string>& stateID);
  // How far a bar's hover look has come: 0 at rest, 1 hovered.
  double emphasis(const std::string& stateID) const;

  std::function<void(const std::string&, bool)> onHover_;
  std::function<void(const std::string&)> onSelect_;
  std::shared_ptr<ZelvoraFrameClock> clock_;
  std::vector<Entry> entries_;
  std::optional<std::string> hoveredID_;
  std::optional<std::string> pointerStateID_;
  std::map<std::string, ZelvoraAnimatedValue> emphasis_;
  ZelvoraAnimationTicker ticker_;
};
