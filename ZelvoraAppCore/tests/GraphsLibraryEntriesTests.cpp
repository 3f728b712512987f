/*
 * Checks library entries from stored record to drawn card. Entries are decoded from records and
 * from their JSON form, name and text go through GraphsLibraryPreparation for checking and
 * normalizing, and the resulting entry is drawn through a shared GraphsSource. Two helpers carry
 * the tests: one builds a valid record with one edit applied, the other turns a thrown library
 * error into a comparable pair. Working copies are compared last, to fix which fields count for
 * equality.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Engine/ChainValueConversion.hpp"
#include "Library/GraphLibraryError.hpp"
#include "Library/GraphsLibraryPreparation.hpp"
#include "Library/GraphsLibraryWorkingCopy.hpp"
#include "support/GraphsDocumentFixtures.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::graphs_library_entries_tests {
namespace {

// The code and message of the library error the call throws, or two empty texts.
std::pair<std::string, std::string> failureOf(const std::function<void()>& call) {
  // Other exception types pass straight through and fail the running test, so a wrong error type
  // cannot be mistaken for "no error".
  try {
    call();
  } catch (const GraphLibraryError& error) {
    return {error.code(), error.message()};
  }
  return {};
}

// Builds a fresh valid record on each call and lets the change edit its members in place, so a
// test can break one field while the rest stay valid. The default argument is an empty function,
// which the check below skips.
EngineJSON record(const std::function<void(EngineJSON::Object&)>& change = {}) {
  EngineJSON value = EngineJSON::decode(R"({"id":"e1","name":"Ring","nameKey":"ring","text":"undirected\ncartesian\nnode a 0 0",)"
                                        R"("weighted":true,"builder":null,"revision":3,"createdAt":"c","updatedAt":"u"})");
  if (change) change(*value.objectPayload());
  return value;
}

const std::string pathText = "undirected\ncartesian\nnode a 0 0\nnode b 1 0\nedge a b 1/2";

TEST(GraphsLibraryEntries, RecordsReadLeniently) {
  const GraphsLibraryEntry entry = GraphsLibraryEntry::fromRecord(record());
  EXPECT_FALSE(entry.builder);
  EXPECT_EQ(entry.revision, 3);
  // A null builder becomes an empty optional on reading, and the two output forms treat it
  // differently: the record keeps an explicit null, the JSON form leaves the key out. Both must
  // still read back to an equal entry.
  EXPECT_EQ(GraphsLibraryEntry::fromRecord(entry.recordValue()), entry);
  EXPECT_EQ(*entry.recordValue().member("builder"), EngineJSON());
  EXPECT_EQ(entry.jsonValue().member("builder"), nullptr);
  EXPECT_EQ(GraphsLibraryEntry::fromJSON(entry.jsonValue()), entry);

  // Without a nameKey the key is derived from the name, and the lowercasing must reach beyond
  // ASCII.
  EXPECT_EQ(GraphsLibraryEntry::fromRecord(record([](EngineJSON::Object& r) {
              r.erase("nameKey");
              r["name"] = EngineJSON("ÉTÉ Σ");
            })).nameKey,
            "été σ");
  // An empty object is a present builder, distinct from null.
  EXPECT_EQ(GraphsLibraryEntry::fromRecord(record([](EngineJSON::Object& r) { r["builder"] = EngineJSON(EngineJSON::Object{}); })).builder,
            EngineJSON(EngineJSON::Object{}));

  const std::pair<std::string, std::string> invalid{"invalid_graph", "Local graph entry is invalid."};
  // Each row spoils one member; the label is printed when its row fails. A revision must be a
  // whole number and 0 is too low, and a boolean is not accepted as text.
  const std::vector<std::pair<const char*, std::function<void(EngineJSON::Object&)>>> broken{
      {"revision 0", [](EngineJSON::Object& r) { r["revision"] = EngineJSON(0); }},
      {"revision 1.5", [](EngineJSON::Object& r) { r["revision"] = EngineJSON::decode("1.5"); }},
      {"weighted as text", [](EngineJSON::Object& r) { r["weighted"] = EngineJSON("true"); }},
      {"no updatedAt", [](EngineJSON::Object& r) { r.erase("updatedAt"); }},
  };
  for (const auto& [name, change] : broken) EXPECT_EQ(failureOf([&] { GraphsLibraryEntry::fromRecord(record(change)); }), invalid) << name;
  EXPECT_EQ(failureOf([] { GraphsLibraryEntry::fromRecord(EngineJSON("entry")); }), invalid);
  // The JSON form is stricter than the record: a missing nameKey, derived above, is an error here.
  EXPECT_ANY_THROW(GraphsLibraryEntry::fromJSON(record([](EngineJSON::Object& r) { r.erase("nameKey"); })));
}

TEST(GraphsLibraryEntries, InputChecksNameThenText) {
  // In the first row both name and text are blank, and the name error must win. The second counts
  // a no-break space as blank. An empty expected message, as in the last row, means that only the
  // code is compared.
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases{
      {" \t", "\n ", "name_required", "Graph name is required."},
      {"Path", " \t\n\u00a0", "text_required", "Graph text is required."},
      {"Path", "undirected\ncartesian", "invalid_graph", "Graph must contain at least one node."},
      {"Path", "undirected\nnode a", "invalid_graph", ""},
  };
  for (const auto& [name, text, code, message] : cases) {
    const auto [thrownCode, thrownMessage] = failureOf([&] { GraphsLibraryPreparation::input(name, text, false, std::nullopt); });
    EXPECT_EQ(thrownCode, code) << text;
    if (!message.empty()) {
      EXPECT_EQ(thrownMessage, message);
    }
  }

  // The trailing no-break space is trimmed together with the ordinary spaces, and the key comes
  // from the trimmed name: "  My Path" gives "My Path" and then "my path".
  const EngineJSON input = GraphsLibraryPreparation::input("  My Path\u00a0", pathText, true, std::nullopt);
  EXPECT_TRUE(input.memberIsString("name", "My Path"));
  EXPECT_TRUE(input.memberIsString("nameKey", "my path"));
  EXPECT_EQ(*input.member("nodeCount"), EngineJSON(2));
  EXPECT_EQ(*input.member("builder"), EngineJSON());
  EXPECT_EQ(*input.member("weighted"), EngineJSON(true));
  // Only the weight is searched for, so the normalized text may differ from pathText in other
  // ways.
  EXPECT_NE(input.member("text")->stringPayload()->find("1/2"), std::string::npos);
}

TEST(GraphsLibraryEntries, BuilderMetadataSurvivesOnlyWhenItFits) {
  const std::shared_ptr<GraphsSource> source = test::graphsSource();
  const GraphsLibraryPreparation::Normalized plain = GraphsLibraryPreparation::normalized(test::sampledGraphText, false, std::nullopt);
  // The builder value is made from the very graph this text normalizes to, so the next call has
  // metadata that fits.
  const EngineJSON builder = GraphsLibraryPreparation::builderValue(test::sampleOver(plain.graph), plain.graph);

  const GraphsLibraryPreparation::Normalized restored = GraphsLibraryPreparation::normalized(test::sampledGraphText, false, builder);
  ASSERT_TRUE(restored.coupling);
  EXPECT_EQ(restored.builder, builder);
  EXPECT_EQ(restored.graph, plain.graph);

  // One extra node makes the same builder value stale. The graph is still accepted, but coupling
  // and builder are both dropped.
  const GraphsLibraryPreparation::Normalized grown =
      GraphsLibraryPreparation::normalized(test::sampledGraphText + "\nnode d 3 0", false, builder);
  EXPECT_FALSE(grown.coupling);
  EXPECT_FALSE(grown.builder);

  // The text holds an edge of weight 1/2 and the entry is weighted, so card and full drawing can
  // be told apart by that edge's label.
  const GraphsLibraryEntry entry{"e", "Sampled", "sampled", pathText, true, std::nullopt, 1, "c", "u"};
  const ChainCanvasSnapshot card = GraphsLibraryPreparation::preview(entry, *source);
  const GraphsCanvasDisplayOptions options{false, "show", "dim", 0.3, false};
  const GraphsPreparedLibraryEntry prepared = GraphsLibraryPreparation::prepare(entry, *source, options);
  EXPECT_TRUE(prepared.weighted);
  EXPECT_NE(card, prepared.snapshot);
  // The card keeps one label line with no text in it, not an empty list of lines.
  EXPECT_EQ(card.edges.at(0).label.lines, std::vector<std::string>{""});
  EXPECT_EQ(prepared.snapshot.edges.at(0).label.lines, std::vector<std::string>{"1/2"});
  EXPECT_EQ(prepared.snapshot.selfLoopDisplay, "dim");
}

TEST(GraphsLibraryEntries, WorkingCopiesIgnoreTheDrawing) {
  const std::shared_ptr<GraphsSource> source = test::graphsSource();
  GraphsLibraryWorkingCopy copy{"t", source->parse(pathText, {}), "x", "x", "x", false, "n", "", std::nullopt, "{}", std::nullopt};
  GraphsLibraryWorkingCopy other = copy;
  // Replacing the drawn graph must leave the copies equal, while a builder in place of none must
  // not.
  other.graph = source->parse(test::sampledGraphText, {});
  EXPECT_EQ(copy, other);
  other.builder = EngineJSON(EngineJSON::Object{});
  EXPECT_NE(copy, other);
}

} // namespace
} // namespace zelvora::graphs_library_entries_tests
