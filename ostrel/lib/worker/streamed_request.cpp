#include "worker/streamed_request.hpp"

#include <rapidjson/reader.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace Streamed_request {

namespace {

using Canonical_value::t;
using rapidjson::SizeType;

enum class tag { null, undefined, boolean, string, number, bigint, rational, array, object };

std::optional<tag> tag_of(std::string_view text) {
  if (text == "null") return tag::null;
  if (text == "undefined") return tag::undefined;
  if (text == "boolean") return tag::boolean;
  if (text == "string") return tag::string;
  if (text == "number") return tag::number;
  if (text == "bigint") return tag::bigint;
  if (text == "rational") return tag::rational;
  if (text == "array") return tag::array;
  if (text == "object") return tag::object;
  return std::nullopt;
}

// The member that carries a tag's payload; none for null and undefined.
const char* payload_key(tag which) {
  switch (which) {
    case tag::null:
    case tag::undefined: return nullptr;
    case tag::boolean:
    case tag::string:
    case tag::number:
    case tag::bigint: return "value";
    case tag::rational: return "numerator";  // or "denominator": either may come first
    case tag::array: return "items";
    case tag::object: return "fields";
  }
  return nullptr;
}

// One open level of the canonical value being read.
struct level {
  enum class kind {
    arguments,  // the request's argument list
    tagged,     // {"$type": …, …}
    pair,       // ["name", value] in an object's fields
  };
  // What a tagged value or a pair waits for next.
  enum class step { type_key, type, payload_key, payload, second_key, second, list, end, name, value };

  kind shape;
  step next;
  int depth = 0;         // a tagged value's nesting, 0 for an argument; a pair's is its object's
  t* slot = nullptr;     // where a tagged value is read into, in the list that holds it
  tag which = tag::null;
  // A rational's first component until the second comes, and whether it was the denominator
  // (the application writes members in ascending key order, the engine numerator first).
  std::string_view first_component;
  bool denominator_first = false;
};

// The reader's events: the envelope's members go to the document, the arguments become
// canonical values. Any event outside the usual shape stops the reading.
class handler {
 public:
  handler(Json_text::document& envelope, std::vector<t>& arguments) : envelope_(envelope), arguments_(arguments) {}

  bool complete() const { return complete_; }

  bool Null() { return forwarding_ && forwarded(envelope_.Null()); }
  bool Bool(bool b) {
    if (forwarding_) return forwarded(envelope_.Bool(b));
    level* top = waiting_for(level::step::payload);
    if (top == nullptr || top->which != tag::boolean) return false;
    *top->slot = Canonical_value::Boolean{b};
    top->next = level::step::end;
    return true;
  }
  bool Int(int i) { return forwarding_ && forwarded(envelope_.Int(i)); }
  bool Uint(unsigned i) { return forwarding_ && forwarded(envelope_.Uint(i)); }
  bool Int64(int64_t i) { return forwarding_ && forwarded(envelope_.Int64(i)); }
  bool Uint64(uint64_t i) { return forwarding_ && forwarded(envelope_.Uint64(i)); }
  bool Double(double d) { return forwarding_ && forwarded(envelope_.Double(d)); }
  bool RawNumber(const char*, SizeType, bool) { return false; }

  // Strings stay in the text being read: the envelope takes copies.
  bool String(const char* s, SizeType length, bool) {
    if (forwarding_) return forwarded(envelope_.String(s, length, true));
    return canonical_string({s, length});
  }

  bool Key(const char* s, SizeType length, bool) {
    if (forwarding_) return envelope_.Key(s, length, true);
    const std::string_view name(s, length);
    if (levels_.empty()) return envelope_member(name);
    level& top = levels_.back();
    if (top.shape != level::kind::tagged) return false;
    switch (top.next) {
      case level::step::type_key: return expect(top, name == "$type", level::step::type);
      case level::step::payload_key:
        if (top.which == tag::rational && name == "denominator") {
          top.denominator_first = true;
          return expect(top, true, level::step::payload);
        }
        return expect(top, name == payload_key(top.which), level::step::payload);
      case level::step::second_key:
        return expect(top, name == (top.denominator_first ? "numerator" : "denominator"), level::step::second);
      default: return false;
    }
  }

  bool StartObject() {
    if (!enter()) return false;
    if (forwarding_) {
      ++forward_depth_;
      return envelope_.StartObject();
    }
    if (!started_) {
      started_ = true;
      return envelope_.StartObject();
    }
    if (levels_.empty()) return false;
    // A tagged value starts: its slot is made in the list that holds it.
    const level& holder = levels_.back();
    t* slot = nullptr;
    if (holder.shape == level::kind::arguments) {
      slot = &arguments_.emplace_back();
    } else if (holder.shape == level::kind::tagged && holder.next == level::step::list && holder.which == tag::array) {
      slot = &items(holder.depth).emplace_back();
    } else if (holder.shape == level::kind::pair && holder.next == level::step::value) {
      slot = &fields(holder.depth).back().second;
    }
    const int depth = holder.shape == level::kind::arguments ? 0 : holder.depth + 1;
    if (slot == nullptr || depth > Canonical_value::max_depth) return false;
    if (holder.shape == level::kind::pair) levels_.back().next = level::step::end;
    levels_.push_back({level::kind::tagged, level::step::type_key, depth, slot});
    return true;
  }

  bool EndObject(SizeType members) {
    --depth_;
    if (forwarding_) {
      --forward_depth_;
      return forwarded(envelope_.EndObject(members));
    }
    if (levels_.empty()) {
      complete_ = true;
      return envelope_.EndObject(envelope_members_);
    }
    if (levels_.back().shape != level::kind::tagged || levels_.back().next != level::step::end) return false;
    levels_.pop_back();
    return true;
  }

  bool StartArray() {
    if (!enter()) return false;
    if (forwarding_) {
      ++forward_depth_;
      return envelope_.StartArray();
    }
    if (awaiting_arguments_) {
      awaiting_arguments_ = false;
      levels_.push_back({level::kind::arguments, level::step::list});
      return true;
    }
    level* top = waiting_for(level::step::payload);
    if (top != nullptr && (top->which == tag::array || top->which == tag::object)) {
      items(top->depth).clear();
      fields(top->depth).clear();
      top->next = level::step::list;
      return true;
    }
    top = waiting_for(level::step::list);
    if (top != nullptr && top->which == tag::object) {
      levels_.push_back({level::kind::pair, level::step::name, top->depth});
      return true;
    }
    return false;
  }

  bool EndArray(SizeType elements) {
    --depth_;
    if (forwarding_) {
      --forward_depth_;
      return forwarded(envelope_.EndArray(elements));
    }
    if (levels_.empty()) return false;
    level& top = levels_.back();
    switch (top.shape) {
      case level::kind::arguments:
        levels_.pop_back();
        return true;
      case level::kind::pair:
        if (top.next != level::step::end) return false;
        levels_.pop_back();
        return true;
      case level::kind::tagged:
        if (top.next != level::step::list) return false;
        if (top.which == tag::array) *top.slot = Canonical_value::Array{settled(items(top.depth))};
        else *top.slot = Canonical_value::Object{settled(fields(top.depth))};
        top.next = level::step::end;
        return true;
    }
    return false;
  }

 private:
  // A forwarded value is done when its outermost array or object closes, or at once for a scalar.
  bool forwarded(bool ok) {
    if (forward_depth_ == 0) forwarding_ = false;
    return ok;
  }

  bool enter() { return ++depth_ <= Json_text::max_depth; }

  static bool expect(level& top, bool as_expected, level::step then) {
    if (!as_expected) return false;
    top.next = then;
    return true;
  }

  level* waiting_for(level::step step) {
    if (levels_.empty() || levels_.back().shape != level::kind::tagged || levels_.back().next != step) return nullptr;
    return &levels_.back();
  }

  // A member of the request object: "arguments" is read here, the others go to the envelope.
  bool envelope_member(std::string_view name) {
    if (!started_ || complete_) return false;
    ++envelope_members_;
    if (!envelope_.Key(name.data(), static_cast<SizeType>(name.size()), true)) return false;
    if (name != "arguments") {
      forwarding_ = true;
      forward_depth_ = 0;
      return true;
    }
    if (arguments_seen_) return false;
    arguments_seen_ = awaiting_arguments_ = true;
    return envelope_.StartArray() && envelope_.EndArray(0);
  }

  bool canonical_string(std::string_view text) {
    if (levels_.empty()) return false;
    level& top = levels_.back();
    if (top.shape == level::kind::pair) {
      if (top.next != level::step::name) return false;
      auto& read = fields(top.depth);
      if (Canonical_value::object_field(text, read) != nullptr) return false;
      read.emplace_back(std::string(text), t{});
      top.next = level::step::value;
      return true;
    }
    if (top.shape != level::kind::tagged) return false;
    switch (top.next) {
      case level::step::type: {
        const auto which = tag_of(text);
        if (!which) return false;
        top.which = *which;
        if (*which == tag::null) *top.slot = Canonical_value::Null{};
        top.next = payload_key(*which) ? level::step::payload_key : level::step::end;
        return true;
      }
      case level::step::second:
        return settle(top, top.denominator_first ? Canonical_value::rational_of_texts(text, top.first_component)
                                                 : Canonical_value::rational_of_texts(top.first_component, text));
      case level::step::payload: break;
      default: return false;
    }
    switch (top.which) {
      case tag::string:
        *top.slot = Canonical_value::String{std::string(text)};
        top.next = level::step::end;
        return true;
      case tag::number: return settle(top, Canonical_value::number_of_text(text));
      case tag::bigint: return settle(top, Canonical_value::bigint_of_text(text));
      case tag::rational:
        top.first_component = text;
        top.next = level::step::second_key;
        return true;
      default: return false;
    }
  }

  // A scalar payload read from its text; an invalid one stops the reading.
  static bool settle(level& top, Result::t<t> read) {
    if (!read) return false;
    *top.slot = std::move(read).value();
    top.next = level::step::end;
    return true;
  }

  // The members of the open arrays and objects, one list for each depth, kept for the next
  // list at that depth: a finished list is moved into a vector of its own size. A long list
  // (a large graph's nodes or edges) is handed over itself instead: copying it would hold it
  // twice, and its spare room is not written.
  std::vector<t>& items(int depth) { return at_depth(items_, depth); }
  std::vector<Canonical_value::field>& fields(int depth) { return at_depth(fields_, depth); }
  template <class List>
  static List& at_depth(std::vector<List>& lists, int depth) {
    const auto index = static_cast<std::size_t>(depth);
    if (lists.size() <= index) lists.resize(index + 1);
    return lists[index];
  }
  template <class Item>
  static std::vector<Item> settled(std::vector<Item>& read) {
    constexpr std::size_t long_list = 4096;
    if (read.size() >= long_list) return std::exchange(read, {});
    std::vector<Item> out(std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    read.clear();
    return out;
  }

  Json_text::document& envelope_;
  std::vector<t>& arguments_;
  std::vector<level> levels_;
  std::vector<std::vector<t>> items_;
  std::vector<std::vector<Canonical_value::field>> fields_;
  bool started_ = false;
  bool complete_ = false;
  bool arguments_seen_ = false;
  bool awaiting_arguments_ = false;
  bool forwarding_ = false;
  int forward_depth_ = 0;
  int depth_ = 0;
  SizeType envelope_members_ = 0;
};

}  // namespace

std::optional<std::vector<t>> read(std::string& line, Json_text::document& envelope) {
  envelope.SetNull();
  if (line.find('\0') != std::string::npos) return std::nullopt;
  // The line is read in place: the reader decodes each string where it stands and ends it with a
  // zero byte where its closing quote was. A string without escapes keeps all its other bytes,
  // so a line without backslashes is restored by turning the zero bytes back into quotes; a line
  // with them is read from a copy. The reader recurses into arrays and objects, at most one
  // level past the nesting limit, where the handler stops it.
  const bool escapes = line.find('\\') != std::string::npos;
  std::string copy;
  if (escapes) copy = line;
  std::string& text = escapes ? copy : line;
  std::vector<t> arguments;
  bool read_whole = false;
  auto generate = [&](Json_text::document& d) {
    handler events(d, arguments);
    rapidjson::InsituStringStream input(text.data());
    rapidjson::Reader reader;
    read_whole = !reader.Parse<rapidjson::kParseInsituFlag>(input, events).IsError() && events.complete();
    return read_whole;
  };
  const auto restore = [&] {
    envelope.SetNull();
    if (!escapes) std::replace(line.begin(), line.end(), '\0', '"');
  };
  try {
    envelope.Populate(generate);
  } catch (...) {
    restore();
    throw;
  }
  if (!read_whole) {
    restore();
    return std::nullopt;
  }
  return arguments;
}

}  // namespace Streamed_request
