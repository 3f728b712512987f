/*
 * Checks two ways of reading stored view preferences into a Snapshot. The lenient reader,
 * chainViewPreferencesSnapshot, takes optional text and replaces a bad member by its default
 * without disturbing the others. The strict reader, Snapshot::fromJSON, takes a decoded document
 * and throws when a member is missing or has the wrong type. The second test gives documents to
 * both readers to pin down where they differ.
 */
#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvora::chain_workspace_view_preferences_snapshot_tests {
namespace {

using Snapshot = ChainWorkspaceViewPreferencesSnapshot;

// Starts from a default Snapshot, so a row names just the members that should differ and the
// comparison still covers the rest.
Snapshot with(const std::function<void(Snapshot&)>& change) {
  Snapshot snapshot;
  change(snapshot);
  return snapshot;
}

TEST(ChainWorkspaceViewPreferencesSnapshot, TheLenientReaderFallsBackFieldByField) {
  struct Case {
    std::optional<std::string> stored;
    Snapshot expected;
  };
  const Snapshot defaults;
  // selfLoopsVisible false alone gives "hide", but a selfLoopDisplay beside it wins, with " DIM "
  // trimmed and lowercased. Other words are matched exactly: "Fraction" and "OFF" fall back.
  // Strength is clamped to 0 through 1, so "0x1F" is 31 and becomes 1, while null counts as 0.
  const std::vector<Case> cases{
      {std::nullopt, defaults},
      {"", defaults},
      {"not json", defaults},
      {"[1]", defaults},
      {"4", defaults},
      {"{}", defaults},
      {R"({"selfLoopsVisible":false})", with([](Snapshot& s) { s.selfLoopDisplay = "hide"; })},
      {R"({"selfLoopsVisible":false,"selfLoopDisplay":" DIM "})", with([](Snapshot& s) { s.selfLoopDisplay = "dim"; })},
      {R"({"selfLoopsVisible":"false"})", defaults},
      {R"({"probabilityDisplay":"Fraction"})", defaults},
      {R"({"probabilityDisplay":"fraction"})", with([](Snapshot& s) { s.probabilityDisplay = "fraction"; })},
      {R"({"canvasFrame":true,"autoFit":"off"})", with([](Snapshot& s) { s.autoFit = "off"; })},
      {R"({"canvasFrame":"on","autoFit":"OFF"})", with([](Snapshot& s) { s.canvasFrame = "on"; })},
      {R"({"polarEdgeCurveStrength":"0.3"})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 0.3; })},
      {R"({"polarEdgeCurveStrength":2})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 1; })},
      {R"({"polarEdgeCurveStrength":-1})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 0; })},
      {R"({"polarEdgeCurveStrength":"0x1F"})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 1; })},
      {R"({"polarEdgeCurveStrength":"wide"})", defaults},
      {R"({"polarEdgeCurveStrength":null})", with([](Snapshot& s) { s.polarEdgeCurveStrength = 0; })},
      {R"({"edgeColor":" Red ","nodeColor":"ABCDEF","nodeFillColor":"#abc","textColor":0})",
       with([](Snapshot& s) {
         s.edgeColor = "red";
         s.nodeColor = "#abcdef";
       })},
      {R"({"edgeColor":["red"],"nodeColor":"light blue","textColor":false})", with([](Snapshot& s) {
         // A one-element array reads as the text of its element, and the inner space of "light
         // blue" is dropped.
         s.edgeColor = "red";
         s.nodeColor = "lightblue";
       })},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.stored.value_or("nothing"));
    EXPECT_EQ(chainViewPreferencesSnapshot(row.stored), row.expected);
  }
}

TEST(ChainWorkspaceViewPreferencesSnapshot, TheStrictFormNeedsEveryMember) {
  const Snapshot snapshot = with([](Snapshot& s) {
    s.probabilityDisplay = "anything";
    s.polarEdgeCurveStrength = 0.3;
    s.edgeColor = "#010203";
  });
  EXPECT_EQ(Snapshot::fromJSON(EngineJSON::decode(snapshot.jsonText())), snapshot);
  // The strict form keeps an unknown display word as it stands; the lenient reader turns it into
  // the default.
  EXPECT_EQ(chainViewPreferencesSnapshot(snapshot.jsonText()).probabilityDisplay, "decimal");

  EngineJSON withoutAutoFit = snapshot.jsonValue();
  withoutAutoFit.objectPayload()->erase("autoFit");
  EXPECT_THROW(Snapshot::fromJSON(withoutAutoFit), EngineJSON::DecodingError);
  EXPECT_EQ(chainViewPreferencesSnapshot(withoutAutoFit.encode()).autoFit, "on");
  EngineJSON textStrength = snapshot.jsonValue();
  // The lenient reader takes this same text as 0.3, but the strict form wants a JSON number.
  textStrength.objectPayload()->insert_or_assign("polarEdgeCurveStrength", EngineJSON("0.3"));
  EXPECT_THROW(Snapshot::fromJSON(textStrength), EngineJSON::DecodingError);
}

} // namespace
} // namespace zelvora::chain_workspace_view_preferences_snapshot_tests
