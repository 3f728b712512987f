#include "Kit/ZelvoraSelectField.hpp"

#include <QAbstractItemView>

#include "Kit/ZelvoraWindowPlace.hpp"

void ZelvoraSelectField::showPopup() {
  // The list takes the focus as the menu opens: a listener hears it named by the select's caption
  // (what the select says, else the option it shows) rather than as an unnamed list.
  if (QAbstractItemView* options = view()) options->setAccessibleName(accessibleName().isEmpty() ? currentText() : accessibleName());
  QComboBox::showPopup();
  const QPoint off = ZelvoraWindowPlace::misplacement(*window());
  QWidget* list = view() != nullptr ? view()->window() : nullptr;
  if (off.isNull() || list == nullptr || list == window()) return;
  list->move(list->pos() + off);
}
