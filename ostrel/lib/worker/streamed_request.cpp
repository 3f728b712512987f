#include "worker/streamed_request.hpp"

#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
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

// A chain's graph, read as it is met into a `Graph_argument` instead of canonical values: it
// takes exactly the shape a plain graph has and refuses any other (the line is then read again
// the usual way), so that the graph it makes stands for the very Object that would have been read.
class graph_reader {
 public:
  bool done() const { return step_ == step::done; }
  Graph_argument take() { return Graph_argument(std::make_shared<const Graph_argument::data>(std::move(graph_))); }

  // Reads a graph written compactly (no space between its tokens, no escape in its strings), as
  // the application writes one, from just after its opening brace up to its closing one, which
  // `at` is left at: the graph its events would make, in one pass over its bytes without them.
  // False, with `at` where it was, at anything else; the reader is then spent, and a fresh one
  // reads the graph from its events.
  bool read_compact(const char*& at, const char* end) {
    const char* p = at;
    const auto literal = [&](std::string_view text) {
      if (static_cast<std::size_t>(end - p) < text.size() || std::memcmp(p, text.data(), text.size()) != 0) return false;
      p += text.size();
      return true;
    };
    // A string without escapes or control bytes, which the reader takes as it stands.
    const auto string = [&](std::string_view& out) {
      if (p == end || *p != '"') return false;
      const char* first = ++p;
      while (p != end && *p != '"') {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '\\') return false;
        ++p;
      }
      if (p == end) return false;
      out = std::string_view(first, static_cast<std::size_t>(p - first));
      ++p;
      return true;
    };
    // {"$type":"string","value":"…"} handed to `value`.
    const auto wrapped_value = [&] {
      std::string_view text;
      return literal(R"({"$type":"string","value":)") && string(text) && value(text) && literal("}");
    };
    std::string_view name;
    if (!literal(R"("$type":"object","fields":[)")) return false;
    for (bool first_member = true;; first_member = false) {
      if (literal("]")) break;
      if ((!first_member && !literal(",")) || !literal("[") || !string(name) || !member_named(name) || !literal(",")) {
        return false;
      }
      if (step_ == step::wrapper_open) {  // the mode
        if (!wrapped_value()) return false;
      } else {
        if (!literal(R"({"$type":"array","items":[)")) return false;
        for (bool first_item = true;; first_item = false) {
          if (literal("]}")) break;
          if ((!first_item && !literal(",")) || !literal(R"({"$type":"object","fields":[)")) return false;
          item_opens();
          for (bool first_field = true;; first_field = false) {
            if (literal("]}")) break;
            if ((!first_field && !literal(",")) || !literal("[") || !string(name) || !item_field_named(name) ||
                !literal(",") || !wrapped_value() || !literal("]")) {
              return false;
            }
          }
          if (!item_closes()) return false;
        }
      }
      if (!literal("]")) return false;
    }
    if (p == end || *p != '}' || !(seen_nodes_ && seen_edges_)) return false;
    step_ = step::close;
    at = p;
    return true;
  }

  bool StartObject() {
    switch (step_) {
      case step::open: return go(step::type_key);
      case step::wrapper_open: return go(step::wrapper_type_key);
      case step::list_open: return go(step::list_type_key);
      case step::list_item: return item_opens();
      default: return false;
    }
  }
  bool Key(std::string_view name) {
    switch (step_) {
      case step::type_key:
      case step::wrapper_type_key:
      case step::list_type_key:
      case step::item_type_key: return name == "$type" && go(next(step_));
      case step::fields_key:
      case step::item_fields_key: return name == "fields" && go(next(step_));
      case step::wrapper_value_key: return name == "value" && go(step::wrapper_value);
      case step::list_items_key: return name == "items" && go(step::list_items);
      default: return false;
    }
  }
  bool String(std::string_view text) {
    switch (step_) {
      case step::type: return text == "object" && go(step::fields_key);
      case step::item_type: return text == "object" && go(step::item_fields_key);
      case step::wrapper_type: return text == "string" && go(step::wrapper_value_key);
      case step::list_type: return text == "array" && go(step::list_items_key);
      case step::member_name: return member_named(text);
      case step::item_field_name: return item_field_named(text);
      case step::wrapper_value: return value(text) && go(step::wrapper_close);
      default: return false;
    }
  }
  bool StartArray() {
    switch (step_) {
      case step::fields: return go(step::member);
      case step::member: return go(step::member_name);
      case step::list_items: return go(step::list_item);
      case step::item_fields: return go(step::item_field);
      case step::item_field: return go(step::item_field_name);
      default: return false;
    }
  }
  bool EndArray() {
    switch (step_) {
      case step::member: return go(step::close);
      case step::member_close: return go(step::member);
      case step::list_item: return go(step::list_close);
      case step::item_field: return item_closes();
      case step::item_field_close: return go(step::item_field);
      default: return false;
    }
  }
  bool EndObject() {
    switch (step_) {
      case step::wrapper_close: return go(target_ == target::mode ? step::member_close : step::item_field_close);
      case step::item_close: return go(step::list_item);
      case step::list_close: return go(step::member_close);
      case step::close: return (seen_nodes_ && seen_edges_) && go(step::done);
      default: return false;
    }
  }

 private:
  enum class step {
    open, type_key, type, fields_key, fields, member, member_name, member_close, close, done,
    // {"$type":"string","value":…}
    wrapper_open, wrapper_type_key, wrapper_type, wrapper_value_key, wrapper_value, wrapper_close,
    // {"$type":"array","items":[…]}
    list_open, list_type_key, list_type, list_items_key, list_items, list_item, list_close,
    // {"$type":"object","fields":[["name", value], …]}, its opening already met
    item_type_key, item_type, item_fields_key, item_fields, item_field, item_field_name, item_field_close, item_close,
  };
  enum class target { mode, node_id, node_name, edge_id, from, to, weight };
  using member = Graph_argument::member;
  using node_field = Graph_argument::node_field;
  using edge_field = Graph_argument::edge_field;

  static step next(step s) { return static_cast<step>(static_cast<int>(s) + 1); }
  bool go(step s) {
    step_ = s;
    return true;
  }

  bool member_named(std::string_view name) {
    member m;
    if (name == "nodes" && !seen_nodes_) {
      m = member::nodes;
      seen_nodes_ = true;
    } else if (name == "edges" && !seen_edges_ && seen_nodes_) {  // ends are found among the nodes
      m = member::edges;
      seen_edges_ = true;
    } else if (name == "mode" && !seen_mode_) {
      m = member::mode;
      seen_mode_ = true;
    } else {
      return false;
    }
    graph_.members.push_back(m);
    in_edges_ = m == member::edges;
    if (m != member::mode) return go(step::list_open);
    target_ = target::mode;
    return go(step::wrapper_open);
  }

  bool item_opens() {
    field_ = 0;
    return go(step::item_type_key);
  }
  // The fields of the first node or edge fix the layout every later one must have.
  template <class Field>
  bool field_in_layout(std::vector<Field>& layout, bool first, Field f) {
    if (first) {
      if (std::find(layout.begin(), layout.end(), f) != layout.end()) return false;
      layout.push_back(f);
    } else if (field_ >= layout.size() || layout[field_] != f) {
      return false;
    }
    ++field_;
    return true;
  }
  bool item_field_named(std::string_view name) {
    if (!in_edges_) {
      const bool first = nodes_ == 0;
      if (name == "id" && field_in_layout(graph_.node_layout, first, node_field::id)) target_ = target::node_id;
      else if (name == "name" && field_in_layout(graph_.node_layout, first, node_field::name)) target_ = target::node_name;
      else return false;
    } else {
      const bool first = graph_.edge_count == 0;
      if (name == "id" && field_in_layout(graph_.edge_layout, first, edge_field::id)) target_ = target::edge_id;
      else if (name == "from" && field_in_layout(graph_.edge_layout, first, edge_field::from)) target_ = target::from;
      else if (name == "to" && field_in_layout(graph_.edge_layout, first, edge_field::to)) target_ = target::to;
      else if (name == "weight" && field_in_layout(graph_.edge_layout, first, edge_field::weight)) target_ = target::weight;
      else return false;
    }
    return go(step::wrapper_open);
  }
  bool item_closes() {
    if (!in_edges_) {
      const auto& layout = graph_.node_layout;
      if (field_ != layout.size() || std::find(layout.begin(), layout.end(), node_field::id) == layout.end()) return false;
      if (++nodes_ >= std::numeric_limits<std::uint32_t>::max()) return false;
    } else {
      const auto& layout = graph_.edge_layout;
      const auto has = [&](edge_field f) { return std::find(layout.begin(), layout.end(), f) != layout.end(); };
      if (field_ != layout.size() || !has(edge_field::from) || !has(edge_field::to) || !has(edge_field::weight)) return false;
      ++graph_.edge_count;
    }
    return go(step::item_close);
  }

  bool value(std::string_view text) {
    switch (target_) {
      case target::mode: graph_.mode = text; return true;
      case target::node_id: add_node(text); return true;
      case target::node_name: graph_.node_names.push_back(text); return true;
      case target::edge_id: graph_.edge_ids.push_back(text); return true;
      case target::from: graph_.from.push_back(end_of(text)); return true;
      case target::to: graph_.to.push_back(end_of(text)); return true;
      case target::weight: graph_.weight.push_back(weight_of(text)); return true;
    }
    return false;
  }

  // Node ids are found through an open-addressing table of node positions, the first node of an
  // id standing for it.
  static std::size_t hash(std::string_view s) { return std::hash<std::string_view>{}(s); }
  std::size_t slot_of(std::string_view id) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash(id) & mask;
    while (table_[at] != empty && graph_.node_ids[table_[at]] != id) at = (at + 1) & mask;
    return at;
  }
  void add_node(std::string_view id) {
    const auto position = static_cast<std::uint32_t>(graph_.node_ids.size());
    graph_.node_ids.push_back(id);
    if (id.empty()) graph_.node_ids_unique = false;
    if (2 * (position + 1) > table_.size()) {
      std::vector<std::uint32_t> old(std::max<std::size_t>(64, 4 * table_.size()), empty);
      old.swap(table_);
      for (std::uint32_t p : old)
        if (p != empty) table_[slot_of(graph_.node_ids[p])] = p;
    }
    std::uint32_t& slot = table_[slot_of(id)];
    if (slot == empty) slot = position;
    else graph_.node_ids_unique = false;
  }
  // The position of a weight text among the distinct ones, the last few met tried first: they
  // repeat from one state's edges to the next.
  std::uint32_t weight_of(std::string_view text) {
    for (const auto& [known, position] : recent_weights_)
      if (position != empty && known == text) return position;
    const auto [at, added] = weight_positions_.try_emplace(std::string(text), static_cast<std::uint32_t>(graph_.weights.size()));
    if (added) graph_.weights.push_back(text);
    auto& slot = recent_weights_[next_weight_++ % recent_weights_.size()];
    slot.first.assign(text);
    slot.second = at->second;
    return at->second;
  }

  // An edge end's position; the nodes of the last few ends met are tried first, since a graph
  // lists each state's edges together and they lead to few states, often near.
  std::uint32_t end_of(std::string_view text) {
    for (const std::uint32_t p : recent_ends_)
      if (p != empty && graph_.node_ids[p] == text) return p;
    if (!table_.empty()) {
      const std::uint32_t p = table_[slot_of(text)];
      if (p != empty) {
        recent_ends_[next_end_++ % recent_ends_.size()] = p;
        return p;
      }
    }
    const auto [at, added] = extra_positions_.try_emplace(
        std::string(text), static_cast<std::uint32_t>(graph_.node_count() + graph_.extra_ends.size()));
    if (added) graph_.extra_ends.push_back(text);
    return at->second;
  }

  static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();
  step step_ = step::open;
  target target_ = target::mode;
  bool seen_nodes_ = false, seen_edges_ = false, seen_mode_ = false, in_edges_ = false;
  std::size_t field_ = 0;
  std::uint32_t nodes_ = 0;
  Graph_argument::data graph_;
  std::vector<std::uint32_t> table_;
  std::unordered_map<std::string, std::uint32_t> weight_positions_, extra_positions_;
  // Read only once every node is known, so that the node texts they name no longer move.
  std::array<std::uint32_t, 4> recent_ends_{empty, empty, empty, empty};
  std::size_t next_end_ = 0;
  std::array<std::pair<std::string, std::uint32_t>, 4> recent_weights_{
      {{{}, empty}, {{}, empty}, {{}, empty}, {{}, empty}}};
  std::size_t next_weight_ = 0;
};

// The reader's events: the envelope's members go to the document, the arguments become
// canonical values. Any event outside the usual shape stops the reading.
class handler {
 public:
  // `input` is the stream the reader reads, which ends at `input_end`: a graph written compactly
  // is read from it directly, the reader then going on after it.
  handler(Json_text::document& envelope, std::vector<t>& arguments, const graph_argument_filter& compact,
          rapidjson::InsituStringStream& input, const char* input_end)
      : envelope_(envelope), arguments_(arguments), compact_(compact), input_(input), input_end_(input_end) {}

  bool complete() const { return complete_; }
  // Whether the first argument was taken for a graph to read compactly.
  bool graph_tried() const { return graph_tried_; }

  bool Null() { return forwarding_ && forwarded(envelope_.Null()); }
  bool Bool(bool b) {
    if (graph_) return false;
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
    if (graph_) return graph_->String({s, length});
    if (forwarding_) {
      if (operation_pending_ && forward_depth_ == 0) operation_ = std::string_view(s, length);
      return forwarded(envelope_.String(s, length, true));
    }
    return canonical_string({s, length});
  }

  bool Key(const char* s, SizeType length, bool) {
    if (graph_) return graph_->Key({s, length});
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
    if (graph_) return graph_->StartObject();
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
    if (holder.shape == level::kind::arguments && arguments_.empty() && compact_ && compact_(operation_)) {
      // The first argument of an operation that builds its chain from it: read as a graph.
      graph_tried_ = true;
      graph_slot_ = &arguments_.emplace_back();
      graph_.emplace();
      if (!graph_->StartObject()) return false;
      const char* at = input_.src_;
      if (graph_->read_compact(at, input_end_)) {
        input_.src_ = const_cast<char*>(at);  // the reader meets the graph's closing brace next
      } else {
        graph_.emplace();
        graph_->StartObject();
      }
      return true;
    }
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
    if (graph_) {
      if (!graph_->EndObject()) return false;
      if (graph_->done()) {
        *graph_slot_ = graph_->take();
        graph_.reset();
      }
      return true;
    }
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
    if (graph_) return graph_->StartArray();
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
    if (graph_) return graph_->EndArray();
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
    if (forward_depth_ == 0) forwarding_ = operation_pending_ = false;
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
      operation_pending_ = name == "operation";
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
  const graph_argument_filter& compact_;
  rapidjson::InsituStringStream& input_;
  const char* input_end_;
  std::string_view operation_;  // the request's operation once met, in the line being read
  bool operation_pending_ = false;
  std::optional<graph_reader> graph_;
  t* graph_slot_ = nullptr;
  bool graph_tried_ = false;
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

namespace {

std::optional<std::vector<t>> read_once(std::span<char> line, Json_text::document& envelope,
                                        const graph_argument_filter& compact, bool& graph_tried) {
  envelope.SetNull();
  const std::string_view bytes(line.data(), line.size());
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  // The line is read in place: the reader decodes each string where it stands and ends it with a
  // zero byte where its closing quote was. A string without escapes keeps all its other bytes,
  // so a line without backslashes is restored by turning the zero bytes back into quotes; a line
  // with them is read from a copy. The reader recurses into arrays and objects, at most one
  // level past the nesting limit, where the handler stops it.
  const bool escapes = bytes.find('\\') != std::string_view::npos;
  std::string copy;
  if (escapes) copy = bytes;
  const std::span<char> text = escapes ? std::span<char>(copy.data(), copy.size()) : line;
  std::vector<t> arguments;
  bool read_whole = false;
  auto generate = [&](Json_text::document& d) {
    rapidjson::InsituStringStream input(text.data());
    handler events(d, arguments, compact, input, text.data() + text.size());
    rapidjson::Reader reader;
    read_whole = !reader.Parse<rapidjson::kParseInsituFlag>(input, events).IsError() && events.complete();
    graph_tried = events.graph_tried();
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

}  // namespace

std::optional<std::vector<t>> read(std::string& line, Json_text::document& envelope,
                                   const graph_argument_filter& compact_graph_for) {
  return read(std::span<char>(line.data(), line.size()), envelope, compact_graph_for);
}

std::optional<std::vector<t>> read(std::span<char> line, Json_text::document& envelope,
                                   const graph_argument_filter& compact_graph_for) {
  bool graph_tried = false;
  if (auto arguments = read_once(line, envelope, compact_graph_for, graph_tried)) return arguments;
  // A first argument that is not a plain graph is read again as canonical values.
  if (graph_tried) return read_once(line, envelope, {}, graph_tried);
  return std::nullopt;
}

}  // namespace Streamed_request
