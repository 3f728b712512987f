#pragma once
// A section's heading on the Explore pages: Helvetica 28 semibold in ink.

#include "Learning/LearningLabel.hpp"

class ExploreSectionHeading : public LearningLabel {
 public:
  explicit ExploreSectionHeading(const QString& text, QWidget* parent = nullptr);
};
