/*
 * Builds primitive buttons with the cursor rule applied. makeTextButton goes through makeBody with
 * no role, then adds a label that textLabel can look up later.
 */
#include "Controls/WorkspacePlainButtonStyle.hpp"

#include "Controls/WorkspaceButtonCursorModifier.hpp"

#include <QLabel>

WorkspacePrimitiveButton* WorkspacePlainButtonStyle::makeBody(std::function<void()> action,
                                                              std::optional<WorkspaceButtonRole> role,
                                                              QBoxLayout::Direction direction, QWidget* parent) const {
  auto* button = new WorkspacePrimitiveButton(role, std::move(action), direction, parent);
  WorkspaceButtonCursorModifier::apply(*button, disabledCursor);
  return button;
}

WorkspacePrimitiveButton* WorkspacePlainButtonStyle::makeTextButton(const QString& title, std::function<void()> action,
                                                                    QWidget* parent) const {
  auto* button = makeBody(std::move(action), std::nullopt, QBoxLayout::LeftToRight, parent);
  auto* label = new QLabel(title);
  // Keeps markup literal: a title `<b>Run</b>` shows its tags, where QLabel's default detection
  // would render bold text.
  label->setTextFormat(Qt::PlainText);
  button->addLabel(label);
  button->setAccessibleName(title);
  return button;
}

QLabel* WorkspacePlainButtonStyle::textLabel(const WorkspacePrimitiveButton& button) {
  // Gives null when the button has no direct QLabel child; labels nested deeper are not searched.
  return button.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}
