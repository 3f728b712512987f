/*
 * Hands the surface a word-wrapping label that carries the 22-point padding in its own contents
 * margins, because the surface adds none.
 */
#include "Learning/ExploreEmptyPanel.hpp"

#include "Learning/LearningLabel.hpp"

namespace {

QWidget* paddedText(const QString& text) {
  auto* label = new LearningLabel(text, ZelvoraPalette::font(16), ZelvoraPalette::nsSecondaryInk());
  label->setWordWrap(true);
  label->setContentsMargins(22, 22, 22, 22);
  return label;
}

}  // namespace

ExploreEmptyPanel::ExploreEmptyPanel(const QString& text, QWidget* parent) : ExploreSurface(paddedText(text), parent) {}
