#pragma once
// The dark surface of the simulator stage's menus and pop-overs: the content inset 17 points,
// on the menu palette's surface with a rounded 1-point outline and a soft shadow below, in the
// dark appearance whatever the window's. Without a width it is as wide as its content plus 34.

#include <QWidget>

class QComboBox;

#include <optional>

namespace zelvora {

class ZelvoraSimulationMenuSurface : public QWidget {
 public:
  static constexpr double inset = 17;
  static constexpr double cornerRadius = 6;

  ZelvoraSimulationMenuSurface(QWidget* content, std::optional<double> width, QWidget* parent = nullptr);
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* content_;
};

// Wraps `content` in the menu surface, `width` points wide when given.
ZelvoraSimulationMenuSurface* simulationMenuSurface(QWidget* content, std::optional<double> width = std::nullopt,
                                                    QWidget* parent = nullptr);

// Opens the pop-up list of a select of the stage on the menu surface: the surface's colour under
// white words, its outline, the chosen row on the field's colour. A list is a window of its own,
// which takes the application's palette rather than the stage's.
void simulationMenuSurface(QComboBox& select);

} // namespace zelvora
