/*
 * Checks the layer that maps C++ records to JSON and back without converting between types. Sample
 * supplies the read and write hooks, and each table row either survives a round trip or raises a
 * decoding error.
 */
#include "Learning/RecordJSON.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelvora::record_json_tests {
namespace {

// A record with a field of each kind the layer reads.
struct Sample {
  double minutes = 0;
  bool flag = false;
  std::optional<double> share;
  std::vector<std::int64_t> counts;

  static Sample readJSON(const RecordJSON::ObjectReader& reader) {
    // The reads must follow the member order, because Sample is filled by position. A missing
    // share is accepted and becomes nullopt.
    return Sample{reader.required<double>("minutes"), reader.required<bool>("flag"), reader.optional<double>("share"),
                  reader.required<std::vector<std::int64_t>>("counts")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("minutes", minutes);
    writer.field("flag", flag);
    writer.optionalField("share", share);
    writer.field("counts", counts);
  }
};

TEST(RecordJSON, ConvertsWithoutCoercion) {
  struct Case {
    const char* json;
    const char* encoded; // nullptr when decoding fails
  };
  // A whole double is written without a decimal point, so 50 stays 50, while 1e-7 comes back as
  // 1e-07. An empty share is left out instead of being written as null. The number 1 does not pass
  // for true, nor 1.5 for an integer.
  const Case cases[] = {
      {R"({"minutes":50,"flag":true,"counts":[]})", R"({"minutes":50,"flag":true,"counts":[]})"},
      {R"({"minutes":0.1,"flag":false,"share":1e-7,"counts":[1,-2]})", R"({"minutes":0.1,"flag":false,"share":1e-07,"counts":[1,-2]})"},
      {R"({"minutes":"50","flag":true,"counts":[]})", nullptr},
      {R"({"minutes":1,"flag":1,"counts":[]})", nullptr},
      {R"({"minutes":1,"flag":true,"counts":[1.5]})", nullptr},
      {R"({"minutes":1,"flag":true,"counts":null})", nullptr},
      {R"({"minutes":1,"flag":true,"share":"x","counts":[]})", nullptr},
  };
  for (const auto& c : cases) {
    if (c.encoded)
      EXPECT_EQ(RecordJSON::encode(RecordJSON::decode<Sample>(c.json)), c.encoded);
    else
      EXPECT_THROW(RecordJSON::decode<Sample>(c.json), EngineJSON::DecodingError) << c.json;
  }
  try {
    RecordJSON::decode<std::vector<Sample>>(R"([{"minutes":1,"flag":true,"counts":[]},{"minutes":1,"counts":[]}])");
    FAIL();
  } catch (const EngineJSON::DecodingError& error) {
    // The path counts from zero, so [1] points to the second record.
    EXPECT_STREQ(error.what(), "Missing key \"flag\" at [1]");
  }
  // JSON has no notation for infinity, so encoding throws.
  EXPECT_THROW(RecordJSON::encode(Sample{std::numeric_limits<double>::infinity(), true, {}, {}}), EngineJSON::EncodingError);
}

} // namespace
} // namespace zelvora::record_json_tests
