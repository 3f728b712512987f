#pragma once
// A small upper-case caption in muted ink, Helvetica at the given size with 0.8 points of tracking.

#include "Learning/LearningLabel.hpp"

class ExploreEyebrow : public LearningLabel {
 public:
  ExploreEyebrow(const QString& text, double size, QWidget* parent = nullptr);
};
