#include <gtest/gtest.h>

#include "Support/MTComposedCharacters.hpp"

namespace mt_composed_characters_test {
namespace {

TEST(MTComposedCharactersTest, SequencesHoldTheUnitAtAnyIndex) {
  const std::u16string text = u"a\U0001D465e\u0301";  // a, math italic x (a surrogate pair), e with an accent
  struct Case {
    std::size_t index, location, length;
  };
  const Case cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 1, 2}, {3, 3, 2}, {4, 3, 2}};
  MTComposedCharacters sequences(text);
  for (const auto& c : cases) {
    const auto span = sequences.sequenceAt(c.index);
    EXPECT_EQ(span.location, c.location) << c.index;
    EXPECT_EQ(span.length, c.length) << c.index;
  }
  // ASCII between ASCII is a sequence of its own; a mark after one, or CR with LF, joins it.
  const std::u16string ascii = u"0.17x\u0301\r\n";
  const Case asciiCases[] = {{0, 0, 1}, {3, 3, 1}, {4, 4, 2}, {5, 4, 2}, {6, 6, 2}, {7, 6, 2}};
  MTComposedCharacters asciiSequences(ascii);
  for (const auto& c : asciiCases) {
    const auto span = asciiSequences.sequenceAt(c.index);
    EXPECT_EQ(span.location, c.location) << "ascii " << c.index;
    EXPECT_EQ(span.length, c.length) << "ascii " << c.index;
  }
  // The last unit of a text that is one surrogate pair.
  const std::u16string pair = u"\U0001D465";
  EXPECT_EQ(MTComposedCharacters(pair).sequenceAt(1).location, 0u);
}

}  // namespace
}  // namespace mt_composed_characters_test
