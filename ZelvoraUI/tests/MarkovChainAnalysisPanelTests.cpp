// The analysis panel over a controller whose engine is scripted, drawn offscreen.
#include "ChainPanels/MarkovChainAnalysisInlineLayout.hpp"
#include "ChainPanels/MarkovChainAnalysisPanel.hpp"
#include "ChainPanels/MarkovChainAnalysisStateGroup.hpp"
#include "ChainPanels/MarkovChainAnalysisUnavailableNote.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "FakeEngines.hpp"
#include "support/HostButton.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QEnterEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace markov_chain_analysis_panel_tests {
namespace {

using zelvora::EngineJSON;
using Measure = MarkovChainAnalysisInlineLayout::Measure;


ChainAnalysisPanelPlatform hostPlatform(std::vector<QString>* formulas = nullptr) {
  return {[formulas](const QString& latex, double size) -> QWidget* {
            if (formulas != nullptr) formulas->push_back(latex + " @" + QString::number(size));
            return new QLabel(latex);
          },
          [](QWidget* label, std::function<void()> action) -> QWidget* { return new HostButton(label, std::move(action)); },
          [] { return new QLabel("×"); }};
}

// Every text under `root`, depth first in child order; rich text read as plain text, and a
// state's punctuation where its group draws it.
QString textOf(const QWidget* root) {
  QString text;
  for (const QObject* child : root->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget == nullptr) continue;
    if (const auto* group = dynamic_cast<const MarkovChainAnalysisStateGroup*>(widget)) {
      text += group->leading() + textOf(group) + group->trailing();
      continue;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      const QVariant whole = label->property("zelvoraText");
      text += whole.isValid() ? whole.toString()
                              : (label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                                     : label->text());
    }
    text += textOf(widget);
  }
  return text;
}

std::string analysisDocument(const std::vector<std::string>& ids, const std::string& period, bool uniform, const std::string& value) {
  std::string list;
  for (const std::string& id : ids) list += (list.empty() ? "\"" : ",\"") + id + "\"";
  return R"({"ok":true,"recurrentIds":[)" + list + R"(],"transientIds":[],"irreducible":true,"uniqueStationary":true,"period":)" +
         period + R"(,"hasUniformStationaryDistribution":)" + (uniform ? "true" : "false") +
         R"(,"communicatingClasses":[{"stateIds":[)" + list + R"(],"closed":true,"recurrent":true,"period":)" + period +
         R"(}],"stationaryGroups":[{"stateIds":[)" + list + R"(],"value":)" + value + R"(}],"stationaryClassDistributions":[]})";
}

struct PanelFixture {
  explicit PanelFixture(std::string_view chain, std::function<std::string(const ChainCanvasSnapshot&)> document = {}) {
    snapshot = ChainCanvasProducer::snapshot(ChainTextParser::parse(chain), {"decimal", "show"});
    transport = std::make_shared<zelvora::testing::ScriptedTransport>();
    const std::string answer = document ? document(snapshot) : "{}";
    transport->answers["analysis.analyzeChain"] = zelvora::ChainCanonicalCodec::encode(EngineJSON::decode(answer), true);
    controller = ChainAnalysisController::make(zelvora::OstrelClient(transport));
  }
  std::string id(const std::string& name) const {
    for (const auto& node : snapshot.nodes)
      if (node.name == name) return node.id;
    return {};
  }
  void analyse() {
    controller->refresh(snapshot);
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  }
  MarkovChainAnalysisPanel& show(std::vector<QString>* formulas = nullptr) {
    panel = std::make_unique<MarkovChainAnalysisPanel>(controller, hostPlatform(formulas), std::nullopt, [this] { ++libraryOpened; },
                                                       [this](double height) { contentHeights.push_back(height); });
    panel->resize(480, 700);
    panel->show();
    panel->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    return *panel;
  }

  ChainCanvasSnapshot snapshot;
  std::shared_ptr<zelvora::testing::ScriptedTransport> transport;
  std::shared_ptr<ChainAnalysisController> controller;
  std::unique_ptr<MarkovChainAnalysisPanel> panel;
  int libraryOpened = 0;
  std::vector<double> contentHeights;
};

constexpr std::string_view periodTwo =
    "directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nedge A B 1\nedge B A 1/2\nedge B C 1/2\nedge C B 1";

TEST(MarkovChainAnalysisPanel, PanelHeightKeepsBetweenItsBounds) {
  struct Case {
    double available, content, height;
  };
  for (const Case& c : {Case{1000, 300, 580}, Case{1000, 500, 638.5}, Case{1000, 1000, 760}, Case{400, 1000, 352}, Case{30, 0, 25.8}})
    EXPECT_EQ(MarkovChainAnalysisPanel::panelHeight(c.available, c.content), c.height) << c.available << " " << c.content;
}

TEST(MarkovChainAnalysisPanel, SectionTexts) {
  EXPECT_EQ(MarkovChainAnalysisPanel::periodText(std::nullopt), "No single chain-wide period; see class periods above");
  EXPECT_EQ(MarkovChainAnalysisPanel::periodText(1), "Aperiodic (period 1)");
  EXPECT_EQ(MarkovChainAnalysisPanel::periodText(3), "Periodic (period 3)");
  EXPECT_EQ(MarkovChainAnalysisPanel::classLabel({"0", 0, {}, false, false, std::nullopt}), "C1 — Not closed, transient, no return cycle:");
}

TEST(MarkovChainAnalysisPanel, OneClassFlowsAsASentenceOfStateTargets) {
  PanelFixture fixture(periodTwo, [](const ChainCanvasSnapshot& snapshot) {
    std::vector<std::string> ids;
    for (const auto& node : snapshot.nodes) ids.push_back(node.id);
    return analysisDocument(ids, "2", false, R"({"$type":"rational","numerator":"1","denominator":"3"})");
  });
  fixture.analyse();
  MarkovChainAnalysisPanel& panel = fixture.show();
  QWidget* flow = nullptr;
  for (QWidget* widget : panel.sectionStack()->findChildren<QWidget*>())
    if (auto* layout = dynamic_cast<MarkovChainAnalysisInlineLayout*>(widget->layout()); layout != nullptr && layout->hasHeightForWidth())
      flow = widget;
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(textOf(flow), "C1 — Closed, recurrent, period 2: {A, B, C}");
  ASSERT_EQ(panel.targets().size(), 3u);
  for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(panel.targets().contains(QString::fromStdString("state:" + fixture.id(name))));
  const QString all = textOf(panel.sectionStack());
  EXPECT_TRUE(all.contains("Recurrent: All 3 states are recurrent")) << all.toStdString();
  EXPECT_TRUE(all.contains("Irreducible: Yes"));
  EXPECT_TRUE(all.contains("Periodic (period 2)"));
  EXPECT_TRUE(all.contains("1/3: {A, B, C}")) << all.toStdString();
  ASSERT_FALSE(fixture.contentHeights.empty());
  EXPECT_GT(fixture.contentHeights.back(), 200);

  // Clicking a state pins it; clicking it again unpins it and keeps it from being emphasised.
  QWidget* b = panel.targets().at(QString::fromStdString("state:" + fixture.id("B")));
  QTest::mouseClick(b, Qt::LeftButton);
  ASSERT_TRUE(*fixture.controller->pinned());
  EXPECT_EQ((*fixture.controller->pinned())->key, "state:" + fixture.id("B"));
  QCoreApplication::processEvents();
  EXPECT_EQ(b->accessibleDescription(), "Pinned");
  // The pin changes no section: the target under the pointer stays.
  EXPECT_EQ(panel.targets().at(QString::fromStdString("state:" + fixture.id("B"))), b);
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_FALSE(*fixture.controller->pinned());
  EXPECT_EQ(fixture.controller->suppressedKey(), "state:" + fixture.id("B"));

  // Keyboard focus on a target becomes the controller's focused target.
  panel.targets().at(QString::fromStdString("state:" + fixture.id("C")))->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.focusedTargetKey(), QString::fromStdString("state:" + fixture.id("C")));
  ASSERT_TRUE(*fixture.controller->focused());
  EXPECT_EQ((*fixture.controller->focused())->stateIDs, std::vector<std::string>{fixture.id("C")});

  // Sections made anew (the chain's drawing moved) give the focus back to the same state.
  ChainCanvasSnapshot moved = fixture.snapshot;
  moved.nodes.front().x += 10;
  fixture.controller->refresh(moved);
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  const QString c = QString::fromStdString("state:" + fixture.id("C"));
  ASSERT_TRUE(panel.targets().at(c));
  EXPECT_TRUE(panel.targets().at(c)->hasFocus());
  EXPECT_EQ(panel.focusedTargetKey(), c);
  ASSERT_TRUE(*fixture.controller->focused());
  EXPECT_EQ((*fixture.controller->focused())->key, c.toStdString());
}

// A ring of 40 states: one class, whose sentence flows over several lines.
std::string ringOfForty() {
  std::string chain = "directed\ncartesian\n";
  for (int i = 0; i < 40; ++i) chain += "node state" + std::to_string(i) + " " + std::to_string(i) + " 0\n";
  for (int i = 0; i < 40; ++i) chain += "edge state" + std::to_string(i) + " state" + std::to_string((i + 1) % 40) + " 1\n";
  return chain;
}

std::string ringOfFortyAnswer(const ChainCanvasSnapshot& snapshot) {
  std::vector<std::string> ids;
  for (const auto& node : snapshot.nodes) ids.push_back(node.id);
  return analysisDocument(ids, "40", false, R"({"$type":"rational","numerator":"1","denominator":"40"})");
}

// The sections made when the answer lands in a shown panel are those of a panel shown with the
// answer already there, to the text and the pixel, long wrapping lists of names included.
TEST(MarkovChainAnalysisPanel, SectionsMadeWhenTheAnswerLandsAreThoseMadeAtOnce) {
  const std::string chain = ringOfForty();
  const auto document = ringOfFortyAnswer;
  PanelFixture landing(chain, document);
  landing.show();
  landing.analyse();
  const QString landedText = textOf(landing.panel.get());
  const QImage landed = landing.panel->grab().toImage();
  landing.panel.reset();
  ASSERT_TRUE(landedText.contains("1/40: {state0, state1, state2")) << landedText.toStdString();

  PanelFixture atOnce(chain, document);
  atOnce.analyse();
  atOnce.show();
  EXPECT_EQ(landedText, textOf(atOnce.panel.get()));
  EXPECT_EQ(landed, atOnce.panel->grab().toImage());
  EXPECT_EQ(landing.contentHeights.back(), atOnce.contentHeights.back());
}

// What the accessibility tree of `root` reads, depth first: each element's role, name and
// description.
QStringList accessibleTree(QAccessibleInterface* root) {
  QStringList tree;
  if (root == nullptr) return tree;
  tree << QString::number(int(root->role())) + " " + root->text(QAccessible::Name) + " / " + root->text(QAccessible::Description);
  for (int i = 0; i < root->childCount(); ++i) tree << accessibleTree(root->child(i));
  return tree;
}

// The keys of the panel's targets in the order the keyboard's focus goes through them.
QStringList focusOrder(const MarkovChainAnalysisPanel& panel) {
  std::map<const QWidget*, QString> keys;
  for (const auto& [key, widget] : panel.targets()) keys[widget.data()] = key;
  QStringList order;
  const QWidget* window = panel.window();
  for (const QWidget* widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain())
    if (const auto found = keys.find(widget); found != keys.end()) order << found->second;
  return order;
}

// While the panel is not seen, an answer's sections are made a slice at a time; finished by the
// slices or at once when the panel is seen mid-way, they are those of a panel that made them in
// one go: the same text, pixels, height, targets, keyboard order, accessibility tree and hover.
TEST(MarkovChainAnalysisPanel, SectionsMadeInSlicesWhileUnseenAreThoseMadeAtOnce) {
  const std::string chain = ringOfForty();
  PanelFixture atOnce(chain, ringOfFortyAnswer);
  atOnce.show();
  atOnce.controller->refresh(atOnce.snapshot);
  // The answer's turn has made every section of a seen panel.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(atOnce.panel.get()).contains("{state0, state1, state2"); }, 10000))
      << textOf(atOnce.panel.get()).toStdString();
  ASSERT_FALSE(atOnce.panel->makingSections());
  // The content height is reported on a queued turn, as in the sliced half below.
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  const QString text = textOf(atOnce.panel.get());
  const QImage picture = atOnce.panel->grab().toImage();
  const QStringList order = focusOrder(*atOnce.panel);
  const QStringList tree = accessibleTree(QAccessible::queryAccessibleInterface(atOnce.panel.get()));
  ASSERT_EQ(order.size(), 40);
  const double height = atOnce.contentHeights.back();
  atOnce.panel.reset();

  struct Case {
    const char* name;
    bool seenMidway;
  };
  for (const Case& c : {Case{"the slices run out", false}, Case{"seen mid-way", true}}) {
    SCOPED_TRACE(c.name);
    PanelFixture sliced(chain, ringOfFortyAnswer);
    MarkovChainAnalysisPanel& panel = sliced.show();
    panel.setSeen(false);
    sliced.controller->refresh(sliced.snapshot);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.makingSections(); }, 5000));
    // The answer's turn made only the first of them.
    EXPECT_LT(panel.targets().size(), 40u);
    int paintedWhenSeen = 0;
    if (c.seenMidway) {
      panel.setSeen(true);
      paintedWhenSeen = panel.paintAhead().widgetsPainted();
      EXPECT_FALSE(panel.makingSections());
      EXPECT_EQ(panel.targets().size(), 40u);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.makingSections(); }, 5000));
    // Made unseen, the sections are drawn ahead a few a frame (their forty names among them); seen
    // before they were all made, they are not (what the panel showed before the answer may have
    // been). Either way they draw as the panel made at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.paintAhead().isRunning(); }, 5000));
    if (c.seenMidway) EXPECT_EQ(panel.paintAhead().widgetsPainted(), paintedWhenSeen);
    else EXPECT_GE(panel.paintAhead().widgetsPainted(), 40);
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(textOf(&panel), text);
    EXPECT_EQ(panel.grab().toImage(), picture);
    EXPECT_EQ(sliced.contentHeights.back(), height);
    EXPECT_EQ(focusOrder(panel), order);
    EXPECT_EQ(accessibleTree(QAccessible::queryAccessibleInterface(&panel)), tree);

    // A target made in a later slice is hovered as one made at once is.
    QWidget* last = panel.targets().at(QString::fromStdString("state:" + sliced.id("state39")));
    const QPointF centre = QRectF(last->rect()).center();
    QEnterEvent enter(centre, last->mapToGlobal(centre), last->mapToGlobal(centre));
    QCoreApplication::sendEvent(last, &enter);
    ASSERT_TRUE(*sliced.controller->hovered());
    EXPECT_EQ((*sliced.controller->hovered())->key, "state:" + sliced.id("state39"));
  }
}

// A piece whose factory makes the panel build its sections anew at once (the controller changed under
// it), or shows the panel so that the rest are made at once, runs to its end on the sections it began
// in; the rest follows on a later turn.
TEST(MarkovChainAnalysisPanel, ABuildAskedForWhileAPieceIsMadeWaitsForIt) {
  struct Case {
    const char* name;
    std::function<void(PanelFixture&, MarkovChainAnalysisPanel&)> ask;
  };
  const Case cases[] = {
      {"a build", [](PanelFixture& fixture, MarkovChainAnalysisPanel& panel) {
         fixture.controller->setStateOrder("az");
         panel.rebuildNow();
       }},
      {"being seen", [](PanelFixture&, MarkovChainAnalysisPanel& panel) { panel.setSeen(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture fixture(ringOfForty(), ringOfFortyAnswer);
    MarkovChainAnalysisPanel* panel = nullptr;
    bool asked = false;
    ChainAnalysisPanelPlatform platform = hostPlatform();
    platform.button = [&, plain = platform.button](QWidget* label, std::function<void()> action) {
      if (panel != nullptr && panel->makingSections() && !asked) {
        asked = true;
        c.ask(fixture, *panel);
        // The piece that asked is still under way: the rest waits for a later turn, not made
        // inside it (which would drop the piece running).
        EXPECT_TRUE(panel->makingSections()) << "the rest was made inside the piece that asked";
      }
      return plain(label, std::move(action));
    };
    fixture.panel = std::make_unique<MarkovChainAnalysisPanel>(fixture.controller, platform, std::nullopt, [] {}, [](double) {});
    panel = fixture.panel.get();
    panel->resize(480, 700);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    panel->setSeen(false);
    fixture.controller->refresh(fixture.snapshot);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked && !panel->makingSections(); }, 10000));
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(panel->targets().size(), 40u);
    for (const auto& [key, target] : panel->targets()) EXPECT_NE(target, nullptr) << key.toStdString();
  }
}

// The sections are made in the font they are shown in: no row, group of words or target is put in
// place and then told of a new font, which measures it and everything in it again (at a few
// hundred states, hundreds of widgets in the frame the answer lands in).
TEST(MarkovChainAnalysisPanel, SectionsAreMadeInTheirFontNotChangedToItInPlace) {
  struct FontChanges : QObject {
    QStringList inPlace;
    bool eventFilter(QObject* object, QEvent* event) override {
      if (event->type() != QEvent::FontChange || !object->isWidgetType()) return false;
      auto* widget = static_cast<QWidget*>(object);
      if (widget->parentWidget() != nullptr && !widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
        inPlace << textOf(widget);
      return false;
    }
  };
  PanelFixture fixture(ringOfForty(), ringOfFortyAnswer);
  fixture.show();
  FontChanges changes;
  qApp->installEventFilter(&changes);
  fixture.analyse();
  qApp->removeEventFilter(&changes);
  ASSERT_TRUE(textOf(fixture.panel.get()).contains("C1 — Closed, recurrent, period 40: {state0, state1")) << textOf(fixture.panel.get()).toStdString();
  EXPECT_EQ(changes.inPlace.size(), 0) << changes.inPlace.join(" | ").left(300).toStdString();
}

TEST(MarkovChainAnalysisPanel, UniformStationaryMassReadsAsOneSentence) {
  PanelFixture fixture("directed\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0\nnode d 3 0\nnode e 4 0\n"
                       "edge a b 1\nedge b c 1\nedge c d 1\nedge d e 1\nedge e a 1",
                       [](const ChainCanvasSnapshot& snapshot) {
                         std::vector<std::string> ids;
                         for (const auto& node : snapshot.nodes) ids.push_back(node.id);
                         return analysisDocument(ids, "5", true, R"({"$type":"rational","numerator":"1","denominator":"5"})");
                       });
  fixture.analyse();
  MarkovChainAnalysisPanel& panel = fixture.show();
  const QString all = textOf(panel.sectionStack());
  EXPECT_TRUE(all.contains("All 5 states in this chain have an equal stationary mass of 1/5.")) << all.toStdString();
}

TEST(MarkovChainAnalysisPanel, AnUnanalysableChainShowsTheSkeletonAndTheNote) {
  PanelFixture fixture("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1/2");
  fixture.analyse();
  MarkovChainAnalysisPanel& panel = fixture.show();
  EXPECT_FALSE(panel.stateOrderRow()->isEnabled());
  ASSERT_NE(panel.note(), nullptr);
  // Centred at 40 % of the area's height, 32 points narrower than the area (halo margins aside).
  const QRect note = panel.note()->geometry();
  const QWidget* area = panel.note()->parentWidget();
  EXPECT_EQ(note.width() - 72, std::min(area->width() - 32, 360));
  EXPECT_NEAR(note.center().y(), 0.4 * area->height(), 1.5);
  QAbstractButton* library = nullptr;
  for (QAbstractButton* button : panel.note()->findChildren<QAbstractButton*>()) library = button;
  ASSERT_NE(library, nullptr);
  library->click();
  EXPECT_EQ(fixture.libraryOpened, 1);
  EXPECT_TRUE(textOf(panel.sectionStack()).contains("Recurrent: —"));
}

TEST(MarkovChainAnalysisPanel, AFailedAnalysisSaysWhyUntilAnAnalysisSucceeds) {
  // Without the engine program the card had its header and an empty body, and said nothing.
  PanelFixture fixture(periodTwo, [](const ChainCanvasSnapshot& snapshot) {
    std::vector<std::string> ids;
    for (const auto& node : snapshot.nodes) ids.push_back(node.id);
    return analysisDocument(ids, "2", false, R"({"$type":"rational","numerator":"1","denominator":"3"})");
  });
  const std::string missing = "Engine helper is missing or not executable: /nowhere/Ostrel";
  fixture.transport->failures["analysis.analyzeChain"] = missing;
  fixture.analyse();
  ASSERT_EQ(*fixture.controller->error(), std::optional<std::string>(missing));
  MarkovChainAnalysisPanel& panel = fixture.show();
  const auto* shown = panel.sectionStack()->findChild<QLabel*>("analysisError");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->text().toStdString(), missing);
  EXPECT_EQ(panel.note(), nullptr);

  fixture.transport->failures.clear();
  fixture.analyse();
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(panel.sectionStack()->findChild<QLabel*>("analysisError"), nullptr);
  EXPECT_TRUE(textOf(panel.sectionStack()).contains("Periodic (period 2)"));
}

TEST(MarkovChainAnalysisPanel, ChoosingAnOrderDropsThePin) {
  PanelFixture fixture(periodTwo, [](const ChainCanvasSnapshot& snapshot) {
    std::vector<std::string> ids;
    for (const auto& node : snapshot.nodes) ids.push_back(node.id);
    return analysisDocument(ids, "2", false, R"({"$type":"rational","numerator":"1","denominator":"3"})");
  });
  fixture.analyse();
  MarkovChainAnalysisPanel& panel = fixture.show();
  fixture.controller->togglePin(ChainAnalysisController::Target::forState(fixture.id("A")));
  const QList<QAbstractButton*> choices = panel.stateOrderRow()->findChildren<QAbstractButton*>();
  ASSERT_EQ(choices.size(), 2);
  choices[1]->click();
  EXPECT_EQ(*fixture.controller->stateOrder(), "az");
  EXPECT_FALSE(*fixture.controller->pinned());
  // Choosing the order it already has still drops a new pin.
  fixture.controller->togglePin(ChainAnalysisController::Target::forState(fixture.id("A")));
  QCoreApplication::processEvents();
  panel.stateOrderRow()->findChildren<QAbstractButton*>()[1]->click();
  EXPECT_FALSE(*fixture.controller->pinned());
}

// A flow of words and groups as the panel makes them: `{"a ", "b"}` is one word per piece, and a
// piece holding '|' is a group kept on one line, its words split there.
struct Flow {
  explicit Flow(const QStringList& pieces) {
    widget = std::make_unique<QWidget>();
    layout = new MarkovChainAnalysisInlineLayout(24, true, widget.get());
    for (const QString& piece : pieces) {
      if (!piece.contains('|')) {
        layout->addWidget(word(piece));
        continue;
      }
      auto* group = new QWidget;
      auto* inner = new MarkovChainAnalysisInlineLayout(0, false, group);
      for (const QString& part : piece.split('|')) inner->addWidget(word(part));
      group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      layout->addWidget(group);
    }
  }
  static QLabel* word(const QString& text) {
    auto* label = new QLabel(text);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
  }
  QLabel* label(const QString& text) const {
    for (QLabel* label : widget->findChildren<QLabel*>())
      if (label->text() == text) return label;
    ADD_FAILURE() << "no word " << text.toStdString();
    return nullptr;
  }
  // What the flow's layout answers, and where every word lands, at a few widths.
  std::vector<std::string> answers() const {
    std::vector<std::string> answers;
    if (!widget->isVisible()) widget->show();
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    const auto size = [](QSize s) { return QString("%1x%2").arg(s.width()).arg(s.height()); };
    answers.push_back(("hint " + size(layout->sizeHint()) + " minimum " + size(layout->minimumSize())).toStdString());
    for (const int width : {40, 90, 150, 260, 2000}) {
      widget->resize(width, layout->heightForWidth(width));
      for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
      QString line = QString("%1: %2 high,").arg(width).arg(layout->heightForWidth(width));
      for (QLabel* label : widget->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(widget.get())) continue;
        const QPoint at = label->mapTo(widget.get(), QPoint());
        line += QString(" %1@%2,%3").arg(label->text()).arg(at.x()).arg(at.y());
      }
      answers.push_back(line.toStdString());
    }
    return answers;
  }
  std::unique_ptr<QWidget> widget;
  MarkovChainAnalysisInlineLayout* layout = nullptr;
};

// The flow keeps its measures between questions: after each change, once asked again, it answers
// as a flow changed the same way before it was ever shown or asked.
TEST(MarkovChainAnalysisInlineLayout, AFlowChangedAfterItWasMeasuredAnswersAsOneMadeAnew) {
  const QStringList pieces{"C1 ", "— ", "Closed: ", "{|A|, ", "Bee|, ", "Cecilia|}"};
  const std::vector<std::pair<const char*, std::function<void(Flow&)>>> changes{
      {"a word's text", [](Flow& flow) { flow.label("Closed: ")->setText("Open: "); }},
      {"a grouped word's text", [](Flow& flow) { flow.label("Bee")->setText("Beatrice"); }},
      {"a grouped word's font",
       [](Flow& flow) {
         QFont font = flow.label("A")->font();
         font.setPointSizeF(font.pointSizeF() * 2);
         flow.label("A")->setFont(font);
       }},
      {"a word's margin", [](Flow& flow) { flow.label("Closed: ")->setContentsMargins(0, 0, 30, 0); }},
      {"a word hidden", [](Flow& flow) { flow.label("— ")->hide(); }},
      {"a word added", [](Flow& flow) { flow.layout->addWidget(Flow::word("end")); }},
      {"a word deleted", [](Flow& flow) { delete flow.label("C1 "); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    Flow changed(pieces);
    const std::vector<std::string> old = changed.answers();
    change(changed);
    const std::vector<std::string> now = changed.answers();
    EXPECT_NE(now, old) << "the change changes nothing";
    Flow fresh(pieces);
    change(fresh);
    EXPECT_EQ(now, fresh.answers());
  }
}

TEST(MarkovChainAnalysisInlineLayout, WrapsOnOneBaselinePerLine) {
  using Layout = MarkovChainAnalysisInlineLayout;
  EXPECT_EQ(Layout::arrange({}, 100, 24).size, QSizeF(0, 0));
  // Two sizes on one line share a baseline: the smaller moves down by the difference.
  const auto line = Layout::arrange({{30, 20, 16}, {20, 12, 10}}, 100, 24);
  EXPECT_EQ(line.size, QSizeF(50, 24));
  EXPECT_EQ(line.positions[1], QPointF(30, 6));
  // A strict break: ending exactly at the width stays; the next piece wraps.
  const auto wrapped = Layout::arrange({{60, 20, 16}, {40, 20, 16}, {10, 20, 16}}, 100, 24);
  EXPECT_EQ(wrapped.positions[1], QPointF(60, 0));
  EXPECT_EQ(wrapped.positions[2], QPointF(0, 24));
  EXPECT_EQ(wrapped.size, QSizeF(100, 48));
  // A piece wider than the width stands alone on its line; tall lines grow past the line height.
  const auto wide = Layout::arrange({{150, 30, 25}, {10, 20, 16}}, 100, 24);
  EXPECT_EQ(wide.size, QSizeF(150, 30 + 24));
  EXPECT_EQ(Layout::arrange({{60, 20, 16}, {60, 20, 16}}, std::numeric_limits<double>::infinity(), 24).size, QSizeF(120, 24));
}

// A state's group, which draws its punctuation itself, measures, places its target and draws as
// the group of three labels it stands for: the same size, baseline and pixels, also after its
// target's text changes while it is shown or hidden.
TEST(MarkovChainAnalysisStateGroup, MeasuresAndDrawsAsItsPunctuationInLabelsWould) {
  const QFont font = ZelvoraPalette::font(16);
  const auto label = [&](const QString& text) {
    auto* label = new QLabel(text.endsWith(' ') ? text.chopped(1) : text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (text.endsWith(' ')) label->setContentsMargins(0, 0, int(std::lround(QFontMetricsF(font).horizontalAdvance(' '))), 0);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
  };
  const auto target = [&](const QString& name) { return new HostButton(label(name), [] {}); };
  struct Row {
    QString leading, name, trailing, renamed;
  };
  for (const Row& row : std::vector<Row>{{"{", "A", ", ", ""}, {"", "Bee", ", ", "Beatrice"}, {"", "state 12", "}", ""}, {"{", "only", "}", "x"}}) {
    SCOPED_TRACE((row.leading + row.name + row.trailing).toStdString());
    // Each side on a row of its own, as the flow places groups: at their ideal size.
    const auto shown = [](QWidget* group) {
      auto row = std::make_unique<QWidget>();
      row->setFont(ZelvoraPalette::font(16));
      auto* flow = new MarkovChainAnalysisInlineLayout(24, true, row.get());
      flow->addWidget(group);
      row->resize(300, 40);
      row->show();
      for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
      return row;
    };
    auto* labels = new QWidget;
    labels->setFont(font);
    auto* inner = new MarkovChainAnalysisInlineLayout(0, false, labels);
    if (!row.leading.isEmpty()) inner->addWidget(label(row.leading));
    QWidget* labelsTarget = target(row.name);
    inner->addWidget(labelsTarget);
    inner->addWidget(label(row.trailing));
    labels->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const std::unique_ptr<QWidget> before = shown(labels);
    auto* group = new MarkovChainAnalysisStateGroup(font, row.leading, target(row.name), row.trailing);
    const std::unique_ptr<QWidget> after = shown(group);

    const auto same = [&] {
      EXPECT_EQ(group->sizeHint(), labels->sizeHint());
      EXPECT_EQ(group->geometry(), labels->geometry());
      EXPECT_EQ(MarkovChainAnalysisInlineLayout::firstBaseline(*group), MarkovChainAnalysisInlineLayout::firstBaseline(*labels));
      EXPECT_EQ(group->target()->geometry(), labelsTarget->geometry());
      EXPECT_EQ(after->grab().toImage(), before->grab().toImage());
    };
    same();
    if (row.renamed.isEmpty()) continue;
    // Renamed while shown, then while hidden and shown again.
    for (QWidget* side : {labelsTarget, group->target()}) side->findChild<QLabel*>()->setText(row.renamed);
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    same();
    for (QWidget* shownRow : {before.get(), after.get()}) shownRow->hide();
    for (QWidget* side : {labelsTarget, group->target()}) side->findChild<QLabel*>()->setText(row.renamed + row.renamed);
    for (QWidget* shownRow : {before.get(), after.get()}) shownRow->show();
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    same();
  }
}

}  // namespace
}  // namespace markov_chain_analysis_panel_tests
