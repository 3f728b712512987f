/*
 * Turns a character into an X keysym, then into the keycode the display's own keyboard gives it,
 * and fakes that key's press and release through XTEST. The constructor throws if the display or
 * the extension is not there, so typing can rely on an open connection.
 */
#include "ViewsBenchKeyboard.hpp"

#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

namespace {

// The keysyms of a–z and 0–9 equal their character codes ('a' is 0x61 in both), so these pass
// straight through. An upper-case letter throws, as no modifier is pressed here.
KeySym keysymOf(QChar c) {
  switch (c.unicode()) {
    case u'\n': return XK_Return;
    case u'\t': return XK_Tab;
    case u'\b': return XK_BackSpace;
    case u'\x1b': return XK_Escape;
    case u'\x7f': return XK_Delete;
    case u' ': return XK_space;
    case u'/': return XK_slash;
    case u'.': return XK_period;
    default: break;
  }
  if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return KeySym(c.unicode());
  throw std::invalid_argument("the benchmark's keyboard has no key for that character");
}

}  // namespace

ViewsBenchKeyboard::ViewsBenchKeyboard() {
  display_ = XOpenDisplay(qgetenv("DISPLAY").constData());
  int event = 0, error = 0, major = 0, minor = 0;
  if (display_ == nullptr) throw std::runtime_error("the benchmark could not open its display");
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    // The destructor does not run when a constructor throws, so the connection is closed by hand.
    XCloseDisplay(display_);
    throw std::runtime_error("the display has no XTEST extension");
  }
}

ViewsBenchKeyboard::~ViewsBenchKeyboard() { XCloseDisplay(display_); }

void ViewsBenchKeyboard::type(QChar c) {
  const KeySym symbol = keysymOf(c);
  const KeyCode code = XKeysymToKeycode(display_, symbol);
  if (code == 0) throw std::runtime_error("the display's keyboard has no key for a character the benchmark types");
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  // Xlib buffers requests; without the flush the key could wait for a later call.
  XFlush(display_);
}
