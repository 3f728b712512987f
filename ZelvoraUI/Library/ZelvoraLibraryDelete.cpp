/*
 * Builds the confirmation once and afterwards changes it only through apply, which copies the
 * current fields into the title, the message and the enabled state of the two buttons. The button
 * and escape handlers look up their callbacks in the fields when they fire, so callbacks replaced
 * through setFields take effect without reconnecting anything.
 */
#include "Library/ZelvoraLibraryDelete.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Library/ZelvoraLibraryHeader.hpp"

ZelvoraLibraryDelete::ZelvoraLibraryDelete(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)) {
  auto* stackWidget = new QWidget;
  auto* stack = new QVBoxLayout(stackWidget);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);
  title_ = ZelvoraLibraryHeader::makeTitle(fields_.title);
  // The 22.464-point line that makeTitle sets, rounded up to a whole height.
  title_->setFixedHeight(23);
  stack->addWidget(title_, 0, Qt::AlignTop);
  message_ = new QLabel;
  message_->setWordWrap(true);
  zelvoraSetInk(message_, ZelvoraPalette::nsSecondaryInk());
  stack->addWidget(message_);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 2, 0, 0);
  buttons->setSpacing(10);
  // The stretch comes first and takes the spare width, which pushes both buttons to the trailing
  // edge.
  buttons->addStretch(1);
  confirm_ = presentation.button({"Confirm", nullptr, [this] {
                                    if (fields_.onConfirm) fields_.onConfirm();
                                  }},
                                 true);
  cancel_ = presentation.button({"Cancel", nullptr, [this] {
                                   if (fields_.onCancel) fields_.onCancel();
                                 }},
                                false);
  for (QWidget* button : {confirm_, cancel_}) {
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(button);
  }
  stack->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(presentation.escape(presentation.panel(stackWidget), [this] {
    if (fields_.onCancel) fields_.onCancel();
  }));
  // Comes last because it touches all four widgets; the message has no text until then.
  apply();
}

void ZelvoraLibraryDelete::setFields(Fields fields) {
  fields_ = std::move(fields);
  apply();
}

// While busy, both buttons are disabled whatever canConfirm says; when idle, Cancel is enabled and
// Confirm follows canConfirm.
void ZelvoraLibraryDelete::apply() {
  title_->setText(fields_.title);
  message_->setText(fields_.message);
  confirm_->setEnabled(!fields_.isBusy && fields_.canConfirm);
  cancel_->setEnabled(!fields_.isBusy);
}
