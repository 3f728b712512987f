/*
 * Decodes an operation name and its arguments into one alternative of a variant, and compares two
 * such edits. Only the operation name can make decoding fail, so a decoded edit may carry an empty
 * id or a NaN coordinate. Comparison first requires the same alternative, then goes through the
 * tuples that fields() gives.
 */
#include "Chain/ChainMutation.hpp"

#include <limits>

#include "Text/UnicodeText.hpp"

ChainMutation ChainMutation::fromJSON(std::string_view operation, const ChainValue& arguments) {
  // Arguments that are not an object read as an empty one, so every member takes its default.
  static const ChainObject none;
  const ChainObject& members = arguments.objectValue() ? *arguments.objectValue() : none;
  const auto text = [&](const char* key) {
    const ChainValue* value = members.find(key);
    return value && value->stringValue() ? *value->stringValue() : std::string();
  };
  const auto number = [&](const char* key) {
    const ChainValue* value = members.find(key);
    const auto converted = value ? value->doubleValue() : std::nullopt;
    // NaN marks a missing coordinate, since 0 would be a valid place.
    return converted.value_or(std::numeric_limits<double>::quiet_NaN());
  };
  const auto point = [&] { return ChainPoint{number("x"), number("y")}; };
  if (operation == "mode") return {Mode{text("mode")}};
  if (operation == "addNode") return {AddNode{point()}};
  if (operation == "addEdge") return {AddEdge{text("from"), text("to")}};
  if (operation == "renameNode") return {RenameNode{text("id"), text("name")}};
  if (operation == "uniform") {
    const ChainValue* flag = members.find("uniform");
    return {Uniform{text("id"), flag ? flag->boolValue().value_or(false) : false}};
  }
  if (operation == "deleteNode") return {DeleteNode{text("id")}};
  if (operation == "deleteEdge") return {DeleteEdge{text("id")}};
  if (operation == "weight") return {Weight{text("id"), text("weight")}};
  if (operation == "routing") return {Routing{text("id"), text("routing")}};
  if (operation == "endpoints") return {Endpoints{text("id"), text("from"), text("to")}};
  if (operation == "moveNode") return {MoveNode{text("id"), point()}};
  throw ChainGraphError("Unsupported native Chain edit.");
}

namespace {

// For two strings this overload is chosen over the template, which would compare bytes. It must
// stay declared above fieldsEqual to be found there.
bool fieldEqual(const std::string& a, const std::string& b) { return UnicodeText::canonicallyEqual(a, b); }
template <class T>
bool fieldEqual(const T& a, const T& b) {
  return a == b;
}

// A is deduced from tuples of const references, which std::tie yields because the fields() methods
// are const.
template <class... A>
bool fieldsEqual(const std::tuple<const A&...>& a, const std::tuple<const A&...>& b) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (fieldEqual(std::get<I>(a), std::get<I>(b)) && ...);
  }(std::index_sequence_for<A...>{});
}

}  // namespace

bool operator==(const ChainMutation& a, const ChainMutation& b) {
  // This guards the std::get below, which throws when b holds another alternative than a.
  if (a.edit.index() != b.edit.index()) return false;
  return std::visit(
      [&](const auto& left) {
        const auto& right = std::get<std::decay_t<decltype(left)>>(b.edit);
        return fieldsEqual(left.fields(), right.fields());
      },
      a.edit);
}
