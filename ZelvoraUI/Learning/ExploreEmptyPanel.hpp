#pragma once
// A card saying that a list is empty: the text in Helvetica 16, secondary ink, padded 22.

#include "Learning/ExploreSurface.hpp"

class ExploreEmptyPanel : public ExploreSurface {
 public:
  explicit ExploreEmptyPanel(const QString& text, QWidget* parent = nullptr);
};
