/*
 * Builds the workspace's panel widgets from plain values, placeholder widgets and callbacks, then
 * reads back their entries, texts, fonts and positions. Clicks go through the real buttons and
 * land in counters or lists captured by reference, which shows both that a callback ran and what
 * it was given. The tests share no state.
 */
#include "Kit/ZelvoraWorkspaceCanvasSummary.hpp"
#include "Kit/ZelvoraWorkspaceOptionRow.hpp"
#include "Kit/ZelvoraWorkspaceSettingsContent.hpp"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace zelvora_workspace_panel_tests {
namespace {

// Makes a new set of parentless widgets on each call, so two contents never compete for the same
// widget.
ZelvoraWorkspaceSettingsContent::Parts parts() {
  ZelvoraWorkspaceSettingsContent::Parts parts;
  for (QWidget** slot : {&parts.header, &parts.angleInput, &parts.angleEquation, &parts.polarChoice, &parts.curveSlider,
                         &parts.curveValue, &parts.frameChoice, &parts.autoFitChoice})
    *slot = new QWidget;
  return parts;
}

TEST(ZelvoraWorkspaceSettingsContent, ShowsThePolarChoiceOnlyForPolarChains) {
  // Kept in a variable so that the entry can be compared by pointer with the widget supplied.
  const auto polarParts = parts();
  ZelvoraWorkspaceSettingsContent polar(true, polarParts, 256);
  // Eight widgets give six entries, so some share an entry; without the polar choice five remain.
  ASSERT_EQ(polar.entries().size(), 6);
  EXPECT_EQ(polar.entries()[2], polarParts.polarChoice);
  ZelvoraWorkspaceSettingsContent plain(false, parts(), 256);
  EXPECT_EQ(plain.entries().size(), 5);
}

TEST(ZelvoraWorkspaceSettingsContent, ChoiceRowsAndColourRows) {
  ZelvoraWorkspaceOptionRow choice("Zero angle:", {{"right", "Right"}, {"up", "Up"}}, "up",
                                   [](const QString&, const QString& title) { return new QLabel(title); },
                                   ZelvoraWorkspaceOptionRow::settingsChoice());
  EXPECT_FALSE(choice.choices()[0]->font().bold());
  // The third argument, "up", selects by id, so the second choice is the bold one.
  EXPECT_TRUE(choice.choices()[1]->font().bold());
  EXPECT_NE(choice.choices()[0]->palette().color(QPalette::WindowText), choice.choices()[1]->palette().color(QPalette::WindowText));
  // Eight points after the settings label, four after the workspace row's.
  ZelvoraWorkspaceOptionRow option("Frame:", {{"on", "On"}}, "on", [](const QString&, const QString& title) { return new QLabel(title); },
                                   {});
  for (auto [row, gap] : {std::pair{&choice, 8}, std::pair{&option, 4}}) {
    // Positions are read only after showing, once the row has been laid out.
    row->show();
    // QRect::right() is x + width - 1, hence the extra 1: a label at 0 that is 50 wide has right
    // 49, and a choice at 58 gives 58 - 49 - 1 = 8.
    EXPECT_EQ(row->choices()[0]->x() - row->label()->geometry().right() - 1, gap);
  }
  auto* field = new QWidget;
  field->setFixedSize(100, 20);
  ZelvoraWorkspaceColorRow row("Edge", Qt::red, 60, field);
  row.resize(300, 24);
  row.show();
  // The label column of 60 plus a gap of 8.
  EXPECT_EQ(field->x(), 68);
  EXPECT_TRUE(row.findChild<QLabel*>()->text() == "Edge:");
}

TEST(ZelvoraWorkspaceCanvasSummary, ShowsCountsAndReportsChoices) {
  QStringList picked;
  ZelvoraWorkspaceCanvasSummary summary({2, 12345, 3, "", "dim"}, [&](const QString& option) { picked << option; });
  const auto lines = summary.lines();
  EXPECT_TRUE(lines.contains("Self Loops (2):"));
  EXPECT_TRUE(lines.contains("Visible Edges: 12345 ()"));
  EXPECT_TRUE(lines.contains("Total States: 3"));
  // Three options take two separators.
  EXPECT_EQ(lines.count("/"), 2);
  const auto& buttons = summary.displayButtons();
  ASSERT_EQ(buttons.size(), 3);
  EXPECT_EQ(buttons[0]->text(), "Show");
  EXPECT_TRUE(buttons[1]->font().bold());
  EXPECT_FALSE(buttons[0]->font().bold());
  buttons[0]->click();
  buttons[0]->click();
  // The callback receives the id "show", not the title "Show", and choosing the same option again
  // is reported again.
  EXPECT_EQ(picked, QStringList({"show", "show"}));
}

TEST(ZelvoraWorkspaceCanvasTopActions, SuppliedContentReplacesTheIconButtons) {
  int settings = 0, fit = 0;
  auto* custom = new QLabel("custom");
  ZelvoraWorkspaceCanvasTopActions actions({.onSettings = [&] { ++settings; }, .onFit = [&] { ++fit; }, .settingsContent = custom});
  QStringList titles;
  QAbstractButton* fitButton = nullptr;
  for (auto* button : actions.findChildren<QAbstractButton*>()) {
    // Icon buttons carry no text, so they are listed by their accessible name.
    titles << (button->text().isEmpty() ? button->accessibleName() : button->text());
    if (button->text() == "Fit") fitButton = button;
  }
  EXPECT_EQ(titles, QStringList({"Clear", "Export", "Fit", "Graph colors"}));
  ASSERT_NE(fitButton, nullptr);
  fitButton->click();
  EXPECT_EQ(fit, 1);
  EXPECT_EQ(settings, 0);
  // The supplied widget is reparented, so the actions widget now owns and deletes it.
  EXPECT_EQ(custom->parentWidget(), &actions);

  int built = 0;
  ZelvoraWorkspaceBuilderButton builder([&] { ++built; });
  builder.button()->click();
  EXPECT_EQ(built, 1);
  EXPECT_NE(builder.button()->findChild<QLabel*>(), nullptr);
}

}  // namespace
}  // namespace zelvora_workspace_panel_tests
