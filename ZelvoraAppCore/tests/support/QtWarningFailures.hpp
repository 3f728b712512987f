#pragma once
// A message handler for the Qt test programs: a warning in which Qt reports misuse of a painter,
// a paint device or a widget fails the test that is running (with the message), and one printed
// outside any test fails the program. Every message is still printed as Qt prints it.

#include <QtGlobal>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>

#include "QtMisuseWarnings.hpp"

namespace zelvora::testing {

namespace detail {

inline QtMessageHandler& previousQtMessageHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

inline std::atomic<int>& qtMisuseOutsideTests() {
  static std::atomic<int> count{0};
  return count;
}

inline void failOnQtMisuse(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (QtMessageHandler previous = previousQtMessageHandler()) previous(type, context, message);
  if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return;
  if (!isQtMisuseWarning(message)) return;
  if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
    ADD_FAILURE() << "Qt reported misuse: " << message.toStdString();
  else
    ++qtMisuseOutsideTests();
}

}  // namespace detail

// Installs the handler; the program's status once its tests have run: 1 when a misuse warning came
// outside any test, else `status`.
inline void failTestsOnQtMisuse() {
  detail::previousQtMessageHandler() = qInstallMessageHandler(&detail::failOnQtMisuse);
}

inline int statusAfterQtMisuse(int status) {
  const int outside = detail::qtMisuseOutsideTests().load();
  if (outside == 0) return status;
  std::fprintf(stderr, "%d Qt misuse warning(s) outside any test: see above.\n", outside);
  return 1;
}

}  // namespace zelvora::testing
