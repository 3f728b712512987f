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
#include <poll.h>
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

// A line longer than this moves out of the buffer lines are read into (see `loop`).
constexpr std::size_t piece = std::size_t{1} << 20;

// Appends what standard input has next (at most one chunk); false at its end or on an error.
bool read_more(std::string& buffer) {
  constexpr std::size_t chunk = std::size_t{1} << 16;
  const std::size_t used = buffer.size();
  // The first growth reserves a whole piece, which is touched only as far as it is read: a line of
  // up to a piece is read in place rather than copied at each doubling, leaving no freed copies
  // behind in the heap.
  if (buffer.capacity() - used < chunk) buffer.reserve(std::max({2 * buffer.capacity(), used + chunk, piece}));
  buffer.resize(used + chunk);
  ssize_t got = 0;
  do {
    got = ::read(STDIN_FILENO, buffer.data() + used, chunk);
  } while (got < 0 && errno == EINTR);
  buffer.resize(used + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  return got > 0;
}

// The memory a long line is read into: mapped for it alone, in large pages where the system
// gives them on request (a few hundred page faults for a line of a gigabyte, not one every
// 4 KB), grown by remapping its pages instead of copying them.
class line_memory {
 public:
  line_memory() = default;
  line_memory(const line_memory&) = delete;
  line_memory& operator=(const line_memory&) = delete;
  ~line_memory() {
    if (data_ != nullptr) munmap(data_, capacity_);
  }

  bool held() const { return data_ != nullptr; }
  char* data() { return data_; }
  std::size_t size() const { return size_; }
  // Room for at least `more` bytes past the text, and one more for a zero byte.
  void reserve(std::size_t more) {
    if (capacity_ - size_ > more) return;
    std::size_t capacity = std::max<std::size_t>(capacity_ == 0 ? std::size_t{64} << 20 : 2 * capacity_, size_ + more + 1);
    capacity = (capacity + page - 1) / page * page;
    void* grown = data_ == nullptr ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
    madvise(data_, capacity_, MADV_HUGEPAGE);
  }
  void append(std::string_view text) {
    reserve(text.size());
    std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  // Reads what standard input has next into the room past the text; false at its end or on an
  // error.
  bool read_more() {
    reserve(std::size_t{1} << 20);
    ssize_t got = 0;
    do {
      got = ::read(STDIN_FILENO, data_ + size_, std::min<std::size_t>(capacity_ - size_ - 1, std::size_t{16} << 20));
    } while (got < 0 && errno == EINTR);
    size_ += static_cast<std::size_t>(std::max<ssize_t>(got, 0));
    return got > 0;
  }
  // The first `length` bytes as a line, which takes the memory; what follows them is left to
  // the caller, which reads it first.
  input_line take(std::size_t length) {
    input_line line(data_, length, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    return line;
  }

 private:
  static constexpr std::size_t page = std::size_t{2} << 20;
  char* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace

void loop(const std::function<void(input_line)>& handler) {
  // A request's phases follow one another (its text, the parsed document, its values, the
  // chain, the solve). Large blocks come from the heap too, however large (the system would map
  // the largest afresh each time, a page fault every 4 KB), and the heap is not shrunk while a
  // request is answered, so that each phase reuses what the one before released instead of
  // faulting in fresh pages; it is trimmed after an answer that grew it much.
  mallopt(M_MMAP_THRESHOLD, large_block_from_heap_limit);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  // A large chain's values are millions of small blocks (GMP's limbs, short lists) freed a phase
  // at a time; kept in fast bins they are merged again at each larger allocation, which cost more
  // than it saved (6 % of the million-state cycle's analysis).
  mallopt(M_MXFAST, 0);
  // Input is read into one buffer, from which lines are copied out. A line longer than a piece
  // moves into memory of its own (`line_memory`), the rest of it is read straight there, and
  // the line is handed over with that memory: it is copied at most once, its first piece, and
  // given back to the system as soon as the handler lets it go, leaving the heap to what the
  // request's answer needs.
  std::string buffer;
  line_memory long_line;
  std::size_t start = 0;    // the first byte of the buffer not yet handed out
  std::size_t scanned = 0;  // no line feed between start (or the long line's start) and here
  bool ended = false;
  // An answer that grew the heap much gives back what it left free, once no more input waits:
  // a request already there reuses it, and a process at the end of its input ends without
  // walking its heap (a tenth of a second after a million-state chain's answer).
  bool trim_pending = false;
  const auto handle = [&](input_line line) {
    const std::size_t heap_before = heap_size();
    handler(std::move(line));
    if (heap_size() > heap_before + heap_growth_kept) trim_pending = true;
  };
  const auto trim_when_idle = [&] {
    if (!trim_pending) return;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) != 0) return;  // more input, its end, or an error: not idle
    malloc_trim(0);
    trim_pending = false;
  };
  for (;;) {
    if (long_line.held()) {
      const char* from = long_line.data() + scanned;
      const auto* feed = static_cast<const char*>(std::memchr(from, '\n', long_line.size() - scanned));
      if (feed == nullptr && !ended) {
        scanned = long_line.size();
        trim_when_idle();
        ended = !long_line.read_more();
        continue;
      }
      const std::size_t end = feed ? static_cast<std::size_t>(feed - long_line.data()) : long_line.size();
      const std::size_t after = std::min(end + 1, long_line.size());
      buffer.assign(long_line.data() + after, long_line.size() - after);
      start = scanned = 0;
      handle(long_line.take(end));
      continue;
    }
    std::size_t end = buffer.find('\n', scanned);
    if (end == std::string::npos) {
      if (!ended) {
        buffer.erase(0, start);
        start = 0;
        if (buffer.size() >= piece) {
          long_line.append(buffer);
          std::string().swap(buffer);
          scanned = long_line.size();
          trim_when_idle();
          ended = !long_line.read_more();
          continue;
        }
        scanned = buffer.size();
        trim_when_idle();
        ended = !read_more(buffer);
        continue;
      }
      if (start == buffer.size()) return;
      end = buffer.size();  // the last line needs no line feed
    }
    const std::size_t after = std::min(end + 1, buffer.size());
    std::string line;
    if (start == 0 && buffer.size() - after < end) {  // the line fills the buffer: hand the buffer over
      std::string rest = buffer.substr(after);
      line = std::move(buffer);
      line.resize(end);
      buffer = std::move(rest);
      start = scanned = 0;
    } else {
      line.assign(buffer, start, end - start);
      start = scanned = after;
    }
    handle(input_line(std::move(line)));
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

void process_worker_line(input_line line) {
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
      line.release();
    };
    // A request of the usual shape is read in one pass; any other is parsed whole.
    auto streamed = Streamed_request::read(line.text(), *request, Worker_api::takes_graph_argument);
    std::optional<std::string> error;
    if (streamed) line.release();  // the envelope holds its own strings
    else error = Json_text::parse_in_place(line.text(), *request);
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

void process_line(input_line line) {
  long long calls_before = backend_calls();
  Json_text::document request;
  Json_text::document output;
  auto& a = output.GetAllocator();
  value response;
  if (auto error = Json_text::parse(line.view(), request)) {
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
