/*
 * Fixes the font and ink, then marks the label as a heading.
 */
#include "Learning/ExploreSectionHeading.hpp"

ExploreSectionHeading::ExploreSectionHeading(const QString& text, QWidget* parent)
    : LearningLabel(text, ZelvoraPalette::font(28, QFont::DemiBold), ZelvoraPalette::ink(), parent) {
  setHeading(true);
}
