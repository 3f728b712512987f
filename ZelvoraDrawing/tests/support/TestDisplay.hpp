#pragma once
// A virtual X server (Xvfb) of the test program's own, on a display number the server picks, for
// view tests that run where users run the program: Qt's xcb platform. One server a test program,
// so programs running side by side never share a display, its pointer or its keyboard focus. The
// server stops when the program ends, even when it crashes.

#include <sys/types.h>

#include <string>

namespace zelvora::testing {

class TestDisplay {
 public:
  // Starts the server with one screen of `width` by `height` pixels; throws when it cannot.
  TestDisplay(int width, int height);
  ~TestDisplay();
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  // ":<number>", for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

}  // namespace zelvora::testing
