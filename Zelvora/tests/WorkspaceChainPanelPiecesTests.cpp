/*
 * Checks three pieces used by the chain panels: a row of tool choices, the catalogue row style and
 * the expanding canvas menu. Each is built with callbacks that write to local variables, driven by
 * simulated input, and judged by what the callbacks recorded and by the state the widget reports.
 * The menu also needs the manual clock to be moved before its panel has its open size.
 */
#include "ChainPanels/ZelvoraBuilderCatalogRowFace.hpp"
#include "Controls/WorkspaceBuilderCatalogRowStyle.hpp"
#include "Controls/WorkspaceCanvasMenuSurface.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "Controls/WorkspaceToolChoice.hpp"
#include "Kit/ZelvoraWorkspaceOptionRow.hpp"
#include "support/ManualFrameClock.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace workspace_chain_panel_pieces_tests {
namespace {

TEST(WorkspaceToolChoice, ChoosingCallsTheActionWithTheKey) {
  std::vector<QString> chosen;
  WorkspaceToolChoice row(QStringLiteral("Show:"),
                          {{QStringLiteral("fraction"), QStringLiteral("Fraction")},
                           {QStringLiteral("decimal"), QStringLiteral("Decimal")}},
                          QStringLiteral("decimal"), std::nullopt, [&](const QString& key) { chosen.push_back(key); });
  row.show();
  EXPECT_TRUE(ZelvoraWorkspaceOptionRow::isMarkedSelected(row.choices()[1]));
  QTest::mouseClick(row.choices()[0], Qt::LeftButton, {}, QPoint(2, 2));
  // The choice already marked as selected is clicked too, and the action is called with its key
  // all the same, so an owner has to accept a repeat.
  QTest::mouseClick(row.choices()[1], Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(chosen, (std::vector<QString>{"fraction", "decimal"}));
}

TEST(WorkspaceBuilderCatalogRowStyle, RowShowsItsHoverAndRuns) {
  int runs = 0;
  std::unique_ptr<WorkspacePrimitiveButton> row(WorkspaceBuilderCatalogRowStyle{}.makeBody(
      [] { return new QLabel(QStringLiteral("Random walk")); }, [&] { ++runs; }));
  auto* face = WorkspaceBuilderCatalogRowStyle::face(*row);
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(face->hovered());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(row.get(), &enter);
  EXPECT_TRUE(face->hovered());
  row->setEnabled(false);
  // A disabled row keeps the pointing hand, so the cursor does not tell that it is disabled. It is
  // enabled again below because a disabled button would not run the click.
  EXPECT_EQ(row->cursor().shape(), Qt::PointingHandCursor);
  row->setEnabled(true);
  row->show();
  QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(runs, 1);
}

TEST(WorkspaceExpandingCanvasMenu, APressOutsideThePanelAsksToClose) {
  QWidget canvas;
  canvas.resize(600, 400);
  int outside = 0;
  auto clock = std::make_shared<ManualFrameClock>();
  auto* menu = new WorkspaceExpandingCanvasMenu(
      false, QSizeF(42, 34), 286, std::nullopt, false, false, [&] { ++outside; },
      [] { return new QLabel(QStringLiteral("Colors")); },
      [] { return new WorkspaceCanvasMenuSurface(new QLabel(QStringLiteral("panel")), 224); }, &canvas, clock);
  menu->move(500, 20);
  canvas.show();
  // The steps depend on their order: the first event pass lets queued work of the opening run,
  // then the clock moves on by 1 and one frame is run, and the last pass settles the layout before
  // sizes are read.
  menu->setOpen(true);
  QApplication::processEvents();
  clock->now += 1;
  clock->frame();
  QApplication::processEvents();
  ASSERT_NE(menu->container(), nullptr);
  // Inside the menu the container draws the card; the panel keeps only its padding and size.
  auto* surface = dynamic_cast<WorkspaceCanvasMenuSurface*>(menu->panel());
  ASSERT_NE(surface, nullptr);
  EXPECT_FALSE(surface->ownsSurface());
  EXPECT_EQ(surface->size(), QSize(286, 224));
  // The press goes to the window, not to a widget, so Qt finds the target as it does for real
  // input. The point (10, 380) is far from the menu, which starts at x 500.
  QTest::mouseClick(canvas.windowHandle(), Qt::LeftButton, {}, QPoint(10, 380));
  EXPECT_EQ(outside, 1);
}

}  // namespace
}  // namespace workspace_chain_panel_pieces_tests
