// The workspace's matrix and live-parameter views: the matrix calculation outlives the panel when
// the workspace's controller is passed, the application's controls are the ones made, and a live
// parameter's slider runs from 0 to 1 in steps of 0.01.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChainWorkspace/NativeChainLiveParametersView.hpp"
#include "ChainWorkspace/NativeChainMatrixView.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "FakeEngines.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Math/ZelvoraMathPreparedFormula.hpp"
#include "Math/ZelvoraMathRenderedLabel.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/DifferingPixels.hpp"
#include "support/AccessibleEventLog.hpp"
#include "support/EventLoop.hpp"

namespace native_chain_matrix_views_tests {
namespace {

template <typename T> std::vector<T*> childrenOf(const QWidget& root) {
  std::vector<T*> found;
  for (QWidget* widget : root.findChildren<QWidget*>())
    if (auto* typed = dynamic_cast<T*>(widget)) found.push_back(typed);
  return found;
}

struct MatrixViews : testing::Test {
  std::shared_ptr<zelvora::ChainWorkspaceTools> tools = std::make_shared<zelvora::ChainWorkspaceTools>(zelvora::testing::fixedWidth);
  ChainCanvasSnapshot chain = zelvora::ChainWorkspaceSource(zelvora::testing::fixedWidth)
                                  .parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1\nedge B A 1",
                                                 {"fraction", "show", 0.55, false});
  std::shared_ptr<zelvora::testing::ScriptedTransport> transport = std::make_shared<zelvora::testing::ScriptedTransport>();
  int closed = 0;

  // A cycle through the states: its power is a permutation matrix, the narrowest there is.
  void cycle(int states, const std::string& prefix = "S") {
    std::string text = "directed\ncartesian\n";
    for (int state = 0; state < states; ++state) text += "node " + prefix + std::to_string(state) + " " + std::to_string(state) + " 0\n";
    for (int state = 0; state < states; ++state)
      text += "edge " + prefix + std::to_string(state) + " " + prefix + std::to_string((state + 1) % states) + " 1\n";
    chain = zelvora::ChainWorkspaceSource(zelvora::testing::fixedWidth).parseSnapshot(text, {"fraction", "show", 0.55, false});
    std::string rows;
    for (int row = 0; row < states; ++row) {
      std::string items;
      for (int column = 0; column < states; ++column)
        items += std::string(column > 0 ? "," : "") + R"({"$type":"rational","numerator":")" +
                 (column == (row + 1) % states ? "1" : "0") + R"(","denominator":"1"})";
      rows += std::string(row > 0 ? "," : "") + R"({"$type":"array","items":[)" + items + "]}";
    }
    transport->answers["analysis.buildTransitionMatrix"] =
        zelvora::EngineJSON::decode(R"({"$type":"object","fields":[["matrix",{"$type":"array","items":[)" + rows + "]}]]}");
  }

  // The matrix area the widget scrolls in.
  static QScrollArea* scrollAreaAround(QWidget* widget) {
    QScrollArea* area = nullptr;
    for (QWidget* up = widget->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget()) area = qobject_cast<QScrollArea*>(up);
    return area;
  }

  std::unique_ptr<NativeChainMatrixView> open(std::shared_ptr<zelvora::ChainMatrixController> calculation) {
    auto view = std::make_unique<NativeChainMatrixView>(chain, tools, zelvora::OstrelClient(transport), [this] { ++closed; },
                                                        std::move(calculation));
    view->resize(1000, 700);
    view->show();
    // The matrix is typeset off the main thread; the exponent field shows with it.
    EXPECT_TRUE(zelvora::testing::spinUntil([&] { return view->presentation() && !view->isPreparing(); }));
    return view;
  }
};

TEST_F(MatrixViews, ReopeningWithTheWorkspacesControllerKeepsTheExponent) {
  const auto controller = std::make_shared<zelvora::ChainMatrixController>(tools);
  {
    const auto view = open(controller);
    EXPECT_EQ(view->calculation(), controller);
    controller->setExponentText("12");
  }
  const auto reopened = open(controller);
  EXPECT_EQ(reopened->calculation(), controller);
  EXPECT_EQ(*reopened->calculation()->exponentText(), "12");
  reopened->refreshNow();
  EXPECT_EQ(reopened->exponentField()->text(), QString("12"));
}

TEST_F(MatrixViews, WithoutAControllerTheViewMakesItsOwnOnce) {
  const auto view = open(nullptr);
  const auto made = view->calculation();
  ASSERT_NE(made, nullptr);
  view->setGraph(chain);
  view->refreshNow();
  EXPECT_EQ(view->calculation(), made);
}

TEST_F(MatrixViews, TheCloseButtonAndEscapeCloseThePanel) {
  const auto view = open(nullptr);
  const auto closes = childrenOf<WorkspaceModalCloseButton>(*view);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0]->accessibleName(), QString("Close transition matrix"));
  QTest::mouseClick(closes[0], Qt::LeftButton, {}, closes[0]->rect().center());
  EXPECT_EQ(closed, 1);
  view->exponentField()->setFocus();
  QTest::keyClick(view->exponentField(), Qt::Key_Escape);
  EXPECT_EQ(closed, 2);
}

TEST_F(MatrixViews, CopyingReplacesThePasteboardsText) {
  QGuiApplication::clipboard()->setText("old");
  EXPECT_TRUE(NativeChainMatrixView::copyExact("1/2"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("1/2"));
}

TEST_F(MatrixViews, AMatrixTypesetInTheBackgroundShowsWhatOneTypesetAtOnceShows) {
  // Four states, each staying with 2/3 and moving on with 1/3, the last one absorbing.
  chain = zelvora::ChainWorkspaceSource(zelvora::testing::fixedWidth)
              .parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nnode D 3 0\nedge A A 2/3\nedge A B 1/3\n"
                             "edge B B 2/3\nedge B C 1/3\nedge C C 2/3\nedge C D 1/3\nedge D D 1",
                             {"fraction", "show", 0.55, false});
  const auto rational = [](int numerator, int denominator) {
    return R"({"$type":"rational","numerator":")" + std::to_string(numerator) + R"(","denominator":")" + std::to_string(denominator) +
           "\"}";
  };
  std::string rows;
  for (int row = 0; row < 4; ++row) {
    std::string items;
    for (int column = 0; column < 4; ++column) {
      const bool last = row == 3;
      const std::string cell = column == row ? (last ? rational(1, 1) : rational(2, 3)) : column == row + 1 ? rational(1, 3) : rational(0, 1);
      items += (column > 0 ? "," : "") + cell;
    }
    rows += std::string(row > 0 ? "," : "") + R"({"$type":"array","items":[)" + items + "]}";
  }
  transport->answers["analysis.buildTransitionMatrix"] =
      zelvora::EngineJSON::decode(R"({"$type":"object","fields":[["matrix",{"$type":"array","items":[)" + rows + "]}]]}");

  const ChainMatrixPanelPlatform background = NativeChainMatrixView::platform();
  ChainMatrixPanelPlatform atOnce = background;
  atOnce.prepare = nullptr;
  for (const char* display : {"fraction", "decimal"}) {
    SCOPED_TRACE(display);
    const auto shown = [&](const ChainMatrixPanelPlatform& platform, bool typesetAhead) {
      auto controller = std::make_shared<zelvora::ChainMatrixController>(tools);
      controller->probabilityDisplay() = display;
      MarkovChainMatrixPanel panel(chain, tools, zelvora::OstrelClient(transport), controller, platform, std::nullopt, [] {});
      panel.resize(900, 600);
      panel.show();
      EXPECT_TRUE(zelvora::testing::spinUntil([&] { return controller->visibleMatrix() && panel.presentation() && !panel.isPreparing(); }));
      for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
      // The matrix formula is the one typeset ahead, or one typeset as its view was made.
      const auto formulas = childrenOf<ZelvoraMathDisplay>(panel);
      const auto matrix = std::find_if(formulas.begin(), formulas.end(),
                                       [](const ZelvoraMathDisplay* formula) { return formula->configuration().nativePresentation != nullptr; });
      EXPECT_NE(matrix, formulas.end());
      if (matrix != formulas.end()) {
        const auto batch = ZelvoraMathPreparedBatch::environmentValue(*matrix);
        EXPECT_EQ(batch != nullptr && batch->entry((*matrix)->current()->request()) == (*matrix)->current(), typesetAhead);
      }
      // So are the state order, P and the relation around it.
      EXPECT_EQ(formulas.size(), 4U);
      for (const ZelvoraMathDisplay* formula : formulas) {
        const auto batch = ZelvoraMathPreparedBatch::environmentValue(formula);
        EXPECT_EQ(batch != nullptr && batch->entry(formula->current()->request()) == formula->current(), typesetAhead)
            << formula->current()->request().latex;
      }
      // And reads as it would: what each formula says to a listener.
      QStringList said;
      for (const ZelvoraMathRenderedLabel* label : childrenOf<ZelvoraMathRenderedLabel>(panel)) said << label->accessibleName();
      return std::pair(panel.grab().toImage().convertToFormat(QImage::Format_ARGB32), said);
    };
    const auto [ahead, aheadSaid] = shown(background, true);
    const auto [reference, referenceSaid] = shown(atOnce, false);
    ASSERT_EQ(ahead.size(), reference.size());
    EXPECT_EQ(differingPixels(ahead, reference), 0);
    EXPECT_EQ(aheadSaid, referenceSaid);
    EXPECT_TRUE(std::any_of(referenceSaid.begin(), referenceSaid.end(), [](const QString& words) { return words.contains("row A"); }) ||
                std::string(display) == "fraction")
        << referenceSaid.join(" | ").toStdString();
    // Something was drawn: the matrix's ink is in the picture.
    int dark = 0;
    for (int y = 0; y < reference.height(); ++y)
      for (int x = 0; x < reference.width(); ++x) dark += qGray(reference.pixel(x, y)) < 80;
    EXPECT_GT(dark, 200);
  }
}

TEST_F(MatrixViews, TheExponentBeingTypedStaysInSightWithTheMatrix) {
  // Sixty states: the field rides beside P at the middle of a matrix taller than the card.
  cycle(60);
  transport->answers["analysis.powerRationalMatrix"] = transport->answers["analysis.buildTransitionMatrix"].member("fields")
                                                            ->arrayPayload()->front().arrayPayload()->back();
  const auto view = open(nullptr);
  QLineEdit* field = view->exponentField();
  QScrollArea* area = nullptr;
  for (QWidget* up = field->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget()) area = qobject_cast<QScrollArea*>(up);
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(field->visibleRegion().isEmpty()) << "the field starts out of sight";
  area->ensureWidgetVisible(field);
  field->setFocus();
  QCoreApplication::processEvents();
  const auto settled = [&] {
    return zelvora::testing::spinUntil([&] { return !view->isPreparing() && !view->refreshPending() && !*view->calculation()->isCalculating(); });
  };
  struct Step {
    QString keys;
    std::int64_t shownPower;
  };
  // Out of range, then a power calculated with Return: the matrix shown and the field in sight.
  for (const Step& step : {Step{"0", 1}, Step{"1000", 1}, Step{"2\n", 2}}) {
    SCOPED_TRACE(step.keys.toStdString());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar key : step.keys) QTest::keyClick(field, key == u'\n' ? Qt::Key_Return : Qt::Key(key.unicode()));
    ASSERT_TRUE(settled());
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(field->isVisible());
    EXPECT_FALSE(field->visibleRegion().isEmpty());
    EXPECT_TRUE(field->hasFocus());
    ASSERT_TRUE(view->calculation()->visibleMatrix());
    EXPECT_EQ(*view->calculation()->displayedExponent(), step.shownPower);
  }
}

// A wide matrix scrolled to its equation, a power shown, then an exponent the power cannot take:
// the field, wider by the digits typed, stays in sight across as well as down.
TEST_F(MatrixViews, TheExponentStaysInSightAcrossAsARefusedExponentWidensIt) {
  cycle(196);
  // A power many times wider than the card: every column holds a long fraction.
  std::string rows;
  for (int row = 0; row < 196; ++row) {
    std::string items;
    for (int column = 0; column < 196; ++column)
      items += std::string(column > 0 ? "," : "") + R"({"$type":"rational","numerator":")" +
               (std::abs(column - row) <= 6 ? "1234" : "0") + R"(","denominator":")" + (std::abs(column - row) <= 6 ? "390625" : "1") +
               R"("})";
    rows += std::string(row > 0 ? "," : "") + R"({"$type":"array","items":[)" + items + "]}";
  }
  transport->answers["analysis.powerRationalMatrix"] = zelvora::EngineJSON::decode(R"({"$type":"array","items":[)" + rows + "]}");
  struct Case {
    const char* display;
    const char* shown;
    const char* refused;
  };
  for (const Case& c : {Case{"fraction", "5\n", "1000\n"}, Case{"decimal", "7\n", "1000\n"}, Case{"decimal", "7\n", "0\n"}}) {
    SCOPED_TRACE(std::string(c.display) + " " + c.refused);
    const auto controller = std::make_shared<zelvora::ChainMatrixController>(tools);
    controller->probabilityDisplay() = c.display;
    const auto view = open(controller);
    QLineEdit* field = view->exponentField();
    QWidget* exponent = field->parentWidget();
    QScrollArea* area = scrollAreaAround(exponent);
    ASSERT_NE(area, nullptr);
    field->setFocus();
    for (const char* keys : {c.shown, c.refused}) {
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Backspace);
      for (const char key : std::string(keys)) QTest::keyClick(field, key == '\n' ? Qt::Key_Return : Qt::Key(key));
      ASSERT_TRUE(zelvora::testing::spinUntil(
          [&] { return !view->isPreparing() && !view->refreshPending() && !*view->calculation()->isCalculating(); }));
      for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    }
    ASSERT_FALSE(view->footer()->isHidden());
    EXPECT_TRUE(field->hasFocus());
    const QRect shown(exponent->mapTo(area->viewport(), QPoint()), exponent->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << "the exponent at " << shown.x() << "," << shown.y() << " in a view "
                                                           << area->viewport()->width() << " by " << area->viewport()->height();
    // P and its exponent ride together.
    QWidget* power = exponent->parentWidget();
    EXPECT_TRUE(area->viewport()->rect().intersects(QRect(power->mapTo(area->viewport(), QPoint()), power->size()))) << "P is out of sight";
  }
}

// A display or order choice pressed with Space makes the choices anew: the keyboard stays on the
// choice pressed, so that the next Tab goes on from it rather than from the panel's first control.
TEST_F(MatrixViews, AChoicePressedWithSpaceKeepsTheKeyboard) {
  const auto view = open(nullptr);
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  const auto choice = [&](const QString& title) -> QWidget* {
    for (QWidget* widget : view->settingsRow()->findChildren<QWidget*>())
      if ((widget->focusPolicy() & Qt::TabFocus) != 0)
        for (const QLabel* label : widget->findChildren<QLabel*>())
          if (label->text() == title) return widget;
    return nullptr;
  };
  for (const char* title : {"Fraction", "Decimal", "A-Z", "Default"}) {
    SCOPED_TRACE(title);
    QWidget* pressed = choice(title);
    ASSERT_NE(pressed, nullptr);
    pressed->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), pressed);
    QTest::keyClick(pressed, Qt::Key_Space);
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !view->isPreparing() && !view->refreshPending(); }));
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    QWidget* again = choice(title);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, pressed) << "the choices are made anew";
    EXPECT_EQ(QApplication::focusWidget(), again);
  }
}

// A line coming into the footer takes its height from the matrix area: the field being typed in,
// at the area's lower edge, stays whole in sight rather than passing under the footer.
TEST_F(MatrixViews, TheExponentAtTheAreasEdgeStaysInSightAsTheFooterComes) {
  cycle(60);
  transport->failures["analysis.powerRationalMatrix"] = "Exact computation is too large: its matrix entries would exceed 8 MiB.";
  struct Case {
    const char* keys;
    const char* footer;
  };
  for (const Case& c : {Case{"0", "The exponent must be a whole number from 1 to 999."},
                        Case{"9\n", "Exact computation is too large: its matrix entries would exceed 8 MiB."}}) {
    SCOPED_TRACE(c.keys);
    const auto view = open(nullptr);
    QLineEdit* field = view->exponentField();
    QWidget* exponent = field->parentWidget();
    QScrollArea* area = scrollAreaAround(exponent);
    ASSERT_NE(area, nullptr);
    // Scrolled down only as far as brings the field and its underline in at the lower edge.
    area->ensureWidgetVisible(exponent, 0, 0);
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(exponent->visibleRegion(), QRegion(exponent->rect()));
    ASSERT_TRUE(view->footer()->isHidden());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const char key : std::string(c.keys)) QTest::keyClick(field, key == '\n' ? Qt::Key_Return : Qt::Key(key));
    ASSERT_TRUE(zelvora::testing::spinUntil(
        [&] { return !view->isPreparing() && !view->refreshPending() && !*view->calculation()->isCalculating(); }));
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    QStringList lines;
    for (const QLabel* line : view->footer()->findChildren<QLabel*>()) lines << line->text();
    EXPECT_TRUE(lines.contains(c.footer)) << lines.join(" | ").toStdString();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(exponent->visibleRegion(), QRegion(exponent->rect()));
  }
}

// Return in the exponent field: the power comes while the keyboard stays in the field, and a
// listener hears the names of the values in sight and around them, not of every value of the
// matrix going away.
TEST_F(MatrixViews, APowerAskedWithReturnKeepsTheKeyboardAndNamesOnlyTheValuesInSight) {
  // A hundred states: ten thousand values, of which the card shows a few hundred.
  cycle(100);
  transport->answers["analysis.powerRationalMatrix"] = transport->answers["analysis.buildTransitionMatrix"].member("fields")
                                                            ->arrayPayload()->front().arrayPayload()->back();
  const auto view = open(nullptr);
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  QLineEdit* field = view->exponentField();
  field->setFocus();
  const auto settled = [&] {
    const bool done =
        zelvora::testing::spinUntil([&] { return !view->isPreparing() && !view->refreshPending() && !*view->calculation()->isCalculating(); });
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    return done;
  };
  field->selectAll();
  QTest::keyClick(field, Qt::Key_2);
  ASSERT_TRUE(settled());
  ASSERT_TRUE(field->hasFocus());

  zelvora::testing::AccessibleEventLog heard;
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(settled());
  ASSERT_EQ(*view->calculation()->displayedExponent(), 2);
  EXPECT_EQ(QApplication::focusWidget(), field);
  std::string moves;
  for (const QString& name : heard.focused()) moves += " \"" + name.toStdString() + "\"";
  EXPECT_TRUE(moves.empty()) << "the keyboard went to" << moves;
  EXPECT_LT(heard.count(QAccessible::NameChanged), 100u * 100u / 4);
}

// A matrix shown anew in the panel (here in another display) looks and reads as the same matrix
// in a panel opened on it, scrolled back to its start.
TEST_F(MatrixViews, AMatrixShownAnewLooksAndReadsAsOneOpenedOnIt) {
  // Sixty states: a matrix larger than the card.
  cycle(60);
  const auto seen = [](MarkovChainMatrixPanel& panel) {
    QStringList said;
    for (const ZelvoraMathRenderedLabel* label : childrenOf<ZelvoraMathRenderedLabel>(panel)) said << label->accessibleName();
    return std::pair(panel.grab().toImage().convertToFormat(QImage::Format_ARGB32), said);
  };
  const auto opened = open(nullptr);
  QScrollArea* area = nullptr;
  for (QWidget* up = opened->exponentField()->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget())
    area = qobject_cast<QScrollArea*>(up);
  ASSERT_NE(area, nullptr);
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  opened->calculation()->probabilityDisplay() = "fraction";
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !opened->isPreparing() && !opened->refreshPending(); }));
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  const auto [anew, anewSaid] = seen(*opened);
  EXPECT_EQ(area->verticalScrollBar()->value(), 0);
  EXPECT_EQ(area->horizontalScrollBar()->value(), 0);

  const auto controller = std::make_shared<zelvora::ChainMatrixController>(tools);
  controller->probabilityDisplay() = "fraction";
  const auto reference = open(controller);
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  const auto [fresh, freshSaid] = seen(*reference);
  ASSERT_EQ(anew.size(), fresh.size());
  EXPECT_EQ(differingPixels(anew, fresh), 0);
  EXPECT_EQ(anewSaid.join(" | ").toStdString(), freshSaid.join(" | ").toStdString());
}

// The footer lies below the matrix area, at its whole height, whatever it says and however often
// it changes: a refused power, then an exponent out of range.
TEST_F(MatrixViews, TheFootersSentencesLieBelowTheMatrix) {
  // Sixty states: a matrix larger than the card, which fills the space offered.
  cycle(60);
  const std::string refusal = "Exact computation is too large: its matrix entries would exceed 8 MiB.";
  transport->failures["analysis.powerRationalMatrix"] = refusal;
  const auto view = open(nullptr);
  QLineEdit* field = view->exponentField();
  QScrollArea* area = nullptr;
  for (QWidget* up = field->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget()) area = qobject_cast<QScrollArea*>(up);
  ASSERT_NE(area, nullptr);
  QWidget* footer = view->footer();
  const auto said = [&] {
    QStringList lines;
    for (const QLabel* line : footer->findChildren<QLabel*>())
      if (line->isVisible()) lines << line->text();
    return lines.join(" | ").toStdString();
  };
  struct Step {
    QString keys;
    std::string footer;
  };
  for (const Step& step : {Step{"999\n", refusal}, Step{"1000", "The exponent must be a whole number from 1 to 999. | " + refusal}}) {
    SCOPED_TRACE(step.keys.toStdString());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar key : step.keys) QTest::keyClick(field, key == u'\n' ? Qt::Key_Return : Qt::Key(key.unicode()));
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !view->isPreparing() && !view->refreshPending() && !*view->calculation()->isCalculating(); }));
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(said(), step.footer);
    ASSERT_TRUE(footer->isVisible());
    // In the card's space: the footer 12 points below the matrix area and inside the card.
    const QRect matrix(area->mapTo(view->card(), QPoint()), area->size());
    const QRect below(footer->mapTo(view->card(), QPoint()), footer->size());
    EXPECT_GE(below.top(), matrix.bottom() + 1 + 12);
    EXPECT_LE(below.bottom(), view->card()->height() - 25);
    for (const QLabel* line : footer->findChildren<QLabel*>())
      EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
  }
}

// A matrix whose state order is many times wider than its equation opens with the equation in
// sight, not on the blank left of the state order, and the arrow keys scroll the focused area.
TEST_F(MatrixViews, AWideMatrixOpensWithItsEquationInSightAndTheArrowsScrollIt) {
  cycle(120, "StateWithAWordyName");
  const auto view = open(nullptr);
  QLineEdit* field = view->exponentField();
  QScrollArea* area = nullptr;
  for (QWidget* up = field->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget()) area = qobject_cast<QScrollArea*>(up);
  ASSERT_NE(area, nullptr);
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  ASSERT_GT(area->horizontalScrollBar()->maximum(), 0) << "the content is wider than the area";
  ASSERT_NE(view->matrixView(), nullptr);
  const QPoint corner = view->matrixView()->mapTo(area->viewport(), QPoint());
  EXPECT_TRUE(area->viewport()->rect().contains(corner + QPoint(40, 40)))
      << "the matrix begins at " << corner.x() << "," << corner.y() << " in a view " << area->viewport()->width() << " by "
      << area->viewport()->height();
  area->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(area->hasFocus());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(area)->text(QAccessible::Name), "Transition Matrix");
  const int from = area->horizontalScrollBar()->value();
  QTest::keyClick(area, Qt::Key_Right);
  EXPECT_GT(area->horizontalScrollBar()->value(), from);
  QTest::keyClick(area, Qt::Key_Left);
  EXPECT_EQ(area->horizontalScrollBar()->value(), from);
  const int top = area->verticalScrollBar()->value();
  QTest::keyClick(area, Qt::Key_Down);
  EXPECT_TRUE(area->verticalScrollBar()->maximum() == 0 || area->verticalScrollBar()->value() > top);
}

// The card's size on the first frame it is drawn and at every change after it.
class CardSizes : public QObject {
 public:
  explicit CardSizes(QWidget* card) { card->installEventFilter(this); }
  std::vector<QSize> sizes;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* card = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && sizes.empty()) sizes.push_back(card->size());
    if (event->type() == QEvent::Resize && !sizes.empty()) sizes.push_back(card->size());
    return false;
  }
};

// Whether the matrix has landed in the card: its formula, made once it is typeset, drawn there.
class MatrixLanding : public QObject {
 public:
  explicit MatrixLanding(QWidget* card) : card_(card) { QCoreApplication::instance()->installEventFilter(this); }
  bool landed = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || landed) return false;
    const auto* formula = dynamic_cast<const ZelvoraMathDisplay*>(watched);
    landed = formula != nullptr && formula->configuration().nativePresentation != nullptr && card_->isAncestorOf(formula);
    return false;
  }

 private:
  QWidget* card_;
};

TEST_F(MatrixViews, TheCardOpensAtTheSizeItsMatrixGivesIt) {
  struct Case {
    int states;
    // The first opening of a chain too large for the space offered already fills it; a reopened
    // panel takes the size its matrix had.
    bool firstOpening;
  };
  for (const Case& test : {Case{60, true}, Case{60, false}, Case{12, false}}) {
    SCOPED_TRACE(std::to_string(test.states) + (test.firstOpening ? " states, first opening" : " states, reopened"));
    tools = std::make_shared<zelvora::ChainWorkspaceTools>(zelvora::testing::fixedWidth);
    cycle(test.states);
    const auto controller = std::make_shared<zelvora::ChainMatrixController>(tools);
    if (!test.firstOpening) open(controller);
    auto view = std::make_unique<NativeChainMatrixView>(chain, tools, zelvora::OstrelClient(transport), [] {}, controller);
    CardSizes card(view->card());
    MatrixLanding matrix(view->card());
    view->resize(1000, 700);
    view->show();
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return matrix.landed; })) << "the matrix never showed in the card";
    // The card is measured once the panel has nothing more to come (no matrix being made, no refresh
    // queued) and what that left queued (a layout it asked for) has run: a size the card jumps to
    // later is among the sizes it took. The wait knows only of the panel's own preparation and
    // refresh: a size change set off by some other timer, still to fire after these, is not
    // waited for, and this check would miss it.
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !view->isPreparing() && !view->refreshPending(); }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QSize final = view->card()->size();
    std::string seen;
    for (const QSize& size : card.sizes) seen += " " + std::to_string(size.width()) + "x" + std::to_string(size.height());
    for (const QSize& size : card.sizes) EXPECT_EQ(size, final) << "the card's sizes:" << seen;
  }
}

TEST(NativeChainLiveParameters, TheSliderRunsFromZeroToOneInHundredthsAndReportsTwoDecimals) {
  std::vector<QString> values;
  NativeChainLiveParametersView view({{"p", 0.5, "1/2", false, false, std::nullopt}},
                                     [&](const QString& name, const QString& text) { values.push_back(name + "=" + text); },
                                     [](const QString&) {}, [](bool) {}, true, 0);
  view.resize(380, 200);
  view.show();
  QCoreApplication::processEvents();
  const auto sliders = childrenOf<WorkspaceCanvasSliderControl>(view);
  ASSERT_EQ(sliders.size(), 1u);
  WorkspaceCanvasSliderControl& slider = *sliders[0];
  EXPECT_EQ(slider.minimumValue(), 0);
  EXPECT_EQ(slider.maximumValue(), 1);
  EXPECT_EQ(slider.doubleValue(), 0.5);
  slider.setFocus();
  QTest::keyClick(&slider, Qt::Key_Right);
  slider.flushPendingChange();
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), QString("p=0.51"));
}

}  // namespace
}  // namespace native_chain_matrix_views_tests
