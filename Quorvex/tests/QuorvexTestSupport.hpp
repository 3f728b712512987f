#pragma once
// Small builders shared by the engine's tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MathList/MTMathAtom.hpp"
#include "MathList/MTMathList.hpp"
#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

namespace QuorvexTest {

inline MTMathAtomPtr atom(MTMathAtomType type, std::u16string nucleus) {
  return std::make_shared<MTMathAtom>(type, std::move(nucleus));
}

inline MTMathListPtr list(std::initializer_list<MTMathAtomPtr> atoms) { return MTMathList::mathListWithAtoms(atoms); }

// A list of variables, one per letter ("ab" gives a, b).
inline MTMathListPtr letters(std::u16string_view text) {
  auto result = std::make_shared<MTMathList>();
  for (char16_t c : text) result->addAtom(atom(kMTMathAtomVariable, std::u16string(1, c)));
  return result;
}

// List positions: (i), and (i, type: sub).
inline MTMathListIndexPtr at(std::uint64_t i) { return MTMathListIndex::level0Index(i); }
inline MTMathListIndexPtr in(std::uint64_t i, MTMathListSubIndexType type, MTMathListIndexPtr sub) {
  return MTMathListIndex::indexAtLocation(i, std::move(sub), type);
}
// "[2, 4:[1]]", or "nil".
inline std::string text(const MTMathListIndexPtr& index) {
  return index ? MTUnicode::toUTF8(index->description()) : "nil";
}

inline std::string text(std::u16string_view s) { return MTUnicode::toUTF8(s); }

// The exception the call raises; fails the test when it raises none.
inline MTException raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const MTException& e) {
    return e;
  }
  ADD_FAILURE() << "no exception";
  return MTException(MTException::Kind::error, "");
}

}  // namespace QuorvexTest
