#pragma once
// The size of the catalogue card around a view, carried down the widget tree so that a card's
// preview lays out its drawing for the card; none outside any sized card.

#include <QSizeF>

#include <optional>

class QWidget;

namespace WorkspaceFeatureCatalogCardSize {

inline constexpr const char* key = "workspaceFeatureCatalogCardSize";

// Carries the size on a card's content; the same size again notifies nobody.
void set(QWidget* card, QSizeF size);
std::optional<QSizeF> of(const QWidget* reader);

}  // namespace WorkspaceFeatureCatalogCardSize
