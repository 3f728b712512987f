/*
 * Puts a centred text editor on a shadowed card and ties its keyboard focus to a binding shared
 * with other fields. The editor's focus callback writes this field's identifier into the binding,
 * and update reads the binding back to show its text and move the keyboard here.
 */
#include "Builders/WorkspaceBuilderDimensionInput.hpp"

#include "Builders/WorkspaceBuilderFieldCard.hpp"
#include "Builders/WorkspaceBuilderTextFieldEditor.hpp"
#include "ChainPanels/ZelvoraBuilderMathFont.hpp"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>

WorkspaceBuilderDimensionInput::WorkspaceBuilderDimensionInput(Fields fields, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)) {
  field_ = new WorkspaceBuilderTextFieldEditor(
      fields_.text, [this] { fields_.submit(); },
      [this](bool focused) {
        // On losing focus the field clears the binding only if it still names this field;
        // otherwise it would erase the identifier of a field that has just taken over.
        if (focused) {
          fields_.focus.set(fields_.focusID);
        } else if (fields_.focus.get() == fields_.focusID) {
          fields_.focus.set(std::nullopt);
        }
      });
  field_->setFont(ZelvoraBuilderMathFont::mainRegular(16));
  field_->setAlignment(Qt::AlignCenter);
  field_->setAccessibleName(fields_.title);
  auto* card = new WorkspaceBuilderFieldCard(field_, 9);
  card->setFixedSize(int(fields_.width), 56);
  auto* shadow = new QGraphicsDropShadowEffect(card);
  shadow->setColor(QColor::fromRgbF(15 / 255.0f, 18 / 255.0f, 24 / 255.0f, 0.06f));
  shadow->setBlurRadius(12 * 2);
  shadow->setOffset(0, 10);
  card->setGraphicsEffect(shadow);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(card, 0, Qt::AlignCenter);
  setFocusProxy(field_);
  update();
}

void WorkspaceBuilderDimensionInput::update() {
  field_->showText(fields_.text.get());
  // The hasFocus test keeps repeated updates from requesting focus again.
  if (fields_.focus.get() == fields_.focusID && !field_->hasFocus()) field_->setFocus(Qt::OtherFocusReason);
}
