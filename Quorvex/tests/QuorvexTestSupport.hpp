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
