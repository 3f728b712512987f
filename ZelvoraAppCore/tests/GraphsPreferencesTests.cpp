/*
 * Covers reading, changing and storing the graph view preferences. Stored text is decoded
 * leniently field by field, whereas the snapshot's own JSON reader demands its fields. The setters
 * are run against a QSettings file in a temporary folder, and after them the stored JSON is
 * compared with the snapshot held in memory.
 */
#include "Graphs/GraphsPreferences.hpp"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zelvora::graphs_preferences_tests {
namespace {

using Snapshot = GraphsPreferencesSnapshot;

// Starts from a default snapshot, so an expected value names only the fields that differ from the
// defaults.
Snapshot with(const std::function<void(Snapshot&)>& change) {
  Snapshot snapshot;
  change(snapshot);
  return snapshot;
}

TEST(GraphsPreferences, StoredTextIsReadFieldByFieldWithDefaults) {
  struct Case {
    std::optional<std::string> stored;
    Snapshot expected;
  };
  const Snapshot defaults;
  // Text that is no JSON object gives the defaults, and one bad field does not spoil its
  // neighbours: "HIDE" is dropped while "dim" is kept. Curve strength is converted and then
  // limited to 0 to 1: "0x1" gives 1, 7 gives 1, -3 gives 0, and null and empty text give 0.
  // "wide" and an object keep the default.
  const std::vector<Case> cases{
      {std::nullopt, defaults},
      {"not json", defaults},
      {"[\"hide\"]", defaults},
      {R"({"edgeLabelDisplay":"HIDE","selfLoopDisplay":"dim"})", with([](Snapshot& s) { s.selfLoopDisplay = "dim"; })},
      {R"({"edgeLabelDisplay":"hide","canvasFrame":"on","autoFit":"off"})", with([](Snapshot& s) {
         s.edgeLabelDisplay = "hide";
         s.canvasFrame = "on";
         s.autoFit = "off";
       })},
      {R"({"polarEdgeCurveStrength":"0x1"})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 1; })},
      {R"({"polarEdgeCurveStrength":7})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 1; })},
      {R"({"polarEdgeCurveStrength":-3})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 0; })},
      {R"({"polarEdgeCurveStrength":null})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 0; })},
      {R"({"polarEdgeCurveStrength":""})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 0; })},
      {R"({"polarEdgeCurveStrength":"wide"})", defaults},
      {R"({"polarEdgeCurveStrength":{}})", defaults},
      {R"({"edgeColor":0,"nodeColor":false,"nodeFillColor":" RED ","textColor":"00ff7F"})", with([](Snapshot& s) {
         // Colors are normalized: " RED " loses its spaces and capitals, and bare hex digits gain
         // a leading #. The number and the boolean in this row leave their fields at the default.
         s.nodeFillColor = "red";
         s.textColor = "#00ff7f";
       })},
      {R"({"edgeColor":"crimsonish","nodeColor":[0]})", defaults},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.stored.value_or("nothing"));
    EXPECT_EQ(GraphsPreferences::decode(row.stored), row.expected);
  }

  // The snapshot reader does not check the words themselves, so "sometimes" survives a round trip,
  // but a missing field throws.
  const Snapshot odd = with([](Snapshot& s) { s.edgeLabelDisplay = "sometimes"; });
  EXPECT_EQ(Snapshot::fromJSON(odd.jsonValue()), odd);
  EngineJSON missing = odd.jsonValue();
  missing.objectPayload()->erase("textColor");
  EXPECT_THROW(Snapshot::fromJSON(missing), EngineJSON::DecodingError);
}

// Member order matters: the settings file lives in the folder, so the folder is created first and
// destroyed last.
struct GraphsPreferencesTest : ::testing::Test {
  QTemporaryDir folder;
  QSettings defaults{folder.filePath("defaults.ini"), QSettings::IniFormat};
  const QString key = QStringLiteral("graphs-generator-live-view-prefs-v1");

  // Uses the strict reader, so a stored value that lacks a required field throws here instead of
  // being filled with defaults.
  std::optional<Snapshot> stored() const {
    if (!defaults.contains(key)) return std::nullopt;
    return Snapshot::fromJSON(EngineJSON::decode(defaults.value(key).toString().toStdString()));
  }
};

TEST_F(GraphsPreferencesTest, SettersStoreOnlyAllowedValues) {
  defaults.setValue(key, QStringLiteral("{\"autoFit\":\"off\"}"));
  GraphsPreferences preferences(defaults);
  EXPECT_EQ(preferences.snapshot()->autoFit, "off");
  // A snapshot passed in replaces the stored text as a whole: autoFit is "on" here although "off"
  // is stored.
  GraphsPreferences restored(defaults, std::string(GraphsPreferences::storageKey), with([](Snapshot& s) { s.canvasFrame = "on"; }));
  EXPECT_EQ(restored.snapshot()->canvasFrame, "on");
  EXPECT_EQ(restored.snapshot()->autoFit, "on");

  // With the key gone, its absence after the refused calls proves that none of them wrote. Setters
  // match words exactly, so a capital letter or a trailing space is refused.
  defaults.remove(key);
  preferences.setAutoFit("off");  // equal to the current value: nothing written
  preferences.setAutoFit("maybe");
  preferences.setEdgeLabelDisplay("Hide");
  preferences.setSelfLoopDisplay("dim ");
  EXPECT_EQ(stored(), std::nullopt);

  preferences.setEdgeLabelDisplay("hide");
  preferences.setCanvasFrame("on");
  preferences.setSelfLoopDisplay("dim");
  // One accepted change stores the full snapshot, including the autoFit value whose stored text
  // was removed above.
  EXPECT_EQ(stored(), *preferences.snapshot());
  EXPECT_EQ(preferences.snapshot()->edgeLabelDisplay, "hide");

  // Infinity yields 0.55 instead of being limited to 1, while finite values are clamped: 1.5
  // becomes 1 and -0.2 becomes 0.
  for (const auto& [value, expected] : std::vector<std::pair<double, double>>{
           {std::numeric_limits<double>::infinity(), 0.55}, {1.5, 1}, {-0.2, 0}, {0.25, 0.25}}) {
    preferences.setCurveStrength(value);
    EXPECT_EQ(preferences.snapshot()->polarEdgeCurveStrength, expected) << value;
  }
  EXPECT_EQ(stored(), *preferences.snapshot());

  // Inner spaces and capitals are dropped from color names before they are stored.
  EXPECT_TRUE(preferences.setColor(WorkspaceColorField::nodeColor, "Light Blue"));
  EXPECT_EQ(preferences.snapshot()->nodeColor, "lightblue");
  EXPECT_EQ(preferences.colorName(WorkspaceColorField::nodeColor), "lightblue");
}

} // namespace
} // namespace zelvora::graphs_preferences_tests
