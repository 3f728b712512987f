#include "Kit/ZelvoraSelectField.hpp"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "Kit/ZelvoraWindowPlace.hpp"

void ZelvoraSelectField::showPopup() {
  // Installed again, it goes first, before the list's own filter.
  if (view() != nullptr) view()->installEventFilter(this);
  // The list takes the focus as the menu opens: a listener hears it named by the select's caption
  // (what the select says, else the option it shows) rather than as an unnamed list.
  if (QAbstractItemView* options = view()) options->setAccessibleName(accessibleName().isEmpty() ? currentText() : accessibleName());
  QComboBox::showPopup();
  const QPoint off = ZelvoraWindowPlace::misplacement(*window());
  QWidget* list = view() != nullptr ? view()->window() : nullptr;
  if (off.isNull() || list == nullptr || list == window()) return;
  list->move(list->pos() + off);
}

bool ZelvoraSelectField::eventFilter(QObject* watched, QEvent* event) {
  const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
  if (watched != view() || !key || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
    return QComboBox::eventFilter(watched, event);
  // The announcement is taken, so that the list stays until its press comes and no shortcut
  // fires; the press closes the list and goes no further.
  event->accept();
  if (event->type() == QEvent::KeyPress) hidePopup();
  return true;
}
