/*
 * Keeps a card's size in the widget environment under one key.
 */
#include "Calculate/WorkspaceFeatureCatalogCardSize.hpp"

#include "Environment/WorkspaceEnvironment.hpp"

void WorkspaceFeatureCatalogCardSize::set(QWidget* card, QSizeF size) {
  const QVariant carried = WorkspaceEnvironment::value(card, key);
  // The validity check comes first because an invalid value converts to a default size, which
  // could equal the given one.
  if (carried.isValid() && carried.toSizeF() == size) return;
  WorkspaceEnvironment::set(card, key, size);
}

std::optional<QSizeF> WorkspaceFeatureCatalogCardSize::of(const QWidget* reader) {
  const QVariant carried = WorkspaceEnvironment::value(reader, key);
  if (!carried.isValid()) return std::nullopt;
  return carried.toSizeF();
}
