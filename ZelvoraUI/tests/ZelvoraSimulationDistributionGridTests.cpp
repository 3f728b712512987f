// The simulator's distribution table against the same table made of one text line per cell, the
// way the panel built it before: the same sizes, the same places and the same pixels.
#include "Simulator/ZelvoraSimulationDistributionGrid.hpp"

#include <QGridLayout>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "support/DifferingPixels.hpp"

namespace zelvora::simulation_distribution_grid_tests {
namespace {

const ZelvoraWorkspaceTextLineModifier header{11.52, QFont::Bold, std::nullopt, std::nullopt, "Menlo"};
const ZelvoraWorkspaceTextLineModifier name{13.12, QFont::Normal, std::nullopt, std::nullopt, "Helvetica"};
const ZelvoraWorkspaceTextLineModifier number{11.52, QFont::Normal, std::nullopt, std::nullopt, "Menlo"};
const std::array<QString, 3> headers{"State", "Observed", "Stationary"};

// A dark host `width` wide holding `table` at the top, as the panel's column holds it.
std::unique_ptr<QWidget> hosted(QWidget* table, int width) {
  auto host = std::make_unique<QWidget>();
  QPalette palette = host->palette();
  palette.setColor(QPalette::Window, QColor(28, 30, 36));
  host->setPalette(palette);
  host->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(host.get());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(table);
  column->addStretch(1);
  host->setFixedWidth(width);
  host->show();
  return host;
}

// The table as a grid of text lines, one per cell; the lines come in reading order.
QWidget* lineTable(const std::vector<QString>& cells, std::vector<ZelvoraWorkspaceTextLine*>& lines) {
  auto* table = new QWidget;
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(6);
  const auto line = [](const QString& text, const ZelvoraWorkspaceTextLineModifier& style) {
    auto* made = new ZelvoraWorkspaceTextLine(text, style);
    made->setColor(ZelvoraAppearanceColor{Qt::white, Qt::white});
    return made;
  };
  for (int c = 0; c < 3; ++c) grid->addWidget(line(headers[std::size_t(c)], header), 0, c);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto* made = line(cells[i], i % 3 == 0 ? name : number);
    if (i % 3 == 0) made->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lines.push_back(made);
    grid->addWidget(made, int(i / 3) + 1, int(i % 3));
  }
  grid->setColumnStretch(0, 1);
  return table;
}

ZelvoraSimulationDistributionGrid* paintedTable(const std::vector<QString>& cells) {
  return new ZelvoraSimulationDistributionGrid(headers, cells, {header, name, number}, Qt::white);
}

// The painted table laid out and drawn as the grid of lines, cell by cell and pixel for pixel.
void expectSameTable(ZelvoraSimulationDistributionGrid& painted, QWidget& paintedHost, const std::vector<QString>& cells,
                     int width) {
  std::vector<ZelvoraWorkspaceTextLine*> lines;
  QWidget* table = lineTable(cells, lines);
  auto host = hosted(table, width);
  EXPECT_EQ(painted.sizeHint(), table->sizeHint());
  EXPECT_EQ(painted.minimumSizeHint(), table->minimumSizeHint());
  EXPECT_EQ(painted.geometry(), table->geometry());
  ASSERT_EQ(painted.cellCount(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(painted.text(i), lines[i]->text());
    EXPECT_EQ(painted.cellRect(i), lines[i]->geometry());
    EXPECT_EQ(painted.shownText(i), lines[i]->shownText());
  }
  const QImage expected = host->grab().toImage(), drawn = paintedHost.grab().toImage();
  ASSERT_EQ(drawn.size(), expected.size());
  EXPECT_EQ(differingPixels(drawn, expected), 0);
}

std::vector<QString> rows(std::initializer_list<std::array<const char*, 3>> rows) {
  std::vector<QString> cells;
  for (const auto& row : rows)
    for (const char* text : row) cells.push_back(QString::fromUtf8(text));
  return cells;
}

TEST(ZelvoraSimulationDistributionGrid, IsLaidOutAndDrawnAsAGridOfTextLines) {
  const std::string longName(90, 'W');
  const struct {
    const char* name;
    std::vector<QString> cells;
    int width;
  } cases[] = {
      {"the panel's width", rows({{"Alpha", "0.2500", "0.2000"}, {"Beta", "0.7500", "0.8000"}, {"Gamma", "0.0000", "—"}}), 416},
      {"no stationary shares yet", rows({{"Alpha", "1.0000", ""}, {"Beta", "0.0000", ""}}), 416},
      // Shares that read the same, as most do at a walk's first step.
      {"repeated shares", rows({{"A", "1.0000", "0.2500"}, {"B", "0.0000", "0.2500"}, {"C", "0.0000", "0.2500"}}), 416},
      // A name holding a line separator takes two lines, and its row their height.
      {"a name on two lines", rows({{"Alpha\u2028Beta", "0.5000", "0.5000"}, {"B", "0.5000", "0.5000"}}), 416},
      {"a long name cut at its column", rows({{longName.c_str(), "0.5000", "0.5000"}, {"B", "0.5000", "0.5000"}}), 416},
      // Too narrow for the numbers: they give way down to their ellipses, as the lines did.
      {"a column narrower than its numbers", rows({{"Alpha", "0.123456789", "0.987654321"}, {"Beta", "0.5", "0.5"}}), 150},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    auto* painted = paintedTable(test.cells);
    auto host = hosted(painted, test.width);
    expectSameTable(*painted, *host, test.cells, test.width);
  }
}

TEST(ZelvoraSimulationDistributionGrid, TextsSetInPlaceDrawAsATableMadeWithThem) {
  auto* painted = paintedTable(rows({{"Alpha", "0.25", "0.2"}, {"Beta", "0.75", "0.8"}}));
  auto host = hosted(painted, 416);
  host->grab();
  // The shares of a walk's next steps, the stationary column filling in (wider than what it
  // showed), and a state renamed.
  const std::vector<std::vector<QString>> steps{
      rows({{"Alpha", "0.50", "0.2"}, {"Beta", "0.50", "0.8"}}),
      rows({{"Alpha", "0.3333", "0.200000"}, {"Beta", "0.6667", "0.800000"}}),
      rows({{"A much longer name", "0.3333", "0.2"}, {"Beta", "0.6667", "0.8"}}),
  };
  for (std::size_t step = 0; step < steps.size(); ++step) {
    SCOPED_TRACE(step);
    for (std::size_t i = 0; i < steps[step].size(); ++i) painted->setText(i, steps[step][i]);
    // Laid out before anything paints, innermost first, as the stage lays out a section changed in place.
    painted->layout()->activate();
    host->layout()->activate();
    expectSameTable(*painted, *host, steps[step], 416);
  }
}

} // namespace
} // namespace zelvora::simulation_distribution_grid_tests
