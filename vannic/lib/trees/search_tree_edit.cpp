/*
 * Writes the JSON parts of a run that do not depend on the kind of tree: the parameters and the
 * document around trees that are already encoded.
 */
#include "trees/search_tree_edit.hpp"

namespace Vannic::Search_tree_edit {

Json::Value parameters_json(const operation& op, Trace::Allocator& allocator) {
  Json::Value object(rapidjson::kObjectType);
  if (const auto* i = std::get_if<insert>(&op)) {
    object.AddMember("nodeId", Json::string(i->node_id, allocator), allocator);
  }
  // Written as decimal text, so a key of any size stays exact.
  object.AddMember("key", Json::string(key_of(op).get_str(), allocator), allocator);
  return object;
}

Json::Value run_json(std::string_view algorithm, Json::Value input_tree, const operation& op, bool found,
                          const std::optional<std::string>& node_id, Json::Value result_tree,
                          const Trace::t& trace, Trace::Allocator& allocator) {
  Json::Value input(rapidjson::kObjectType);
  // `AddMember` moves the tree in, so both trees must come from an allocator that lives as long as
  // the document.
  input.AddMember("tree", input_tree, allocator);
  input.AddMember("parameters", parameters_json(op, allocator), allocator);
  Json::Value result(rapidjson::kObjectType);
  result.AddMember("found", found, allocator);
  result.AddMember("nodeId", Trace::optional_value(node_id, allocator), allocator);
  result.AddMember("tree", result_tree, allocator);
  return Trace::run_document(algorithm, std::move(input), std::move(result), trace, allocator);
}

}  // namespace Vannic::Search_tree_edit
