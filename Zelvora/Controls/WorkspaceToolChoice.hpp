#pragma once
// A labelled choice row of the tool panels: the view library's tool choice whose options are
// plain text buttons showing their titles verbatim and calling `action` with their key.

#include "ChainPanels/ZelvoraWorkspaceToolChoice.hpp"

#include <functional>

class WorkspaceToolChoice : public ZelvoraWorkspaceToolChoice {
 public:
  WorkspaceToolChoice(const QString& label, const Options& options, const QString& selected,
                      std::optional<ZelvoraAppearanceColor> ink, std::function<void(const QString&)> action,
                      QWidget* parent = nullptr);
};
