/*
 * Builds the whole panel in the constructor and never updates its texts afterwards, so a different
 * entry needs a new panel. The presentation is used only during construction, while the fields are
 * kept for the callbacks. Both the first button and the escape action lead to onStartFresh.
 */
#include "Library/ZelvoraLibraryModeContinuation.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Kit/ZelvoraPalette.hpp"
#include "Library/ZelvoraLibraryPreviewFrame.hpp"
#include "Library/ZelvoraLibrarySavedLine.hpp"

ZelvoraLibraryModeContinuation::ZelvoraLibraryModeContinuation(Fields fields, ZelvoraLibraryPresentation presentation,
                                                               QWidget* parent)
    : QWidget(parent), fields_(std::move(fields)) {
  auto* stackWidget = new QWidget;
  auto* stack = new QVBoxLayout(stackWidget);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(20);

  title_ = new QLabel("Continue working on " + fields_.name + "?");
  title_->setFont(ZelvoraPalette::font(20.8, QFont::Bold));
  title_->setWordWrap(true);
  stack->addWidget(title_);

  auto* preview = new ZelvoraLibraryPreviewFrame;
  // The preview function is called once, here; without one the frame is given a null preview.
  preview->setPreview(fields_.preview ? fields_.preview() : nullptr);
  previewArea_ = preview;
  stack->addWidget(previewArea_);

  saved_ = new QLabel(QString::fromStdString(zelvoraLibrarySavedLine(fields_.savedAt.toStdString())));
  saved_->setFont(ZelvoraPalette::font(14.4));
  stack->addWidget(saved_);

  reassurance_ = new QLabel(fields_.reassurance);
  reassurance_->setWordWrap(true);
  zelvoraSetInk(reassurance_, ZelvoraPalette::muted());
  stack->addWidget(reassurance_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  startFresh_ = presentation.button({"Start from scratch", nullptr, [this] {
                                       if (fields_.onStartFresh) fields_.onStartFresh();
                                     }},
                                    false);
  reopen_ = presentation.button({"Reopen " + fields_.name, nullptr, [this] {
                                   if (fields_.onReopen) fields_.onReopen();
                                 }},
                                true);
  buttons->addWidget(startFresh_);
  buttons->addWidget(reopen_);
  stack->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(presentation.continuationEscape(presentation.panel(stackWidget), [this] {
    if (fields_.onStartFresh) fields_.onStartFresh();
  }));
}

// Asks the widget the button factory returned, so a factory that wraps its button has to set a
// focus proxy on the wrapper for this, and for showEvent, to work.
bool ZelvoraLibraryModeContinuation::reopenFocused() const { return reopen_->hasFocus(); }

// Focus is requested on every show, so a panel that is hidden and shown again starts on the reopen
// button once more.
void ZelvoraLibraryModeContinuation::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  reopen_->setFocus(Qt::OtherFocusReason);
}
