#pragma once
// Heading text: Helvetica 28 bold on a 29.4-point line box, at least 29.4 high, in the colour it
// inherits.

#include "Kit/ZelvoraWorkspaceTextLine.hpp"

class ZelvoraWorkspaceHeadingText : public ZelvoraWorkspaceTextLine {
 public:
  explicit ZelvoraWorkspaceHeadingText(const QString& text, QWidget* parent = nullptr)
      : ZelvoraWorkspaceTextLine(text, {28, QFont::Bold, 29.4, 29.4}, parent) {}
};
