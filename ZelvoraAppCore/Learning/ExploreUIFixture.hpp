#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <vector>

#include "Learning/ExploreSnapshot.hpp"
#include "Learning/ExploreTopicPage.hpp"
#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A captured Explore snapshot with topic pages, in the JSON of the service's answers.
struct ExploreUIFixture {
  ExploreSnapshot explore;
  std::vector<ExploreTopicPage> topics;

  // Decodes a fixture from JSON bytes; EngineJSON::DecodingError on failure.
  static ExploreUIFixture decode(std::string_view bytes) { return RecordJSON::decode<ExploreUIFixture>(bytes); }

  auto fields() const { return std::tie(explore, topics); }

  static ExploreUIFixture readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<ExploreSnapshot>("explore"), reader.required<std::vector<ExploreTopicPage>>("topics")};
  }
  void writeJSON(RecordJSON::ObjectWriter& writer) const {
    writer.field("explore", explore);
    writer.field("topics", topics);
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  friend bool operator==(const ExploreUIFixture&, const ExploreUIFixture&) = default;
};

} // namespace zelvora
