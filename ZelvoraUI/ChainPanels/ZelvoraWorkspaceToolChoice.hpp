#pragma once
// A labelled row of mutually exclusive choices separated by slashes, 5 points between neighbours:
// the label in the given ink (muted without one) and the surrounding font, the slashes in the ink
// (secondary ink without one), the choices in the ink (ink without one) in Helvetica 14.4, the
// selected one bold and marked selected. The caller builds each choice's widget and reacts to it.

#include "Kit/ZelvoraWorkspaceOptionRow.hpp"

#include <optional>

class ZelvoraWorkspaceToolChoice : public ZelvoraWorkspaceOptionRow {
 public:
  ZelvoraWorkspaceToolChoice(const QString& label, const Options& options, const QString& selected,
                             std::optional<ZelvoraAppearanceColor> ink, const Choice& choice, QWidget* parent = nullptr);

  static Look look(const std::optional<ZelvoraAppearanceColor>& ink);
};
