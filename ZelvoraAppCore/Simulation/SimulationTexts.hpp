#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// Text rules shared by the simulation records: hexadecimal digits, the two text orders and set
// filtering.

// True when some character is not a hexadecimal digit (ASCII or fullwidth); false for "".
bool containsNonHexDigit(std::string_view text);

// Less-than of the UTF-16 code-unit sequences of two texts.
bool codeUnitPrecedes(std::string_view lhs, std::string_view rhs);

// Sorts ascending in the standard text order: by scalar values of the canonically composed forms.
void sortTexts(std::vector<std::string>& texts);

// The texts of the list that belong to the set, in list order.
std::vector<std::string> textsInSet(const std::vector<std::string>& texts, const std::set<std::string>& set);

} // namespace zelvora
