// The graphs properties panel's model against the real graph engine.
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/VannicClient.hpp"
#include "Graphs/GraphsPropertiesController.hpp"
#include "Graphs/GraphsTextParser.hpp"
#include "Graphs/GraphsWorkspacePreview.hpp"

namespace zelvora::graphs_properties_end_to_end_tests {
namespace {

// Feeds the starter graph's source through the text parser into a properties controller whose
// requests go to a real Vannic process, then compares the rows it publishes. The answer comes back
// through the Qt event loop, so the test serves events until loading ends and reads the status and
// the rows after that. Where the engine program is not available the test skips.
TEST(GraphsPropertiesEndToEnd, StarterGraphRows) {
  const char* bin = std::getenv("ZELVORA_BIN");
  if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
  const std::filesystem::path executable = helperExecutableURL(bin, "Vannic");
  if (!std::filesystem::exists(executable)) GTEST_SKIP() << executable << " is not built";
  const auto client = std::make_shared<VannicClient>(std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(executable)));
  int requests = 0;
  // The controller hands over the bare graph. The lambda wraps it under "graph" and numbers the
  // calls, so the first one is graphs-properties-1.
  const auto controller = std::make_shared<GraphsPropertiesController>([client, &requests](EngineJSON input, std::stop_token stop) {
    return client->execute("properties.analyze", {{"graph", std::move(input)}}, "graphs-properties-" + std::to_string(++requests), {},
                           std::move(stop));
  });

  controller->update(GraphsTextParser::parse(GraphsWorkspacePreview::source), std::nullopt);
  // Bounds the wait at twenty seconds, so an engine that does not answer fails the assertion below
  // instead of hanging the run.
  QElapsedTimer elapsed;
  elapsed.start();
  while (controller->isLoading().value() && elapsed.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_FALSE(controller->isLoading().value()) << "no answer from the engine";
  EXPECT_EQ(controller->status().value(), "");

  const std::vector<GraphsPropertiesData::Row>& rows = controller->rows().value();
  // Must stop the test on a mismatch, because the loop below uses the row number as an index into
  // the expected pairs.
  ASSERT_EQ(rows.size(), 5u);
  // An empty label leaves the row's label unchecked: for the second row just the value "1" is
  // compared.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Connectivity", "Connected"}, {"", "1"}, {"Cycles", "Cyclic"}, {"Bipartite", "Yes"}, {"Tree / Forest", "Neither"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!expected[i].first.empty()) {
      EXPECT_EQ(rows[i].label, expected[i].first);
    }
    EXPECT_EQ(rows[i].value, expected[i].second) << rows[i].label;
    EXPECT_FALSE(rows[i].unavailable);
  }
  controller->close();
}

} // namespace
} // namespace zelvora::graphs_properties_end_to_end_tests
