/*
 * Callers put their formulas in a content widget, hand it to the scroll area and size that content
 * themselves, rounding fractional extents up to whole widget sizes.
 */
#pragma once
// What the bounded formula and the partition share: their borderless, transparent scroll area,
// the inline formula they show, and whole points.

#include <algorithm>
#include <cmath>
#include <string>

#include <QScrollArea>

#include "Kit/ZelvoraClearScrollArea.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

namespace ChainDynamicsFormulaScroll {

inline QScrollArea* scrollArea(QWidget* owner, QWidget* content, Qt::ScrollBarPolicy vertical) {
  auto* scroll = new QScrollArea(owner);
  scroll->setFrameShape(QFrame::NoFrame);
  // With resizing off the content keeps the size its owner gives it, and the horizontal bar
  // appears only once that is wider than the viewport.
  scroll->setWidgetResizable(false);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setVerticalScrollBarPolicy(vertical);
  scroll->setAutoFillBackground(false);
  ZelvoraClearScrollArea::setContent(*scroll, content);
  return scroll;
}

// Rounding up keeps the last fraction of a formula inside its widget: 22.304 becomes 23, while a
// negative extent becomes 0.
inline int ceiled(double value) { return static_cast<int>(std::ceil(std::max(value, 0.0))); }

inline ZelvoraMathDisplay::Configuration inlineFormula(std::string latex, double fontSize,
                                                ZelvoraMathRenderedLabel::OnExactCopy onExactCopy) {
  ZelvoraMathDisplay::Configuration configuration;
  configuration.latex = std::move(latex);
  configuration.fontSize = fontSize;
  configuration.katexScale = 1.21;
  configuration.foreground = ZelvoraMathForeground::primary;
  configuration.onExactCopy = std::move(onExactCopy);
  return configuration;
}

} // namespace ChainDynamicsFormulaScroll
