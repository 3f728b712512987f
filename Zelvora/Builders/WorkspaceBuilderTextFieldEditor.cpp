/*
 * Passes typed text to the binding and takes outside text back through showText(), with focus
 * reported to an optional listener.
 */
#include "Builders/WorkspaceBuilderTextFieldEditor.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QFocusEvent>

WorkspaceBuilderTextFieldEditor::WorkspaceBuilderTextFieldEditor(ZelvoraTextBinding text, std::function<void()> submit,
                                                                 std::function<void(bool)> focusChanged,
                                                                 QWidget* parent)
    : QLineEdit(parent), text_(std::move(text)), focusChanged_(std::move(focusChanged)) {
  setFrame(false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setStyleSheet(QStringLiteral("background: transparent;"));
  ZelvoraAppearanceRoles::set(*this, QPalette::Text, ZelvoraPalette::ink());
  // textEdited comes from the user's edits but not from setText(), so showText() never writes back
  // into the binding.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& edited) { text_.set(edited); });
  connect(this, &QLineEdit::returnPressed, this, [submit = std::move(submit)] { submit(); });
}

void WorkspaceBuilderTextFieldEditor::showText(const QString& text) {
  if (this->text() != text) setText(text);
}

void WorkspaceBuilderTextFieldEditor::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (focusChanged_) focusChanged_(true);
}

void WorkspaceBuilderTextFieldEditor::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A window switch or a popup takes the focus only for a time, so no loss is reported; the
  // listener may then hear true twice in a row.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  if (focusChanged_) focusChanged_(false);
}
