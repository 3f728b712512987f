/*
 * Checks the small widgets of the chain tool panels: the option row, the repair and zero-edge
 * summaries, the action rows, and the placeholders for an unavailable analysis. Several of them
 * take builder callbacks and place whatever button or label the callback returns, so the tests
 * keep the returned pointers and then inspect order, geometry, font or palette. Text and colour
 * are read from labels that were not shown, while positions need resize() and show() first so that
 * the layout has run. Pixels are compared only for the note's halo.
 */
#include "ChainPanels/MarkovChainAnalysisUnavailableNote.hpp"
#include "ChainPanels/MarkovChainAnalysisUnavailableSections.hpp"
#include "ChainPanels/MarkovChainMatrixControls.hpp"
#include "ChainPanels/MarkovChainRepairOptions.hpp"
#include "ChainPanels/MarkovChainRepairSummary.hpp"
#include "ChainPanels/MarkovChainToolActions.hpp"
#include "ChainPanels/MarkovChainZeroEdgesSummary.hpp"
#include "ChainPanels/ZelvoraWorkspaceToolChoice.hpp"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zelvora_tool_presentation_tests {
namespace {

// The search is recursive and keeps child order, so the expected lists also fix the order of the
// labels. isHidden() is used because a label in a window that was not shown is never visible, yet
// it counts as hidden only when something hid it.
QStringList labelTexts(const QWidget& widget) {
  QStringList texts;
  for (const QLabel* label : widget.findChildren<QLabel*>())
    if (!label->isHidden()) texts << label->text();
  return texts;
}

QColor ink(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

TEST(ZelvoraWorkspaceToolChoice, MarksTheSelectedOptionsAndColoursWithTheInk) {
  const auto choice = [](const QString&, const QString& title) { return new QPushButton(title); };
  // Selection goes by the key, not the title: "decimal" marks the second option, while "Also
  // decimal" has the key "x" and stays unmarked.
  ZelvoraWorkspaceToolChoice row("Display:", {{"fraction", "Fraction"}, {"decimal", "Decimal"}, {"x", "Also decimal"}}, "decimal",
                                 std::nullopt, choice);
  ASSERT_EQ(row.choices().size(), 3u);
  // Slashes stand between options, so n options have n - 1 of them: two for three options here,
  // none for the single one below.
  EXPECT_EQ(row.separatorCount(), 2);
  EXPECT_FALSE(row.choices()[0]->font().bold());
  EXPECT_TRUE(row.choices()[1]->font().bold());
  EXPECT_EQ(row.choices()[1]->font().pointSizeF(), ZelvoraPalette::font(14.4).pointSizeF());
  EXPECT_TRUE(ZelvoraWorkspaceOptionRow::isMarkedSelected(row.choices()[1]));
  EXPECT_FALSE(ZelvoraWorkspaceOptionRow::isMarkedSelected(row.choices()[2]));
  // Without an ink: muted label, secondary slashes, ink options.
  EXPECT_EQ(ink(row.label()), ZelvoraPalette::muted().light);
  EXPECT_EQ(ink(row.choices()[0]), ZelvoraPalette::ink().light);
  for (const QLabel* label : row.findChildren<QLabel*>()) {
    if (label->text() == "/") {
      EXPECT_EQ(ink(label), ZelvoraPalette::nsSecondaryInk().light);
    }
  }

  // One ink colours all three; an empty label is left out, and one option has no slash.
  ZelvoraWorkspaceToolChoice inked("", {{"az", "A-Z"}}, "none", ZelvoraPalette::accent(), choice);
  // The label is hidden but still exists, so label() can be used below to read its colour.
  EXPECT_TRUE(inked.label()->isHidden());
  EXPECT_EQ(inked.separatorCount(), 0);
  // The selected key "none" matches no option, so nothing is marked.
  EXPECT_FALSE(inked.choices()[0]->font().bold());
  EXPECT_EQ(ink(inked.choices()[0]), ZelvoraPalette::accent().light);
  EXPECT_EQ(ink(inked.label()), ZelvoraPalette::accent().light);
}

TEST(ZelvoraToolPresentation, SummariesListEveryNameJoinedByTwoSpaces) {
  // The flag picks the form. With true the names are listed under a heading and the built formula
  // does not appear; with false the formula stands alone and the names are not shown.
  MarkovChainRepairSummary batch({"A", "New York"}, true, [] { return new QLabel("formula"); });
  EXPECT_EQ(labelTexts(batch), (QStringList{"Current red nodes", "A  New York"}));
  MarkovChainRepairSummary single({"A", "B"}, false, [] { return new QLabel("formula"); });
  EXPECT_EQ(labelTexts(single), (QStringList{"formula"}));
  MarkovChainZeroEdgesSummary edges({"A→B", "B→C"});
  EXPECT_EQ(labelTexts(edges), (QStringList{"Current zero probability edges", "A→B  B→C"}));
  const QList<QLabel*> labels = edges.findChildren<QLabel*>();
  // Index 0 is the heading and index 1 the joined names, which carry the bold font and the accent
  // colour.
  EXPECT_TRUE(labels[1]->font().bold());
  EXPECT_EQ(ink(labels[1]), ZelvoraPalette::accent().light);

  QStringList order;
  // This builder receives the title first and the key second, the reverse of the choice builder
  // above. Both are strings, so swapping them would still compile; the recorded "key:title" pairs
  // catch it.
  MarkovChainRepairOptions options([&](const QString& title, const QString& key) {
    order << key + ":" + title;
    return new QPushButton(title);
  });
  EXPECT_EQ(order, (QStringList{"uniform:Set outgoing edges uniform", "self-loop:Put remaining mass into self-loop"}));
}

TEST(ZelvoraToolPresentation, ActionRowsKeepTheirActionsAtTheTrailingEdge) {
  QPushButton* primary = nullptr;
  QPushButton* cancel = nullptr;
  // Each callback stores the button in a local and returns the same pointer, which gives the test
  // access to a widget that the row places.
  MarkovChainToolActions actions([&] { return primary = new QPushButton("Apply"); }, [&] { return cancel = new QPushButton("Cancel"); });
  actions.resize(400, 40);
  actions.show();
  // right() is the last column inside the button, so 399 in a row 400 wide means flush with the
  // edge.
  EXPECT_EQ(cancel->geometry().right(), 399);
  // The + 1 turns the last column into the edge, and the 10 is the gap between the two buttons.
  EXPECT_EQ(primary->geometry().right() + 1 + 10, cancel->geometry().left());

  QPushButton* calculate = nullptr;
  QWidget* settings = nullptr;
  MarkovChainMatrixControls controls([&] { return settings = new QLabel("settings"); }, [&] { return calculate = new QPushButton("Calculate"); });
  controls.resize(500, 60);
  controls.show();
  EXPECT_EQ(settings->geometry().left(), 20);
  EXPECT_EQ(calculate->geometry().right(), 500 - 20 - 1);
  // The minimum width has to cover both margins of 20, the gap of 24 and both size hints, so that
  // the settings and the button are not squeezed into each other.
  EXPECT_GE(controls.minimumSizeHint().width(), 20 + settings->sizeHint().width() + 24 + calculate->sizeHint().width() + 20);
}

TEST(ZelvoraToolPresentation, UnavailableSkeletonAndNote) {
  EXPECT_EQ(MarkovChainAnalysisUnavailableSections::rowText(""), "—");
  EXPECT_EQ(MarkovChainAnalysisUnavailableSections::rowText("Irreducible:"), "<b>Irreducible:</b> —");
  MarkovChainAnalysisUnavailableSections sections;
  EXPECT_EQ(sections.findChildren<QLabel*>().size(), 7);

  auto* library = new QPushButton("library");
  QWidget host;
  QPalette palette = host.palette();
  // A strong colour that the note does not use makes it visible where the host shows through.
  palette.setColor(QPalette::Window, QColor(200, 40, 200));
  host.setPalette(palette);
  host.setAutoFillBackground(true);
  // The host owns the note as its child and deletes it, so the note is created with new and used
  // through a reference.
  auto& note = *new MarkovChainAnalysisUnavailableNote(library, &host);
  note.resize(note.sizeHint());
  host.resize(note.size());
  host.show();
  EXPECT_EQ(note.noteRect().left(), 36);
  EXPECT_EQ(note.noteRect().top(), 28);
  EXPECT_EQ(library->font().pointSizeF(), ZelvoraPalette::font(12.48).pointSizeF());
  const QImage image = host.grab().toImage();
  // The halo: the window colour near the middle, the host's colour showing at the corners.
  EXPECT_EQ(image.pixelColor(4, 4), QColor(200, 40, 200));
  // The grabbed image is in device pixels. At a ratio of 2, row 58 is 29 points down, one point
  // below the note's top at 28. The host's green is 40, so a value above 150 shows that the note's
  // lighter colour covers it there.
  const QColor middle = image.pixelColor(image.width() / 2, 2 * 29);
  EXPECT_GT(middle.green(), 150);
}

}  // namespace
}  // namespace zelvora_tool_presentation_tests
