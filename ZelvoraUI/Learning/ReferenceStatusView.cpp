/*
 * Fills a vertical stack with the texts of one state and paints a window-coloured backdrop behind
 * them. The constructor asks the static text functions once, so the labels stay as built for the
 * widget's life.
 */
#include "Learning/ReferenceStatusView.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "Learning/LearningLabel.hpp"
#include "Learning/LearningLayout.hpp"

ReferenceStatusView::ReferenceStatusView(State state, QWidget* parent) : QWidget(parent), state_(state) {
  auto* layout = LearningLayout::stack(this, 16, 24);
  const bool section = isSectionState(state);
  layout->addWidget(LearningLayout::text(headline(state), ZelvoraPalette::font(section ? 34 : 16, section ? QFont::Bold : QFont::Normal),
                                         section ? ZelvoraPalette::ink() : ZelvoraPalette::nsSecondaryInk()));
  // The three catalogue states have no guidance, so their stack holds the headline alone.
  if (const auto line = guidance(state))
    layout->addWidget(LearningLayout::text(*line, ZelvoraPalette::font(16), ZelvoraPalette::nsSecondaryInk()));
  // The Maximum policy makes the hint's height the upper limit, so a taller parent layout does not
  // stretch the panel.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

// The colour is resolved against this widget at each paint instead of being stored.
void ReferenceStatusView::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), ZelvoraPalette::windowBackground().resolve(this));
}

std::string ReferenceStatusView::headline(State state) {
  switch (state) {
    case State::loading:
      return "Loading\u2026";
    case State::emptyCatalog:
      return "Reference content is not available yet.";
    case State::catalogFailure:
      return "Could not load the reference catalog.";
    case State::sectionFailure:
      return "Could not load this reference section.";
    case State::sectionNotFound:
      return "We could not find that section.";
    // Leaves the switch for the shared return below, which also covers a value outside the
    // enumeration.
    case State::comingSoon:
      break;
  }
  return "Coming Soon";
}

std::optional<std::string> ReferenceStatusView::guidance(State state) {
  switch (state) {
    case State::sectionFailure:
    case State::sectionNotFound:
      return "Try returning to the Reference and opening a section from there.";
    case State::comingSoon:
      return "This page is currently under construction.";
    default:
      return std::nullopt;
  }
}

bool ReferenceStatusView::isSectionState(State state) {
  return state == State::sectionFailure || state == State::sectionNotFound || state == State::comingSoon;
}
