#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Engine/SimulationSession.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/SimulationExperimentStore.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::testing {

// x, y and z: x stays with 1/2, moves to y with 1/3 and to z with 1/6; y and z return to x.
inline EngineJSON threeStateChain() {
  return EngineJSON::decode(R"({"nodes":[{"id":"x"},{"id":"y"},{"id":"z"}],"edges":[
    {"id":"p","from":"x","to":"x","weight":"1/2"},{"id":"q","from":"x","to":"y","weight":"1/3"},
    {"id":"r","from":"x","to":"z","weight":"1/6"},{"id":"s","from":"y","to":"x","weight":"1"},
    {"id":"t","from":"z","to":"x","weight":"1"}]})");
}

// Simulation controllers over the real simulation engine and an experiment store in a temporary
// folder; skipped when the engine is not built.
class SimulationControllerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    const char* bin = std::getenv("ZELVORA_BIN");
    if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
    helpers_ = bin;
    if (!std::filesystem::exists(helpers_ / "Tembry")) GTEST_SKIP() << "Tembry is not built";
    store_ = std::make_unique<SimulationExperimentStore>(storageFolder());
    controller = makeController();
  }

  // The writes still queued reach the store before it goes.
  void TearDown() override {
    if (controller) testing::waitFor(controller->shutdown());
  }

  std::shared_ptr<NativeSimulationController> makeController() {
    return std::make_shared<NativeSimulationController>(
        *store_,
        [this] {
          ++sessions;
          lastSession = makeSimulationEngineClient(helpers_);
          return lastSession;
        },
        clock ? clock : NativeSimulationPlaybackClock::system());
  }

  std::filesystem::path storageFolder() const { return std::filesystem::path(storage_.path().toStdString()); }
  EngineJSON perform(const std::string& operation, EngineJSON arguments) {
    return store_->perform(operation, std::move(arguments)).result();
  }
  const NativeSimulationSnapshot& snapshot() const { return controller->snapshot().value(); }

private:
  std::filesystem::path helpers_;
  // Declared before the store and the controllers, so the folder outlives their last writes
  // (removed first, it was made again by them and left behind).
  QTemporaryDir storage_;

protected:
  // The clock of controllers made from now on; the system's when none.
  std::shared_ptr<NativeSimulationPlaybackClock> clock;
  int sessions = 0;
  // The client over the session made last.
  std::shared_ptr<SimulationEngineClient> lastSession;
  std::unique_ptr<SimulationExperimentStore> store_;
  std::shared_ptr<NativeSimulationController> controller;
};

} // namespace zelvora::testing
