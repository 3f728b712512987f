/*
 * Stacks a caption over a one-line editor on a card. The editor writes edits through its own copy
 * of the binding, while update() brings the bound text back into it.
 */
#include "Builders/WorkspaceBuilderTextField.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Builders/WorkspaceBuilderFieldCard.hpp"
#include "Builders/WorkspaceBuilderTextFieldEditor.hpp"
#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QLabel>
#include <QVBoxLayout>

WorkspaceBuilderTextField::WorkspaceBuilderTextField(Fields fields, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(7);
  caption_ = new QLabel(fields_.title);
  caption_->setTextFormat(Qt::PlainText);
  caption_->setFont(ZelvoraPalette::timesFont(16));
  ZelvoraAppearanceRoles::set(*caption_, QPalette::WindowText, ZelvoraPalette::nsSecondaryInk());
  stack->addWidget(caption_, 0, Qt::AlignLeft);
  field_ = new WorkspaceBuilderTextFieldEditor(fields_.text, [this] { fields_.submit(); });
  field_->setFont(ZelvoraBuilderMathFont::mainRegular(16));
  field_->setPlaceholderText(fields_.placeholder);
  field_->setAccessibleName(fields_.title);
  auto* card = new WorkspaceBuilderFieldCard(field_, 12);
  card->setFixedHeight(42);
  stack->addWidget(card);
  // Focus given to this widget goes to the editor, so a host need not reach inside.
  setFocusProxy(field_);
  update();
}

// Hides QWidget::update(): called on this type it refreshes the text and does not ask for a
// repaint.
void WorkspaceBuilderTextField::update() { field_->showText(fields_.text.get()); }
