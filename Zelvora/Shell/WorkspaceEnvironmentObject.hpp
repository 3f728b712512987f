#pragma once
// An object carried in the environment (a registry, a presentation) without being kept alive by
// it: readers get null once the object is gone.

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "Environment/WorkspaceEnvironment.hpp"

namespace WorkspaceEnvironmentObject {

template <typename T>
T* value(const QWidget* reader, const char* key) {
  const QVariant carried = WorkspaceEnvironment::value(reader, key);
  return carried.isValid() ? dynamic_cast<T*>(carried.value<QPointer<QObject>>().data()) : nullptr;
}

inline void set(QWidget* carrier, const char* key, QObject* object) {
  WorkspaceEnvironment::set(carrier, key, QVariant::fromValue(QPointer<QObject>(object)));
}

}  // namespace WorkspaceEnvironmentObject
