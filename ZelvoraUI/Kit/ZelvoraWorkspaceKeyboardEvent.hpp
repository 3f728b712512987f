#pragma once
// A key press handed from the application's keyboard monitoring to the view library's handlers.

#include <QKeyEvent>

#include <cstdint>

struct ZelvoraWorkspaceKeyboardEvent {
  std::uint16_t keyCode = 0;
  bool isRepeat = false;
  bool hasCommandControlOrOption = false;

  // Command is Ctrl here, Control is Meta and Option is Alt; Shift alone does not count.
  static ZelvoraWorkspaceKeyboardEvent from(const QKeyEvent& event) {
    const auto held = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    return {std::uint16_t(event.nativeVirtualKey()), event.isAutoRepeat(), held != Qt::NoModifier};
  }
  friend bool operator==(const ZelvoraWorkspaceKeyboardEvent&, const ZelvoraWorkspaceKeyboardEvent&) = default;
};
