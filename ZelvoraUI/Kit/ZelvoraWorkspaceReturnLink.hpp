#pragma once
// The small accent link back to the product's front page: the arrow turned to point back and the
// word "ZELVORA", tracked wide.

#include "Kit/ZelvoraWorkspacePlainButton.hpp"

#include <functional>

class ZelvoraWorkspaceAssetIcon;
class ZelvoraWorkspaceTextLine;

class ZelvoraWorkspaceReturnLink : public ZelvoraWorkspacePlainButton {
 public:
  explicit ZelvoraWorkspaceReturnLink(std::function<void()> action, QWidget* parent = nullptr);
  ZelvoraWorkspaceAssetIcon* arrow() const { return arrow_; }
  ZelvoraWorkspaceTextLine* word() const { return word_; }

 private:
  ZelvoraWorkspaceAssetIcon* arrow_;
  ZelvoraWorkspaceTextLine* word_;
};
