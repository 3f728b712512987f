#pragma once
// The keyboard the benchmark types on, on an X display: through the XTEST extension, as a person's
// keyboard does (the server sends the focused window its events). Calls return at once; the events
// arrive on later turns.

#include <QString>

struct _XDisplay;

class ViewsBenchKeyboard {
 public:
  ViewsBenchKeyboard();
  ~ViewsBenchKeyboard();
  ViewsBenchKeyboard(const ViewsBenchKeyboard&) = delete;
  ViewsBenchKeyboard& operator=(const ViewsBenchKeyboard&) = delete;

  // A press and release of the key that types `c` without a modifier: a lower-case letter, a digit,
  // a space, '/', '.', '\n' (Return), '\t' (Tab), '\b' (Backspace),
  // '\x1b' (Escape) or '\x7f' (Delete).
  void type(QChar c);

 private:
  _XDisplay* display_ = nullptr;
};
