#include "Kit/ZelvoraFreedMemory.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

void ZelvoraFreedMemory::returnSoon() {
  static bool pending = false;
  if (pending || QCoreApplication::instance() == nullptr) return;
  pending = true;
  QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
    pending = false;
    malloc_trim(0);
  });
}
