/*
 * Opens the chain builder in a real window over the real preset builders and works it mostly by
 * clicks and keys, then checks the draft, the route, the message line and the chains handed over.
 * The fixture supplies the host's callbacks and records what passes through them. A test calls
 * `make` first and `open` to reach a family's form, and `settle` lets pending events finish before
 * the result is read. Pages switch at once under reduced motion, except in the test that turns it
 * off and moves the manual clock itself.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Builders/NativeChainBuilderJumpFace.hpp"
#include "Builders/NativeChainBuilderView.hpp"
#include "Builders/WorkspaceBuilderLiveToggle.hpp"
#include "Builders/WorkspaceBuilderTextField.hpp"
#include "Builders/WorkspaceBuilderTextFieldEditor.hpp"
#include "ChainWorkspace/NativeChainToolMinigraphView.hpp"
#include "ChainPanels/ZelvoraBuilderCatalogRowFace.hpp"
#include "Controls/WorkspaceBuilderCatalogRowStyle.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Controls/WorkspaceSelect.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Math/ZelvoraMathEditorView.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/ManualFrameClock.hpp"

namespace native_chain_builder_view_tests {
namespace {

using zelvora::ChainBuilderKind;
using zelvora::ChainWorkspaceBuiltGraph;
using zelvora::EngineJSON;

// The first widget of that type inside `parent` (no view here declares its own meta-object).
template <class View>
View* childOf(QWidget& parent) {
  // The search covers every depth below `parent` but not `parent` itself. Tests also use a null
  // result as proof that a picture has no drawing.
  for (QWidget* child : parent.findChildren<QWidget*>()) {
    if (auto* view = dynamic_cast<View*>(child)) return view;
  }
  return nullptr;
}

// The lines the tool previews log while one lives; every message still reaches the handler
// installed before it.
class PreviewFailures {
 public:
  // One object may live at a time. A second would clear the first one's lines and store `capture`
  // as its own previous handler, and the next message would then call itself without end.
  PreviewFailures() {
    lines().clear();
    previous() = qInstallMessageHandler(&capture);
  }
  ~PreviewFailures() { qInstallMessageHandler(previous()); }
  // A copy's destructor would put the old handler back while the first object still expects to
  // record.
  PreviewFailures(const PreviewFailures&) = delete;
  PreviewFailures& operator=(const PreviewFailures&) = delete;
  const std::vector<std::string>& logged() const { return lines(); }

 private:
  // Qt's message handler is a plain function pointer with no object behind it, so the lines and
  // the previous handler have to be static. The lines outlast the object and are cleared when the
  // next one is made.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> held;
    return held;
  }
  static QtMessageHandler& previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
  static void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("[Native Chain tool preview]")) lines().push_back(message.toStdString());
    if (previous() != nullptr) previous()(type, context, message);
  }
};

// The box, in points, of what a widget draws in colours other than its top left corner's.
QRectF inkBox(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  const QColor corner = image.pixelColor(0, 0);
  // The box starts as a null rectangle, and uniting with that gives the other rectangle unchanged.
  // The first ink pixel therefore sets the box, which would otherwise stretch from the origin, and
  // a blank widget gives a size of zero.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const int difference = std::abs(pixel.red() - corner.red()) + std::abs(pixel.green() - corner.green()) +
                             std::abs(pixel.blue() - corner.blue()) + std::abs(pixel.alpha() - corner.alpha());
      // The differences of the four channels are added up, and small ones are ignored. A grey
      // going from 240 to 246 adds up to 18 and does not count, while 240 to 249 adds up to 27 and
      // does.
      if (difference > 24) box |= QRect(x, y, 1, 1);
    }
  }
  // The grabbed image is in device pixels. At a ratio of 2, a box 200 pixels wide becomes 100
  // points, which can be compared with the widget's own size.
  const double scale = image.devicePixelRatio();
  return QRectF(box.x() / scale, box.y() / scale, box.width() / scale, box.height() / scale);
}

// The chain builder over the real preset builders, the pages switching at once.
struct ChainBuilderFixture : testing::Test {
  zelvora::ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  // The kinds the catalogue has no drawing of.
  std::set<ChainBuilderKind::Case> uncatalogued;
  // Raised for the catalogue's drawings as well as for the forms, so a test compares it with an
  // earlier reading and not with a fixed number.
  int prepares = 0;
  std::vector<ChainWorkspaceBuiltGraph> generated;
  // When set, `onGenerate` throws this text, as a host does that cannot take the chain.
  std::optional<std::string> refusal;
  int closes = 0;
  std::vector<bool> transitions;
  std::unique_ptr<NativeChainBuilderView> view;

  NativeChainBuilderView::Prepare prepare() {
    return [this](const std::string& key, const EngineJSON& parameters, const std::function<double()>& next) {
      ++prepares;
      return source.buildChain(key, parameters, {"hide", "show", std::nullopt, false}, next);
    };
  }

  void SetUp() override { ZelvoraReducedMotion::setEnabled(true); }
  void TearDown() override {
    // The view goes first, while the counters its callbacks write to still exist and before the
    // motion setting changes under it.
    view.reset();
    ZelvoraReducedMotion::setEnabled(false);
  }

  void make(QSize size = {1000, 800}) {
    NativeChainBuilderView::Host host;
    host.onPrepare = prepare();
    // `uncatalogued` is read when the view asks for its drawings, so a test has to fill it before
    // calling `make`.
    host.catalogGraphs = [this, build = prepare()] {
      NativeChainBuilderView::CatalogGraphs graphs;
      for (const auto kind : ChainBuilderKind::allCases()) {
        if (!uncatalogued.contains(kind.kind())) {
          graphs.emplace(kind, NativeChainBuilderView::prepareCatalogPreview(kind, build));
        }
      }
      return graphs;
    };
    host.onGenerate = [this](const ChainWorkspaceBuiltGraph& graph) {
      // The throw comes before the chain is stored, so a refused chain does not appear in
      // `generated`.
      if (refusal) throw std::runtime_error(*refusal);
      generated.push_back(graph);
    };
    host.onClose = [this] { ++closes; };
    host.onTransitionChanged = [this](bool running) { transitions.push_back(running); };
    // The constant function makes whatever the view draws through it the same in every run.
    view = std::make_unique<NativeChainBuilderView>(host, clock, [] { return 0.5; });
    view->resize(size);
    view->show();
    view->activateWindow();
    // A field has keyboard focus only in an active window, and the tests check `hasFocus`.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    settle();
  }
  void open(ChainBuilderKind kind) {
    view->select(kind);
    settle();
  }
  // Events handled in the first round can post further ones, such as a layout or a focus change,
  // and the second round picks those up before the shell is flushed.
  void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
    view->shell().flush();
  }
  std::string text(ChainBuilderKind kind, const char* key) const { return view->draft().text(kind, key); }
  // Replaces a field's text as typing would.
  void type(WorkspaceBuilderTextFieldEditor& field, const QString& typed) {
    // Backspace empties the field before the new text arrives, so the form goes through an empty
    // value on the way. A test that must avoid this step types over the selection instead.
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, typed);
  }
};

TEST_F(ChainBuilderFixture, TheCycleAsOpenedRefusesGenerateAndANodeCountWithReturnGeneratesAndCloses) {
  make();
  open(ChainBuilderKind::cycle);
  // The focus is named by the family's key and the field's key, joined by a dot.
  EXPECT_EQ(view->focusedDimension(), "cycle.n");
  auto* nodes = view->dimensionInput("n");
  ASSERT_NE(nodes, nullptr);
  EXPECT_TRUE(nodes->field().hasFocus());
  EXPECT_EQ(nodes->field().text(), "");

  QTest::mouseClick(view->generateButton(), Qt::LeftButton);
  EXPECT_EQ(view->messageLine()->text(), "Nodes must be an integer from 3 to 50.");
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(generated.empty());
  // `selected` leads to an optional, which holds the open family and is empty on the catalogue.
  EXPECT_TRUE(view->route().selected->has_value()) << "the page stays open";

  QTest::keyClicks(&nodes->field(), "6");
  // The typed text moves the slider straight away, before anything is generated.
  EXPECT_EQ(view->slider("n")->slider().doubleValue(), 6);
  QTest::keyClick(&nodes->field(), Qt::Key_Return);
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated[0].snapshot.nodes.size(), 6u);
  EXPECT_EQ(closes, 1);
}

TEST_F(ChainBuilderFixture, EachFamilysFormHasItsFieldsBoundsAndFirstFocus) {
  make();
  struct Case {
    ChainBuilderKind kind;
    std::vector<const char*> dimensions;
    std::vector<const char*> probabilities;
    double lower, upper;
    std::optional<QString> focus;
  };
  // The lower and upper bounds hold for every dimension in a row, so a bipartite graph's two sides
  // both run from 1 to 30. The coin race has no dimension, and so no field takes the focus. The
  // random family's focus uses its key, "erdos-renyi", and not the name it has in the code.
  const std::vector<Case> cases = {
      {ChainBuilderKind::coin, {}, {"p"}, 0, 0, std::nullopt},
      {ChainBuilderKind::hypercube, {"n"}, {"h"}, 1, 7, "hypercube.n"},
      {ChainBuilderKind::random, {"n"}, {"p"}, 1, 50, "erdos-renyi.n"},
      {ChainBuilderKind::complete, {"n"}, {}, 1, 50, "complete.n"},
      {ChainBuilderKind::path, {"n"}, {"p"}, 1, 50, "path.n"},
      {ChainBuilderKind::bipartite, {"left", "right"}, {}, 1, 30, "bipartite.left"},
      {ChainBuilderKind::grid, {"rows", "columns"}, {}, 1, 50, "grid.rows"},
      {ChainBuilderKind::star, {"leaves"}, {}, 3, 49, "star.leaves"},
      {ChainBuilderKind::cycle, {"n"}, {"p", "h"}, 3, 50, "cycle.n"},
      {ChainBuilderKind::circulant, {"n"}, {}, 3, 50, "circulant.n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind.rawValue()));
    open(c.kind);
    EXPECT_EQ(view->focusedDimension(), c.focus);
    for (const char* key : c.dimensions) {
      ASSERT_NE(view->dimensionInput(key), nullptr) << key;
      EXPECT_EQ(view->slider(key)->slider().minimumValue(), c.lower) << key;
      EXPECT_EQ(view->slider(key)->slider().maximumValue(), c.upper) << key;
      // The field is compared with the draft and not with a fixed text, so the check holds for
      // families that open empty as well as for those with a default.
      EXPECT_EQ(view->dimensionInput(key)->field().text().toStdString(), text(c.kind, key)) << key;
    }
    for (const char* key : c.probabilities) {
      ASSERT_NE(view->mathInput(key), nullptr) << key;
      EXPECT_EQ(view->slider(key)->slider().maximumValue(), 1) << key;
    }
    EXPECT_EQ(view->summaryLine()->accessibleName().toStdString(), c.kind.summary());
    EXPECT_EQ(view->messageLine()->text(), "");
    view->back();
    settle();
  }
}

TEST_F(ChainBuilderFixture, GenerateBuildsEachFamilyFromItsFormOrShowsTheGeneratorsError) {
  make();
  struct Case {
    ChainBuilderKind kind;
    std::vector<std::pair<const char*, const char*>> typed;
    std::size_t nodes;  // 0: refused with `message`
    const char* message;
  };
  // The order of the rows matters because typed texts survive going back. The rows that expect an
  // empty field to be refused, for the coin, the hypercube and the star, come before the rows that
  // fill it. The accepted counts also show the defaults: a grid with 4 columns gives 12 nodes, so
  // its rows stand at 3, and 5 leaves give 6 nodes because the centre counts too.
  const std::vector<Case> cases = {
      {ChainBuilderKind::coin, {}, 0, "Pattern A must be a nonempty string containing only H and T."},
      {ChainBuilderKind::coin, {{"patternA", "HH"}, {"patternB", "HH"}}, 0, "Coin Pattern Race patterns must be distinct."},
      {ChainBuilderKind::hypercube, {}, 0, "Dimension must be an integer from 1 to 7."},
      {ChainBuilderKind::hypercube, {{"n", "3"}}, 8, ""},
      {ChainBuilderKind::random, {{"n", "4"}}, 4, ""},
      {ChainBuilderKind::complete, {}, 5, ""},
      {ChainBuilderKind::path, {{"n", "4"}}, 4, ""},
      {ChainBuilderKind::bipartite, {}, 6, ""},
      {ChainBuilderKind::grid, {{"columns", "4"}}, 12, ""},
      {ChainBuilderKind::star, {}, 0, "Leaves must be an integer from 3 to 49."},
      {ChainBuilderKind::star, {{"leaves", "5"}}, 6, ""},
      {ChainBuilderKind::cycle, {{"n", "3a"}}, 0, "Nodes must be an integer from 3 to 50."},
      {ChainBuilderKind::circulant, {{"n", "8"}}, 0, "Select at least one jump distance."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind.rawValue()) + " " + std::to_string(c.typed.size()));
    open(c.kind);
    for (const auto& [key, typed] : c.typed) {
      // A null dimension input means that the key belongs to a pattern field, so the table needs
      // no mark to tell the two apart.
      if (auto* dimension = view->dimensionInput(key)) {
        type(dimension->field(), typed);
      } else {
        ASSERT_NE(view->patternField(key), nullptr) << key;
        type(view->patternField(key)->field(), typed);
      }
      EXPECT_EQ(text(c.kind, key), typed) << key;
    }
    // The fixture's records grow from row to row, so each row is judged by the change and not by
    // the total.
    const std::size_t before = generated.size();
    const int closed = closes;
    view->generate(c.kind);
    if (c.nodes == 0) {
      EXPECT_EQ(view->messageLine()->text().toStdString(), c.message);
      EXPECT_EQ(generated.size(), before);
      EXPECT_EQ(closes, closed);
    } else {
      ASSERT_EQ(generated.size(), before + 1);
      EXPECT_EQ(generated.back().snapshot.nodes.size(), c.nodes);
      EXPECT_EQ(closes, closed + 1);
    }
    view->back();
    settle();
  }
  // The node count typed as "3a" stays as typed, its slider without a value.
  open(ChainBuilderKind::cycle);
  EXPECT_EQ(view->dimensionInput("n")->field().text(), "3a");
  EXPECT_EQ(view->slider("n")->accessibilityValue(), "No valid value");
}

TEST_F(ChainBuilderFixture, AFailingHandOverKeepsTheBuilderOpenWithItsMessage) {
  make();
  refusal = "The document is closed.";
  open(ChainBuilderKind::complete);
  QTest::mouseClick(view->generateButton(), Qt::LeftButton);
  // The text thrown by the host's callback reaches the message line unchanged, and the builder
  // does not close.
  EXPECT_EQ(view->messageLine()->text(), "The document is closed.");
  EXPECT_EQ(closes, 0);
  // Going back and selecting again clears the message; the typed values stay.
  type(view->dimensionInput("n")->field(), "7");
  // Escape inside a field leads back to the catalogue. `closes` stays at 0 until the last step of
  // this test.
  QTest::keyClick(&view->dimensionInput("n")->field(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(view->route().selected->has_value());
  open(ChainBuilderKind::complete);
  EXPECT_EQ(view->messageLine()->text(), "");
  EXPECT_EQ(view->dimensionInput("n")->field().text(), "7");
  // Escape on the catalogue closes.
  view->escape();
  settle();
  view->escape();
  // The first of the two calls above leaves the form that was opened again, and the second, made
  // on the catalogue, does the closing.
  EXPECT_EQ(closes, 1);
}

TEST_F(ChainBuilderFixture, TheFormsFilterPatternsWriteSliderValuesAndDimTheHoldingProbability) {
  make();
  open(ChainBuilderKind::coin);
  EXPECT_EQ(view->focusedDimension(), std::nullopt);
  auto& patternA = view->patternField("patternA")->field();
  EXPECT_EQ(patternA.placeholderText(), "ex: HHH");
  EXPECT_EQ(view->patternField("patternB")->field().placeholderText(), "ex: THH");
  patternA.setFocus();
  // The letters come in one at a time: "h" becomes "H", "x" is dropped and "t" becomes "T". The
  // draft and the field must agree on "HT", so the filtered text is written back to the field.
  QTest::keyClicks(&patternA, "hxt");
  EXPECT_EQ(text(ChainBuilderKind::coin, "patternA"), "HT");
  EXPECT_EQ(patternA.text(), "HT");
  // The heads slider moved to its end replaces the TeX default with two decimals.
  EXPECT_EQ(text(ChainBuilderKind::coin, "p"), "\\frac{1}{2}");
  // The slider works out its value from the TeX fraction, so the default can stay as written until
  // the slider is moved.
  EXPECT_EQ(view->slider("p")->slider().doubleValue(), 0.5);
  auto& heads = view->slider("p")->slider();
  // Two pixels from the right end is near enough for the value to come out as 1.00.
  QTest::mouseClick(&heads, Qt::LeftButton, {}, QPoint(heads.width() - 2, heads.height() / 2));
  EXPECT_EQ(text(ChainBuilderKind::coin, "p"), "1.00");
  // The new text has to reach the formula editor too, or the field would go on showing the
  // fraction.
  EXPECT_EQ(*view->mathInput("p")->editor().lastValue(), u"1.00");
  view->back();
  settle();

  open(ChainBuilderKind::hypercube);
  QWidget* holding = view->holdingBlock();
  ASSERT_NE(holding, nullptr);
  // The holding probability has a use only in a lazy chain. Until that box is ticked the block is
  // disabled and drawn at half opacity, and afterwards the effect is removed altogether.
  EXPECT_FALSE(holding->isEnabled());
  EXPECT_EQ(static_cast<QGraphicsOpacityEffect*>(holding->graphicsEffect())->opacity(), 0.5);
  QTest::mouseClick(&view->lazyToggle()->box(), Qt::LeftButton);
  EXPECT_TRUE(view->draft().lazy);
  EXPECT_TRUE(holding->isEnabled());
  EXPECT_EQ(holding->graphicsEffect(), nullptr);
  view->back();
  settle();

  open(ChainBuilderKind::path);
  auto* boundary = dynamic_cast<WorkspaceSelect<std::string>*>(view->boundarySelect());
  ASSERT_NE(boundary, nullptr);
  EXPECT_EQ(boundary->selection(), "bounce");
  boundary->popup().setCurrentIndex(1);
  // Setting the index in code does not count as a choice by the user, so the signal for such a
  // choice is sent by hand.
  emit boundary->popup().activated(1);
  settle();
  EXPECT_EQ(text(ChainBuilderKind::path, "boundary"), "stay");
  // The select is looked up again because the choice may have rebuilt the form, and the old
  // pointer must not be used after that.
  boundary = dynamic_cast<WorkspaceSelect<std::string>*>(view->boundarySelect());
  ASSERT_NE(boundary, nullptr);
  EXPECT_EQ(boundary->selection(), "stay");
}

TEST_F(ChainBuilderFixture, JumpDistancesFollowTheCirculantsNodeCount) {
  make();
  open(ChainBuilderKind::circulant);
  auto& nodes = view->dimensionInput("n")->field();
  EXPECT_TRUE(view->jumpButtons().empty());
  type(nodes, "12");
  std::vector<WorkspacePrimitiveButton*> jumps = view->jumpButtons();
  // The distances offered run from 1 to half the node count: 12 nodes give six buttons and 8 nodes
  // give four. The button at index 4 therefore stands for distance 5.
  ASSERT_EQ(jumps.size(), 6u);
  EXPECT_EQ(jumps[4]->accessibleName(), "5");
  EXPECT_EQ(jumps[4]->accessibleDescription(), "Not selected");
  QTest::mouseClick(jumps[4], Qt::LeftButton);
  // The buttons are asked for again after a click and not taken from `jumps`, since a change in
  // the form can replace them.
  QTest::mouseClick(view->jumpButtons()[0], Qt::LeftButton);
  settle();
  EXPECT_EQ(view->draft().jumps, (std::set<std::int64_t>{1, 5}));
  EXPECT_EQ(view->jumpButtons()[4]->accessibleDescription(), "Selected");

  // "8" in one edit: 5 is no longer offered and goes; 1 stays.
  nodes.selectAll();
  // Typing over the selection goes from "12" to "8" in a single edit. The helper `type` would
  // empty the field in between, and distance 1 would be lost with the rest.
  QTest::keyClicks(&nodes, "8");
  EXPECT_EQ(view->jumpButtons().size(), 4u);
  EXPECT_EQ(view->draft().jumps, (std::set<std::int64_t>{1}));
  QTest::mouseClick(view->jumpButtons()[0], Qt::LeftButton);
  settle();
  EXPECT_EQ(view->draft().jumps, (std::set<std::int64_t>{}));
  // Index 2 is distance 3. It is chosen so that the next step has something to drop.
  QTest::mouseClick(view->jumpButtons()[2], Qt::LeftButton);
  // An intermediate text that offers nothing drops every distance.
  QTest::keyClick(&nodes, Qt::Key_Backspace);
  EXPECT_TRUE(view->jumpButtons().empty());
  EXPECT_TRUE(view->draft().jumps.empty());
  QTest::keyClicks(&nodes, "8");
  // The distance has to be picked again after the field was empty, because a circulant graph
  // without one is refused.
  QTest::mouseClick(view->jumpButtons()[2], Qt::LeftButton);
  settle();
  view->generate(ChainBuilderKind::circulant);
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated[0].snapshot.nodes.size(), 8u);
}

TEST_F(ChainBuilderFixture, ThePreviewKeepsItsDrawsWhileTheProbabilityMovesAndGenerateHandsItOver) {
  make();
  open(ChainBuilderKind::random);
  type(view->dimensionInput("n")->field(), "10");
  ASSERT_NE(view->shell().previewSwitch(), nullptr);
  QTest::mouseClick(&view->shell().previewSwitch()->button(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(view->pageState().previewGraph);
  EXPECT_EQ(view->pageState().previewGraph->snapshot.nodes.size(), 10u);
  ASSERT_NE(view->shell().previewPanel(), nullptr);
  EXPECT_NE(childOf<NativeChainToolMinigraphView>(view->shell().previewPanel()->holder()), nullptr);
  // These draws are the reference for the rest of the test. They must stay the same while the
  // probability or the live setting changes, and differ once the node count does.
  const std::vector<double> draws = view->pageState().session.samples();
  ASSERT_FALSE(draws.empty());

  auto& probability = view->slider("p")->slider();
  QTest::mouseClick(&probability, Qt::LeftButton, {}, QPoint(probability.width() - 2, probability.height() / 2));
  settle();
  EXPECT_EQ(text(ChainBuilderKind::random, "p"), "1.00");
  EXPECT_EQ(view->pageState().session.samples(), draws) << "the same draws at another probability";
  QTest::mouseClick(&view->liveToggle()->box(), Qt::LeftButton);
  EXPECT_TRUE(view->draft().randomLive);
  EXPECT_EQ(view->pageState().session.samples(), draws);

  // The preview has already built the chain, so the count must not rise. Building again could also
  // give a graph other than the one shown.
  const int before = prepares;
  QTest::mouseClick(view->generateButton(), Qt::LeftButton);
  EXPECT_EQ(prepares, before) << "the previewed chain is handed over";
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated[0].snapshot.graphJSON, view->pageState().previewGraph->snapshot.graphJSON);
  EXPECT_TRUE(generated[0].graphCoupling.has_value());

  // Another node count draws again; so does selecting the family anew, the texts kept.
  type(view->dimensionInput("n")->field(), "11");
  EXPECT_EQ(view->pageState().previewGraph->snapshot.nodes.size(), 11u);
  EXPECT_NE(view->pageState().session.samples(), draws);
  view->back();
  settle();
  EXPECT_FALSE(view->pageState().showPreview);
  EXPECT_TRUE(view->pageState().previewGraph) << "going back keeps the preview's graph";
  open(ChainBuilderKind::random);
  EXPECT_FALSE(view->pageState().previewGraph);
  EXPECT_TRUE(view->pageState().session.samples().empty());
  EXPECT_EQ(text(ChainBuilderKind::random, "n"), "11");
}

TEST_F(ChainBuilderFixture, TheCatalogueDrawsEveryFamilyAndAMissingDrawingIsEmptyButSelectable) {
  // Must be set before `make`, where the catalogue asks for its drawings.
  uncatalogued = {ChainBuilderKind::star};
  make();
  const auto& kinds = ChainBuilderKind::allCases();
  ASSERT_EQ(view->shell().rows().size(), kinds.size());
  for (std::size_t index = 0; index < kinds.size(); ++index) {
    SCOPED_TRACE(std::string(kinds[index].rawValue()));
    EXPECT_EQ(view->shell().rowTitle(index).text().toStdString(), kinds[index].title());
    QWidget& picture = view->shell().rowPicture(index);
    const bool drawn = childOf<NativeChainToolMinigraphView>(picture) != nullptr;
    EXPECT_EQ(drawn, kinds[index] != ChainBuilderKind::star);
    if (kinds[index] == ChainBuilderKind::random) {
      // Its candidates are the coupling's pairs, both directions of a pair together.
      auto* random = childOf<WorkspaceBuilderRandomPreview>(picture);
      ASSERT_NE(random, nullptr);
      const auto& coupling = view->catalogGraphs().at(kinds[index]).graphCoupling;
      ASSERT_TRUE(coupling);
      const EngineJSON::Array& candidates = *coupling->member("candidates")->arrayPayload();
      // The sizes are checked before the loop, which reads both lists by the same index.
      ASSERT_EQ(random->cycle().sampledCandidates.size(), candidates.size());
      for (std::size_t pair = 0; pair < candidates.size(); ++pair) {
        const auto& sampled = random->cycle().sampledCandidates[pair];
        // The order inside a pair counts as well: the forward edge comes first, then the reverse
        // one.
        EXPECT_EQ(sampled.edgeIDs, (std::vector<std::string>{*candidates[pair].member("forwardId")->stringPayload(),
                                                              *candidates[pair].member("reverseId")->stringPayload()}));
      }
    }
  }
  // The rendered catalogue: a drawn picture has ink in it, the missing one none.
  const auto inked = [](QWidget& picture) {
    const QImage image = picture.grab().toImage();
    const QColor corner = image.pixelColor(0, 0);
    int differing = 0;
    // Every second pixel in both directions is looked at, a quarter of the image, which is enough
    // to tell a drawing from a blank. Any difference from the corner counts here, without the
    // tolerance that `inkBox` allows.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) differing += image.pixelColor(x, y) != corner;
    }
    return differing;
  };
  // The indexes 3 and 7 are the places of the complete graph and the star in `allCases`, so they
  // have to change if that order does.
  EXPECT_GT(inked(view->shell().rowPicture(3)), 20) << "the complete graph";
  EXPECT_EQ(inked(view->shell().rowPicture(7)), 0) << "the star";

  // Selecting a row shows its form, rendered with its controls.
  QTest::mouseClick(view->shell().rows()[7], Qt::LeftButton);
  settle();
  ASSERT_EQ(*view->route().selected, ChainBuilderKind(ChainBuilderKind::star));
  ASSERT_NE(view->shell().detailTitle(), nullptr);
  EXPECT_EQ(view->shell().detailTitle()->text(), "Star");
  ASSERT_NE(view->dimensionInput("leaves"), nullptr);
  EXPECT_TRUE(view->generateButton()->isVisible());
  EXPECT_GT(inked(*view->shell().detailBody()), 20);
  type(view->dimensionInput("leaves")->field(), "4");
  QTest::keyClick(&view->dimensionInput("leaves")->field(), Qt::Key_Return);
  ASSERT_EQ(generated.size(), 1u);
  // Four leaves and the centre make five nodes.
  EXPECT_EQ(generated[0].snapshot.nodes.size(), 5u);
}

TEST_F(ChainBuilderFixture, OpeningTheCatalogueDrawsTheRandomFamilysGraphWithoutAFailedPaint) {
  // Has to exist before `make`, since the catalogue is first painted there and a failure logged
  // earlier than this object would be missed.
  const PreviewFailures failures;
  make();
  EXPECT_EQ(failures.logged(), std::vector<std::string>{});
  const auto& kinds = ChainBuilderKind::allCases();
  const auto random = std::find(kinds.begin(), kinds.end(), ChainBuilderKind(ChainBuilderKind::random));
  ASSERT_NE(random, kinds.end());
  // The row is found from the family's position in `allCases`, as the rows follow that order.
  QWidget& picture = view->shell().rowPicture(std::size_t(random - kinds.begin()));
  auto* preview = childOf<WorkspaceBuilderRandomPreview>(picture);
  ASSERT_NE(preview, nullptr);
  const NativeChainToolMinigraphView& drawing = preview->minigraph();
  ASSERT_TRUE(drawing.snapshot);
  EXPECT_EQ(*drawing.snapshot, view->catalogGraphs().at(*random).snapshot);
  ASSERT_TRUE(drawing.paintedScene());
  // A snapshot alone does not prove that something was painted, so the ink on screen is measured
  // too.
  EXPECT_GT(inkBox(picture).height(), picture.height() / 2) << "its twelve states";
}

TEST_F(ChainBuilderFixture, EachCataloguePictureSpansItsRowAndItsDrawingFillsIt) {
  make();
  const auto& kinds = ChainBuilderKind::allCases();
  for (std::size_t index = 0; index < kinds.size(); ++index) {
    SCOPED_TRACE(std::string(kinds[index].rawValue()));
    QWidget& picture = view->shell().rowPicture(index);
    const ZelvoraBuilderCatalogRowFace* face = WorkspaceBuilderCatalogRowStyle::face(*view->shell().rows()[index]);
    ASSERT_NE(face, nullptr);
    // The face pads its content by 15 at either side; the picture is 120 high.
    EXPECT_EQ(picture.width(), face->width() - 30);
    EXPECT_EQ(picture.height(), 120);
    // The drawing maps its bounds into the picture with one scale, so it spans most of the
    // picture's width or most of its height.
    const QRectF ink = inkBox(picture);
    // Either direction is enough, because a flat or a tall graph cannot fill both with one scale.
    // In a picture 120 high, ink over a height of 90 passes whatever its width.
    EXPECT_TRUE(ink.width() >= 0.75 * picture.width() || ink.height() >= 0.75 * picture.height())
        << "drawn over " << ink.width() << " x " << ink.height() << " of " << picture.width() << " x " << picture.height();
  }
}

TEST_F(ChainBuilderFixture, WhileAPageChangeRunsTheBuilderIgnoresItsActionsAndFocusesTheFieldOnceLanded) {
  // Undoes the setting made in `SetUp`, so that the page change takes time and can be caught
  // halfway.
  ZelvoraReducedMotion::setEnabled(false);
  make();
  view->select(ChainBuilderKind::grid);
  ASSERT_TRUE(view->route().transition->has_value());
  EXPECT_EQ(transitions, std::vector<bool>{true});
  // Events run here but the clock does not move, so the page change is still under way for the
  // calls that follow.
  settle();
  // Escape, close, another selection and Generate all wait for the landing.
  view->escape();
  view->close();
  view->select(ChainBuilderKind::star);
  view->generate(ChainBuilderKind::grid);
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(generated.empty());
  // The star selected in the meantime is dropped and not queued: the grid stays selected.
  EXPECT_EQ(*view->route().selected, ChainBuilderKind(ChainBuilderKind::grid));
  EXPECT_EQ(view->focusedDimension(), std::nullopt);

  // Time moves first and the animation is finished after that. The landing reports the end of the
  // change and gives the field its focus, which `settle` lets through.
  clock->now += 1;
  clock->finishAnimation();
  settle();
  EXPECT_EQ(transitions, (std::vector<bool>{true, false}));
  EXPECT_EQ(view->focusedDimension(), "grid.rows");
  EXPECT_TRUE(view->dimensionInput("rows")->field().hasFocus());
  view->escape();
  EXPECT_TRUE(view->route().transition->has_value()) << "the way back animates";
  EXPECT_EQ(view->focusedDimension(), std::nullopt);
}

TEST(NativeChainBuilderView, TheCatalogueDrawingIsBuiltFromTheFamilysCatalogueParametersWithFreshDraws) {
  std::vector<std::pair<std::string, EngineJSON>> calls;
  int draws = 0;
  const NativeChainBuilderView::Prepare build = [&](const std::string& key, const EngineJSON& parameters,
                                                    const std::function<double()>& next) {
    calls.emplace_back(key, parameters);
    // Taking one draw inside the builder shows that the function handed to it works and stays in
    // the range from 0 up to but not including 1.
    const double drawn = next();
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 1);
    ++draws;
    return ChainWorkspaceBuiltGraph{};
  };
  NativeChainBuilderView::prepareCatalogPreview(ChainBuilderKind::random, build);
  NativeChainBuilderView::prepareCatalogPreview(ChainBuilderKind::circulant, build);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, "erdos-renyi");
  // Numbers travel as text, "12" and "1", while `live` is a real boolean. At probability 1 every
  // candidate edge is wanted in the drawing.
  EXPECT_EQ(calls[0].second, EngineJSON::decode(R"({"n":"12","p":"1","live":true})"));
  EXPECT_EQ(calls[1].first, "circulant");
  EXPECT_EQ(calls[1].second, EngineJSON::decode(R"({"n":"12","jumps":"1,3"})"));
  EXPECT_EQ(draws, 2);
  const NativeChainBuilderView::Prepare refuse = [](const std::string&, const EngineJSON&,
                                                    const std::function<double()>&) -> ChainWorkspaceBuiltGraph {
    throw std::runtime_error("The native Chain workspace is not ready.");
  };
  // The builder's exception goes through to the caller, who decides what to do about a missing
  // drawing.
  EXPECT_THROW(NativeChainBuilderView::prepareCatalogPreview(ChainBuilderKind::star, refuse), std::runtime_error);
}

// In the sheet of the default window, a family's page whose fields and summary fit shows the
// summary whole as it opens: the path's was cut at the sheet's edge by a few points, its last line
// spaced as if another followed and the sheet's padding outside the scrolling.
TEST_F(ChainBuilderFixture, APageThatFitsItsSheetShowsItsSummaryWhole) {
  make({1200, 800});
  std::vector<std::string> fitting;
  for (const auto kind : ChainBuilderKind::allCases()) {
    SCOPED_TRACE(std::string(kind.rawValue()));
    open(kind);
    QLabel* summary = view->summaryLine();
    ASSERT_NE(summary, nullptr);
    QScrollArea* scroll = nullptr;
    // Climbs from the summary through its parents and stops at the nearest scroll area, the one
    // whose viewport can cut it.
    for (QWidget* widget = summary; widget != nullptr && scroll == nullptr; widget = widget->parentWidget())
      scroll = qobject_cast<QScrollArea*>(widget);
    ASSERT_NE(scroll, nullptr);
    // A page taller than its place by more than the sheet's bottom padding scrolls to its summary.
    if (scroll->verticalScrollBar()->maximum() <= 25) {
      fitting.emplace_back(kind.rawValue());
      // The summary's position is turned into viewport coordinates, so the scroll offset is
      // already included.
      const QRect placed(summary->mapTo(scroll->viewport(), QPoint()), summary->size());
      // `bottom` is the last row inside a rectangle. In a viewport 400 high the last visible row
      // is 399, hence the 1 taken off.
      EXPECT_LE(placed.bottom(), scroll->viewport()->height() - 1) << "the summary runs past the sheet's edge";
      // A wrapped label needs more height as it gets narrower, so its height is compared with what
      // its present width calls for.
      EXPECT_GE(summary->height(), summary->heightForWidth(summary->width())) << "the summary is cut";
    }
    view->back();
    settle();
  }
  // Pages that do not fit are passed over in the loop, which would let the test succeed without
  // checking any. The path's page has to be among those checked.
  EXPECT_NE(std::find(fitting.begin(), fitting.end(), "path"), fitting.end()) << "the path's page does not fit its sheet";
}
}  // namespace
}  // namespace native_chain_builder_view_tests
