/*
 * Checks how stored Dynamics card metadata is read and normalised, at three levels: parsedDate
 * turns text into a time point, normalizedEntry rewrites one raw card, and cardEntries and updated
 * handle the document that holds the cards. The tests feed small JSON texts through entry() and
 * compare the outcome with literal expected JSON. Some date forms are read in the local zone, so
 * the date tests pin TZ with ScopedTimeZone, which changes state shared by the whole process. The
 * documents accepted here carry times ending in Z, so their tests need no pinned zone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_dynamics_metadata_tests {
namespace {

namespace Metadata = ChainDynamicsMetadata;
using DynamicsTestSupport::json;
using namespace std::chrono;

// Sets the device's time zone for one test.
class ScopedTimeZone {
public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // no longer be valid once the environment changes.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) previous_ = previous;
    setenv("TZ", zone, 1);
    // tzset makes the C library re-read TZ; without it, local time conversions could go on using
    // the zone that was loaded earlier.
    tzset();
  }
  // Puts back what the constructor found, so a test that ends early through a fatal assertion
  // still leaves the zone as it was for the next one.
  ~ScopedTimeZone() {
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

private:
  // Empty means TZ was not set at all. The destructor then removes the variable, since an empty TZ
  // is not the same as an absent one.
  std::optional<std::string> previous_;
};

// Takes day and time of day as UTC, whatever TZ says, so expected values do not move with the zone
// under test. Callers add microseconds themselves when they need a finer step.
Metadata::TimePoint at(sys_days day, milliseconds time = {}) { return Metadata::TimePoint(day.time_since_epoch() + time); }

// Parses the raw text and normalises it as the named card. An unknown card name makes
// normalizedEntry throw, which reaches the caller.
EngineJSON entry(std::string_view card, std::string_view raw) { return Metadata::normalizedEntry(card, json(raw)); }

// New York is five hours behind UTC in winter and four in summer, so a form read as local time
// shows up as a shifted hour. Both seasons are covered, which a fixed offset would not survive.
TEST(ChainDynamicsMetadataDates, InternetDateTimesAndDateForms) {
  const ScopedTimeZone zone("America/New_York");
  struct Case {
    const char* text;
    Metadata::TimePoint time;
  };
  // Date-only ISO forms mean midnight UTC, while an ISO date-time without an offset is local:
  // 10:11:12 in July becomes 14:11:12 UTC, and in December 15:11:12. The slash and month-name
  // dates are local midnight, hence 5h or 4h. An explicit offset is subtracted, so 08:12:31
  // GMT+0100 is 07:12:31 UTC. The last case shows that no-break and ideographic spaces are trimmed
  // as well.
  for (const Case& c : {
           Case{"2026-12-17T10:11:12.345Z", at(2026y / 12 / 17, 10h + 11min + 12s + 345ms)},
           Case{"2026-12-17T10:11:12Z", at(2026y / 12 / 17, 10h + 11min + 12s)},
           Case{"2026-12-17T10:11:12.5+02:00", at(2026y / 12 / 17, 8h + 11min + 12s + 500ms)},
           Case{"2026-12-17", at(2026y / 12 / 17)},
           Case{"2026-07", at(2026y / 7 / 1)},
           Case{"2026", at(2026y / 1 / 1)},
           Case{"2026-07-17T10:11:12", at(2026y / 7 / 17, 14h + 11min + 12s)},
           Case{"2026-12-17T10:11:12.250", at(2026y / 12 / 17, 15h + 11min + 12s + 250ms)},
           Case{"Tue, 15 Nov 1994 08:12:31 GMT", at(1994y / 11 / 15, 8h + 12min + 31s)},
           Case{"Tue Nov 15 1994 08:12:31 GMT+0100", at(1994y / 11 / 15, 7h + 12min + 31s)},
           Case{"Nov 15 1994", at(1994y / 11 / 15, 5h)},
           Case{"1994/07/15", at(1994y / 7 / 15, 4h)},
           Case{"11/15/1994", at(1994y / 11 / 15, 5h)},
           Case{"\u00A0 2026-12-17 \u3000\n", at(2026y / 12 / 17)},
       })
    EXPECT_EQ(Metadata::parsedDate(c.text), c.time) << c.text;

  // Impossible dates are refused rather than rolled over: 30 February does not become 2 March.
  // Text after a complete date also spoils it, and so does a five-digit year.
  for (const char* unread : {"", "  ", "garbage", "2026-02-30", "2026-13-01", "2026-12-17T25:00:00Z", "12/17/2026 x",
                             "2026-12-17T10:11:12.345Z trailing", "99999-12-18T01:00:00Z"})
    EXPECT_FALSE(Metadata::parsedDate(unread)) << unread;
}

// A bare number is judged by its value: 1 to 12 is a month of 2001, 13 to 31 gives nothing, and
// larger values are years.
TEST(ChainDynamicsMetadataDates, ShortNumbersAreYearsOrMonthsAtLocalMidnight) {
  {
    // The inner block ends this zone before the UTC one is set up below, so the two never overlap.
    // July starts at 4h UTC and December at 5h, which shows that the midnight is local.
    const ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(Metadata::parsedDate("7"), at(2001y / 7 / 1, 4h));
    EXPECT_EQ(Metadata::parsedDate("12"), at(2001y / 12 / 1, 5h));
  }
  const ScopedTimeZone zone("UTC");
  struct Case {
    const char* text;
    std::optional<Metadata::TimePoint> time;
  };
  // "099" is read by value as 99 and so becomes 1999, not the year 99. From 100 on the number is
  // the year itself, and the expected days are 1 January in the Julian calendar: counted in the
  // Gregorian calendar of sys_days, that is 30 December 99 for year 100 and 6 January for year
  // 999.
  for (const Case& c : {Case{"0", at(2000y / 1 / 1)}, Case{"1", at(2001y / 1 / 1)}, Case{"13", std::nullopt},
                        Case{"20", std::nullopt}, Case{"31", std::nullopt}, Case{"32", at(2032y / 1 / 1)},
                        Case{"45", at(2045y / 1 / 1)}, Case{"75", at(1975y / 1 / 1)}, Case{"099", at(1999y / 1 / 1)},
                        Case{"100", at(99y / 12 / 30)}, Case{"999", at(999y / 1 / 6)}})
    EXPECT_EQ(Metadata::parsedDate(c.text), c.time) << c.text;
}

TEST(ChainDynamicsMetadataDocument, EmptyCardsGiveElevenDefaultEntries) {
  // The extra 999 microseconds must vanish: the time is written in whole milliseconds and cut, not
  // rounded, so .345999 stays .345.
  const EngineJSON document = Metadata::cardEntries(json(R"({"other":{"calculated":true}})"),
                                                    at(2026y / 12 / 17, 10h + 11min + 12s + 345ms) + microseconds(999));
  EXPECT_EQ(*document.member("version"), EngineJSON(1));
  EXPECT_EQ(*document.member("updatedAt"), EngineJSON("2026-12-17T10:11:12.345Z"));
  const EngineJSON::Object& cards = *document.member("cards")->objectPayload();
  EXPECT_EQ(cards.size(), 11U);
  // A card name outside the known set is dropped, even though its raw entry claims to be
  // calculated.
  EXPECT_FALSE(cards.contains("other"));
  EXPECT_EQ(cards.at("kemeny"), json(R"({"probabilityDisplay":"decimal","valueText":"","calculated":false})"));
  // A missing epsilon gets the default 1/4, whereas an epsilon that is present but empty stays
  // empty, as the mixing cases further down show.
  EXPECT_EQ(cards.at("mixing"), json(R"({"epsilonText":"1/4","resultStatus":null,"mixingTime":null})"));
  EXPECT_EQ(cards.at("conductance"),
            json(R"({"probabilityDisplay":"decimal","valueText":"","minimizerCountText":"","minimizerFamily":"",)"
                 R"("familyDimension":0,"familyStateCount":0,"familyLeafCount":0,"familyHoldingText":"",)"
                 R"("representativeStateIds":[],"representativeKind":"","calculated":false})"));
  EXPECT_EQ(cards.at("hitting"), json(R"({"selectedStateId":"","useStartingDistribution":false,)"
                                      R"("probabilityDisplay":"decimal","targetStateIds":[],"calculated":false})"));

  // Before 1970 the time is truncated toward zero first: -2.5 ms is written as -2 ms.
  const EngineJSON early = Metadata::cardEntries(EngineJSON(), at(1970y / 1 / 1) - microseconds(2500));
  // Rounding down would have given .997 here, so this value tells the two ways of cutting a
  // negative time apart.
  EXPECT_EQ(early.member("updatedAt")->stringValue(), "1969-12-31T23:59:59.998Z");
}

TEST(ChainDynamicsMetadataDocument, SelectionsStepsAndFlags) {
  // Steps are trimmed and must then be a whole number from 1 to 999 without leading zeros. The
  // JSON number 7 is accepted like the text, and anything refused becomes an empty string.
  for (const auto& [steps, written] : std::vector<std::pair<const char*, const char*>>{
           {R"(" 12 ")", "12"}, {R"("999")", "999"}, {"7", "7"}, {R"("0")", ""}, {R"("1000")", ""},
           {R"("12a")", ""}, {R"("012")", ""}, {"null", ""}}) {
    const EngineJSON normalized =
        entry("distribution", std::string(R"({"selectedStateId":" a ","calculated":true,"stepsText":)") + steps + "}");
    EXPECT_EQ(*normalized.member("stepsText"), EngineJSON(written)) << steps;
    EXPECT_EQ(*normalized.member("selectedStateId"), EngineJSON("a"));
    // The raw entry asks for calculated with a state selected each time, so the flag depends on
    // the steps alone: it survives where stepsText is not empty and is cleared otherwise.
    EXPECT_EQ(*normalized.member("calculated"), EngineJSON(*written != '\0')) << steps;
  }
  EXPECT_EQ(entry("distribution", R"({"stateOrder":"az","probabilityDisplay":"fraction"})"),
            json(R"({"selectedStateId":"","stepsText":"","stateOrder":"az","probabilityDisplay":"fraction","calculated":false})"));
  // Option names are matched with their case, so "AZ" falls back to the default order.
  EXPECT_EQ(*entry("distribution", R"({"stateOrder":"AZ","probabilityDisplay":"Fraction"})").member("stateOrder"),
            EngineJSON("default"));

  // The flag follows JavaScript truthiness, not a strict boolean: an empty array counts as true,
  // while 0, an empty string and null count as false.
  for (const auto& [calculated, truthy] : std::vector<std::pair<const char*, bool>>{
           {R"("yes")", true}, {"1", true}, {"[]", true}, {"0", false}, {R"("")", false}, {"null", false}})
    EXPECT_EQ(*entry("return", std::string(R"({"selectedStateId":"a","calculated":)") + calculated + "}").member("calculated"),
              EngineJSON(truthy))
        << calculated;

  // Unlike calculated, useStartingDistribution must be the JSON value true. The text "true" reads
  // as false, which leaves the card with neither a state nor a distribution to start from, so
  // calculated is cleared too.
  const EngineJSON stringFlag = entry("cover", R"({"useStartingDistribution":"true","calculated":true})");
  EXPECT_EQ(*stringFlag.member("useStartingDistribution"), EngineJSON(false));
  EXPECT_EQ(*stringFlag.member("calculated"), EngineJSON(false));
  EXPECT_EQ(*entry("cover", R"({"useStartingDistribution":true,"calculated":true})").member("calculated"), EngineJSON(true));

  // The text is left open on purpose; each use below appends the last member and the closing
  // brace.
  const char* const hitting = R"({"selectedStateId":"A","targetStateIds":["A"," B ","B",""],"calculated":1,)";
  // " B " is trimmed and merges with "B", the empty id is dropped, and "A" goes because a single
  // start state cannot also be its own target. With the starting distribution, "A" stays in the
  // list.
  EXPECT_EQ(*entry("hitting", std::string(hitting) + R"("useStartingDistribution":false})").member("targetStateIds"),
            json(R"(["B"])"));
  EXPECT_EQ(*entry("hitting", std::string(hitting) + R"("useStartingDistribution":true})").member("targetStateIds"),
            json(R"(["A","B"])"));
  // Removing the start state leaves no target, and a card without targets is not kept as
  // calculated.
  EXPECT_EQ(*entry("hitting", R"({"selectedStateId":"A","targetStateIds":["A"],"calculated":true})").member("calculated"),
            EngineJSON(false));
  // The escape set may contain the selected state, unlike the hitting targets. The unknown member
  // startProbability is not carried over.
  EXPECT_EQ(entry("escape", R"({"selectedStateId":"A","escapeSetStateIds":["A","C"],"calculated":true,"startProbability":1})"),
            json(R"({"selectedStateId":"A","useStartingDistribution":false,"probabilityDisplay":"decimal",)"
                 R"("escapeSetStateIds":["A","C"],"calculated":true})"));

  // The selected state leaves both sets, and set A takes precedence over B: "b" stays in A and is
  // removed from B, where the repeated "c" also collapses to one.
  EXPECT_EQ(entry("splitting", R"({"selectedStateId":"s","setAStateIds":["s","a","b"],"setBStateIds":["b","s","c","c"],)"
                               R"("calculated":true,"useStartingDistribution":true})"),
            json(R"({"selectedStateId":"s","setAStateIds":["a","b"],"setBStateIds":["c"],"probabilityDisplay":"decimal",)"
                 R"("calculated":true})"));
  // The overlap rule empties set B here, so the card loses its calculated flag.
  EXPECT_EQ(*entry("splitting", R"({"selectedStateId":"s","setAStateIds":["a"],"setBStateIds":["a"],"calculated":true})")
                 .member("calculated"),
            EngineJSON(false));

  try {
    entry("n-step", "{}");
    // Without this line the test would pass when nothing is thrown, because the check in the catch
    // block would never run.
    ADD_FAILURE() << "a catalogue key is no metadata card";
  } catch (const Metadata::Failure& failure) {
    EXPECT_EQ(failure.message(), "Unknown Dynamics metadata card: n-step");
  }
}

TEST(ChainDynamicsMetadataDocument, ResultKeepingCards) {
  struct Case {
    const char* card;
    const char* raw;
    const char* normalized;
  };
  // A result is kept as a consistent group or cleared as one. A finite mixing time of 12 stays,
  // while 1000 or 2.5 resets both status and time. A spectral gap of 0.5 beside an absolute gap of
  // 1.5 clears both numbers and the flag. Obstructions go with does_not_mix or infinite, and a
  // non-finite status drops its time or value text.
  for (const Case& c : {
           Case{"mixing", R"({"resultStatus":"finite","mixingTime":12,"epsilonText":" 1/8 ","graphSignature":""})",
                R"({"graphSignature":"","epsilonText":"1/8","resultStatus":"finite","mixingTime":12})"},
           Case{"mixing", R"({"resultStatus":"finite","mixingTime":1000,"epsilonText":""})",
                R"({"epsilonText":"","resultStatus":null,"mixingTime":null})"},
           Case{"mixing", R"({"resultStatus":"finite","mixingTime":2.5,"epsilonText":false})",
                R"({"epsilonText":"false","resultStatus":null,"mixingTime":null})"},
           Case{"mixing", R"({"resultStatus":"Finite","mixingTime":2,"graphSignature":7})",
                R"({"epsilonText":"1/4","resultStatus":null,"mixingTime":null})"},
           Case{"mixing", R"({"resultStatus":"does_not_mix","mixingTime":3,"obstructions":[{"kind":"hypercube_parity"}]})",
                R"({"epsilonText":"1/4","resultStatus":"does_not_mix","mixingTime":null})"},
           Case{"mixing", R"({"resultStatus":"does_not_mix","obstructions":[{"kind":"periodic_closed_class","period":2,"x":0}]})",
                R"({"epsilonText":"1/4","resultStatus":"does_not_mix","mixingTime":null,)"
                R"("obstructions":[{"kind":"periodic_closed_class","period":2}]})"},
           Case{"mixing", R"({"resultStatus":"not_found_within_limit","obstructions":[{"kind":"periodic_closed_class","period":2}]})",
                R"({"epsilonText":"1/4","resultStatus":"not_found_within_limit","mixingTime":null})"},
           Case{"kemeny", R"({"valueText":" 3/2 ","calculated":true,"graphSignature":"g","kemenyConstant":1})",
                R"({"graphSignature":"g","probabilityDisplay":"decimal","valueText":"3/2","calculated":true})"},
           Case{"spectral", R"({"spectralGap":2,"absoluteSpectralGap":1,"calculated":true})",
                R"({"spectralGap":2,"absoluteSpectralGap":1,"calculated":true})"},
           Case{"spectral", R"({"spectralGap":"0.5","absoluteSpectralGap":0.25,"calculated":true})",
                R"({"spectralGap":null,"absoluteSpectralGap":null,"calculated":false})"},
           Case{"spectral", R"({"spectralGap":0.50,"absoluteSpectralGap":1.5,"calculated":true})",
                R"({"spectralGap":null,"absoluteSpectralGap":null,"calculated":false})"},
           Case{"coalescence", R"({"resultStatus":"infinite","valueText":"3","calculated":true,)"
                               R"("obstruction":{"kind":"periodic_closed_class","period":3,"n":1}})",
                R"({"probabilityDisplay":"decimal","valueText":"","resultStatus":"infinite",)"
                R"("obstruction":{"kind":"periodic_closed_class","period":3},"calculated":true})"},
           Case{"coalescence", R"({"resultStatus":"finite","valueText":" ","calculated":true,"obstruction":{"kind":"hypercube_parity"}})",
                R"({"probabilityDisplay":"decimal","valueText":"","resultStatus":null,"obstruction":null,"calculated":false})"},
           Case{"coalescence", R"({"resultStatus":"finite","valueText":"7/2","calculated":true})",
                R"({"probabilityDisplay":"decimal","valueText":"7/2","resultStatus":"finite","obstruction":null,"calculated":true})"},
       })
    EXPECT_EQ(entry(c.card, c.raw), json(c.normalized)) << c.card << " " << c.raw;
  // encode shows the text that gets written: 0.50 loses its trailing zero.
  EXPECT_EQ(entry("spectral", R"({"spectralGap":0.50,"absoluteSpectralGap":0.25})").member("spectralGap")->encode(), "0.5");
}

TEST(ChainDynamicsMetadataDocument, ConductanceEntry) {
  // Several members arrive under a second name, such as symmetryFamily for minimizerFamily.
  // Representative ids are not trimmed, so " a" keeps its space; the repeat, the number 7 and the
  // empty id are dropped. An empty graphSignature is left out, whereas the mixing card keeps one.
  const EngineJSON full = entry(
      "conductance",
      R"({"graphSignature":"","valueText":"1/13","minimizerCount":4,"symmetryFamily":"hypercube","hypercubeDimension":3.0,)"
      R"("familyStateCount":8,"familyLeafCount":0,"hypercubeHoldingText":" 1/2 ","representativeStateIds":[" a","b"," a",7,""],)"
      R"("representativeKind":"unique","minimizerCatalog":{"total":{"$type":"bigint","value":"4"},"w":2.50},)"
      R"("minimizerStateOrder":["a","b"],"calculated":true})");
  EXPECT_EQ(full, json(R"({"probabilityDisplay":"decimal","valueText":"1/13","minimizerCountText":"4","minimizerFamily":"hypercube",)"
                       R"("familyDimension":3,"familyStateCount":8,"familyLeafCount":0,"familyHoldingText":"1/2",)"
                       R"("representativeStateIds":[" a","b"],"representativeKind":"unique","calculated":true,)"
                       R"("minimizerCatalog":{"total":{"$type":"bigint","value":"4"},"w":2.5},"minimizerStateOrder":["a","b"]})"));

  // The plain auto return type copies the member while the temporary entry is still alive;
  // returning a reference would leave it dangling.
  const auto member = [](const char* raw, const char* key) { return *entry("conductance", raw).member(key); };
  // A name that is present wins even when its value is unusable: "04" gives an empty text and does
  // not fall back to the count of 4.
  EXPECT_EQ(member(R"({"minimizerCount":4,"minimizerCountText":"04"})", "minimizerCountText"), EngineJSON(""));
  EXPECT_EQ(member(R"({"minimizerCount":0})", "minimizerCountText"), EngineJSON(""));
  // The count is handled as digits, so 23 of them, far beyond 64 bits, survive unchanged.
  EXPECT_EQ(member(R"({"minimizerCountText":" 12345678901234567890123 "})", "minimizerCountText"),
            EngineJSON("12345678901234567890123"));
  EXPECT_EQ(member(R"({"minimizerFamily":"star","symmetryFamily":"hypercube"})", "minimizerFamily"), EngineJSON("star"));
  EXPECT_EQ(member(R"({"minimizerFamily":"torus"})", "minimizerFamily"), EngineJSON(""));
  // null counts as absent and lets the second name through, but 2.5 counts as present and ends as
  // 0.
  EXPECT_EQ(member(R"({"familyDimension":null,"hypercubeDimension":5})", "familyDimension"), EngineJSON(5));
  EXPECT_EQ(member(R"({"familyDimension":2.5,"hypercubeDimension":5})", "familyDimension"), EngineJSON(0));
  EXPECT_EQ(member(R"({"familyHoldingText":false,"hypercubeHoldingText":"1/2"})", "familyHoldingText"), EngineJSON("false"));
  // Representative ids and their kind depend on each other: an unknown kind empties the list, and
  // an empty list clears the kind.
  EXPECT_EQ(member(R"({"representativeStateIds":["a"],"representativeKind":"other"})", "representativeStateIds"), json("[]"));
  EXPECT_EQ(member(R"({"representativeStateIds":[],"representativeKind":"unique"})", "representativeKind"), EngineJSON(""));
  EXPECT_FALSE(entry("conductance", R"({"graphSignature":"","minimizerCatalog":{},"minimizerStateOrder":{}})").objectPayload()->contains(
      "minimizerCatalog"));
  EXPECT_TRUE(entry("conductance", R"({"graphSignature":"g"})").objectPayload()->contains("graphSignature"));
}

// The second argument of updated is the current time; the age is the distance from the stored
// updatedAt to it.
TEST(ChainDynamicsMetadataDocument, StoredDocumentIsAcceptedWhileYoungerThanSevenDays) {
  const Metadata::TimePoint stored = at(2026y / 12 / 10, 10h);
  const std::string document =
      R"({"version":1,"updatedAt":"2026-12-10T10:00:00.000Z","cards":{"kemeny":{"valueText":"2","calculated":true,"x":1}}})";
  const EngineJSON object = json(document);
  // 7 × 24 × 60 × 60 × 1000 = 604800000 milliseconds. The limit is exclusive: exactly this age is
  // refused, one millisecond less is accepted.
  const Metadata::TimePoint sevenDays = stored + milliseconds(604800000);

  EXPECT_FALSE(Metadata::updated(&object, sevenDays));
  EXPECT_FALSE(Metadata::updated(&object, sevenDays + microseconds(999)));
  const std::optional<EngineJSON> accepted = Metadata::updated(&object, sevenDays - milliseconds(1));
  ASSERT_TRUE(accepted);
  // The accepted document is normalised again and keeps its stored time, not the current one, so
  // reading it does not extend its life.
  EXPECT_EQ(*accepted, Metadata::cardEntries(*object.member("cards"), stored));
  EXPECT_EQ(*accepted->member("cards")->member("kemeny"),
            json(R"({"probabilityDisplay":"decimal","valueText":"2","calculated":true})"));
  // A stored time in the future is accepted; the text of a document reads like the document.
  EXPECT_TRUE(Metadata::updated(&object, stored - hours(24)));
  const EngineJSON text(document);
  EXPECT_EQ(Metadata::updated(&text, stored), accepted);

  // These documents have no cards member, and that alone does not get them refused.
  const auto acceptedWith = [&](const std::string& version, const std::string& updatedAt) {
    const EngineJSON value = json(R"({"version":)" + version + R"(,"updatedAt":)" + updatedAt + "}");
    return Metadata::updated(&value, stored).has_value();
  };
  // The version is compared as a number after loose conversion, so true and " 1.0 " both equal 1.
  for (const char* version : {"1", "1.0", "true", R"(" 1.0 ")", R"("1")"})
    EXPECT_TRUE(acceptedWith(version, R"("2026-12-10T10:00:00Z")")) << version;
  for (const char* version : {"null", "2", R"("one")", "[1,1]"})
    EXPECT_FALSE(acceptedWith(version, R"("2026-12-10T10:00:00Z")")) << version;
  for (const char* time : {"0", "null", R"("")", R"("yesterday")"}) EXPECT_FALSE(acceptedWith("1", time)) << time;
  const EngineJSON noVersion = json(R"({"updatedAt":"2026-12-10T10:00:00Z"})");
  EXPECT_FALSE(Metadata::updated(&noVersion, stored));
  for (const char* refused : {R"("{")", "[1]", "3", "null"}) {
    const EngineJSON value = json(refused);
    EXPECT_FALSE(Metadata::updated(&value, stored)) << refused;
  }
  // A null pointer stands for no stored document and gives an empty result.
  EXPECT_FALSE(Metadata::updated(nullptr, stored));
}

} // namespace
} // namespace zelvora::chain_dynamics_metadata_tests
