// A combo box's list opens at its field on the screen, at two device pixels a point (the view
// tests' scale) and, run again as ZelvoraSelectField@1, at one.
#include <QAbstractItemView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "Kit/ZelvoraSelectField.hpp"

namespace zelvora_select_field_tests {
namespace {

TEST(ZelvoraSelectField, ItsListOpensAtTheFieldWhereverTheWindowLies) {
  // Away from the screen's corner, where a list placed as if the window lay there opens far off.
  QWidget window;
  window.setGeometry(300, 200, 500, 300);
  auto* field = new ZelvoraSelectField(&window);
  for (const char* format : {"SVG", "PNG", "JPEG", "TikZ"}) field->addItem(format);
  field->setGeometry(40, 60, 200, 30);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  field->showPopup();
  QWidget* list = field->view()->window();
  ASSERT_TRUE(list->isVisible());
  const QRect onScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
  EXPECT_TRUE(list->geometry().intersects(onScreen.adjusted(0, 0, 0, 40)))
      << "the list lies at " << list->x() << "," << list->y() << ", its field at " << onScreen.x() << "," << onScreen.y();
  field->hidePopup();
}

}  // namespace
}  // namespace zelvora_select_field_tests
