/*
 * Keeps a single child at a fixed inset by setting its geometry directly, without a layout, on
 * replacement and on each resize.
 */
#include "Library/ZelvoraLibraryPreviewFrame.hpp"

ZelvoraLibraryPreviewFrame::ZelvoraLibraryPreviewFrame(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setMinimumHeight(minimumHeight);
  setMaximumHeight(maximumHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The frame owns the preview: a 400 by 220 frame places it at (12, 12), 376 by 196.
void ZelvoraLibraryPreviewFrame::setPreview(QWidget* preview) {
  delete preview_;
  preview_ = preview;
  if (preview_ == nullptr) return;
  preview_->setParent(this);
  preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
  preview_->setGeometry(rect().adjusted(padding, padding, -padding, -padding));
  preview_->show();
}

void ZelvoraLibraryPreviewFrame::resizeEvent(QResizeEvent*) {
  if (preview_ != nullptr) preview_->setGeometry(rect().adjusted(padding, padding, -padding, -padding));
}
