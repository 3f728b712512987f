#pragma once
// Windows over a temporary storage folder (XDG_DATA_HOME), user defaults of their own, scripted
// close questions and a graph engine stand-in that answers every request at once with nothing.
// Every teardown begun during a test has ended when the test ends.

#include <filesystem>
#include <memory>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../ChainWorkspaceModelFixture.hpp"
#include "../FakeHelpers.hpp"
#include "support/EventLoop.hpp"
#include "support/WaitFor.hpp"
#include "Window/WorkspaceWindowModel.hpp"

namespace zelvora::testing {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());
    helpers.write("Vannic", "cat > /dev/null\necho '{}'");
  }

  void TearDown() override {
    zelvora::testing::waitFor(WorkspaceWindowModel::waitForTeardowns());
    // The graph engine requests end once their process has answered.
    spinUntil([] { return false; }, 200);
    if (previousDataHome_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", previousDataHome_);
  }

  WorkspaceWindowModel::Environment environment() {
    WorkspaceWindowModel::Environment environment;
    environment.chain.defaults = defaults;
    environment.chain.alerts = alerts;
    environment.chain.variables = {};
    environment.graphs.helpersFolder = helpers.folder();
    environment.graphs.userDefaults = defaults.get();
    return environment;
  }

  std::filesystem::path storageFolder() const { return std::filesystem::path(data_.path().toStdString()) / "org.zelvora.macos"; }

  FakeHelpers helpers;
  std::shared_ptr<QSettings> defaults =
      std::make_shared<QSettings>(QString::fromStdString(helpers.path("defaults.ini").string()), QSettings::IniFormat);
  std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();

 private:
  QTemporaryDir data_;
  QByteArray previousDataHome_;
};

} // namespace zelvora::testing
