#pragma once
// The kernel signature: one text naming a chain's exact kernel (state ids in state order, and
// per state its successors with their exact weights). Two chains have equal signatures exactly
// when their ids, their order, their supports and their weights are equal; a stored structural
// profile is reused only for a chain with the same signature.
//
// The text is a sequence of tokens, each written as its UTF-8 byte count in decimal, ":", its
// bytes and ";": the id "zelvora-exact-kernel/v1"; the state count; every state id; then per
// state the length of its successor list and, per successor, its index and the numerator and
// denominator of the weight in lowest terms.

#include <string>

namespace Validated_chain {
class t;
}

namespace Structural_certificate {

std::string kernel_signature(const Validated_chain::t& chain);

}  // namespace Structural_certificate
