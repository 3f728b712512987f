#pragma once

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "support/EventLoop.hpp"
#include "Library/ChainLibraryStore.hpp"
#include "Simulation/SimulationExperimentStore.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"

namespace zelvora::testing {

// Answers the model's questions for the user, in order, and remembers them.
class ScriptedAlerts final : public WorkspaceAlertPresenter {
 public:
  std::deque<int> answers;
  std::vector<WorkspaceAlert> asked;

  QCoro::Task<int> present(QWidget*, WorkspaceAlert alert) override {
    asked.push_back(alert);
    int answer = -1;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    co_return answer;
  }
};

// Chain workspace models over a storage folder, user defaults and stores of their own.
class ChainWorkspaceModelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());
    defaults_ = std::make_shared<QSettings>(settings_.filePath("defaults.ini"), QSettings::IniFormat);
    libraryStore_ = std::make_unique<ChainLibraryStore>(storageFolder());
    experimentStore_ = std::make_unique<SimulationExperimentStore>(storageFolder());
  }

  void TearDown() override {
    std::vector<std::weak_ptr<NativeSimulationController>> simulations;
    for (const auto& model : models_) {
      model->stop();
      simulations.push_back(model->simulation());
    }
    models_.clear();
    // The simulators' shutdowns run on later turns and hold their controllers, which write to the
    // experiment store, until they end.
    spinUntil([&] {
      return std::all_of(simulations.begin(), simulations.end(), [](const auto& weak) { return weak.expired(); });
    });
    if (previousDataHome_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", previousDataHome_);
  }

  std::filesystem::path storageFolder() const { return std::filesystem::path(data_.path().toStdString()) / "org.zelvora.macos"; }
  std::filesystem::path draftFile() const { return storageFolder() / "ChainWorkspaceDraft.json"; }

  // A model made and started; kept until the test ends.
  std::shared_ptr<NativeChainWorkspaceModel> startModel(std::map<std::string, std::string> variables = {}) {
    auto model = makeModel(std::move(variables));
    model->start(NativeBundle::main());
    return model;
  }

  // With the scripted alerts unless others are given.
  std::shared_ptr<NativeChainWorkspaceModel> makeModel(std::map<std::string, std::string> variables = {},
                                                       std::shared_ptr<WorkspaceAlertPresenter> asking = nullptr) {
    NativeChainWorkspaceModel::Environment environment;
    environment.defaults = defaults_;
    environment.alerts = asking ? asking : alerts;
    environment.variables = std::move(variables);
    environment.frameClock = handoffClock;
    auto model = NativeChainWorkspaceModel::make(*libraryStore_, *experimentStore_, std::move(environment));
    models_.push_back(model);
    return model;
  }

  // Types the text into the model's document and applies it.
  static bool edit(NativeChainWorkspaceModel& model, const std::string& text) {
    (*model.document())->setEditorText(text);
    return model.applyEditorText();
  }
  static const ChainWorkspaceDocument::State& state(const NativeChainWorkspaceModel& model) { return *(*model.document())->state(); }

  std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
  // The clock of the graph hand-offs of the models made after it is set; the display's when none.
  std::shared_ptr<ZelvoraFrameClock> handoffClock;

 private:
  QTemporaryDir data_;
  QTemporaryDir settings_;
  QByteArray previousDataHome_;
  std::shared_ptr<QSettings> defaults_;
  std::unique_ptr<ChainLibraryStore> libraryStore_;
  std::unique_ptr<SimulationExperimentStore> experimentStore_;
  std::vector<std::shared_ptr<NativeChainWorkspaceModel>> models_;
};

// Models over the real chain and simulation engines of the build, with motion reduced so that
// animations end at once; skipped where the engines are not built.
class ChainWorkspaceEngineFixture : public ChainWorkspaceModelFixture {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("ZELVORA_BIN");
    if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
    for (const char* engine : {"Ostrel", "Tembry"})
      if (!std::filesystem::exists(std::filesystem::path(bin) / engine)) GTEST_SKIP() << engine << " is not built";
    ChainWorkspaceModelFixture::SetUp();
    ZelvoraReducedMotion::setEnabled(true);
  }
  void TearDown() override {
    ZelvoraReducedMotion::setEnabled(false);
    ChainWorkspaceModelFixture::TearDown();
  }
};

} // namespace zelvora::testing
