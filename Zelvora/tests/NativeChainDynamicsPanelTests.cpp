// The calculator panel, its input sections and the n-step vector over the real dynamics
// controller (the chain engine scripted): what each card shows, the steps field's rule, the
// simulator hand-off, and the vector's blanks.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <optional>
#include <typeinfo>

#include <gtest/gtest.h>

#include "Controls/WorkspaceBackButton.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Dynamics/NativeChainDynamicsActionButtons.hpp"
#include "Dynamics/NativeChainDynamicsInputs.hpp"
#include "Dynamics/NativeChainDynamicsPanel.hpp"
#include "Dynamics/NativeDynamicsVectorRow.hpp"
#include "Dynamics/NativeDynamicsVectorView.hpp"
#include "Dynamics/tests/ChainDynamicsControllerFixture.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Shell/WorkspaceModalContainer.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"

namespace native_chain_dynamics_panel_tests {
namespace {

using zelvora::ChainDynamicsController;
using zelvora::ChainDynamicsInputs;

class NativeChainDynamicsPanelTest : public zelvora::testing::ChainDynamicsControllerFixture {
 protected:
  void TearDown() override {
    panel.reset();
    ChainDynamicsControllerFixture::TearDown();
  }

  std::shared_ptr<zelvora::ChainWorkspaceDocument> documentOf(const std::string& chainText) {
    zelvora::ChainWorkspaceSource source{zelvora::testing::fixedWidth};
    const ::ChainCanvasDisplayOptions decimals{"decimal", "show", 0.55, false};
    return zelvora::ChainWorkspaceDocument::make(source.parseSnapshot(chainText, decimals), source.editOperations(), 0.55);
  }

  // The panel of a card, shown in a window 600 wide.
  NativeChainDynamicsPanel& open(const std::string& cardKey) {
    show(cardKey);
    if (!document) document = documentOf(zelvora::testing::cardText(cardKey));
    NativeChainDynamicsPanel::Context context;
    context.controller = controller;
    context.document = document;
    context.style = NativeChainCanvasStyle::light();
    context.background = NativeChainCanvasStyle::light().background;
    context.onBack = [this] { ++backs; };
    context.onSimulate = [this](const std::string& condition, const ChainDynamicsInputs& inputs) { simulated.emplace_back(condition, inputs); };
    context.containerBounds = [] { return QRectF(0, 0, 600, 900); };
    context.clock = clock;
    panel = std::make_unique<NativeChainDynamicsPanel>(std::move(context), 600);
    panel->resize(600, 900);
    panel->show();
    settle();
    return *panel;
  }

  std::shared_ptr<zelvora::ChainWorkspaceDocument> document;
  std::unique_ptr<NativeChainDynamicsPanel> panel;
  int backs = 0;
  std::vector<std::pair<std::string, ChainDynamicsInputs>> simulated;
};

TEST_F(NativeChainDynamicsPanelTest, OnlyFiveCardsSimulateAndHandOverWhatIsDisplayed) {
  const std::map<std::string, std::string> conditions{
      {"hitting-time", "hitting"}, {"escape-time", "escape"}, {"return-time", "return"}, {"cover-time", "cover"}, {"splitting", "splitting"}};
  for (const auto& card : controller->catalog().value()) {
    if (card.status != "live" || !card.sectionIsLive) continue;
    document.reset();
    NativeChainDynamicsPanel& shown = open(card.cardKey);
    EXPECT_EQ(shown.title()->text().toStdString(), card.name);
    // The values' area, which a click focuses, is heard by the card's name.
    ASSERT_NE(shown.valuesScroll(), nullptr);
    EXPECT_EQ(shown.valuesScroll()->accessibleName().toStdString(), card.name);
    const auto expected = conditions.find(card.cardKey);
    ASSERT_EQ(shown.simulateButton() != nullptr, expected != conditions.end()) << card.cardKey;
    if (expected == conditions.end()) continue;
    simulated.clear();
    shown.simulateButton()->click();
    ASSERT_EQ(simulated.size(), 1u);
    EXPECT_EQ(simulated[0].first, expected->second);
    EXPECT_EQ(simulated[0].second, controller->displayedInputs());
  }
  // States being picked but not confirmed go along.
  document.reset();
  open("splitting");
  controller->beginSelection(ChainDynamicsController::Selection::setA);
  controller->selectState(zelvora::testing::idOf(graph, graph.nodes.front().name));
  simulated.clear();
  panel->simulateButton()->click();
  ASSERT_EQ(simulated.size(), 1u);
  EXPECT_EQ(simulated[0].second.setAStateIDs, controller->displayedInputs().setAStateIDs);
  EXPECT_FALSE(simulated[0].second.setAStateIDs.empty());
  panel->backButton()->click();
  EXPECT_EQ(backs, 1);
}

TEST_F(NativeChainDynamicsPanelTest, SplittingShowsItsSetsAboveTheDefinitions) {
  for (const std::string key : {"splitting", "hitting-time", "kemeny"}) {
    document.reset();
    NativeChainDynamicsPanel& shown = open(key);
    const std::vector<QWidget*> order = shown.bodyOrder();
    const auto at = [&](QWidget* block) { return std::find(order.begin(), order.end(), block) - order.begin(); };
    ASSERT_NE(shown.definitions(), nullptr);
    if (key == "kemeny") {
      EXPECT_EQ(shown.inputs(), nullptr);
    } else if (key == "splitting") {
      EXPECT_LT(at(shown.inputs()), at(shown.definitions()));
    } else {
      EXPECT_LT(at(shown.definitions()), at(shown.inputs()));
    }
    EXPECT_LT(at(shown.results()), at(shown.actions()));
    EXPECT_EQ(shown.commute() != nullptr, key == "hitting-time");
    if (shown.commute() != nullptr) {
      EXPECT_LT(at(shown.actions()), at(shown.commute()));
    }
  }
  // A column narrower than the padding leaves every inner width at 0.
  EXPECT_EQ(NativeChainDynamicsPanel::innerWidth(40), 0);
  EXPECT_EQ(NativeChainDynamicsPanel::innerWidth(90), 40);
}

TEST_F(NativeChainDynamicsPanelTest, StepsFieldStoresOnlyWholeStepCountsUpTo999) {
  open("n-step");
  QLineEdit* field = panel->inputs()->stepsField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->accessibleName(), "Number of steps");
  struct Case {
    QString typed;
    std::string stored;
  };
  const Case cases[] = {{"5", "5"},   {"59", "59"},  {"599", "599"}, {"5990", "599"}, {"0", "0"},  {"05", "0"},  {"1.5", "0"},
                        {"12a", "0"}, {"-5", "0"},   {"+5", "0"},    {" 5", "0"},     {"5 ", "0"}, {"999", "999"}, {"1000", "999"}};
  field->setFocus();
  for (const Case& c : cases) {
    // Pasted over the whole text, as a user replacing it would.
    field->selectAll();
    QApplication::clipboard()->setText(c.typed);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(controller->selectedCardState().inputs.stepsText, c.stored) << c.typed.toStdString();
    EXPECT_EQ(field->text().toStdString(), c.stored) << c.typed.toStdString();
  }
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(controller->selectedCardState().inputs.stepsText, "");
  // Typed key by key, a refused key leaves the text as it was.
  QTest::keyClicks(field, "5x9");
  EXPECT_EQ(controller->selectedCardState().inputs.stepsText, "59");
}

// A start state typed into the label editor without Return is taken when the user clicks where
// the number of steps is, whether the list of matching states lies over the field there or not,
// and the keyboard goes to the field: what is typed next is the number of steps, even a key
// pressed at once, before the panel has redrawn.
TEST_F(NativeChainDynamicsPanelTest, AClickOnTheStepsWhilePickingTheStartTakesTheStateAndTheTyping) {
  for (const auto& [listOverField, keyAtOnce] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
    SCOPED_TRACE(keyAtOnce ? "a key at once" : "a key after a redraw");
    document.reset();
    open("n-step");
    controller->setStepsText("");
    panel->inputs()->refresh();
    const auto clickAt = [&](QWidget* target) {
      QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, target->mapTo(panel.get(), target->rect().center()));
      settle();
    };
    const auto named = [&](const QString& name) -> QWidget* {
      for (QWidget* widget : panel->findChildren<QWidget*>())
        if (widget->accessibleName() == name && widget->isVisible()) return widget;
      return nullptr;
    };
    QWidget* start = named("Starting state");
    ASSERT_NE(start, nullptr);
    clickAt(start);
    ASSERT_TRUE(zelvora::testing::spinUntil(
        [&] { return QApplication::focusWidget() != nullptr && QApplication::focusWidget()->accessibleName() == "State label"; }, 3000));
    const std::string name = graph.nodes.back().name;
    QTest::keyClicks(QApplication::focusWidget(), name.c_str());
    settle();
    QLineEdit* steps = panel->inputs()->stepsField();
    QWidget* list = named("Matching states");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->geometry().contains(steps->mapTo(list->parentWidget(), steps->rect().center())));
    if (!listOverField) list->hide();
    if (keyAtOnce) {
      QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, steps->mapTo(panel.get(), steps->rect().center()));
      QTest::keyClick(panel->windowHandle(), Qt::Key_2);
      settle();
    } else {
      clickAt(steps);
      ASSERT_EQ(QApplication::focusWidget(), steps) << listOverField;
      QTest::keyClicks(steps, "2");
      settle();
    }
    EXPECT_EQ(QApplication::focusWidget(), steps) << listOverField;
    EXPECT_EQ(controller->selectedCardState().inputs.stepsText, "2") << listOverField;
    EXPECT_EQ(controller->selectedCardState().inputs.startStateID, std::optional(zelvora::testing::idOf(graph, name))) << listOverField;
  }
}

// A start state typed and entered from the keyboard gives the keyboard back to the Start control,
// which keeps its place in Tab's walk, before "Use state" below it: the label editor went with
// the keyboard in it, and the row, raised over the rows below while it picked, stayed last.
TEST_F(NativeChainDynamicsPanelTest, AStartStateEnteredFromTheKeyboardGivesItBackToStartInItsPlace) {
  open("hitting-time");
  panel->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
  const auto named = [&](const QString& name) -> QWidget* {
    for (QWidget* widget : panel->findChildren<QWidget*>())
      if (widget->accessibleName() == name && widget->isVisible()) return widget;
    return nullptr;
  };
  ASSERT_NE(named("Start"), nullptr);
  named("Start")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_TRUE(zelvora::testing::spinUntil(
      [&] { return QApplication::focusWidget() != nullptr && QApplication::focusWidget()->accessibleName() == "State label"; }, 3000));
  const std::string name = graph.nodes.back().name;
  QTest::keyClicks(QApplication::focusWidget(), name.c_str());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  ASSERT_EQ(controller->selectedCardState().inputs.startStateID, std::optional(zelvora::testing::idOf(graph, name)));
  ASSERT_NE(QApplication::focusWidget(), nullptr) << "the keyboard went nowhere";
  EXPECT_EQ(QApplication::focusWidget(), named("Start"));
  // A screen reader landing on Start hears the state chosen, which the button shows beside it.
  EXPECT_EQ(named("Start")->accessibleDescription().toStdString(), name);
  const std::vector<QWidget*> stops = WorkspaceModalContainer::tabStops(panel.get());
  const auto start = std::find(stops.begin(), stops.end(), named("Start"));
  const auto useState = std::find(stops.begin(), stops.end(), named("Use state"));
  ASSERT_NE(start, stops.end());
  ASSERT_NE(useState, stops.end());
  EXPECT_LT(start, useState) << "Tab reaches Start after the buttons below it";

  // The target picked and Done pressed from the keyboard: the keyboard goes on to a control on
  // screen, not to one of the picking row's, on their way out.
  named("Target A")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_TRUE(zelvora::testing::spinUntil(
      [&] { return QApplication::focusWidget() != nullptr && QApplication::focusWidget()->accessibleName() == "State label"; }, 3000));
  QTest::keyClicks(QApplication::focusWidget(), graph.nodes.front().name.c_str());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  ASSERT_NE(named("Done"), nullptr);
  named("Done")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(named("Done"), Qt::Key_Space);
  settle();
  const QPointer<QWidget> after = QApplication::focusWidget();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(after, nullptr) << "the keyboard went to a control that was deleted, or nowhere";
  EXPECT_TRUE(after->isVisible()) << after->accessibleName().toStdString();
}

TEST_F(NativeChainDynamicsPanelTest, NStepBlanksAreOnePerStateInLinesOfNine) {
  document = documentOf(
      "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nnode D 3 0\nnode E 4 0\nnode F 5 0\nnode G 6 0\nnode H 7 0\n"
      "node I 8 0\nnode J 9 0\nnode K 10 0\nedge A B 1\nedge B C 1\nedge C D 1\nedge D E 1\nedge E F 1\nedge F G 1\nedge G H 1\n"
      "edge H I 1\nedge I J 1\nedge J K 1\nedge K A 1");
  open("n-step");
  ASSERT_NE(panel->vector(), nullptr);
  const auto& rows = panel->vector()->rows();
  ASSERT_EQ(rows.size(), 2u);
  const auto describe = [](const NativeDynamicsVectorRow& row) {
    std::string text;
    for (QWidget* piece : row.pieces()) {
      if (const auto* label = dynamic_cast<QLabel*>(piece)) text += label->text().isEmpty() ? "." : label->text().toStdString();
      else text += typeid(*piece) == typeid(QWidget) ? "0" : "_";
    }
    return text;
  };
  // "_" an underline, "," a separator, "." an empty text, "0" an empty slot's clear view.
  EXPECT_EQ(describe(*rows[0]), "[_,_,_,_,_,_,_,_,_,.");
  EXPECT_EQ(describe(*rows[1]), ".00000000000000_,_.]");
  // Underlines take half a cell, centred in theirs.
  const NativeDynamicsVectorRowLayout layout{9, true, 24};
  const double cell = layout.cellWidth(rows[0]->width(), NativeDynamicsVectorRowLayout::separatorWidth());
  EXPECT_NEAR(rows[0]->pieces()[1]->width(), cell / 2, 1);
  // A refresh that changes nothing the lines show keeps them: a dense chain's are hundreds of
  // widgets, and the panel refreshes at every change the controller announces.
  const std::vector<NativeDynamicsVectorRow*> before = rows;
  panel->refresh();
  settle();
  EXPECT_EQ(panel->vector()->rows(), before);

  document = documentOf("directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nnode D 3 0\nedge A B 1\nedge B C 1\nedge C D 1\nedge D A 1");
  open("n-step");
  ASSERT_EQ(panel->vector()->rows().size(), 1u);
  EXPECT_EQ(describe(*panel->vector()->rows()[0]), "[_,_,_,_.]");
  // The stored choices in bold ink; Fraction stays enabled without a result.
  EXPECT_TRUE(panel->vector()->choice("Fraction")->isEnabled());
  EXPECT_EQ(WorkspacePlainButtonStyle::textLabel(*panel->vector()->choice("Decimal"))->font().bold(), true);
  EXPECT_EQ(WorkspacePlainButtonStyle::textLabel(*panel->vector()->choice("Fraction"))->font().bold(), false);
  panel->vector()->choice("A-Z")->click();
  settle();
  EXPECT_EQ(controller->selectedCardState().inputs.stateOrder, "az");
  EXPECT_EQ(WorkspacePlainButtonStyle::textLabel(*panel->vector()->choice("A-Z"))->font().bold(), true);
}

TEST_F(NativeChainDynamicsPanelTest, NStepValuesAreShownWholeWithTheirCopyMenu) {
  open("n-step");
  // One mass of 1/n per state.
  const std::string share = R"({"$type":"rational","numerator":"1","denominator":")" + std::to_string(graph.nodes.size()) + R"("})";
  std::string vector = "[";
  for (std::size_t i = 0; i < graph.nodes.size(); ++i)
    vector += (i == 0 ? "" : ",") + std::string(R"({"stateId":")") + graph.nodes[i].id + R"(","probability":)" + share + "}";
  transport->answers["analysis.evolveStartingDistribution"] = zelvora::DynamicsTestSupport::tagged(vector + "]");
  controller->beginSelection(ChainDynamicsController::Selection::start);
  controller->selectState(graph.nodes.front().id);
  controller->setStepsText("3");
  settle();
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("n-step"));
  settle();
  ASSERT_TRUE(controller->selectedCardState().result.has_value());
  ASSERT_EQ(panel->vector()->rows().size(), 1u);
  // Each value is a formula as tall as it is typeset, placed on the line, with its Copy menu.
  std::vector<ZelvoraMathDisplay*> formulas;
  for (QWidget* piece : panel->vector()->rows()[0]->pieces())
    if (auto* formula = dynamic_cast<ZelvoraMathDisplay*>(piece)) formulas.push_back(formula);
  ASSERT_EQ(formulas.size(), graph.nodes.size());
  for (ZelvoraMathDisplay* formula : formulas) {
    EXPECT_TRUE(formula->isVisible());
    EXPECT_GT(formula->presentedSize().height(), 20);
    EXPECT_GE(formula->height(), std::floor(formula->presentedSize().height()));
    EXPECT_GT(formula->width(), 0);
    ASSERT_EQ(formula->actions().size(), 1);
    EXPECT_EQ(formula->actions().front()->text(), "Copy");
  }
}

// Values wider than a nine-column row's cells, exact fractions of five digits, show whole, a line
// holding fewer of them, each with its comma right after it: they were cut at their cells and
// overlapped their neighbours, and a comma stood apart from its value, beside the next one.
TEST_F(NativeChainDynamicsPanelTest, WideNStepValuesShowWholeEachFollowedByItsComma) {
  open("n-step");
  const char* const fractions[] = {"1181/19683", "12904/17393", "10935/21871", "25/607", "50/607", "289/16771"};
  std::string vector = "[";
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    const std::string fraction = fractions[i % std::size(fractions)];
    const std::size_t bar = fraction.find('/');
    vector += (i == 0 ? "" : ",") + std::string(R"({"stateId":")") + graph.nodes[i].id +
              R"(","probability":{"$type":"rational","numerator":")" + fraction.substr(0, bar) + R"(","denominator":")" +
              fraction.substr(bar + 1) + R"("}})";
  }
  transport->answers["analysis.evolveStartingDistribution"] = zelvora::DynamicsTestSupport::tagged(vector + "]");
  controller->beginSelection(ChainDynamicsController::Selection::start);
  controller->selectState(graph.nodes.front().id);
  controller->setStepsText("3");
  controller->setSelectedDisplay("fraction");
  settle();
  controller->toggleSelectedCalculation();
  ASSERT_TRUE(finishRun("n-step"));
  settle();
  ASSERT_FALSE(panel->vector()->rows().empty());
  std::size_t values = 0;
  for (const NativeDynamicsVectorRow* row : panel->vector()->rows()) {
    const std::vector<QWidget*>& pieces = row->pieces();
    std::optional<QRect> last;
    for (std::size_t index = 1; index + 1 < pieces.size(); index += 2) {
      const auto* formula = dynamic_cast<const ZelvoraMathDisplay*>(pieces[index]);
      if (formula == nullptr) continue;
      ++values;
      const QRect shown = formula->geometry();
      EXPECT_GE(shown.width(), std::floor(formula->presentedSize().width())) << "a value is cut at its cell";
      if (last) {
        EXPECT_GE(shown.left(), last->right()) << "a value overlaps the one before";
      }
      const QRect comma = pieces[index + 1]->geometry();
      EXPECT_NEAR(comma.left(), shown.right() + 1, 1) << "a comma stands apart from its value";
      last = shown.united(comma);
    }
    EXPECT_LE(last.value_or(QRect()).right(), row->width()) << "a line runs past the vector";
  }
  EXPECT_EQ(values, graph.nodes.size());
}

TEST_F(NativeChainDynamicsPanelTest, ActionButtonsFollowTheCardsRules) {
  open("kemeny");
  EXPECT_FALSE(panel->actions()->clearButton()->isEnabled());
  EXPECT_EQ(panel->actions()->calculateButton()->text(), "Calculate");
  EXPECT_TRUE(panel->actions()->calculateButton()->isEnabled());

  document.reset();
  open("mixing");
  QLineEdit* tolerance = panel->inputs()->toleranceField();
  ASSERT_NE(tolerance, nullptr);
  EXPECT_EQ(tolerance->text(), "1/4");
  EXPECT_EQ(tolerance->width(), static_cast<int>(std::ceil(NativeChainDynamicsInputs::toleranceFieldWidth())));
  // The tolerance font is KaTeX's main face from the application's resources.
  EXPECT_EQ(QFontInfo(NativeChainDynamicsInputs::toleranceFieldFont()).family(), "KaTeX_Main");
}

}  // namespace
}  // namespace native_chain_dynamics_panel_tests
