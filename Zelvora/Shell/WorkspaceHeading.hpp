#pragma once
// The large word at the top of a workspace's sidebar ("Chain" with " Lab", "Graphs"): the kit's
// heading whose word switches to the other workspace when clicked, with the word and the suffix
// taking part in the workspace switch under the keys "heading-word" and "heading-suffix".

#include "Kit/ZelvoraWorkspaceHeading.hpp"

class WorkspaceHeading : public ZelvoraWorkspaceHeading {
 public:
  WorkspaceHeading(const QString& word, const QString& suffix, std::function<void()> onSwitch = {}, QWidget* parent = nullptr);
};
