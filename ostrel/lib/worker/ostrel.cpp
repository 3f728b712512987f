#include "worker/ostrel.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include "compatibility/compat_error.hpp"
#include "compatibility/json_line.hpp"
#include "compatibility/protocol_v1.hpp"
#include "native_product/native_kernel.hpp"
#include "native_product/native_product_flint.hpp"
#include "worker/streamed_request.hpp"
#include "worker/worker_api.hpp"

namespace Ostrel {

using Json_text::value;

std::string flint_version() { return native_kernel_version(); }

long long backend_calls() { return static_cast<long long>(Native_product_flint::call_count()); }

void emit(const value& document, const Canonical_value::t* value) { Json_line::write(document, value); }

value add_fields(std::vector<std::pair<std::string, value>> fields, value document, Json_text::allocator& a) {
  if (!document.IsObject()) return document;
  value out(rapidjson::kObjectType);
  for (auto& [name, v] : fields) out.AddMember(Json_text::string(name, a), v, a);
  for (auto& member : document.GetObject()) out.AddMember(member.name, member.value, a);
  return out;
}

namespace {

constexpr int large_block_from_heap_limit = 32 << 20;
constexpr std::size_t heap_growth_kept = std::size_t{32} << 20;

// Bytes the allocator holds from the system.
std::size_t heap_size() {
  const auto info = mallinfo2();
  return info.arena + info.hblkhd;
}

// Appends what standard input has next (at most one chunk); false at its end or on an error.
bool read_more(std::string& buffer) {
  constexpr std::size_t chunk = std::size_t{1} << 16;
  const std::size_t used = buffer.size();
  if (buffer.capacity() - used < chunk) buffer.reserve(std::max(2 * buffer.capacity(), used + chunk));
  buffer.resize(used + chunk);
  ssize_t got = 0;
  do {
    got = ::read(STDIN_FILENO, buffer.data() + used, chunk);
  } while (got < 0 && errno == EINTR);
  buffer.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  return got > 0;
}

// Asks for the text's room to be mapped in large pages, where the system offers them for the
// asking: a long line then costs a few hundred page faults instead of one every 4 KB.
void in_large_pages(std::string& text) {
  constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
  const auto first = (reinterpret_cast<std::uintptr_t>(text.data()) + large - 1) & ~(large - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(text.data()) + text.capacity()) & ~(large - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void loop(const std::function<void(std::string)>& handler) {
  // A request's phases follow one another (its text, the parsed document, its values, the
  // chain, the solve). Large blocks come from the heap too, and the heap is not shrunk while a
  // request is answered, so that each phase reuses what the one before released instead of
  // faulting in fresh pages; it is trimmed after an answer that grew it much.
  mallopt(M_MMAP_THRESHOLD, large_block_from_heap_limit);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  // A large chain's values are millions of small blocks (GMP's limbs, short lists) freed a phase
  // at a time; kept in fast bins they are merged again at each larger allocation, which cost more
  // than it saved (6 % of the million-state cycle's analysis).
  mallopt(M_MXFAST, 0);
  // Input is read into one buffer. A line that fills it is handed over with the buffer itself,
  // so that a long request is neither copied nor kept once the handler lets it go; shorter lines
  // are copied out. A line longer than a piece is read piece by piece and gathered into one
  // text of its length, each piece let go once copied: the buffer grown by doubling would hold
  // up to twice the line while its text is copied into the larger one. Pieces are larger than
  // the blocks the heap serves, so that each one goes back to the system once copied.
  constexpr std::size_t piece = 2 * static_cast<std::size_t>(large_block_from_heap_limit);
  std::string buffer;
  std::vector<std::string> pieces;  // the line's text before `buffer`, which then starts it
  std::size_t start = 0;    // the first byte not yet handed out
  std::size_t scanned = 0;  // no line feed between start and here
  bool ended = false;
  for (;;) {
    std::size_t end = buffer.find('\n', scanned);
    if (end == std::string::npos) {
      if (!ended) {
        buffer.erase(0, start);
        start = 0;
        if (buffer.size() >= piece) {
          pieces.push_back(std::move(buffer));
          buffer = std::string();
          buffer.reserve(piece + (std::size_t{1} << 16));
          in_large_pages(buffer);
        }
        scanned = buffer.size();
        ended = !read_more(buffer);
        continue;
      }
      if (pieces.empty() && start == buffer.size()) return;
      end = buffer.size();  // the last line needs no line feed
    }
    std::string line;
    const std::size_t after = std::min(end + 1, buffer.size());
    if (!pieces.empty()) {
      std::size_t length = end;
      for (const auto& p : pieces) length += p.size();
      line.reserve(length);
      in_large_pages(line);
      for (auto& p : pieces) {
        line += p;
        std::string().swap(p);
      }
      pieces.clear();
      line.append(buffer, 0, end);
      start = after;
    } else if (start == 0 && buffer.size() - after < end) {
      std::string rest = buffer.substr(after);
      line = std::move(buffer);
      line.resize(end);
      buffer = std::move(rest);
      start = 0;
    } else {
      line.assign(buffer, start, end - start);
      start = after;
    }
    scanned = start;
    const std::size_t heap_before = heap_size();
    handler(std::move(line));
    // An answer that grew the heap much gives back what it left free.
    if (heap_size() > heap_before + heap_growth_kept) malloc_trim(0);
  }
}

namespace {

// Puts `backendCalls` (kernel calls made for this line) in front and writes the response.
void finish(long long calls_before, Worker_api::answer answer, Json_text::allocator& a) {
  std::vector<std::pair<std::string, value>> fields;
  fields.emplace_back("backendCalls", value(static_cast<int64_t>(backend_calls() - calls_before)));
  emit(add_fields(std::move(fields), std::move(answer.response), a), answer.returned ? &*answer.returned : nullptr);
}


value parse_failure_worker(const std::string& message, Json_text::allocator& a) {
  return Worker_api::failed(std::nullopt, std::nullopt, "invalid_json", "Invalid JSON request: " + message, a);
}

}  // namespace

void process_worker_line(std::string line) {
  long long calls_before = backend_calls();
  // Freed once its arguments are decoded: a large chain's request is not kept while it is analysed.
  auto request = std::make_unique<Json_text::document>();
  Json_text::document output;
  auto& a = output.GetAllocator();
  Worker_api::answer response{value()};
  try {
    // The document's strings stay in the line: both go once the arguments are decoded.
    auto release = [&request, &line] {
      request.reset();
      std::string().swap(line);
    };
    // A request of the usual shape is read in one pass; any other is parsed whole.
    auto streamed = Streamed_request::read(line, *request, Worker_api::takes_graph_argument);
    std::optional<std::string> error;
    if (streamed) std::string().swap(line);  // the envelope holds its own strings
    else error = Json_text::parse_in_place(line, *request);
    if (error) {
      response = parse_failure_worker(*error, a);
    } else {
      const value* progress_field = Json_text::field(*request, "progress");
      Worker_api::progress_function progress;
      if (progress_field != nullptr && progress_field->IsTrue()) {
        // The request's id and operation, copied for the progress lines.
        auto kept = std::make_shared<Json_text::document>(rapidjson::kObjectType);
        auto& ka = kept->GetAllocator();
        const value* id = Json_text::field(*request, "requestId");
        const value* operation = Json_text::field(*request, "operation");
        // Owned copies: the request's strings go with its line before the progress lines.
        kept->AddMember("requestId", id ? Json_text::owned_copy(*id, ka) : value(rapidjson::kNullType), ka);
        kept->AddMember("operation", operation ? Json_text::owned_copy(*operation, ka) : value(rapidjson::kNullType),
                        ka);
        progress = [kept](const Canonical_value::t& v) {
          Json_text::document line_document;
          auto& la = line_document.GetAllocator();
          value out(rapidjson::kObjectType);
          out.AddMember("protocol", Json_text::string(Worker_api::protocol, la), la);
          out.AddMember("kind", "progress", la);
          out.AddMember("requestId", value((*kept)["requestId"], la), la);
          out.AddMember("operation", value((*kept)["operation"], la), la);
          out.AddMember("progress", Canonical_value::to_json(v, la), la);
          emit(out);
        };
      }
      response = Worker_api::execute_json(progress ? &progress : nullptr, *request, a, release, std::move(streamed));
    }
  } catch (const std::exception& e) {
    response = parse_failure_worker(e.what(), a);
  }
  finish(calls_before, std::move(response), a);
}

void process_line(std::string line) {
  long long calls_before = backend_calls();
  Json_text::document request;
  Json_text::document output;
  auto& a = output.GetAllocator();
  value response;
  if (auto error = Json_text::parse(line, request)) {
    value outcome(rapidjson::kObjectType);
    outcome.AddMember("kind", "threw", a);
    outcome.AddMember("error", Compat_error::to_json(Compat_error::named("SyntaxError", *error), a), a);
    response = Protocol_v1::response(std::nullopt, std::nullopt, std::move(outcome), Callback_runtime::t{}, a);
  } else {
    response = Protocol_v1::execute_json(request, a);
  }
  finish(calls_before, std::move(response), a);
}

int main(const std::vector<std::string>& arguments) {
  // The native kernel takes over evolve, solve and power before anything else runs.
  Native_product_flint::install();
  // A closed output pipe must fail the write (and so end the process with a fatal message)
  // rather than kill the process silently.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    if (arguments.empty()) {
      loop(process_line);
      return 0;
    }
    if (arguments.size() == 1) {
      const std::string& flag = arguments[0];
      Json_text::document output;
      auto& a = output.GetAllocator();
      if (flag == "--worker") {
        loop(process_worker_line);
        return 0;
      }
      if (flag == "--validate") {
        std::vector<std::pair<std::string, value>> fields;
        fields.emplace_back("backend", value("native-flint"));
        fields.emplace_back("flintVersion", Json_text::string(flint_version(), a));
        fields.emplace_back("backendCalls", value(static_cast<int64_t>(backend_calls())));
        emit(add_fields(std::move(fields), Protocol_v1::validation_json(a), a));
        return 0;
      }
      if (flag == "--list-operations") {
        emit(Protocol_v1::operations_json(a));
        return 0;
      }
      if (flag == "--worker-capabilities") {
        emit(Worker_api::capabilities_json(a));
        return 0;
      }
    }
    std::fprintf(stderr, "%s\n", std::string(usage).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Ostrel: fatal error: %s\n", e.what());
    return 2;
  }
}

}  // namespace Ostrel
