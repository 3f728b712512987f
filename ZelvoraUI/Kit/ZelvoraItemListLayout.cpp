/*
 * Holds layout items in the order they were added and deletes those left when the layout is
 * destroyed.
 */
#include "Kit/ZelvoraItemListLayout.hpp"

ZelvoraItemListLayout::ZelvoraItemListLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

ZelvoraItemListLayout::~ZelvoraItemListLayout() {
  while (auto* item = takeAt(0)) delete item;
}

void ZelvoraItemListLayout::addItem(QLayoutItem* item) { items_.append(item); }
int ZelvoraItemListLayout::count() const { return int(items_.size()); }
// value() gives null for an index out of range, which ends loops that walk the layout.
QLayoutItem* ZelvoraItemListLayout::itemAt(int index) const { return items_.value(index); }
QLayoutItem* ZelvoraItemListLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}
