// The analysis controller and panel over the real chain engine.
#include "ChainPanels/ChainAnalysisController.hpp"
#include "ChainPanels/MarkovChainAnalysisPanel.hpp"

#include "Canvas/ChainCanvasProducer.hpp"
#include "Chain/ChainTextParser.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace chain_analysis_end_to_end_tests {
namespace {

// Gathers the text of the labels below a widget, depth first in the order of children(), with a
// line break after each. The root's own text is not included.
QString textOf(const QWidget* root) {
  QString text;
  for (const QObject* child : root->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    // children() also holds objects that are not widgets, such as layouts; they have no text and
    // are passed over.
    if (widget == nullptr) continue;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
      text += (label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text()) + "\n";
    // Runs for labels too, since a label can have child widgets of its own.
    text += textOf(widget);
  }
  return text;
}

// Needs the built engine program; without it the test is skipped, not failed.
TEST(ChainAnalysisEndToEnd, TheHittingTimeChainIsNotIrreducibleAndHasNoChainWidePeriod) {
  const char* bin = std::getenv("ZELVORA_BIN");
  if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
  const std::filesystem::path executable = zelvora::helperExecutableURL(bin, "Ostrel");
  if (!std::filesystem::exists(executable)) GTEST_SKIP() << executable << " is not built";
  auto transport = std::make_shared<zelvora::MacCalculationEngineTransport>(zelvora::NativeEngineTransport(executable));
  const std::shared_ptr<ChainAnalysisController> controller = ChainAnalysisController::make(zelvora::OstrelClient(transport));

  std::string chain;
  for (const zelvora::ChainDynamicsCard& card : zelvora::ChainDynamicsCatalogSourceData::decodeCards())
    if (card.cardKey == "hitting-time") chain = card.text;
  // An empty text means that no card has the key, so the test stops before it analyses an empty
  // chain.
  ASSERT_FALSE(chain.empty());
  // The answer arrives through the event loop, so the loop below has to process events until
  // loading ends or 30 seconds have passed.
  controller->refresh(ChainCanvasProducer::snapshot(ChainTextParser::parse(chain), {"decimal", "show"}));
  const QDeadlineTimer deadline(30000);
  while (*controller->isLoading() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Tells a timeout apart from an engine error, which the next check reports.
  ASSERT_FALSE(*controller->isLoading());
  // The message on the right is evaluated only when the check fails, that is when there is an
  // error, so the empty optional is not dereferenced.
  ASSERT_FALSE(*controller->error()) << **controller->error();
  ASSERT_TRUE(*controller->analysis());
  EXPECT_FALSE((*controller->analysis())->irreducible);
  // A chain that is not irreducible has no period for the whole chain, so the field stays empty;
  // the periods of its classes are still shown in the panel.
  EXPECT_FALSE((*controller->analysis())->period);

  // Formulas become ordinary labels that hold their LaTeX source, so textOf can read them like
  // other text.
  ChainAnalysisPanelPlatform platform{[](const QString& latex, double) -> QWidget* { return new QLabel(latex); },
                                      [](QWidget* label, std::function<void()>) { return label; },
                                      [] { return new QLabel("close"); }};
  MarkovChainAnalysisPanel panel(controller, platform, std::nullopt, [] {}, [](double) {});
  panel.resize(480, 700);
  panel.show();
  // Read straight after show() with no turn of the event loop, so the panel must have built its
  // sections from the finished analysis by then.
  const QString text = textOf(panel.sectionStack());
  EXPECT_TRUE(text.contains("Irreducible: No")) << text.toStdString();
  EXPECT_TRUE(text.contains("No single chain-wide period; see class periods above")) << text.toStdString();
  EXPECT_TRUE(text.contains("C2 — Not closed, transient, period 2:")) << text.toStdString();
  controller->shutdown();
}

}  // namespace
}  // namespace chain_analysis_end_to_end_tests
