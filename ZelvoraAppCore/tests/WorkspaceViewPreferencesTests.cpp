#include "Workspace/WorkspaceViewPreferences.hpp"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <string>

#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"

namespace zelvora::workspace_view_preferences_tests {
namespace {

using Snapshot = ChainWorkspaceViewPreferencesSnapshot;
using Preferences = WorkspaceViewPreferences<Snapshot>;

WorkspaceViewColor chainColor(const std::string& text) { return WorkspaceViewColor::named(text); }

struct WorkspaceViewPreferencesTest : ::testing::Test {
  QTemporaryDir folder;
  QSettings defaults{folder.filePath("defaults.ini"), QSettings::IniFormat};
  const QString key = QStringLiteral("chain-generator-live-view-prefs-v1");
  std::vector<std::string> colorsParsed;

  std::unique_ptr<Preferences> make(std::optional<Snapshot> restored = std::nullopt) {
    return std::make_unique<Preferences>(defaults, key.toStdString(), std::move(restored), chainViewPreferencesSnapshot,
                                         [this](const std::string& text) {
                                           colorsParsed.push_back(text);
                                           return chainColor(text);
                                         });
  }
  QVariant stored() const { return defaults.value(key); }
};

TEST_F(WorkspaceViewPreferencesTest, CreationRestoresOrDecodesAndWritesNothing) {
  defaults.setValue(key, QStringLiteral("{\"autoFit\":\"off\"}"));
  Snapshot restored;
  restored.canvasFrame = "on";
  EXPECT_EQ(*make(restored)->snapshot(), restored);
  EXPECT_EQ(make()->snapshot()->autoFit, "off");
  EXPECT_EQ(stored(), QVariant(QStringLiteral("{\"autoFit\":\"off\"}")));

  defaults.remove(key);
  EXPECT_EQ(*make()->snapshot(), Snapshot{});
  EXPECT_FALSE(defaults.contains(key));

  std::optional<std::string> received = "unset";
  Preferences seeing(defaults, "other", std::nullopt, [&](const std::optional<std::string>& text) {
    received = text;
    return Snapshot{};
  }, chainColor);
  EXPECT_EQ(received, std::nullopt);
  defaults.setValue("number", 0.5);
  Preferences number(defaults, "number", std::nullopt, [&](const std::optional<std::string>& text) {
    received = text;
    return Snapshot{};
  }, chainColor);
  EXPECT_EQ(received, "0.5");
}

TEST_F(WorkspaceViewPreferencesTest, OnlyChangesAreWrittenAndPublished) {
  const auto preferences = make();
  int published = 0;
  const Subscription counting = preferences->snapshot().subscribe([&](const Snapshot&) { ++published; });
  preferences->update([](Snapshot& snapshot) { snapshot.autoFit = "on"; });
  EXPECT_EQ(published, 1);
  EXPECT_FALSE(defaults.contains(key));

  preferences->update([](Snapshot& snapshot) { snapshot.autoFit = "off"; });
  EXPECT_EQ(published, 2);
  EXPECT_EQ(chainViewPreferencesSnapshot(stored().toString().toStdString()).autoFit, "off");

  EXPECT_THROW(preferences->update([](Snapshot& snapshot) { snapshot.polarEdgeCurveStrength = std::nan(""); }), EngineJSON::EncodingError);
  EXPECT_EQ(preferences->snapshot()->polarEdgeCurveStrength, 0.55);
  EXPECT_EQ(published, 2);
}

TEST_F(WorkspaceViewPreferencesTest, ColoursAreParsedStoredAndNamed) {
  const auto preferences = make();
  EXPECT_TRUE(preferences->setColor(WorkspaceColorField::edgeColor, " Red "));
  EXPECT_EQ(colorsParsed.back(), " Red ");
  EXPECT_EQ(preferences->snapshot()->edgeColor, "red");
  EXPECT_EQ(preferences->colorName(WorkspaceColorField::edgeColor), "red");

  EXPECT_TRUE(preferences->setColorNamed("nodeColor", "ABCDEF"));
  EXPECT_EQ(preferences->snapshot()->nodeColor, "#abcdef");
  EXPECT_EQ(preferences->colorName(WorkspaceColorField::nodeColor), "");

  EXPECT_FALSE(preferences->setColor(WorkspaceColorField::textColor, "reddish"));
  EXPECT_FALSE(preferences->setColorNamed("NodeColor", "red"));
  EXPECT_FALSE(preferences->setColorNamed("fill", "red"));
  const QVariant before = stored();
  EXPECT_TRUE(preferences->setColor(WorkspaceColorField::edgeColor, "red"));
  EXPECT_EQ(stored(), before);

  EXPECT_TRUE(preferences->setColor(WorkspaceColorField::edgeColor, " \n "));
  EXPECT_EQ(preferences->snapshot()->edgeColor, "");
  preferences->setColor(WorkspaceColorField::textColor, "blue");
  int published = 0;
  const Subscription counting = preferences->snapshot().subscribe([&](const Snapshot&) { ++published; });
  preferences->clearColors();
  EXPECT_EQ(published, 2);
  EXPECT_EQ(chainViewPreferencesSnapshot(stored().toString().toStdString()), Snapshot{});
}

TEST_F(WorkspaceViewPreferencesTest, AContinuousChangeWritesOnceAtTheEnd) {
  const auto preferences = make();
  int published = 0;
  const Subscription counting = preferences->snapshot().subscribe([&](const Snapshot&) { ++published; });
  preferences->beginContinuousChange();
  for (const double strength : {0.1, 0.2, 0.3}) preferences->update([&](Snapshot& snapshot) { snapshot.polarEdgeCurveStrength = strength; });
  EXPECT_EQ(published, 4);
  EXPECT_FALSE(defaults.contains(key));
  EXPECT_TRUE(preferences->continuousPersistencePending());
  preferences->persist();
  EXPECT_FALSE(preferences->defersContinuousPersistence());
  EXPECT_FALSE(preferences->continuousPersistencePending());
  EXPECT_EQ(chainViewPreferencesSnapshot(stored().toString().toStdString()).polarEdgeCurveStrength, 0.3);

  defaults.remove(key);
  preferences->beginContinuousChange();
  preferences->persist();
  EXPECT_FALSE(defaults.contains(key));
}

} // namespace
} // namespace zelvora::workspace_view_preferences_tests
