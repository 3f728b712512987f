#pragma once
// The default library close control: the "cross" icon, 15 points in a 34-point hit area, in the
// secondary ink, with an accessible label.

#include <QString>

#include <functional>

#include "Kit/ZelvoraWorkspacePlainButton.hpp"

class ZelvoraLibraryClose : public ZelvoraWorkspacePlainButton {
 public:
  ZelvoraLibraryClose(const QString& label, std::function<void()> action, QWidget* parent = nullptr);
};
