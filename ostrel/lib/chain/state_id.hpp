#pragma once
// A state's id: the nonempty byte string the user chose for a node. Equality and order are
// those of byte strings; display orders belong to the modules that sort for display.

#include <functional>
#include <optional>
#include <string>

namespace State_id {

class t {
 public:
  const std::string& text() const { return text_; }
  friend bool operator==(const t&, const t&) = default;

 private:
  explicit t(std::string text) : text_(std::move(text)) {}
  friend std::optional<t> of_string(std::string s);
  std::string text_;
};

// Nothing for the empty string; any other bytes are accepted.
std::optional<t> of_string(std::string s);
// Throws Invalid_argument "State IDs must be nonempty." for the empty string.
t of_string_exn(std::string s);
inline const std::string& to_string(const t& id) { return id.text(); }
inline bool equal(const t& a, const t& b) { return a == b; }
// Negative, zero or positive; byte-wise, a proper prefix first.
int compare(const t& a, const t& b);

}  // namespace State_id

template <>
struct std::hash<State_id::t> {
  std::size_t operator()(const State_id::t& id) const noexcept {
    return std::hash<std::string>{}(id.text());
  }
};
