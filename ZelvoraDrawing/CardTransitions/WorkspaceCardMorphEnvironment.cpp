/*
 * Keeps the registry and the card id as QVariants in WorkspaceEnvironment, each written and read
 * under the same key; a missing value comes back as null or an empty string.
 */
#include "CardTransitions/WorkspaceCardMorphEnvironment.hpp"

#include <QPointer>

#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "Environment/WorkspaceEnvironment.hpp"

namespace WorkspaceCardMorphEnvironment {

WorkspaceCardMorphRegistry* registry(const QWidget* reader) {
  const QVariant value = WorkspaceEnvironment::value(reader, registryKey);
  return value.isValid() ? value.value<QPointer<WorkspaceCardMorphRegistry>>().data() : nullptr;
}

void setRegistry(QWidget* carrier, WorkspaceCardMorphRegistry* registry) {
  // Held as a QPointer, so a registry destroyed while the carrier lives on reads as null instead
  // of dangling.
  WorkspaceEnvironment::set(carrier, registryKey, QVariant::fromValue(QPointer<WorkspaceCardMorphRegistry>(registry)));
}

std::string cardID(const QWidget* reader) {
  const QVariant value = WorkspaceEnvironment::value(reader, cardIDKey);
  return value.isValid() ? value.toString().toStdString() : std::string();
}

void setCardID(QWidget* carrier, const std::string& cardID) {
  WorkspaceEnvironment::set(carrier, cardIDKey, QString::fromStdString(cardID));
}

}  // namespace WorkspaceCardMorphEnvironment
