#include "trees/search_tree_edit.hpp"

namespace Vannic::Search_tree_edit {

rapidjson::Value parameters_json(const operation& op, Trace::Allocator& allocator) {
  rapidjson::Value object(rapidjson::kObjectType);
  if (const auto* i = std::get_if<insert>(&op)) {
    object.AddMember("nodeId", Trace::string_value(i->node_id, allocator), allocator);
  }
  object.AddMember("key", Trace::string_value(key_of(op).get_str(), allocator), allocator);
  return object;
}

rapidjson::Value run_json(std::string_view algorithm, rapidjson::Value input_tree, const operation& op, bool found,
                          const std::optional<std::string>& node_id, rapidjson::Value result_tree,
                          const Trace::t& trace, Trace::Allocator& allocator) {
  rapidjson::Value input(rapidjson::kObjectType);
  input.AddMember("tree", input_tree, allocator);
  input.AddMember("parameters", parameters_json(op, allocator), allocator);
  rapidjson::Value result(rapidjson::kObjectType);
  result.AddMember("found", found, allocator);
  result.AddMember("nodeId", Trace::optional_value(node_id, allocator), allocator);
  result.AddMember("tree", result_tree, allocator);
  rapidjson::Value document(rapidjson::kObjectType);
  document.AddMember("algorithm", Trace::string_value(algorithm, allocator), allocator);
  document.AddMember("input", input, allocator);
  document.AddMember("result", result, allocator);
  document.AddMember("trace", rapidjson::Value(trace.events(), allocator), allocator);
  return document;
}

}  // namespace Vannic::Search_tree_edit
