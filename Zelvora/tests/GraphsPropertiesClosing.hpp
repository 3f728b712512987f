#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include "Graphs/GraphsPropertiesController.hpp"

namespace zelvora::testing {

// Closes a properties controller and serves events for a moment, so that its worker ends its
// request and finishes instead of staying suspended past the test.
inline void closeProperties(GraphsPropertiesController& properties) {
  properties.close();
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace zelvora::testing
