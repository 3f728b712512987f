#pragma once
// What a button factory is given to make one button: its label, as a text or as widgets, and the
// action a click or a keyboard activation triggers. The factory decides the button's look.

#include <QString>

#include <functional>

class QWidget;

struct ZelvoraButtonConfiguration {
  // The label as a text (also the button's accessible name); with `label` absent, the only label.
  QString title;
  // The label as widgets (an icon, a row, a preview), when it is more than a text; the button
  // takes it.
  QWidget* label = nullptr;
  std::function<void()> trigger;
};
