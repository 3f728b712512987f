/*
 * Unpacks a trajectory block in two passes. The block's fields are first checked one after
 * another, ending with a strict base64 decode whose length must agree with the stated count. The
 * resulting bytes are then read as edge indices, and each index must leave the state that the
 * previous one reached. Indices gather in a local list that is returned only after the last check,
 * so a throw leaves the caller with no partial walk.
 */
#include "Simulation/NativeSimulationTrajectoryBlock.hpp"

#include <array>
#include <optional>

#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"

namespace zelvora {

namespace {

// Being noreturn, this can stand as a guard: once a check in decode has passed, the pointer or
// optional it tested may be dereferenced.
[[noreturn]] void failBlock() { throw NativeSimulationError::invalid("The helper returned an invalid trajectory block."); }

// Maps a byte to its 6-bit value, with -1 for a byte outside the alphabet. "=" is also -1, so it
// is rejected wherever it is not counted as padding.
constexpr std::array<std::int8_t, 256> base64Digits = [] {
  std::array<std::int8_t, 256> digits{};
  digits.fill(-1);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t index = 0; index < alphabet.size(); ++index)
    digits[static_cast<unsigned char>(alphabet[index])] = static_cast<std::int8_t>(index);
  return digits;
}();

// Standard base64 with padding, nothing else admitted: whole quads, "=" only as the final one or
// two characters.
std::optional<std::string> strictBase64Decoded(std::string_view text) {
  // This also makes a non-empty text at least four characters long, which the look at the
  // second-last character below relies on.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t quad = 0; quad < text.size(); quad += 4) {
    std::uint32_t bits = 0;
    const bool last = quad + 4 == text.size();
    for (std::size_t offset = 0; offset < 4; ++offset) {
      // With padding 2, offsets 2 and 3 of the last quad count as zero digits. In "====" offsets 0
      // and 1 are still looked up and fail.
      const bool padded = last && offset >= 4 - padding;
      const std::int8_t digit = padded ? 0 : base64Digits[static_cast<unsigned char>(text[quad + offset])];
      if (digit < 0) return std::nullopt;
      // Four digits make 24 bits: "AQAA" has digits 0, 16, 0, 0, giving 0x010000 and so the bytes
      // 1, 0, 0.
      bits = (bits << 6) | static_cast<std::uint32_t>(digit);
    }
    const std::size_t count = last ? 3 - padding : 3;
    for (std::size_t index = 0; index < count; ++index) bytes.push_back(static_cast<char>(bits >> (16 - 8 * index)));
  }
  return bytes;
}

} // namespace

std::vector<std::uint32_t> NativeSimulationTrajectoryBlock::decode(const EngineJSON& block, std::int64_t expectedStartTime,
                                                                   const std::vector<NativeSimulationTransition>& transitions,
                                                                   std::string currentStateID) {
  // A missing or unreadable startTime yields an empty optional, which equals no number and so
  // fails here too.
  if (canonicalIntegerValue(canonicalObjectField(&block, "startTime")) != expectedStartTime) failBlock();
  const EngineJSON* edgeIndices = canonicalObjectField(&block, "edgeIndices");
  if (edgeIndices == nullptr) failBlock();
  const EngineJSON* encoding = canonicalObjectField(edgeIndices, "encoding");
  if (encoding == nullptr || !encoding->memberIsString("value", "uint32-le-base64-v1")) failBlock();
  const std::optional<std::int64_t> count = canonicalIntegerValue(canonicalObjectField(edgeIndices, "count"));
  // Below 2^61 the byte count stays under 2^63, and the text length computed from it still fits in
  // 64 bits.
  if (!count || *count < 0 || *count >= (std::int64_t{1} << 61)) failBlock();
  const EngineJSON* data = canonicalObjectField(edgeIndices, "data");
  const EngineJSON* text = data != nullptr ? data->member("value") : nullptr;
  if (text == nullptr || text->stringPayload() == nullptr) failBlock();
  // The text length follows from the count, so a wrong one fails before anything is decoded.
  const auto byteCount = static_cast<std::uint64_t>(*count) * 4;
  // One index is 4 bytes, so (4 + 2) / 3 * 4 = 8 characters; a count of 0 demands an empty text
  // and yields an empty list.
  if (text->stringPayload()->size() != (byteCount + 2) / 3 * 4) failBlock();
  const std::optional<std::string> bytes = strictBase64Decoded(*text->stringPayload());
  // The length check cannot see wrong padding: 8 characters without "=" decode to 6 bytes where
  // one index needs 4.
  if (!bytes || bytes->size() != byteCount) failBlock();

  std::vector<std::uint32_t> indices;
  indices.reserve(static_cast<std::size_t>(*count));
  for (std::size_t offset = 0; offset < bytes->size(); offset += 4) {
    std::uint32_t index = 0;
    // The lowest byte comes first: 44, 1, 0, 0 gives 44 + 256 = 300. The cast to unsigned char
    // keeps bytes above 127 from being sign-extended.
    for (std::size_t byte = 0; byte < 4; ++byte)
      index |= static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[offset + byte])) << (8 * byte);
    // Must come before the lookup in transitions, which is unchecked.
    if (index >= transitions.size()) throw NativeSimulationError::invalid("The trajectory references an unknown edge.");
    const NativeSimulationTransition& transition = transitions[index];
    if (transition.fromStateID != currentStateID)
      throw NativeSimulationError::invalid("The trajectory does not continue its previous state.");
    indices.push_back(index);
    // The by-value parameter serves as the walk's cursor. With edges 0: A to B and 1: B to A,
    // starting from A accepts 0, 1, 0 but rejects a leading 1.
    currentStateID = transition.toStateID;
  }
  return indices;
}

} // namespace zelvora
