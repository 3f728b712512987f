#include "simulation_worker/create_request_reader.hpp"

#include <rapidjson/reader.h>

#include <array>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace Create_request_reader {

void line_stream::finish() {
  while (!ended_) {
    at_ = end_;
    refill();
  }
}

line_stream::Ch line_stream::refill() {
  if (ended_) return '\0';
  base_ += static_cast<std::size_t>(end_ - begin_);
  const piece next = more_();
  const std::string_view bytes = next.bytes;
  if (bytes.empty()) {
    ended_ = true;
    begin_ = at_ = end_ = nullptr;
    return '\0';
  }
  begin_ = at_ = bytes.data();
  end_ = bytes.data() + bytes.size();
  const std::size_t feed = next.scanned ? next.feed : bytes.find('\n');
  if (feed != std::string_view::npos) {
    end_ = begin_ + feed;
    after_ = bytes.substr(feed + 1);
    ended_ = true;
  }
  const std::string_view line = bytes.substr(0, static_cast<std::size_t>(end_ - begin_));
  if (!first_zero_) {
    const std::size_t zero = next.scanned ? next.zero : line.find('\0');
    if (zero < line.size()) first_zero_ = base_ + zero;
  }
  return at_ != end_ ? *at_ : '\0';
}

namespace {

using u128 = unsigned __int128;

// a/b += p/q in lowest terms, all machine words and b, q positive; false, with a/b as it was,
// when the sum does not fit.
bool add_in_words(std::uint64_t& a, std::uint64_t& b, std::uint64_t p, std::uint64_t q) {
  const std::uint64_t g = std::gcd(b, q);
  const u128 numerator = u128(a) * (q / g) + u128(p) * (b / g), denominator = u128(b) * (q / g);
  constexpr u128 word = ~std::uint64_t{0};
  if (numerator > word || denominator > word) return false;
  const std::uint64_t h = std::gcd(static_cast<std::uint64_t>(numerator), static_cast<std::uint64_t>(denominator));
  a = static_cast<std::uint64_t>(numerator) / h;
  b = static_cast<std::uint64_t>(denominator) / h;
  return true;
}

bool words_of(const Exact_rational::t& q, std::uint64_t& numerator, std::uint64_t& denominator) {
  if (!mpz_fits_ulong_p(q.num().get_mpz_t()) || !mpz_fits_ulong_p(q.den().get_mpz_t())) return false;
  numerator = mpz_get_ui(q.num().get_mpz_t());
  denominator = mpz_get_ui(q.den().get_mpz_t());
  return true;
}

}  // namespace

void row_sums::add(std::uint32_t state, const Exact_rational::t& q) {
  if (Exact_rational::is_zero(q)) return;
  auto& [a, b] = words_[state];
  std::uint64_t p = 0, d = 0;
  if (b != 0 && words_of(q, p, d) && add_in_words(a, b, p, d)) return;
  mpq_class& exact = exact_[state];
  if (b != 0) {
    exact = mpq_class(mpz_class(static_cast<unsigned long>(a)), mpz_class(static_cast<unsigned long>(b)));
    b = 0;  // the sum is held exactly from now on
  }
  exact += q.gmp();
}

bool row_sums::each_one() const {
  for (std::size_t s = 0; s < words_.size(); ++s) {
    const auto& [a, b] = words_[s];
    if (b != 0 ? (a != 1 || b != 1) : exact_.at(static_cast<std::uint32_t>(s)) != 1) return false;
  }
  return true;
}

namespace {

using rapidjson::SizeType;

// The usual shape, as the sequences of events its parts make.
namespace request_shape {

enum class kind : std::uint8_t { start_object, end_object, start_array, end_array, key, string };

// One event of the usual shape: a fixed text, or (slot ≥ 0) a text taken into that slot, or
// one of a rational's two keys (`first_key`: either; `second_key`: the other).
constexpr int first_key = -2, second_key = -3, item_count = -1;
struct token {
  kind which;
  std::string_view text = {};
  int slot = -4;
  int count = 0;  // the members or items an end closes; `item_count` for a list's items
};

using pattern = std::vector<token>;

token so() { return {kind::start_object}; }
token eo(int n) { return {kind::end_object, {}, -4, n}; }
token sa() { return {kind::start_array}; }
token ea(int n) { return {kind::end_array, {}, -4, n}; }
token k(std::string_view t) { return {kind::key, t}; }
token s(std::string_view t) { return {kind::string, t}; }
token taken(int slot) { return {kind::string, {}, slot}; }

void append(pattern& p, const pattern& more) { p.insert(p.end(), more.begin(), more.end()); }

// {"$type":"string","value":<slot>}
pattern string_value(int slot) { return {so(), k("$type"), s("string"), k("value"), taken(slot), eo(2)}; }
// ["<name>", <value>]
pattern field(std::string_view name, const pattern& value) {
  pattern p{sa(), s(name)};
  append(p, value);
  p.push_back(ea(2));
  return p;
}
// {"$type":"rational", <first key>:<slot 4>, <second key>:<slot 5>}
pattern rational_value() {
  return {so(), k("$type"), s("rational"), {kind::key, {}, first_key}, taken(4), {kind::key, {}, second_key}, taken(5), eo(3)};
}
pattern object_of(const std::vector<pattern>& fields) {
  pattern p{so(), k("$type"), s("object"), k("fields"), sa()};
  for (const pattern& f : fields) append(p, f);
  p.push_back(ea(static_cast<int>(fields.size())));
  p.push_back(eo(2));
  return p;
}

struct patterns {
  pattern config_open{so(), k("$type"), s("object"), k("fields"), sa()};
  std::array<pattern, 3> list_open;
  std::array<pattern, 3> item;
  pattern list_close{ea(item_count), eo(2), ea(2)};
  pattern seed = field("seed", {so(), k("$type"), s("bigint"), k("value"), taken(0), eo(2)});
  pattern config_close{ea(4), eo(2)};

  patterns() {
    const std::array<std::string_view, 3> names{"stateIds", "transitions", "startingDistribution"};
    for (std::size_t i = 0; i < names.size(); ++i)
      list_open[i] = {sa(), s(names[i]), so(), k("$type"), s("array"), k("items"), sa()};
    item[0] = string_value(0);
    item[1] = object_of({field("edgeId", string_value(0)), field("fromStateId", string_value(1)),
                         field("toStateId", string_value(2)), field("probability", rational_value())});
    item[2] = object_of({field("stateId", string_value(0)), field("probability", rational_value())});
  }
};

const patterns& shapes() {
  static const patterns p;
  return p;
}

}  // namespace request_shape

using request_shape::kind;
using request_shape::pattern;
using request_shape::patterns;
using request_shape::shapes;
using request_shape::token;
using request_shape::first_key;
using request_shape::second_key;
using request_shape::item_count;

// Whether `size` bytes at `at` are those of `expected`, compared eight at a time without a call
// or a branch per word (the last word overlapping the one before it).
template <std::size_t size>
bool same_bytes(const char* at, const char* expected) {
  if constexpr (size < 8) {
    return std::memcmp(at, expected, size) == 0;
  } else {
    std::uint64_t differ = 0;
    const auto word = [](const char* bytes) {
      std::uint64_t w;
      std::memcpy(&w, bytes, sizeof w);
      return w;
    };
    for (std::size_t i = 0; i + 8 <= size; i += 8) differ |= word(at + i) ^ word(expected + i);
    if constexpr (size % 8 != 0) differ |= word(at + size - 8) ^ word(expected + size - 8);
    return differ == 0;
  }
}

// The configuration's events matched against the usual shape and taken into its parts.
class configuration_reader {
 public:
  bool done() const { return stage_ == stage::done; }
  configuration take() { return std::move(c_); }

  // Whether the event continues the usual shape; once it does not, the reader is spent.
  bool next(kind which, std::string_view text = {}) {
    if (stage_ == stage::items && cursor_ == 0 && which == kind::end_array) {
      current_ = &shapes().list_close;  // the list ends
      stage_ = stage::list_close;
    }
    const pattern& p = *current_;
    if (cursor_ >= p.size() || !matches(p[cursor_], which, text)) return false;
    if (++cursor_ < p.size()) return true;
    if (completed()) return true;
    --cursor_;  // the event is handed over with those after it, not as one read
    return false;
  }

  // At the end of an item of a list (`bytes` at its closing brace, which the reader takes
  // next), the bytes of the items that follow, where they are written compactly (no space
  // between tokens, no escape in a string) and wholly here, are read as they stand, without the
  // reader: each such item, with the comma before it, is taken as its events would take it, and
  // `bytes` is left at the closing brace of the last, where the reader goes on as if it had
  // read those items itself.
  void read_written_items(line_stream& bytes) {
    if (stage_ != stage::items || cursor_ != 0) return;
    const std::string_view text = bytes.ahead();
    if (text.empty() || text[0] != '}') return;
    std::size_t at = 1;
    for (;;) {
      const std::size_t end = compact_item(text, at);
      if (end == 0 || !commit()) break;
      at = end;
      ++skipped_;
    }
    bytes.skip(at - 1);
  }
  // The items of the open list read without the reader, which it does not count among the
  // list's elements.
  std::size_t unseen_items() const { return stage_ == stage::items ? skipped_ : 0; }

  // Hands `out` the events read so far, as they came.
  template <class Handler>
  void replay(Handler& out) {
    const patterns& all = shapes();
    const auto whole = [&](const pattern& p, std::size_t items) { emit(out, p, p.size(), items); };
    if (stage_ == stage::config_open) return emit(out, all.config_open, cursor_, 0);
    whole(all.config_open, 0);
    for (std::size_t l = 0; l < 3; ++l) {
      const bool here = list_ == l && (stage_ == stage::list_open || stage_ == stage::items || stage_ == stage::list_close);
      if (here && stage_ == stage::list_open) return emit(out, all.list_open[l], cursor_, 0);
      whole(all.list_open[l], 0);
      const std::size_t items = committed(l);
      for (std::size_t i = 0; i < items; ++i) {
        slots_of(l, i);
        whole(all.item[l], 0);
      }
      if (here && stage_ == stage::items) {
        slots_ = partial_;
        denominator_first_ = partial_denominator_first_;
        return emit(out, all.item[l], cursor_, 0);
      }
      if (here) return emit(out, all.list_close, cursor_, items);
      whole(all.list_close, items);
    }
    if (stage_ == stage::seed) {
      slots_ = partial_;
      return emit(out, all.seed, cursor_, 0);
    }
    slots_[0] = c_.seed;
    whole(all.seed, 0);
    if (stage_ == stage::config_close) return emit(out, all.config_close, cursor_, 0);
    whole(all.config_close, 0);
  }

 private:
  enum class stage { config_open, list_open, items, list_close, seed, config_close, done };

  bool matches(const token& t, kind which, std::string_view text) {
    if (t.which != which) return false;
    if (which != kind::key && which != kind::string) return true;
    if (t.slot >= 0) {
      partial_[static_cast<std::size_t>(t.slot)].assign(text);
      return true;
    }
    if (t.slot == first_key) {
      if (text != "numerator" && text != "denominator") return false;
      partial_denominator_first_ = text == "denominator";
      return true;
    }
    if (t.slot == second_key) return text == (partial_denominator_first_ ? "numerator" : "denominator");
    return text == t.text;
  }

  void go(stage next, const pattern& p) {
    stage_ = next;
    current_ = &p;
    cursor_ = 0;
  }

  // The pattern just matched whole.
  bool completed() {
    const patterns& all = shapes();
    switch (stage_) {
      case stage::config_open: go(stage::list_open, all.list_open[0]); return true;
      case stage::list_open:
        go(stage::items, all.item[list_]);
        skipped_ = 0;
        return true;
      case stage::items:
        for (std::size_t i = 0; i < texts_.size(); ++i) texts_[i] = partial_[i];
        if (!commit()) return false;
        go(stage::items, all.item[list_]);
        return true;
      case stage::list_close:
        if (list_ == 0 && !index_states()) return false;
        if (list_ == 2 && c_.start.size() != c_.state_ids.size()) return false;
        if (++list_ < 3) go(stage::list_open, all.list_open[list_]);
        else go(stage::seed, all.seed);
        return true;
      case stage::seed:
        if (!Canonical_value::bigint_of_text(partial_[0])) return false;
        c_.seed = partial_[0];
        go(stage::config_close, all.config_close);
        return true;
      case stage::config_close: stage_ = stage::done; return true;
      case stage::done: return false;
    }
    return false;
  }

  // The end of the item written compactly at `at` (after its comma), its texts left in
  // `texts_`, or 0 when there is none.
  std::size_t compact_item(std::string_view text, std::size_t at) {
    std::size_t p = at;
    // A literal's length is known where it is written, so its comparison is a few word steps.
    const auto literal = [&](const auto& expected) __attribute__((always_inline)) {
      constexpr std::size_t size = sizeof(expected) - 1;
      if (text.size() - p < size || !same_bytes<size>(text.data() + p, expected)) return false;
      p += size;
      return true;
    };
    // A string's text up to its closing quote, when it needs no unescaping.
    const auto string = [&](std::string_view& slot) __attribute__((always_inline)) {
      const std::size_t first = p;
      while (p < text.size()) {
        const auto c = static_cast<unsigned char>(text[p]);
        if (c == '"') {
          slot = text.substr(first, p - first);
          ++p;
          return true;
        }
        if (c == '\\' || c < 0x20) return false;
        ++p;
      }
      return false;
    };
    // A rational's texts, after its tag: either order of its two members, each a string.
    const auto rational = [&]() __attribute__((always_inline)) {
      if (literal(R"(numerator":")")) {
        partial_denominator_first_ = false;
        return string(texts_[4]) && literal(R"(,"denominator":")") && string(texts_[5]);
      }
      partial_denominator_first_ = true;
      return literal(R"(denominator":")") && string(texts_[4]) && literal(R"(,"numerator":")") && string(texts_[5]);
    };
    // The literals between an item's texts are written joined, each run of them compared at once.
    if (!literal(",")) return 0;
    bool read = false;
    switch (list_) {
      case 0: read = literal(R"({"$type":"string","value":")") && string(texts_[0]) && literal("}"); break;
      case 1:
        read = literal(R"({"$type":"object","fields":[["edgeId",{"$type":"string","value":")") && string(texts_[0]) &&
               literal(R"(}],["fromStateId",{"$type":"string","value":")") && string(texts_[1]) &&
               literal(R"(}],["toStateId",{"$type":"string","value":")") && string(texts_[2]) &&
               literal(R"(}],["probability",{"$type":"rational",")") && rational() && literal("}]]}");
        break;
      default:
        read = literal(R"({"$type":"object","fields":[["stateId",{"$type":"string","value":")") && string(texts_[0]) &&
               literal(R"(}],["probability",{"$type":"rational",")") && rational() && literal("}]]}");
        break;
    }
    return read ? p : 0;
  }

  // The item whose texts are in `texts_`, taken into the parts; false (and nothing taken) when
  // it is outside the usual shape.
  bool commit() {
    switch (list_) {
      case 0: {
        const std::string_view id = texts_[0];
        if (id.empty() || !add_state(id)) return false;
        return true;
      }
      case 1: {
        // Identities past 4 GiB of text are no shape a run is made of.
        if (texts_[0].empty() || c_.edge_ids.size() + texts_[0].size() > 0xffffffffu) return false;
        const auto from = state_of(texts_[1]), to = state_of(texts_[2]);
        const auto weight = spelling_of();
        if (!from || !to || !weight) return false;
        c_.edge_ids += texts_[0];
        c_.edge_id_ends.push_back(static_cast<std::uint32_t>(c_.edge_ids.size()));
        c_.from.push_back(*from);
        c_.to.push_back(*to);
        c_.weight.push_back(*weight);
        c_.sums.add(*from, c_.spellings[*weight].value);
        return true;
      }
      default: {
        const std::size_t at = c_.start.size();
        if (at >= c_.state_ids.size() || texts_[0] != c_.state_ids[at].text()) return false;
        const auto weight = spelling_of();
        if (!weight) return false;
        c_.start.push_back(*weight);
        return true;
      }
    }
  }

  // States are found through an open-addressing table of their positions, each beside the high
  // half of its identity's hash, so that a probe reads the identity's text only when that matches.
  static constexpr std::uint32_t empty = 0xffffffffu;
  static constexpr std::uint64_t empty_entry = ~std::uint64_t{0};
  static std::uint64_t hash_of(std::string_view id) { return std::hash<std::string_view>{}(id); }
  std::size_t slot_of(std::string_view id, std::uint64_t hash) const {
    const std::size_t mask = table_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t at = hash & mask;
    for (std::uint64_t entry; (entry = table_[at]) != empty_entry; at = (at + 1) & mask)
      if (static_cast<std::uint32_t>(entry >> 32) == tag && c_.state_ids[static_cast<std::uint32_t>(entry)].text() == id) break;
    return at;
  }
  bool add_state(std::string_view id) {
    if (c_.state_ids.size() >= empty - 1) return false;
    c_.state_ids.push_back(State_id::of_string_exn(std::string(id)));
    return true;
  }
  // The table of the states listed, made once their list has ended, its size known: each
  // insertion's slot is asked of memory a few insertions ahead, so that a large chain's states
  // wait for memory side by side rather than one after another. False at a second state of an id.
  bool index_states() {
    const std::size_t n = c_.state_ids.size();
    std::size_t size = 64;
    while (size < 2 * n) size *= 2;
    table_.assign(size, empty_entry);
    c_.sums.start(n);
    const std::size_t mask = size - 1;
    std::vector<std::uint64_t> hashes(n);
    std::size_t id_bytes = 0;
    for (std::size_t i = 0; i < n; ++i) {
      hashes[i] = hash_of(c_.state_ids[i].text());
      id_bytes += c_.state_ids[i].text().size();
    }
    // Room for a few exits a state, edge identities a little longer than the states', is asked
    // for now, so that a large chain's lists are not copied into new memory again and again as
    // they grow: room never written holds no memory, and a chain of more exits grows as before.
    const std::size_t edges = 4 * n;
    c_.edge_ids.reserve(edges * (id_bytes / std::max<std::size_t>(n, 1) + 4));
    c_.edge_id_ends.reserve(edges);
    c_.from.reserve(edges);
    c_.to.reserve(edges);
    c_.weight.reserve(edges);
    c_.start.reserve(n);
    constexpr std::size_t ahead = 16;
    for (std::size_t i = 0; i < n; ++i) {
      if (i + ahead < n) __builtin_prefetch(&table_[hashes[i + ahead] & mask], 1);
      const std::size_t slot = slot_of(c_.state_ids[i].text(), hashes[i]);
      if (table_[slot] != empty_entry) return false;
      table_[slot] = (hashes[i] >> 32 << 32) | i;
    }
    return true;
  }
  std::optional<std::uint32_t> state_of(std::string_view id) {
    // A state's edges come together and lead to a few states, often the last ones found or the
    // state listed after the last one found (a neighbour): those are tried before the table,
    // whose look-up is a wait for memory in a large chain.
    for (const std::uint32_t p : recent_)
      if (p != empty && c_.state_ids[p].text() == id) return last_ = p;
    std::uint32_t p = last_ + 1;
    if (last_ == empty || p >= c_.state_ids.size() || c_.state_ids[p].text() != id) {
      if (table_.empty()) return std::nullopt;
      const std::uint64_t entry = table_[slot_of(id, hash_of(id))];
      if (entry == empty_entry) return std::nullopt;
      p = static_cast<std::uint32_t>(entry);
    }
    recent_[next_recent_++ % recent_.size()] = p;
    return last_ = p;
  }

  // The position of the rational in texts 4 and 5 among the spellings met; nothing when it is no
  // valid canonical rational.
  std::optional<std::uint32_t> spelling_of() {
    const bool df = partial_denominator_first_;
    const std::string_view numerator = df ? texts_[5] : texts_[4];
    const std::string_view denominator = df ? texts_[4] : texts_[5];
    for (const std::uint32_t p : recent_spellings_) {
      if (p == empty) continue;
      const spelling& known = c_.spellings[p];
      if (known.denominator_first == df && known.numerator == numerator && known.denominator == denominator) return p;
    }
    std::string key;
    key.reserve(numerator.size() + denominator.size() + 2);
    key += df ? 'd' : 'n';
    key += numerator;
    key += '/';
    key += denominator;
    auto found = spelling_positions_.find(key);
    if (found == spelling_positions_.end()) {
      auto value = Canonical_value::rational_of_texts(numerator, denominator);
      if (!value) return std::nullopt;
      const auto* q = value.value().as<Canonical_value::Rational>();
      if (q == nullptr) return std::nullopt;
      c_.spellings.push_back({std::string(numerator), std::string(denominator), df, q->value});
      found = spelling_positions_.emplace(std::move(key), static_cast<std::uint32_t>(c_.spellings.size() - 1)).first;
    }
    recent_spellings_[next_spelling_++ % recent_spellings_.size()] = found->second;
    return found->second;
  }

  std::size_t committed(std::size_t list) const {
    return list == 0 ? c_.state_ids.size() : list == 1 ? c_.edge_count() : c_.start.size();
  }
  // The slots of item i of a list, as it was read.
  void slots_of(std::size_t list, std::size_t i) {
    const auto rational = [&](std::uint32_t w) {
      const spelling& sp = c_.spellings[w];
      denominator_first_ = sp.denominator_first;
      slots_[4] = sp.denominator_first ? sp.denominator : sp.numerator;
      slots_[5] = sp.denominator_first ? sp.numerator : sp.denominator;
    };
    if (list == 0) {
      slots_[0] = c_.state_ids[i].text();
    } else if (list == 1) {
      slots_[0] = c_.edge_id(i);
      slots_[1] = c_.state_ids[c_.from[i]].text();
      slots_[2] = c_.state_ids[c_.to[i]].text();
      rational(c_.weight[i]);
    } else {
      slots_[0] = c_.state_ids[i].text();
      rational(c_.start[i]);
    }
  }

  template <class Handler>
  void emit(Handler& out, const pattern& p, std::size_t upto, std::size_t items) {
    for (std::size_t i = 0; i < upto; ++i) {
      const token& t = p[i];
      std::string_view text = t.text;
      if (t.slot >= 0) text = slots_[static_cast<std::size_t>(t.slot)];
      if (t.slot == first_key) text = denominator_first_ ? "denominator" : "numerator";
      if (t.slot == second_key) text = denominator_first_ ? "numerator" : "denominator";
      const auto size = static_cast<SizeType>(text.size());
      const auto count = static_cast<SizeType>(t.count == item_count ? items : static_cast<std::size_t>(t.count));
      switch (t.which) {
        case kind::start_object: out.StartObject(); break;
        case kind::end_object: out.EndObject(count); break;
        case kind::start_array: out.StartArray(); break;
        case kind::end_array: out.EndArray(count); break;
        case kind::key: out.Key(text.data(), size, true); break;
        case kind::string: out.String(text.data(), size, true); break;
      }
    }
  }

  configuration c_;
  std::size_t skipped_ = 0;
  stage stage_ = stage::config_open;
  std::size_t list_ = 0;
  const pattern* current_ = &shapes().config_open;
  std::size_t cursor_ = 0;
  // The texts of the item being read, and those of an item being replayed.
  std::array<std::string, 6> partial_, slots_;
  // The texts of the item being taken: those read by events, or views of the bytes read past the
  // reader.
  std::array<std::string_view, 6> texts_;
  bool partial_denominator_first_ = false, denominator_first_ = false;
  std::vector<std::uint64_t> table_;
  std::array<std::uint32_t, 4> recent_{empty, empty, empty, empty};
  std::size_t next_recent_ = 0;
  std::uint32_t last_ = empty;  // the state found last
  std::unordered_map<std::string, std::uint32_t> spelling_positions_;
  std::array<std::uint32_t, 4> recent_spellings_{empty, empty, empty, empty};
  std::size_t next_spelling_ = 0;
};

// The reader's events: to the document, but for a configuration of the usual shape.
class handler {
 public:
  handler(Json_text::document& d, line_stream& bytes) : d_(d), bytes_(bytes) {}

  const Json_text::depth_bound& depth() const { return depth_; }
  std::optional<configuration> take() {
    if (!compacted_) return std::nullopt;
    return config_->take();
  }

  bool Null() { return scalar() && d_.Null(); }
  bool Bool(bool b) { return scalar() && d_.Bool(b); }
  bool Int(int i) { return scalar() && d_.Int(i); }
  bool Uint(unsigned i) { return scalar() && d_.Uint(i); }
  bool Int64(int64_t i) { return scalar() && d_.Int64(i); }
  bool Uint64(uint64_t i) { return scalar() && d_.Uint64(i); }
  bool Double(double x) { return scalar() && d_.Double(x); }
  bool RawNumber(const char* s, SizeType length, bool copy) { return scalar() && d_.RawNumber(s, length, copy); }

  bool String(const char* s, SizeType length, bool) {
    if (reading(kind::string, {s, length})) return true;
    return d_.String(s, length, true);
  }
  bool Key(const char* s, SizeType length, bool) {
    if (reading(kind::key, {s, length})) return true;
    if (depth_.depth() == 1 && !arguments_seen_ && std::string_view(s, length) == "arguments") {
      arguments_seen_ = true;
      step_ = step::arguments_value;
    }
    return d_.Key(s, length, true);
  }
  bool StartObject() {
    if (!depth_.enter()) return false;
    if (step_ == step::first_argument) {
      step_ = step::configuration;
      config_.emplace();
      configuration_depth_ = depth_.depth();
    }
    if (reading(kind::start_object)) return true;
    return d_.StartObject();
  }
  bool EndObject(SizeType members) {
    depth_.leave();
    if (reading(kind::end_object)) {
      if (step_ == step::configuration) config_->read_written_items(bytes_);
      return true;
    }
    return d_.EndObject(members);
  }
  bool StartArray() {
    if (!depth_.enter()) return false;
    const bool arguments = step_ == step::arguments_value;
    if (reading(kind::start_array)) return true;
    if (arguments) step_ = step::first_argument;
    return d_.StartArray();
  }
  bool EndArray(SizeType elements) {
    depth_.leave();
    if (depth_.depth() == uncounted_depth_) {
      // The list whose items were read past the reader, before the line left the usual shape.
      elements += uncounted_;
      uncounted_depth_ = -1;
    }
    if (step_ == step::after_configuration) {
      // The arguments end with the configuration alone: it stands for them.
      step_ = step::none;
      compacted_ = true;
      return d_.EndArray(0);
    }
    if (reading(kind::end_array)) return true;
    return d_.EndArray(elements);
  }

 private:
  enum class step { none, arguments_value, first_argument, configuration, after_configuration };

  bool scalar() {
    reading(std::nullopt);
    return true;
  }

  // Whether the configuration reader took the event; at an event outside its shape, what it took
  // goes to the document, which then takes this event and every later one.
  bool reading(std::optional<kind> which, std::string_view text = {}) {
    if (step_ == step::arguments_value || step_ == step::first_argument) {
      // "arguments" is no array, or its first item is no object.
      if (!(step_ == step::arguments_value && which == kind::start_array)) step_ = step::none;
      return false;
    }
    if (step_ != step::configuration && step_ != step::after_configuration) return false;
    if (step_ == step::configuration && which && config_->next(*which, text)) {
      if (config_->done()) step_ = step::after_configuration;
      return true;
    }
    config_->replay(d_);
    if (const std::size_t unseen = config_->unseen_items()) {
      // The list's items are at the fifth level of the configuration: {fields:[[name, {items:[.
      uncounted_ = static_cast<SizeType>(unseen);
      uncounted_depth_ = configuration_depth_ + 3;
    }
    config_.reset();
    step_ = step::none;
    return false;
  }

  Json_text::document& d_;
  line_stream& bytes_;
  std::optional<configuration_reader> config_;
  step step_ = step::none;
  bool arguments_seen_ = false;
  bool compacted_ = false;
  Json_text::depth_bound depth_;
  int configuration_depth_ = 0;
  SizeType uncounted_ = 0;
  int uncounted_depth_ = -1;
};

}  // namespace

result read(line_stream& input, Json_text::document& request) {
  result out;
  rapidjson::ParseResult parsed;
  handler events(request, input);
  // A whole-line parse passes over the bytes of a byte order mark at the line's start, each
  // where it stands, and counts them in its offsets; so does this one.
  for (const unsigned char mark : {0xEFu, 0xBBu, 0xBFu})
    if (static_cast<unsigned char>(input.Peek()) == mark) input.Take();
  auto generate = [&](Json_text::document&) {
    rapidjson::Reader reader;
    parsed = reader.Parse<rapidjson::kParseIterativeFlag>(input, events);
    return !parsed.IsError();
  };
  request.Populate(generate);
  input.finish();
  // As a whole-line parse words it: a zero byte first, then where the reader stopped.
  if (const auto zero = input.first_zero()) {
    out.error = "JSON parse error at offset " + std::to_string(*zero) + ": Invalid zero byte.";
  } else if (parsed.IsError()) {
    out.error = Json_text::parse_failure(parsed, events.depth());
  }
  if (out.error) {
    request.SetNull();
    return out;
  }
  out.compact = events.take();
  return out;
}

Canonical_value::t to_canonical(const configuration& c) {
  using namespace Canonical_value;
  const auto text = [](std::string_view s) { return t(String{std::string(s)}); };
  const auto rational = [&](std::uint32_t w) { return t(Rational{c.spellings[w].value}); };
  const auto object = [](std::vector<field> fields) { return t(Object{std::move(fields)}); };
  Array states, transitions, start;
  states.items.reserve(c.state_ids.size());
  for (const State_id::t& id : c.state_ids) states.items.push_back(text(id.text()));
  transitions.items.reserve(c.edge_count());
  for (std::size_t e = 0; e < c.edge_count(); ++e)
    transitions.items.push_back(object({{"edgeId", text(c.edge_id(e))},
                                        {"fromStateId", text(c.state_ids[c.from[e]].text())},
                                        {"toStateId", text(c.state_ids[c.to[e]].text())},
                                        {"probability", rational(c.weight[e])}}));
  start.items.reserve(c.start.size());
  for (std::size_t i = 0; i < c.start.size(); ++i)
    start.items.push_back(object({{"stateId", text(c.state_ids[i].text())}, {"probability", rational(c.start[i])}}));
  std::vector<field> fields;
  fields.emplace_back("stateIds", t(std::move(states)));
  fields.emplace_back("transitions", t(std::move(transitions)));
  fields.emplace_back("startingDistribution", t(std::move(start)));
  fields.emplace_back("seed", std::move(bigint_of_text(c.seed)).value());
  return object(std::move(fields));
}

}  // namespace Create_request_reader
