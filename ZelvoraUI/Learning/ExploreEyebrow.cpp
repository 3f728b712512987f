/*
 * Prepares the upper-cased text and the tracked font as constructor arguments, so the base label
 * is complete from the start.
 */
#include "Learning/ExploreEyebrow.hpp"

namespace {

QFont eyebrowFont(double size) {
  QFont font = ZelvoraPalette::font(size);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  return font;
}

}  // namespace

ExploreEyebrow::ExploreEyebrow(const QString& text, double size, QWidget* parent)
    : LearningLabel(text.toUpper(), eyebrowFont(size), ZelvoraPalette::muted(), parent) {}
