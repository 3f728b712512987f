/*
 * Writes a chain's states and exact transitions as one string, so that comparing kernels becomes
 * comparing text. Every piece goes through append_token, numbers after conversion to decimal, and
 * a count ahead of each list fixes where it ends.
 */
#include "analysis/kernel_signature.hpp"

#include <charconv>
#include <string_view>

#include "chain/validated_chain.hpp"

namespace Structural_certificate {

namespace {

// The byte count settles where the text ends, so an id holding a separator stays unambiguous:
// "a;b" is written as 3:a;b; in full.
void append_token(std::string& out, std::string_view text) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, text.size()).ptr;
  out.append(digits, end);
  out.push_back(':');
  out.append(text);
  out.push_back(';');
}

void append_number(std::string& out, std::size_t value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  append_token(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

std::string kernel_signature(const Validated_chain::t& chain) {
  std::string out;
  out.reserve(256);
  append_token(out, "zelvora-exact-kernel/v1");
  const auto ids = Validated_chain::state_ids(chain);
  append_number(out, ids.size());
  for (const auto& id : ids) append_token(out, State_id::to_string(id));
  const auto& topology = Validated_chain::topology(chain);
  const auto& matrix = Validated_chain::matrix(chain);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto& successors = Topology::out_neighbors(topology, i);
    // Without this count, a successor index could be mistaken for the start of the next state's
    // list.
    append_number(out, successors.size());
    for (std::size_t j : successors) {
      const auto& weight = Exact_matrix::get(matrix, i, j);
      append_number(out, j);
      append_token(out, weight.num().get_str());
      append_token(out, weight.den().get_str());
    }
  }
  return out;
}

}  // namespace Structural_certificate
