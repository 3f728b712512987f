/*
 * Reads graph text into an ordered Value tree and writes back one normalised text for the part of
 * the graph that a card's kind needs. Parser feeds prepare, which keeps the node and edge arrays
 * and reduces the mode to one of two words; signature then projects those arrays by kind, and
 * canonicalText serialises the outcome. Each parse method starts at the parser's offset and leaves
 * it just past what it consumed. Arrays and objects sit behind shared pointers to const data, so a
 * full signature reuses the parsed arrays without copying their elements.
 */
#include "Dynamics/ChainDynamicsGraphSignature.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "Dynamics/ChainDynamicsError.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Export/ChainJavaScriptJSON.hpp"
#include "Text/CLocaleNumber.hpp"

namespace zelvora::ChainDynamicsGraphSignature {

namespace {

[[noreturn]] void invalid() { throw ChainDynamicsError("Invalid Chain graph JSON."); }

bool isWhitespace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// A colon, quotation mark or opening bracket does not end a token, so a run such as 1:2 goes whole
// to EngineJSON::decode.
bool endsToken(char byte) { return isWhitespace(byte) || byte == ',' || byte == ']' || byte == '}'; }

Value scalar(EngineJSON value) { return Value{std::move(value)}; }

Value array(std::vector<Value> elements) {
  return Value{Value::Array(std::make_shared<const std::vector<Value>>(std::move(elements)))};
}

Value object(std::vector<Value::Member> members) {
  return Value{Value::Object(std::make_shared<const std::vector<Value::Member>>(std::move(members)))};
}

// Members in reading order; a repeated key takes the new value in the old member's place. Large
// objects keep an index so a text with many keys is still read in one pass.
class ObjectBuilder {
public:
  // Reading {"a":1,"b":2,"a":3} leaves a with 3 in first place, then b with 2.
  void set(std::string key, Value value) {
    // The index is built once, by the call that finds 16 members already stored; smaller objects
    // are searched linearly. After that, each new member must also be added to the index, or a
    // repeat of it would be missed.
    if (members_.size() >= indexedFrom && index_.empty())
      for (std::size_t i = 0; i < members_.size(); ++i) index_.emplace(members_[i].first, i);
    if (const std::optional<std::size_t> at = find(key)) {
      members_[*at].second = std::move(value);
      return;
    }
    // Must come before the push: key is still intact here, and the current size is the position
    // the new member is about to take.
    if (!index_.empty()) index_.emplace(key, members_.size());
    members_.emplace_back(std::move(key), std::move(value));
  }

  // Empties the members but not the index, so the builder must not be used again afterwards.
  std::vector<Value::Member> take() { return std::move(members_); }

private:
  static constexpr std::size_t indexedFrom = 16;

  std::optional<std::size_t> find(const std::string& key) const {
    if (!index_.empty()) {
      const auto found = index_.find(key);
      return found == index_.end() ? std::nullopt : std::optional(found->second);
    }
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].first == key) return i;
    return std::nullopt;
  }

  std::vector<Value::Member> members_;
  // Holds positions, not pointers, because growth of the vector moves its members.
  std::unordered_map<std::string, std::size_t> index_;
};

// A key that reads as an unsigned 32-bit integer below 4294967295 written without extra digits.
std::optional<std::uint32_t> arrayIndex(std::string_view key) {
  std::uint32_t index = 0;
  const char* end = key.data() + key.size();
  const auto [at, error] = std::from_chars(key.data(), end, index);
  // The end check refuses "12a", and the error check refuses "4294967296", which overflows 32
  // bits.
  if (key.empty() || error != std::errc() || at != end || index == 4294967295u) return std::nullopt;
  // "0" is an index but "07" is not. With leading zeros refused, two different keys can never give
  // the same index.
  if (key.size() > 1 && key.front() == '0') return std::nullopt;
  return index;
}

// The caller must have checked that the value is an integer or a decimal. Both pass through
// double, so 1 and 1.0 give the same text, and integers beyond 2^53 that round to the same double
// do too. A decimal that cannot be read as a double keeps its plain text.
std::string numberText(const EngineJSON& number) {
  if (const std::int64_t* integer = number.integerPayload())
    return ChainJavaScriptJSON::numberText(static_cast<double>(*integer));
  const std::string plain = number.decimalPayload()->plainText();
  const std::optional<double> read = CLocaleNumber::parseDouble(plain);
  return read ? ChainJavaScriptJSON::numberText(*read) : plain;
}

void write(const Value& value, std::string& out) {
  if (const auto* members = value.objectMembers()) {
    const auto writeMember = [&](const Value::Member& member) {
      out += EngineJSON(member.first).encode();
      out += ':';
      write(member.second, out);
    };
    // Graph objects have no array-index keys: their members are written in stored order.
    if (std::ranges::none_of(*members, [](const Value::Member& member) { return arrayIndex(member.first).has_value(); })) {
      out += '{';
      for (std::size_t i = 0; i < members->size(); ++i) {
        if (i > 0) out += ',';
        writeMember((*members)[i]);
      }
      out += '}';
      return;
    }
    std::vector<std::pair<std::uint32_t, const Value::Member*>> indexed;
    std::vector<const Value::Member*> named;
    for (const Value::Member& member : *members) {
      if (const std::optional<std::uint32_t> index = arrayIndex(member.first)) indexed.emplace_back(*index, &member);
      else named.push_back(&member);
    }
    // Sorts by number, not by text: keys "b", "10", "2" come out as "2", "10", "b". Indices are
    // unique within an object, so the sort has no ties to settle.
    std::ranges::sort(indexed, {}, &std::pair<std::uint32_t, const Value::Member*>::first);
    std::vector<const Value::Member*> ordered;
    ordered.reserve(members->size());
    for (const auto& entry : indexed) ordered.push_back(entry.second);
    ordered.insert(ordered.end(), named.begin(), named.end());
    out += '{';
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      if (i > 0) out += ',';
      writeMember(*ordered[i]);
    }
    out += '}';
  } else if (const auto* elements = value.arrayElements()) {
    out += '[';
    for (std::size_t i = 0; i < elements->size(); ++i) {
      if (i > 0) out += ',';
      write((*elements)[i], out);
    }
    out += ']';
  } else {
    const EngineJSON& single = *value.scalar();
    if (single.integerPayload() != nullptr || single.decimalPayload() != nullptr) out += numberText(single);
    else out += single.encode();
  }
}

// Just the boolean true counts. An absent flag, false, 1 and "true" all read as not uniform, so
// they do not change a projected signature.
bool isUniform(const Value& node) {
  const Value* uniform = node.member("uniform");
  const EngineJSON* flag = uniform != nullptr ? uniform->scalar() : nullptr;
  return flag != nullptr && flag->boolPayload() != nullptr && *flag->boolPayload();
}

// Makes an absent member and an explicit null look the same in structural signatures.
Value memberOrNull(const Value& value, std::string_view key) {
  const Value* member = value.member(key);
  return member != nullptr ? *member : scalar(EngineJSON());
}

// Values are placed by position, so the member order of the source does not matter:
// {"uniform":true,"id":"a"} becomes ["a",true]. A node that is not an object still takes its
// place, as [null,false].
Value structuralNode(const Value& node) {
  if (node.objectMembers() == nullptr) return array({scalar(EngineJSON()), scalar(EngineJSON(false))});
  return array({memberOrNull(node, "id"), scalar(EngineJSON(isUniform(node)))});
}

Value structuralEdge(const Value& edge) {
  if (edge.objectMembers() == nullptr) return array({scalar(EngineJSON()), scalar(EngineJSON()), scalar(EngineJSON())});
  return array({memberOrNull(edge, "from"), memberOrNull(edge, "to"), memberOrNull(edge, "weight")});
}

// Unlike the structural form, an absent id or name is left out instead of becoming null. The fixed
// order of id, name, uniform hides the order in the source, and uniform is written even when the
// node lacks it.
Value namedNode(const Value& node) {
  std::vector<Value::Member> members;
  for (const char* key : {"id", "name"})
    if (const Value* member = node.member(key)) members.emplace_back(key, *member);
  members.emplace_back("uniform", scalar(EngineJSON(isUniform(node))));
  return object(std::move(members));
}

// Gives one output for each input in the same order, so reordering nodes or edges changes the
// signature.
template <typename Projection>
Value projected(const Value::Array& values, Projection projection) {
  std::vector<Value> result;
  result.reserve(values->size());
  for (const Value& value : *values) result.push_back(projection(value));
  return array(std::move(result));
}

} // namespace

const std::vector<Value::Member>* Value::objectMembers() const {
  const Object* members = std::get_if<Object>(&storage);
  return members != nullptr ? members->get() : nullptr;
}

const std::vector<Value>* Value::arrayElements() const {
  const Array* elements = std::get_if<Array>(&storage);
  return elements != nullptr ? elements->get() : nullptr;
}

const EngineJSON* Value::scalar() const { return std::get_if<EngineJSON>(&storage); }

const Value* Value::member(std::string_view key) const {
  if (const auto* members = objectMembers())
    for (const Member& member : *members)
      if (member.first == key) return &member.second;
  return nullptr;
}

void Parser::skipWhitespace() {
  while (offset < bytes.size() && isWhitespace(bytes[offset])) ++offset;
}

Value Parser::parseValue() {
  skipWhitespace();
  if (offset >= bytes.size()) invalid();
  const char first = bytes[offset];
  if (first == '"') return scalar(EngineJSON(parseString()));
  if (first != '[' && first != '{') {
    const std::size_t start = offset;
    while (offset < bytes.size() && !endsToken(bytes[offset])) ++offset;
    // The token can be empty, as in [,1]; decode receives it all the same and has to refuse it.
    return scalar(EngineJSON::decode(bytes.substr(start, offset - start)));
  }

  // Counts containers but not scalars: 512 nested levels pass and the 513th throws. This bounds
  // the recursion here and, for parsed values, in write. A throw skips the matching decrement, so
  // a parser that has thrown must not be reused.
  if (++depth > maximumDepth) invalid();
  ++offset;
  skipWhitespace();
  if (offset >= bytes.size()) invalid();
  Value read;
  if (first == '[') {
    std::vector<Value> elements;
    if (bytes[offset] == ']') {
      ++offset;
    } else {
      while (true) {
        elements.push_back(parseValue());
        skipWhitespace();
        if (offset >= bytes.size()) invalid();
        if (bytes[offset] == ']') {
          ++offset;
          break;
        }
        // A comma that is the last byte is refused here. In [1,] the comma passes, and the next
        // parseValue hands an empty token to decode.
        if (bytes[offset] != ',' || offset + 1 == bytes.size()) invalid();
        ++offset;
      }
    }
    read = array(std::move(elements));
  } else {
    ObjectBuilder members;
    if (bytes[offset] == '}') {
      ++offset;
    } else {
      // parseString steps over its first byte unchecked, so each caller has to confirm the opening
      // quotation mark first.
      if (bytes[offset] != '"') invalid();
      while (true) {
        std::string key = parseString();
        skipWhitespace();
        if (offset >= bytes.size() || bytes[offset] != ':') invalid();
        ++offset;
        members.set(std::move(key), parseValue());
        skipWhitespace();
        if (offset >= bytes.size()) invalid();
        if (bytes[offset] == '}') {
          ++offset;
          break;
        }
        if (bytes[offset] != ',') invalid();
        ++offset;
        skipWhitespace();
        if (offset >= bytes.size() || bytes[offset] != '"') invalid();
      }
    }
    read = object(members.take());
  }
  --depth;
  return read;
}

std::string Parser::parseString() {
  const std::size_t start = offset;
  ++offset;
  while (true) {
    if (offset >= bytes.size()) throw ChainDynamicsError("Invalid Chain graph JSON string.");
    if (bytes[offset] == '\\') {
      // Skips the escaped byte so that an escaped quotation mark does not close the string. If the
      // backslash is the last byte, offset passes the end and the check at the top of the loop
      // throws.
      offset += 2;
    } else if (bytes[offset] == '"') {
      ++offset;
      break;
    } else {
      ++offset;
    }
  }
  // The slice keeps both quotation marks, so decode gets a complete literal and resolves the
  // escapes.
  EngineJSON literal = EngineJSON::decode(bytes.substr(start, offset - start));
  return std::move(*literal.stringPayload());
}

Value Parser::parseDocument() {
  skipWhitespace();
  Value document = parseValue();
  skipWhitespace();
  if (offset != bytes.size()) invalid();
  return document;
}

Prepared prepare(std::string_view graphJSON) {
  Parser parser{graphJSON};
  const Value document = parser.parseDocument();
  const Value* nodes = document.member("nodes");
  const Value* edges = document.member("edges");
  // member returns null on anything but an object, so a top-level array or scalar ends in this
  // same error.
  if (nodes == nullptr || edges == nullptr || nodes->arrayElements() == nullptr || edges->arrayElements() == nullptr)
    throw ChainDynamicsError("A Chain graph is required.");
  const Value* mode = document.member("mode");
  const EngineJSON* modeText = mode != nullptr ? mode->scalar() : nullptr;
  // A missing mode, a mode that is not a string, or any other word counts as directed, so a graph
  // without a mode signs the same as one that says "directed".
  const bool undirected = modeText != nullptr && modeText->stringPayload() != nullptr &&
                          *modeText->stringPayload() == "undirected";
  // Copies the shared pointers, which keeps the arrays alive after document is gone.
  return Prepared{std::get<Value::Array>(nodes->storage), std::get<Value::Array>(edges->storage),
                  scalar(EngineJSON(undirected ? "undirected" : "directed"))};
}

// A key not listed here falls to the widest kind, so its signature reflects more of the graph
// instead of missing a change.
std::string kindByCard(std::string_view cardKey) {
  const std::string key = ChainDynamicsValues::calculatorCardKey(cardKey);
  if (key == "spectral" || key == "coalescence") return "structural";
  if (key == "mixing" || key == "return" || key == "distribution") return "named";
  return "full";
}

std::string signature(std::string_view cardKey, const Prepared& graph) {
  const std::string kind = kindByCard(cardKey);
  Value nodes{graph.nodes};
  Value edges{graph.edges};
  if (kind == "structural") {
    nodes = projected(graph.nodes, structuralNode);
    edges = projected(graph.edges, structuralEdge);
  } else if (kind == "named") {
    nodes = projected(graph.nodes, namedNode);
  }
  // The kind is not part of the text: a graph with no nodes or edges signs alike for all three, so
  // compare signatures of the same kind only.
  return canonicalText(object({{"mode", graph.mode}, {"nodes", std::move(nodes)}, {"edges", std::move(edges)}}));
}

// Parses the whole text on each call; to sign one graph for several cards, call prepare once and
// pass its result to signature.
std::string signatureOfText(std::string_view cardKey, std::string_view graphJSON) {
  return signature(cardKey, prepare(graphJSON));
}

std::string canonicalText(const Value& value) {
  std::string out;
  write(value, out);
  return out;
}

} // namespace zelvora::ChainDynamicsGraphSignature
