/*
 * Lets a state id be made from nonempty text only, and orders ids by their bytes.
 */
#include "chain/state_id.hpp"

#include "foundation/invalid_argument.hpp"

namespace State_id {

// The one maker of ids from text, as the constructor is private.
std::optional<t> of_string(std::string s) {
  if (s.empty()) return std::nullopt;
  return t(std::move(s));
}

t of_string_exn(std::string s) {
  auto id = of_string(std::move(s));
  if (!id) throw Invalid_argument("State IDs must be nonempty.");
  return std::move(*id);
}

int compare(const t& a, const t& b) {
  // std::string compares as unsigned bytes through char_traits<char>::compare (memcmp).
  int c = a.text().compare(b.text());
  return (c > 0) - (c < 0);
}

}  // namespace State_id
