#pragma once
// The button style that leaves the look to the button's label: a primitive button (pixel phase
// included) with the workspace pointer rule and nothing else, no colours, fonts or effects.

#include "Controls/WorkspaceDisabledButtonCursor.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"

#include <QString>

#include <functional>
#include <optional>

class QLabel;

struct WorkspacePlainButtonStyle {
  WorkspaceDisabledButtonCursor disabledCursor = WorkspaceDisabledButtonCursor::pointer;

  // A button running `action`, its label laid out by the caller in its label layout.
  WorkspacePrimitiveButton* makeBody(std::function<void()> action, std::optional<WorkspaceButtonRole> role = std::nullopt,
                                     QBoxLayout::Direction direction = QBoxLayout::LeftToRight,
                                     QWidget* parent = nullptr) const;
  // A button whose label is `title` as text, in the font and colours around it.
  WorkspacePrimitiveButton* makeTextButton(const QString& title, std::function<void()> action,
                                           QWidget* parent = nullptr) const;
  // The text label of a button made by makeTextButton.
  static QLabel* textLabel(const WorkspacePrimitiveButton& button);
};
