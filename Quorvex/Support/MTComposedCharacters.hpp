#pragma once
// Walks the user-perceived characters (composed character sequences) of one UTF-16 text with a
// single break iterator, so a reader can ask about many positions cheaply.

#include <memory>
#include <string_view>

#include "Support/MTUnicode.hpp"

class MTComposedCharacters {
 public:
  // The text must outlive the reader.
  explicit MTComposedCharacters(std::u16string_view text);
  ~MTComposedCharacters();
  MTComposedCharacters(const MTComposedCharacters&) = delete;
  MTComposedCharacters& operator=(const MTComposedCharacters&) = delete;

  // The sequence that holds the unit at index (below the text's length).
  MTUnicode::Span sequenceAt(std::size_t index);

 private:
  struct Iterator;
  std::u16string_view text_;
  std::unique_ptr<Iterator> iterator_;
};
