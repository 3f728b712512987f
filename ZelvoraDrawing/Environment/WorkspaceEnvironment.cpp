/*
 * Keeps each value as a dynamic property on its carrier widget, finds it by walking up the
 * parents, and tells readers of a change with an event sent at once.
 */
#include "Environment/WorkspaceEnvironment.hpp"

#include <QCoreApplication>

namespace {

QByteArray propertyName(const char* key) {
  return QByteArray("zelvora.environment.") + key;
}

// The widget whose value `reader` sees.
const QWidget* carrierOf(const QWidget* reader, const QByteArray& name) {
  for (const QWidget* widget = reader; widget; widget = widget->parentWidget()) {
    // An invalid property counts as not carried, which is why clear() writes an invalid QVariant.
    if (widget->property(name.constData()).isValid()) return widget;
  }
  return nullptr;
}

}  // namespace

QEvent::Type WorkspaceEnvironment::Change::type() {
  static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
  return registered;
}

void WorkspaceEnvironment::set(QWidget* carrier, const char* key, const QVariant& value) {
  carrier->setProperty(propertyName(key).constData(), value);
  notify(carrier, key);
}

void WorkspaceEnvironment::clear(QWidget* carrier, const char* key) {
  carrier->setProperty(propertyName(key).constData(), QVariant());
  notify(carrier, key);
}

QVariant WorkspaceEnvironment::value(const QWidget* reader, const char* key) {
  const QByteArray name = propertyName(key);
  const QWidget* carrier = carrierOf(reader, name);
  return carrier ? carrier->property(name.constData()) : QVariant();
}

void WorkspaceEnvironment::notify(QWidget* carrier, const char* key) {
  const QByteArray name = propertyName(key);
  // Looked up after the property has changed: following set() this is normally the carrier itself,
  // following clear() an outer carrier or null. Comparing against it picks the widgets whose value
  // comes from there now.
  const QWidget* source = carrierOf(carrier, name);
  QList<QWidget*> readers = carrier->findChildren<QWidget*>();
  readers.prepend(carrier);
  for (QWidget* reader : readers) {
    // A nested carrier keeps its own subtree.
    if (reader != carrier && carrierOf(reader, name) != source) continue;
    Change change(key);
    // Delivered before sendEvent returns, so the event can live on the stack.
    QCoreApplication::sendEvent(reader, &change);
  }
}
