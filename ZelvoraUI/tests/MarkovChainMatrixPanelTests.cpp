// The transition-matrix panel's size rules, and the panel over a matrix controller whose engine is
// scripted.
#include "ChainPanels/MarkovChainMatrixPanel.hpp"

#include "Engine/ChainCanonicalCodec.hpp"
#include "FakeEngines.hpp"
#include "support/HostButton.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/EventLoop.hpp"

#include "Math/ZelvoraMathPreparedBatch.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace markov_chain_matrix_panel_tests {
namespace {

using zelvora::EngineJSON;
using Presentation = ChainMatrixPanelPlatform::Presentation;
using Measured = MarkovChainMatrixPanel::Measured;

TEST(MarkovChainMatrixPanel, SheetWidthTakesTheWiderBandPaddedAndClamped) {
  using Panel = MarkovChainMatrixPanel;
  EXPECT_EQ(Panel::sheetWidth(std::nullopt, 300, 500, 200, 100), 592);
  EXPECT_EQ(Panel::sheetWidth(560, 300, 500, 200, 100), 560);
  EXPECT_EQ(Panel::sheetWidth(700, 300, 500, 200, 100), 592);
  EXPECT_EQ(Panel::sheetWidth(592, 300, 500, 200, 100), 592);
  EXPECT_EQ(Panel::sheetWidth(std::nullopt, 0, 0, 0, 0), 114);
  EXPECT_EQ(Panel::sheetWidth(std::nullopt, 0, 0, 200, 100), 414);
  EXPECT_EQ(Panel::sheetWidth(0, 300, 500, 200, 100), 0);
}

TEST(MarkovChainMatrixPanel, FloatingPanelsOfSmallChainsHaveMinimumSizes) {
  Measured measured;
  measured.hasPresentation = true;
  measured.stateOrder = {100, 30};
  measured.equation = {200, 80};
  measured.settings = {250, 20};
  measured.calculate = {80, 20};
  measured.chromeHeight = 70;
  const auto frame = [&](QSizeF offered, std::size_t nodes) {
    return MarkovChainMatrixPanel::frame(Presentation::floatingPanel, offered, nodes, measured, std::nullopt);
  };
  EXPECT_EQ(frame({1400, 900}, 6).panel, QSizeF(650, 414));
  // Seven states: only as large as the content (controls 250 + 24 + 80 + 40, plus 50).
  EXPECT_EQ(frame({1400, 900}, 7).panel, QSizeF(444, 30 + 20 + 80 + 42 + 70 + 62));
  EXPECT_EQ(frame({400, 300}, 6).panel, QSizeF(364, 264));
  EXPECT_EQ(frame({1400, 900}, 6).matrixHeight, 414 - 132);

  // Without a presentation the matrix content counts as 42 by 42; a sheet never passes its maximum.
  measured.hasPresentation = false;
  const QSizeF sheet = MarkovChainMatrixPanel::sheetSize(measured, QSizeF(300, 100));
  EXPECT_EQ(sheet, QSizeF(300, 100));
  EXPECT_EQ(MarkovChainMatrixPanel::sheetSize(measured, std::nullopt), QSizeF(394 + 50, 42 + 132));
  EXPECT_EQ(MarkovChainMatrixPanel::frame(Presentation::sheet, {1000, 120}, 3, measured, std::nullopt).panel, QSizeF(1000, 120));
}


std::string rational(const std::string& numerator, const std::string& denominator) {
  return R"({"$type":"rational","numerator":")" + numerator + R"(","denominator":")" + denominator + "\"}";
}

// Tools that cannot typeset a matrix.
class UntypesettableTools : public zelvora::ChainWorkspaceTools {
 public:
  using ChainWorkspaceTools::ChainWorkspaceTools;
  std::shared_ptr<const zelvora::ChainMatrixPresentation> matrixPresentation(const ChainCanvasSnapshot&, const std::shared_ptr<const EngineJSON>&,
                                                                             const std::string&, const std::string&, std::int64_t) override {
    throw std::runtime_error("The matrix cannot be typeset.");
  }
  std::function<std::shared_ptr<const zelvora::ChainMatrixPresentation>()> matrixPresentationWork(const MatrixKey&) override {
    return []() -> std::shared_ptr<const zelvora::ChainMatrixPresentation> { throw std::runtime_error("The matrix cannot be typeset."); };
  }
};

// What a formula typesets: the structured form's text, when it has one, takes the place of its
// marked-up text.
QString typesetText(const ChainMatrixFormula& formula) {
  return formula.nativePresentation ? QString::fromStdString(formula.nativePresentation->latex) : formula.latex;
}
QString typesetText(const zelvora::ChainMatrixPresentation& presentation) {
  return QString::fromStdString(presentation.nativeMath ? presentation.nativeMath->latex : presentation.latex);
}

struct MatrixFixture {
  // `panelTools`, when given, are the panel's; the controller keeps the working ones.
  explicit MatrixFixture(std::shared_ptr<zelvora::ChainWorkspaceTools> panelTools = nullptr) {
    const std::string row1 = R"({"$type":"array","items":[)" + rational("1", "2") + "," + rational("1", "2") + "]}";
    const std::string row2 = R"({"$type":"array","items":[)" + rational("0", "1") + "," + rational("1", "1") + "]}";
    transport->answers["analysis.buildTransitionMatrix"] =
        EngineJSON::decode(R"({"$type":"object","fields":[["matrix",{"$type":"array","items":[)" + row1 + "," + row2 + "]}]]}");
    platform.presentation = Presentation::floatingPanel;
    platform.formula = [this](const ChainMatrixFormula& formula) -> QWidget* {
      formulas.push_back(typesetText(formula));
      if (formula.nativePresentation) nativeMath.push_back(formula.nativePresentation);
      if (formula.onExactCopy) copy = formula.onExactCopy;
      if (!formula.stateNames.isEmpty()) stateNames = formula.stateNames;
      return new QLabel(typesetText(formula).left(20));
    };
    platform.button = [](QWidget* label, std::function<void()> action) -> QWidget* { return new HostButton(label, std::move(action)); };
    platform.closeButton = [this](std::function<void()> action) -> QWidget* {
      auto* close = new HostButton(new QLabel("×"), std::move(action));
      closeButton = close;
      return close;
    };
    platform.escape = [](QWidget* content, std::function<void()>) { return content; };
    platform.copyExact = [this](const QString& text) {
      copied.push_back(text);
      return copyWorks;
    };
    panelTools_ = panelTools ? panelTools : tools;
    open();
  }

  // A new panel over the same controller, as each opening of the matrix tool makes.
  void open() {
    panel.reset();
    panel = std::make_unique<MarkovChainMatrixPanel>(chain, panelTools_, engine, controller, platform, std::nullopt, [this] { ++closed; });
    panel->resize(1000, 700);
    panel->show();
    for (int turn = 0; turn < 30; ++turn) QCoreApplication::processEvents();
  }
  // The panel's window made active, as the keyboard needs it, and its exponent field.
  QLineEdit* activeExponentField() {
    panel->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    return panel->exponentField();
  }

  std::shared_ptr<zelvora::ChainWorkspaceTools> tools = std::make_shared<zelvora::ChainWorkspaceTools>(zelvora::testing::fixedWidth);
  zelvora::ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  ChainCanvasSnapshot chain = source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A A 1/2\nedge A B 1/2\nedge B B 1",
                                                   {"fraction", "show", std::nullopt, false});
  std::shared_ptr<zelvora::testing::ScriptedTransport> transport = std::make_shared<zelvora::testing::ScriptedTransport>();
  zelvora::OstrelClient engine{transport};
  std::shared_ptr<zelvora::ChainMatrixController> controller = std::make_shared<zelvora::ChainMatrixController>(tools);
  std::vector<QString> formulas;
  // The states the matrix formula last named its rows and columns by.
  QStringList stateNames;
  std::vector<std::shared_ptr<const zelvora::NativeMathPresentation>> nativeMath;
  std::vector<QString> copied;
  bool copyWorks = true;
  std::function<void(const QString&)> copy;
  QAbstractButton* closeButton = nullptr;
  int closed = 0;
  ChainMatrixPanelPlatform platform;
  std::shared_ptr<zelvora::ChainWorkspaceTools> panelTools_;
  std::unique_ptr<MarkovChainMatrixPanel> panel;
};

TEST(MarkovChainMatrixPanel, ShowsTheLoadedMatrixAndTakesOnlyValidExponents) {
  MatrixFixture fixture;
  ASSERT_TRUE(*fixture.controller->baseMatrix());
  ASSERT_TRUE(fixture.panel->presentation());
  // The tools, the panel and the matrix formula hold one presentation, not copies of it.
  const auto& shown = fixture.panel->presentation();
  ASSERT_TRUE(shown->nativeMath);
  ASSERT_FALSE(fixture.nativeMath.empty());
  EXPECT_EQ(fixture.nativeMath.back().get(), &*shown->nativeMath);
  EXPECT_EQ(fixture.tools->matrixPresentation(fixture.chain, fixture.controller->visibleMatrix(), *fixture.controller->probabilityDisplay(),
                                              *fixture.controller->stateOrder(), *fixture.controller->displayedExponent()),
            shown);
  // A small chain floats at its minimum size, centred.
  EXPECT_EQ(fixture.panel->currentFrame().panel, QSizeF(650, 414));
  EXPECT_EQ(fixture.panel->card()->geometry(), QRect(175, 143, 650, 414));
  EXPECT_NE(std::find(fixture.formulas.begin(), fixture.formulas.end(), "P"), fixture.formulas.end());
  // The matrix's rows and columns are named by their states, for a listener.
  EXPECT_EQ(fixture.stateNames, (QStringList{"A", "B"}));
  EXPECT_FALSE(fixture.panel->calculateButton()->isEnabled());

  QLineEdit* field = fixture.panel->exponentField();
  const auto type = [&](const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  };
  type("0");
  EXPECT_EQ(field->text(), "0");
  EXPECT_EQ(field->palette().color(QPalette::Text), ZelvoraPalette::accent().light);
  EXPECT_FALSE(fixture.panel->calculateButton()->isEnabled());
  type("5");
  EXPECT_EQ(field->text(), "5");
  EXPECT_EQ(field->palette().color(QPalette::Text), ZelvoraPalette::ink().light);
  EXPECT_TRUE(fixture.panel->calculateButton()->isEnabled());
  // A leading zero is refused: the previous text stays.
  field->setCursorPosition(0);
  QTest::keyClicks(field, "0");
  EXPECT_EQ(field->text(), "5");
  type("1000");
  EXPECT_EQ(field->palette().color(QPalette::Text), ZelvoraPalette::accent().light);
  type("1");
  EXPECT_FALSE(fixture.panel->calculateButton()->isEnabled());
  // A number the field keeps but the panel cannot take says why in the footer.
  const auto footerSaysTheRange = [&] {
    for (const QLabel* line : fixture.panel->footer()->findChildren<QLabel*>())
      if (line->text() == "The exponent must be a whole number from 1 to 999.") return !fixture.panel->footer()->isHidden();
    return false;
  };
  for (const auto& [text, refused] : std::vector<std::pair<QString, bool>>{{"1000", true}, {"999", false}, {"0", true}, {"", false}, {"1", false}}) {
    type(text);
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(footerSaysTheRange(), refused) << text.toStdString();
  }

  // Copying an exact entry reports the outcome in the footer.
  ASSERT_TRUE(fixture.copy);
  fixture.copy("1/2");
  EXPECT_EQ(fixture.copied, std::vector<QString>{"1/2"});
  EXPECT_EQ(fixture.panel->copyMessage(), "Exact fraction copied.");
  EXPECT_FALSE(fixture.panel->footer()->isHidden());
  fixture.copyWorks = false;
  fixture.copy("1/2");
  EXPECT_EQ(fixture.panel->copyMessage(), "Could not copy exact fraction.");

  // Choosing a display stores it in the controller.
  QAbstractButton* fraction = fixture.panel->settingsRow()->findChildren<QAbstractButton*>().at(0);
  fraction->click();
  EXPECT_EQ(*fixture.controller->probabilityDisplay(), "fraction");

  fixture.closeButton->click();
  EXPECT_EQ(fixture.closed, 1);
}

TEST(MarkovChainMatrixPanel, TheExponentFieldStaysInHandWhileTheMatrixChanges) {
  MatrixFixture fixture;
  QLineEdit* field = fixture.activeExponentField();
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  // Emptying the field keeps the matrix on show; the matrix made anew in another display around
  // the field leaves it the focus for the next digit.
  const std::size_t typeset = fixture.formulas.size();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(fixture.formulas.size(), typeset);
  EXPECT_TRUE(fixture.controller->visibleMatrix());
  fixture.controller->probabilityDisplay() = "fraction";
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  ASSERT_GT(fixture.formulas.size(), typeset);
  EXPECT_TRUE(field->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "3");
  EXPECT_EQ(*fixture.controller->exponentText(), "3");

  // Without a matrix to show, the field waits inside the panel, not as a window of its own.
  MatrixFixture untypeset(std::make_shared<UntypesettableTools>(zelvora::testing::fixedWidth));
  EXPECT_FALSE(untypeset.panel->presentation());
  EXPECT_EQ(untypeset.panel->exponentField()->window(), untypeset.panel.get());
}

// A matrix that cannot be presented says so in the panel's footer, in a sentence, whether it is
// made at once or away from the panel, rather than leaving the area empty with nothing said.
TEST(MarkovChainMatrixPanel, AMatrixThatCannotBeShownSaysWhyInThePanel) {
  for (const bool away : {false, true}) {
    SCOPED_TRACE(away ? "made away from the panel" : "made at once");
    MatrixFixture fixture(std::make_shared<UntypesettableTools>(zelvora::testing::fixedWidth));
    if (away) {
      fixture.platform.prepare = [](const std::vector<ChainMatrixFormula>&, bool, std::stop_token) {
        return std::make_shared<ZelvoraMathPreparedBatch>();
      };
      fixture.open();
      ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !fixture.panel->isPreparing(); }));
      for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    }
    EXPECT_FALSE(fixture.panel->presentation());
    QStringList said;
    for (const QLabel* line : fixture.panel->footer()->findChildren<QLabel*>())
      if (line->isVisibleTo(fixture.panel.get())) said.push_back(line->text());
    EXPECT_EQ(said, QStringList{"The matrix cannot be typeset."});
    EXPECT_TRUE(fixture.panel->footer()->isVisibleTo(fixture.panel.get()));
  }
}

// Calculate disables itself as it runs and hands the keyboard to the exponent field after it,
// which keeps it through the calculation: the keyboard went where Qt's focus chain led (the
// field, disabled too, passed it on to the close button, where the next Space closed the panel).
TEST(MarkovChainMatrixPanel, CalculateFromTheKeyboardLeavesTheKeyboardOnTheExponent) {
  MatrixFixture fixture;
  QLineEdit* field = fixture.activeExponentField();
  field->selectAll();
  QTest::keyClicks(field, "2");
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  QWidget* calculate = fixture.panel->calculateButton();
  ASSERT_TRUE(calculate->isEnabled());
  fixture.transport->holding = true;
  calculate->setFocus(Qt::TabFocusReason);
  QTest::keyClick(calculate, Qt::Key_Space);
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  ASSERT_TRUE(*fixture.controller->isCalculating());
  EXPECT_EQ(QApplication::focusWidget(), field);
  QTest::keyClicks(field, "7");
  EXPECT_EQ(*fixture.controller->exponentText(), "2") << "the exponent changed while it was calculated";
  for (const std::size_t held : fixture.transport->heldRequests()) fixture.transport->release(held);
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !*fixture.controller->isCalculating(); }));
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), fixture.panel->exponentField());
}

TEST(MarkovChainMatrixPanel, AClosedPanelLetsGoOfItsTypesetMatrixAndAReopenedOneShowsTheMatrixHeld) {
  MatrixFixture fixture;
  // P is shown as itself, not as a copy of it.
  const zelvora::ChainMatrixController::Matrix p = *fixture.controller->baseMatrix();
  ASSERT_TRUE(p);
  EXPECT_EQ(*fixture.controller->displayedMatrix(), p);
  const auto operations = [&] {
    const std::vector<std::string> sent = fixture.transport->operations();
    return std::count(sent.begin(), sent.end(), "analysis.buildTransitionMatrix");
  };
  const auto reopen = [&] {
    const std::weak_ptr<const zelvora::ChainMatrixPresentation> typeset = fixture.panel->presentation();
    ASSERT_FALSE(typeset.expired());
    fixture.nativeMath.clear();
    fixture.panel.reset();
    // Closed, nothing keeps the typeset matrix; the controller keeps what it shows for the next opening.
    EXPECT_TRUE(typeset.expired());
    fixture.open();
  };

  // Opened again over the unchanged chain, P is loaded again and the answer's equal copy goes:
  // the panel shows the matrix held.
  const zelvora::ChainMatrixPresentation first = *fixture.panel->presentation();
  reopen();
  EXPECT_EQ(operations(), 2);
  EXPECT_EQ(*fixture.controller->baseMatrix(), p);
  EXPECT_EQ(*fixture.controller->displayedMatrix(), p);
  ASSERT_TRUE(fixture.panel->presentation());
  EXPECT_EQ(*fixture.panel->presentation(), first);

  // A calculated power is shown and cached as one matrix, and is what a reopened panel shows.
  const std::string row1 = R"({"$type":"array","items":[)" + rational("1", "4") + "," + rational("3", "4") + "]}";
  const std::string row2 = R"({"$type":"array","items":[)" + rational("0", "1") + "," + rational("1", "1") + "]}";
  fixture.transport->answers["analysis.powerRationalMatrix"] = EngineJSON::decode(R"({"$type":"array","items":[)" + row1 + "," + row2 + "]}");
  QLineEdit* field = fixture.panel->exponentField();
  field->selectAll();
  QTest::keyClicks(field, "2");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return *fixture.controller->displayedExponent() == 2; }));
  const zelvora::ChainMatrixController::Matrix squared = *fixture.controller->displayedMatrix();
  ASSERT_TRUE(squared);
  EXPECT_NE(squared, p);
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  const zelvora::ChainMatrixPresentation second = *fixture.panel->presentation();
  EXPECT_NE(second, first);
  reopen();
  EXPECT_EQ(*fixture.controller->displayedMatrix(), squared);
  ASSERT_TRUE(fixture.panel->presentation());
  EXPECT_EQ(*fixture.panel->presentation(), second);
  // Back to 1 and to 2 again: P itself, then the cached power itself, with no new request.
  const std::size_t sent = fixture.transport->sent.size();
  field = fixture.panel->exponentField();
  field->selectAll();
  QTest::keyClicks(field, "1");
  EXPECT_EQ(*fixture.controller->displayedMatrix(), p);
  field->selectAll();
  QTest::keyClicks(field, "2");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(*fixture.controller->displayedMatrix(), squared);
  EXPECT_EQ(fixture.transport->sent.size(), sent);
}

// Typesetting the host does on the pool, each held there until the test finishes or fails it.
struct HeldPreparations {
  struct Held {
    QString matrix;
    // What the matrix's exact values are copied through.
    std::function<void(const QString&)> copy;
    std::stop_token stop;
    std::promise<bool> release;
    bool released = false;
    // Set once the preparation has given its answer back to the pool.
    std::atomic<bool> returned = false;
  };
  std::mutex lock;
  std::vector<std::shared_ptr<Held>> held;

  // Declared before the panel, so the panel goes first: every preparation still held, or still on
  // its way here, is let go until the pool is idle.
  ~HeldPreparations() {
    do {
      for (std::size_t index = 0; index < count(); ++index) end(index, false);
    } while (!zelvora::ChainMatrixController::matrixWork().waitForDone(50));
  }
  void install(ChainMatrixPanelPlatform& platform) {
    platform.prepare = [this](const std::vector<ChainMatrixFormula>& formulas, bool, std::stop_token stop) {
      auto preparation = std::make_shared<Held>();
      preparation->matrix = typesetText(formulas.back());
      preparation->copy = formulas.back().onExactCopy;
      preparation->stop = std::move(stop);
      std::future<bool> released = preparation->release.get_future();
      {
        const std::lock_guard guard(lock);
        held.push_back(preparation);
      }
      const bool typeset = released.get();
      preparation->returned = true;
      if (!typeset) throw std::runtime_error("not typeset");
      return std::make_shared<ZelvoraMathPreparedBatch>();
    };
  }
  std::size_t count() {
    const std::lock_guard guard(lock);
    return held.size();
  }
  std::shared_ptr<Held> at(std::size_t index) {
    const std::lock_guard guard(lock);
    return held.at(index);
  }
  // The first preparation of the matrix.
  std::optional<std::size_t> find(const QString& matrix) {
    const std::lock_guard guard(lock);
    for (std::size_t index = 0; index < held.size(); ++index)
      if (held[index]->matrix == matrix) return index;
    return std::nullopt;
  }
  void end(std::size_t index, bool typeset) {
    const auto preparation = at(index);
    if (preparation->released) return;
    preparation->released = true;
    preparation->release.set_value(typeset);
  }
  // Ends one, typeset or failed, once its answer is on its way to the panel.
  void finish(std::size_t index) {
    end(index, true);
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return at(index)->returned.load(); }));
  }
  void fail(std::size_t index) {
    end(index, false);
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return at(index)->returned.load(); }));
  }
  // Fails every preparation still held and waits until every answer has reached the panel.
  void settle() {
    for (std::size_t index = 0; index < count(); ++index) end(index, false);
    ASSERT_TRUE(zelvora::ChainMatrixController::matrixWork().waitForDone(20'000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
};

// The matrix of A staying with stay/3 and leaving with leave/3, B absorbing.
std::string twoStateMatrix(const std::string& stay, const std::string& leave) {
  const std::string row1 = R"({"$type":"array","items":[)" + rational(stay, "3") + "," + rational(leave, "3") + "]}";
  const std::string row2 = R"({"$type":"array","items":[)" + rational("0", "1") + "," + rational("1", "1") + "]}";
  return R"({"$type":"object","fields":[["matrix",{"$type":"array","items":[)" + row1 + "," + row2 + "]}]]}";
}

TEST(MarkovChainMatrixPanel, AMatrixTypesetAwayFromThePanelShowsOnceReadyAndOnlyTheNewestChainsMatrixShows) {
  const auto snapshot = [](const std::string& stay, const std::string& leave) {
    return zelvora::ChainWorkspaceSource(zelvora::testing::fixedWidth)
        .parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A A " + stay + "/3\nedge A B " + leave + "/3\nedge B B 1",
                       {"fraction", "show", std::nullopt, false});
  };
  // The chain is edited while its first matrix is typeset; the two typesettings end in either order.
  for (const bool olderEndsFirst : {true, false}) {
    SCOPED_TRACE(olderEndsFirst ? "older ends first" : "newer ends first");
    // Both are held at once, each on a thread of the matrix's own; the panel's answers may come in
    // either order.
    static_assert(zelvora::ChainMatrixController::matrixWorkThreads >= 2,
                  "the older typesetting, held, would keep the newer one from starting");
    HeldPreparations preparations;
    MatrixFixture fixture;
    preparations.install(fixture.platform);
    const auto matrixOf = [&](const ChainCanvasSnapshot& graph) {
      return typesetText(*fixture.tools->matrixPresentation(graph, fixture.controller->visibleMatrix(), *fixture.controller->probabilityDisplay(),
                                                            *fixture.controller->stateOrder(), *fixture.controller->displayedExponent()));
    };
    // The preparation of the graph's loaded matrix.
    const auto preparing = [&](const ChainCanvasSnapshot& graph) {
      std::optional<std::size_t> found;
      zelvora::testing::spinUntil([&] { return fixture.controller->visibleMatrix() && (found = preparations.find(matrixOf(graph))); });
      return found;
    };

    const ChainCanvasSnapshot olderGraph = snapshot("1", "2"), newerGraph = snapshot("2", "1");
    fixture.transport->answers["analysis.buildTransitionMatrix"] = EngineJSON::decode(twoStateMatrix("1", "2"));
    fixture.chain = olderGraph;
    fixture.open();
    const std::optional<std::size_t> older = preparing(olderGraph);
    ASSERT_TRUE(older);
    const std::size_t first = *older;
    // Nothing is shown until the matrix is typeset; the rest of the panel is there meanwhile.
    EXPECT_FALSE(fixture.panel->presentation());
    EXPECT_TRUE(fixture.panel->isPreparing());
    EXPECT_TRUE(fixture.panel->exponentField()->isEnabled());

    fixture.transport->answers["analysis.buildTransitionMatrix"] = EngineJSON::decode(twoStateMatrix("2", "1"));
    fixture.panel->setGraph(newerGraph);
    const std::optional<std::size_t> newer = preparing(newerGraph);
    ASSERT_TRUE(newer);
    const std::size_t second = *newer;
    for (std::size_t index = 0; index < preparations.count(); ++index) {
      if (index != second) {
        EXPECT_TRUE(preparations.at(index)->stop.stop_requested()) << index;
      }
    }
    EXPECT_FALSE(preparations.at(second)->stop.stop_requested());
    ASSERT_NE(preparations.at(first)->matrix, preparations.at(second)->matrix);

    preparations.finish(olderEndsFirst ? first : second);
    preparations.finish(olderEndsFirst ? second : first);
    preparations.settle();
    ASSERT_TRUE(fixture.panel->presentation());
    EXPECT_FALSE(fixture.panel->isPreparing());
    EXPECT_EQ(typesetText(*fixture.panel->presentation()), matrixOf(newerGraph));
    // The views are made for the newer matrix only.
    EXPECT_EQ(std::count(fixture.formulas.begin(), fixture.formulas.end(), preparations.at(first)->matrix), 0);
    EXPECT_EQ(std::count(fixture.formulas.begin(), fixture.formulas.end(), preparations.at(second)->matrix), 1);
  }
}

// A panel opening while its chain's matrix loads makes no placeholder at once, where it would take
// the threads the answer is read and typeset on; a load that takes a while gets one, which the
// answer's matrix then replaces.
TEST(MarkovChainMatrixPanel, APanelOpeningOnALoadingMatrixMakesItsPlaceholderOnlyAfterAWhile) {
  HeldPreparations preparations;
  MatrixFixture fixture;
  preparations.install(fixture.platform);
  fixture.transport->holding = true;
  fixture.transport->answers["analysis.buildTransitionMatrix"] = EngineJSON::decode(twoStateMatrix("1", "2"));
  fixture.chain = fixture.source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A A 1/3\nedge A B 2/3\nedge B B 1",
                                               {"fraction", "show", std::nullopt, false});
  fixture.open();
  EXPECT_EQ(preparations.count(), 0u);
  EXPECT_FALSE(fixture.panel->presentation());
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return preparations.count() > 0; }));
  const QString placeholder = preparations.at(0)->matrix;
  EXPECT_TRUE(placeholder.contains(QChar(0x2013))) << placeholder.toStdString();
  preparations.finish(0);
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return fixture.panel->presentation() != nullptr; }));
  EXPECT_EQ(typesetText(*fixture.panel->presentation()), placeholder);

  fixture.transport->releaseAll();
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return preparations.count() > 1; }));
  EXPECT_FALSE(preparations.at(1)->matrix.contains(QChar(0x2013)));
  preparations.finish(1);
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !fixture.panel->isPreparing() && fixture.panel->shownMatrix() != nullptr; }));
  EXPECT_EQ(typesetText(*fixture.panel->presentation()), preparations.at(1)->matrix);
  preparations.settle();
}

TEST(MarkovChainMatrixPanel, AHiddenPanelStopsTypesettingAndAFailedTypesettingIsDoneByTheFormulasThemselves) {
  HeldPreparations preparations;
  MatrixFixture fixture;
  preparations.install(fixture.platform);
  fixture.open();
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return preparations.count() > 0; }));
  fixture.panel->hide();
  for (std::size_t index = 0; index < preparations.count(); ++index) EXPECT_TRUE(preparations.at(index)->stop.stop_requested());
  EXPECT_FALSE(fixture.panel->isPreparing());
  // Answers after the stop change nothing.
  for (std::size_t index = 0; index < preparations.count(); ++index) preparations.finish(index);
  preparations.settle();
  EXPECT_FALSE(fixture.panel->presentation());

  const std::size_t stopped = preparations.count();
  fixture.panel->show();
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return preparations.count() > stopped; }));
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  const std::size_t last = preparations.count() - 1;
  EXPECT_FALSE(preparations.at(last)->stop.stop_requested());
  preparations.fail(last);
  preparations.settle();
  ASSERT_TRUE(fixture.panel->presentation());
  EXPECT_FALSE(fixture.panel->isPreparing());
  EXPECT_EQ(typesetText(*fixture.panel->presentation()), preparations.at(last)->matrix);
  EXPECT_EQ(fixture.formulas.back(), preparations.at(last)->matrix);
}

TEST(MarkovChainMatrixPanel, ACopyFromAMatrixTypesetForAPanelGoneSinceDoesNothing) {
  HeldPreparations preparations;
  MatrixFixture fixture;
  preparations.install(fixture.platform);
  fixture.open();
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return preparations.count() > 0; }));
  const std::function<void(const QString&)> copy = preparations.at(preparations.count() - 1)->copy;
  ASSERT_TRUE(copy);
  // The typeset formulas can outlive the panel they were made for.
  fixture.panel.reset();
  copy("1/2");
  EXPECT_TRUE(fixture.copied.empty());
}

TEST(MarkovChainMatrixPanel, MinimisingTheWindowKeepsTheCalculation) {
  MatrixFixture fixture;
  QLineEdit* field = fixture.panel->exponentField();
  field->selectAll();
  QTest::keyClicks(field, "2");
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  fixture.transport->holding = true;
  QTest::keyClick(field, Qt::Key_Return);
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  ASSERT_TRUE(*fixture.controller->isCalculating());
  const std::size_t sent = fixture.transport->sent.size();
  // The window going to the dock and coming back is no leaving and coming on screen.
  fixture.panel->setWindowState(Qt::WindowMinimized);
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  fixture.panel->setWindowState(Qt::WindowNoState);
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_TRUE(*fixture.controller->isCalculating());
  // Nothing is loaded again either.
  EXPECT_EQ(fixture.transport->sent.size(), sent);
}

}  // namespace
}  // namespace markov_chain_matrix_panel_tests
