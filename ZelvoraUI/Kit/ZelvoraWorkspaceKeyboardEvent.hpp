#pragma once
// A key press handed from the application's keyboard monitoring to the view library's handlers.

#include <QKeyEvent>

#include <cstdint>

struct ZelvoraWorkspaceKeyboardEvent {
  std::uint16_t keyCode = 0;
  bool isRepeat = false;
  bool hasCommandControlOrOption = false;

  // Command is Ctrl here, Control is Meta and Option is Alt; Shift alone does not count. The key code
  // comes from the Qt key, never from the platform's native key, which differs between platforms.
  static ZelvoraWorkspaceKeyboardEvent from(const QKeyEvent& event) {
    const auto held = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    return {virtualKeyCode(event.key()), event.isAutoRepeat(), held != Qt::NoModifier};
  }
  // The application's key code of a Qt key: Return 36, Tab 48, Space 49, Backspace 51, Escape 53, Enter 76,
  // Home 115, Delete 117, End 119, Left 123, Right 124, Down 125, Up 126; 0 for any other key.
  static std::uint16_t virtualKeyCode(int key) {
    switch (key) {
      case Qt::Key_Return: return 36;
      case Qt::Key_Enter: return 76;
      case Qt::Key_Tab:
      case Qt::Key_Backtab: return 48;
      case Qt::Key_Space: return 49;
      case Qt::Key_Backspace: return 51;
      case Qt::Key_Escape: return 53;
      case Qt::Key_Home: return 115;
      case Qt::Key_Delete: return 117;
      case Qt::Key_End: return 119;
      case Qt::Key_Left: return 123;
      case Qt::Key_Right: return 124;
      case Qt::Key_Down: return 125;
      case Qt::Key_Up: return 126;
      default: return 0;
    }
  }
  friend bool operator==(const ZelvoraWorkspaceKeyboardEvent&, const ZelvoraWorkspaceKeyboardEvent&) = default;
};
