/*
 * Holds the sheet pieces that do not depend on the template arguments: the card preview, the
 * delete wording and the slot whose layout gives its one view the whole area.
 */
#include "Library/ZelvoraLibrarySheetViews.hpp"

#include "Kit/ZelvoraPalette.hpp"

namespace ZelvoraLibrarySheetParts {

QWidget* cardPreview(QWidget* drawing, const QString& invalidText, const QString& name) {
  if (drawing == nullptr) {
    auto* text = new QLabel(invalidText + name + ".");
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    zelvoraSetInk(text, ZelvoraPalette::muted());
    return text;
  }
  auto* frame = new QWidget;
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(drawing);
  // The attribute covers the frame's children too, so clicks on the drawing reach whatever lies
  // beneath it.
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  return frame;
}

QString deleteMessage(const std::string& error, bool changed, const std::string& name) {
  if (!error.empty()) return qt(error);
  const QString sentence = "This will delete \"" + qt(name) + "\" from the Local library.";
  return changed ? "This entry changed in another window. Review the updated entry and confirm again. " + sentence : sentence;
}

Slot::Slot(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void Slot::setView(QWidget* view) {
  // Setting the current view again must not reach the delete, which would destroy the view being
  // set; null just empties the slot.
  if (view == view_) return;
  delete view_;
  view_ = view;
  if (view_ != nullptr) layout()->addWidget(view_);
}

}  // namespace ZelvoraLibrarySheetParts
