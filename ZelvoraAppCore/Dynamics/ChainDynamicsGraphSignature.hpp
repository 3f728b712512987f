#pragma once
// The canonical text of the part of a chain graph that a card's result depends on. "structural"
// keeps state ids, uniform flags and edge endpoints and weights; "named" adds state names and
// keeps edges whole; "full" keeps nodes and edges as written. A small byte-level reader keeps the
// member order of the graph text, and one writer normalises numbers, escapes and member order the
// same way for every text, so two signatures compare as whole texts. Pure.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Engine/EngineJSON.hpp"

namespace zelvora::ChainDynamicsGraphSignature {

// A JSON value in the order it was written; payloads are shared and immutable once built.
struct Value {
  using Member = std::pair<std::string, Value>;
  using Object = std::shared_ptr<const std::vector<Member>>;
  using Array = std::shared_ptr<const std::vector<Value>>;

  // Booleans, integers, decimals, strings and null.
  std::variant<Object, Array, EngineJSON> storage;

  const std::vector<Member>* objectMembers() const;
  const std::vector<Value>* arrayElements() const;
  const EngineJSON* scalar() const;
  // The member under key of an object (keys are unique once read); nothing otherwise.
  const Value* member(std::string_view key) const;
};

// The reader over the UTF-8 bytes of one text. Structural faults throw ChainDynamicsError
// "Invalid Chain graph JSON." (a string literal left open, "Invalid Chain graph JSON string.");
// scalar tokens and string literals that JSON refuses throw EngineJSON::DecodingError.
struct Parser {
  // Arrays and objects nested deeper than this are refused as invalid graph JSON.
  static constexpr std::size_t maximumDepth = 512;

  std::string_view bytes;
  std::size_t offset = 0;
  std::size_t depth = 0;

  void skipWhitespace();
  Value parseValue();
  std::string parseString();
  // Whitespace, one value, whitespace, the end of the text.
  Value parseDocument();
};

// A graph's "nodes" and "edges" as read and its mode ("directed" unless "undirected").
struct Prepared {
  Value::Array nodes;
  Value::Array edges;
  Value mode;
};

// Throws as Parser does, and ChainDynamicsError "A Chain graph is required." for valid JSON
// that is not an object with "nodes" and "edges" arrays.
Prepared prepare(std::string_view graphJSON);

// "structural", "named" or "full" for a card key in catalogue or calculator form.
std::string kindByCard(std::string_view cardKey);

std::string signature(std::string_view cardKey, const Prepared& graph);
std::string signatureOfText(std::string_view cardKey, std::string_view graphJSON);

// Compact: array-index keys first in ascending order then the rest in stored order, numbers as
// a script prints them, strings with only quotation mark, reverse solidus and controls escaped.
std::string canonicalText(const Value& value);

} // namespace zelvora::ChainDynamicsGraphSignature
