#pragma once
// The callbacks of one request, attached to places (argument index, property path): scripted
// callbacks that record every invocation and may fail at a chosen one, and at most one host
// callback that forwards progress to the client.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/json_text.hpp"

namespace Callback_runtime {

using callback = std::function<Canonical_value::t(const std::vector<Canonical_value::t>&)>;
using path = std::vector<std::string>;

struct cancellation {
  long long throw_at_event;
  std::string token;
};

struct script {
  std::string id;
  long long argument_index;
  path property_path;
  std::optional<cancellation> cancel;
};

class t {
 public:
  struct invocation {
    long long index;
    std::vector<Canonical_value::t> arguments;
  };
  struct entry {
    script record;
    std::vector<invocation> invocations;
  };
  struct host {
    long long argument_index;
    path property_path;
    callback function;
  };

  std::vector<std::shared_ptr<entry>> scripted;
  std::vector<host> hosts;
};

t create(std::vector<script> scripts);
t create_with_callback(std::vector<script> scripts, long long argument_index, path property_path,
                       callback function);
// The callback attached at that place: a scripted one first, else the host's; nothing when none.
std::optional<callback> find(const t& runtime, long long argument_index, const path& property_path);
Json_text::value traces_to_json(const t& runtime, Json_text::allocator& a);

}  // namespace Callback_runtime
