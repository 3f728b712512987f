#pragma once
// The pieces of canonical values handed to a rapidjson handler as `Canonical_value::write`
// hands them, for answers written straight from a run rather than made as values first. Keys
// and tags are literals; every other text is copied (and escaped) by the handler.

#include <string_view>

#include <rapidjson/rapidjson.h>

namespace Canonical_events {

template <class Handler>
class writer {
 public:
  explicit writer(Handler& h) : h_(h) {}

  Handler& handler() { return h_; }
  void key(std::string_view name) { h_.Key(name.data(), size(name), false); }
  void literal(std::string_view s) { h_.String(s.data(), size(s), false); }
  void text(std::string_view s) { h_.String(s.data(), size(s), true); }
  // {"$type":"<tag>","value":"<text>"}
  void scalar(std::string_view tag, std::string_view value) {
    h_.StartObject();
    key("$type");
    literal(tag);
    key("value");
    text(value);
    h_.EndObject(2);
  }
  void rational(std::string_view numerator, std::string_view denominator) {
    h_.StartObject();
    key("$type");
    literal("rational");
    key("numerator");
    text(numerator);
    key("denominator");
    text(denominator);
    h_.EndObject(3);
  }
  void null() {
    h_.StartObject();
    key("$type");
    literal("null");
    h_.EndObject(1);
  }
  // {"$type":"object","fields":[ ... ]}, each field a [name, value] pair.
  void object_start() { start("object", "fields"); }
  void object_end(rapidjson::SizeType fields) { end(fields); }
  void field_start(std::string_view name) {
    h_.StartArray();
    text(name);
  }
  void field_end() { h_.EndArray(2); }
  // {"$type":"array","items":[ ... ]}
  void array_start() { start("array", "items"); }
  void array_end(std::size_t items) { end(static_cast<rapidjson::SizeType>(items)); }

 private:
  static rapidjson::SizeType size(std::string_view s) { return static_cast<rapidjson::SizeType>(s.size()); }
  void start(std::string_view tag, std::string_view member) {
    h_.StartObject();
    key("$type");
    literal(tag);
    key(member);
    h_.StartArray();
  }
  void end(rapidjson::SizeType count) {
    h_.EndArray(count);
    h_.EndObject(2);
  }
  Handler& h_;
};

}  // namespace Canonical_events
