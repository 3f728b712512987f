/*
 * Checks the simulator menu's surface: how it sizes itself around its content, with or without a
 * given width, and that it stays dark with its own outline. The content's geometry is read after
 * show(), and the surface's colours come from a grabbed image.
 */
#include "Kit/ZelvoraPalette.hpp"
#include "Simulator/ZelvoraSimulationMenuPalette.hpp"
#include "Simulator/ZelvoraSimulationMenuSurface.hpp"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace zelvora_simulation_menu_surface_tests {
namespace {

using namespace zelvora;

QWidget* block(int width, int height) {
  auto* content = new QWidget;
  content->setFixedSize(width, height);
  return content;
}

TEST(ZelvoraSimulationMenuSurface, InsetsItsContentAndTakesTheGivenWidth) {
  std::unique_ptr<ZelvoraSimulationMenuSurface> hugging(simulationMenuSurface(block(100, 40)));
  // The inset is 17 on each side: 100 + 34 = 134 and 40 + 34 = 74.
  EXPECT_EQ(hugging->sizeHint(), QSize(134, 74));
  hugging->resize(hugging->sizeHint());
  hugging->show();
  EXPECT_EQ(hugging->content()->geometry(), QRect(17, 17, 100, 40));

  std::unique_ptr<ZelvoraSimulationMenuSurface> fixed(simulationMenuSurface(block(100, 40), 200));
  fixed->adjustSize();
  fixed->show();
  EXPECT_EQ(fixed->width(), 200);
  // The block keeps its fixed 100, so centring leaves 50 on either side: it spans 50 to 149, and
  // both centres come to 99.
  EXPECT_EQ(fixed->content()->geometry().center().x(), fixed->rect().center().x());
}

TEST(ZelvoraSimulationMenuSurface, DarkSurfaceWithOutlineWhateverTheWindow) {
  auto* label = new QLabel("Speed");
  std::unique_ptr<ZelvoraSimulationMenuSurface> surface(simulationMenuSurface(label, 160));
  surface->adjustSize();
  EXPECT_TRUE(zelvoraIsDarkAppearance(label));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));

  surface->setGraphicsEffect(nullptr);  // the pixels of the surface itself, without its shadow
  const QImage image = surface->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const double scale = image.devicePixelRatio();
  // Takes logical coordinates and scales them to device pixels; 0.2 truncates to the outermost
  // pixel at a ratio of 1 or 2, which is where the outline is expected.
  auto at = [&](double x, double y) { return image.pixelColor(int(x * scale), int(y * scale)).rgb(); };
  EXPECT_EQ(at(8, 30), ZelvoraSimulationMenuPalette::surface().rgb());
  EXPECT_EQ(at(0.2, 30), ZelvoraSimulationMenuPalette::border().rgb());
  EXPECT_EQ(at(80, 0.2), ZelvoraSimulationMenuPalette::border().rgb());
}

}  // namespace
}  // namespace zelvora_simulation_menu_surface_tests
