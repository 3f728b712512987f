#pragma once
// Helpers for the tree and heap tests: JSON in and out, requests through the tree operations,
// and a compact one-line-per-event view of a trace for tables of expected steps.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>
#include <vector>

#include "trees/tree_failure.hpp"
#include "trees/tree_operations.hpp"

namespace trees_test {

inline rapidjson::Document parse(std::string_view text) {
  rapidjson::Document d;
  d.Parse(text.data(), text.size());
  if (d.HasParseError()) throw std::runtime_error("test JSON does not parse: " + std::string(text));
  return d;
}

inline std::string compact(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

// The answer to one request: the value document, or the refusal message.
struct answer {
  std::string error;
  rapidjson::Document value;
};

inline answer execute(std::string_view request_text) {
  rapidjson::Document request = parse(request_text);
  answer a;
  const auto& operation = request["operation"];
  try {
    rapidjson::Value v = Vannic::Tree_operations::execute(
        std::string_view(operation.GetString(), operation.GetStringLength()), request, a.value.GetAllocator());
    a.value.CopyFrom(v, a.value.GetAllocator());
  } catch (const Vannic::Invalid_argument& e) {
    a.error = e.what();
  }
  return a;
}

// One value of an event in short form: ids for nodes and items, "id:key" for entries,
// "id[k1,k2]" for 2-3 nodes, compact JSON for anything else.
inline std::string brief(const rapidjson::Value& v) {
  if (v.IsNull()) return "null";
  if (v.IsString()) return v.GetString();
  if (v.IsBool()) return v.GetBool() ? "true" : "false";
  if (v.IsInt64()) return std::to_string(v.GetInt64());
  if (v.IsObject() && v.HasMember("entries")) {
    std::string s = std::string(v["id"].GetString()) + "[";
    bool first = true;
    for (const auto& e : v["entries"].GetArray()) {
      s += (first ? "" : ",") + std::string(e["key"].GetString());
      first = false;
    }
    return s + "]";
  }
  if (v.IsObject() && v.MemberCount() == 2 && v.HasMember("id") && v.HasMember("key")) {
    return std::string(v["id"].GetString()) + ":" + v["key"].GetString();
  }
  if (v.IsObject() && v.HasMember("id")) return v["id"].GetString();
  return compact(v);
}

// Each event as "kind value value ...", its members in order.
inline std::vector<std::string> steps(const rapidjson::Value& trace) {
  std::vector<std::string> out;
  for (const auto& event : trace.GetArray()) {
    std::string line;
    for (const auto& m : event.GetObject()) line += (line.empty() ? "" : " ") + brief(m.value);
    out.push_back(line);
  }
  return out;
}

}  // namespace trees_test
