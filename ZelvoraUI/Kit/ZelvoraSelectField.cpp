#include "Kit/ZelvoraSelectField.hpp"

#include <QAbstractItemView>

#include "Kit/ZelvoraWindowPlace.hpp"

void ZelvoraSelectField::showPopup() {
  QComboBox::showPopup();
  const QPoint off = ZelvoraWindowPlace::misplacement(*window());
  QWidget* list = view() != nullptr ? view()->window() : nullptr;
  if (off.isNull() || list == nullptr || list == window()) return;
  list->move(list->pos() + off);
}
