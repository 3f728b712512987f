#pragma once
// A combo box whose list opens at the field on the screen, wherever the window system leaves Qt
// believing the window to be: Qt hangs the list below the field through the window's screen
// place, which weston's XWayland leaves at the screen's corner. Escape closes the list alone:
// Qt's list closes as the key is announced and lets the press itself through to the field, and
// on Wayland, where the press comes to the field's window, on to a sheet or panel that closes on
// Escape. Its list is named for accessibility as the select is.

#include <QComboBox>

class ZelvoraSelectField : public QComboBox {
 public:
  using QComboBox::QComboBox;

  void showPopup() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
