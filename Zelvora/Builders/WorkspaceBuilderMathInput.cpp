/*
 * Keeps one editor view for the widget's whole life and describes it anew from the current fields
 * whenever something changes. input builds that description, makeView uses it once, and update and
 * changeEvent apply it to the existing view.
 */
#include "Builders/WorkspaceBuilderMathInput.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Math/ZelvoraMathEditorView.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>

WorkspaceBuilderMathInput::WorkspaceBuilderMathInput(Fields fields, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)) {
  editor_ = input().makeView();
  editor_->setFixedSize(int(fields_.width), 56);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_, 0, Qt::AlignCenter);
  setFocusProxy(editor_);
  update(fields_);
}

// Runs while the editor still exists; the QWidget base deletes its children only afterwards.
WorkspaceBuilderMathInput::~WorkspaceBuilderMathInput() { ZelvoraMathInput::dismantleView(*editor_); }

ZelvoraMathInput WorkspaceBuilderMathInput::input() const {
  ZelvoraMathInput input;
  input.latex = fields_.text;
  input.fontSize = 20;
  input.fieldHeight = 56;
  input.horizontalPadding = 8;
  input.foreground = fields_.foreground;
  input.accessibilityLabel = fields_.title;
  // The closure holds its own copy of submit, so it does not depend on fields_, which update
  // replaces.
  input.onCommit = [submit = fields_.submit](const std::u16string&) { submit(); };
  input.onError = [](const std::u16string& message) {
    qWarning().noquote() << QStringLiteral("[Native math] %1").arg(QString::fromStdU16String(message));
  };
  return input;
}

void WorkspaceBuilderMathInput::update(Fields fields) {
  fields_ = std::move(fields);
  editor_->setFixedWidth(int(fields_.width));
  input().updateView(*editor_, {zelvoraIsDarkAppearance(this), isEnabled()});
}

void WorkspaceBuilderMathInput::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Appearance and enabled state are not part of the fields, so the editor must be told of them
  // here, without waiting for the next update.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
    input().updateView(*editor_, {zelvoraIsDarkAppearance(this), isEnabled()});
  }
}
