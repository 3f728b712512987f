#include "simulation_worker/tembry.hpp"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compatibility/json_line.hpp"
#include "simulation_worker/create_request_reader.hpp"
#include "simulation_worker/input_pieces.hpp"
#include "simulation_worker/simulation_worker_api.hpp"
#include "worker/streamed_request.hpp"

namespace Tembry {

using Json_text::value;

void emit(const value& document, const Simulation_worker_api::value_writer& returned) {
  Json_line::write(document, returned);
}

namespace {

struct line {
  std::string text;
  // A long line still arriving (see `process_long`): what is here of it is the input's buffer.
  bool arriving = false;
};

using identity_t = std::pair<std::string, std::string>;

struct identity_hash {
  std::size_t operator()(const identity_t& id) const noexcept {
    return std::hash<std::string>{}(id.first) * 31 + std::hash<std::string>{}(id.second);
  }
};

struct input_t {
  std::string buffer;
  std::size_t scanned = 0;  // no newline in buffer[0, scanned)
  bool eof = false;
  std::deque<line> pending;
};

input_t input;
std::unordered_set<identity_t, identity_hash> queued_ids(16);
std::unordered_set<identity_t, identity_hash> queued_cancellations(16);

// A line still without its line feed once this much of it is here is read as it comes (see
// `process_long`) rather than gathered first.
constexpr std::size_t long_line = std::size_t{1} << 20;

void read() {
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(std::string("cannot read standard input: ") + std::strerror(errno));
    if (n == 0)
      input.eof = true;
    else
      input.buffer.append(chunk, static_cast<std::size_t>(n));
    return;
  }
}

std::optional<line> take_line() {
  auto& b = input.buffer;
  std::size_t newline = b.find('\n', input.scanned);
  if (newline == std::string::npos) {
    input.scanned = b.size();
    if (!input.eof || b.empty()) return std::nullopt;
    newline = b.size();  // the last line needs no line feed
  }
  line out;
  if (newline + 1 >= b.size()) {
    // The line is all the buffer holds (a large request usually is): it is handed over whole.
    b.resize(newline);
    out.text = std::move(b);
    b = std::string();
  } else {
    out.text.assign(b, 0, newline);
    b.erase(0, newline + 1);
  }
  input.scanned = 0;
  return out;
}

std::optional<line> next_line() {
  for (;;) {
    if (!input.pending.empty()) {
      line out = std::move(input.pending.front());
      input.pending.pop_front();
      return out;
    }
    if (auto out = take_line()) return out;
    if (input.eof) return std::nullopt;
    if (input.buffer.size() >= long_line) return line{{}, true};
    read();
  }
}

bool input_ready() {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(STDIN_FILENO, &set);
  timeval zero{0, 0};
  int r = ::select(STDIN_FILENO + 1, &set, nullptr, nullptr, &zero);
  if (r < 0 && errno == EINTR) return false;
  if (r < 0) throw std::runtime_error(std::string("cannot poll standard input: ") + std::strerror(errno));
  return r > 0;
}

void read_available() {
  while (!input.eof && input_ready()) read();
}

std::optional<identity_t> identity(const value& document) {
  const value* request_id = Json_text::field(document, "requestId");
  const value* operation = Json_text::field(document, "operation");
  if (!request_id || !operation || !request_id->IsString() || !operation->IsString()) return std::nullopt;
  return identity_t{std::string(request_id->GetString(), request_id->GetStringLength()),
                    std::string(operation->GetString(), operation->GetStringLength())};
}

bool is_cancel_line(const value& document) {
  return Simulation_worker_api::string_field("protocol", document) == std::string(Simulation_worker_api::protocol) &&
         Simulation_worker_api::string_field("kind", document) == std::string("cancel");
}

// Takes every complete line now buffered: cancels are honoured or noted, the rest wait.
bool consume(const std::optional<identity_t>& running) {
  bool found = false;
  while (auto next = take_line()) {
    Json_text::document parsed;
    bool ok = !Json_text::parse(next->text, parsed);
    if (ok && is_cancel_line(parsed)) {
      auto id = identity(parsed);
      if (!id) continue;
      if (running && *id == *running)
        found = true;
      else if (queued_ids.count(*id))
        queued_cancellations.insert(*id);
      continue;
    }
    if (ok)
      if (auto id = identity(parsed)) queued_ids.insert(std::move(*id));
    input.pending.push_back(std::move(*next));
  }
  return found;
}

bool cancelled(const std::optional<identity_t>& running) {
  read_available();
  bool found = false;
  if (running && queued_cancellations.erase(*running)) found = true;
  if (consume(running)) found = true;
  return found || input.eof;
}

value malformed(const std::string& message, Json_text::allocator& a) {
  return Simulation_worker_api::failed(std::nullopt, std::nullopt, "invalid_json", message, a);
}

value raw_member(const value& document, std::string_view name, Json_text::allocator& a) {
  const value* m = Json_text::field(document, name);
  return m ? value(*m, a) : value(rapidjson::kNullType);
}

// Answers a request read into `request`, its arguments decoded already when `decoded` is given
// (and its configuration read compactly when `compact` is).
void respond(Simulation_worker_api::runs& state, Json_text::document& request, Simulation_worker_api::arguments_t* decoded,
             Create_request_reader::configuration* compact) {
  auto& a = request.GetAllocator();
  auto id = identity(request);
  if (id) queued_ids.erase(*id);
  if (Simulation_worker_api::string_field("kind", request) == std::string("cancel")) return;
  Simulation_worker_api::progress_sink sink = [&](const value& report, Json_text::allocator& pa) {
    value out(rapidjson::kObjectType);
    out.AddMember("protocol", Json_text::string(Simulation_worker_api::protocol, pa), pa);
    out.AddMember("kind", "progress", pa);
    out.AddMember("requestId", raw_member(request, "requestId", pa), pa);
    out.AddMember("operation", raw_member(request, "operation", pa), pa);
    out.AddMember("value", value(report, pa), pa);
    emit(out);
  };
  const value* progress = Json_text::field(request, "progress");
  bool wants_progress = progress && progress->IsBool() && progress->GetBool();
  Simulation_worker_api::value_writer returned;
  value response = Simulation_worker_api::execute_cooperatively_yojson(
      state, [&] { return cancelled(id); }, wants_progress ? &sink : nullptr, request, a, &returned, decoded, compact);
  emit(response, returned);
  if (id) queued_cancellations.erase(*id);
}

void process(Simulation_worker_api::runs& state, line l) {
  Json_text::document request;
  // A request of the usual shape is read in one pass, its arguments decoded as the reader meets
  // them, so that a large chain never exists as a document; any other line is parsed whole.
  auto streamed = Streamed_request::read(l.text, request);
  if (streamed) {
    std::string().swap(l.text);
  } else if (auto error = Json_text::parse(l.text, request)) {
    emit(malformed(*error, request.GetAllocator()));
    return;
  }
  respond(state, request, streamed ? &*streamed : nullptr, nullptr);
}

// The next line, long and still arriving, read as its bytes come: what is buffered of it first,
// then standard input, a piece at a time, up to its line feed; what follows stays buffered.
void process_long(Simulation_worker_api::runs& state) {
  std::string first = std::move(input.buffer);
  input.buffer = std::string();
  input.scanned = 0;
  Json_text::document request;
  Create_request_reader::result parsed;
  {
    Input_pieces::t pieces;
    bool first_given = false;
    Create_request_reader::line_stream bytes([&]() -> Create_request_reader::piece {
      if (!first_given) {
        first_given = true;
        return {first};
      }
      const Input_pieces::t::piece piece = pieces.next();
      // The line never reaches a piece after the one holding its line feed: an empty one is the
      // input's end.
      if (piece.bytes.empty()) input.eof = true;
      return {piece.bytes, true, piece.feed, piece.zero};
    });
    parsed = Create_request_reader::read(bytes, request);
    input.buffer.assign(bytes.after());
  }
  std::string().swap(first);
  if (parsed.error) {
    emit(malformed(*parsed.error, request.GetAllocator()));
    return;
  }
  if (!parsed.compact) return respond(state, request, nullptr, nullptr);
  Simulation_worker_api::arguments_t decoded(1);
  respond(state, request, &decoded, &*parsed.compact);
}

void loop(Simulation_worker_api::runs& state) {
  while (auto l = next_line()) {
    if (l->arriving) process_long(state);
    else process(state, std::move(*l));
  }
}

}  // namespace

int main(const std::vector<std::string>& arguments) {
  // A closed output pipe must fail the write, and so end the process with a message, rather
  // than kill the process silently.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    if (arguments.empty() || (arguments.size() == 1 && arguments[0] == "--worker")) {
      // An answer of packed steps runs to tens of megabytes: a 1 MiB pipe takes it in a few
      // hundred writes where 64 KiB would take a thousand turns of writer and reader. A large
      // chain's create line is the same the other way. Where a side is no pipe, or the system
      // allows less, it stays as it is.
      fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
      fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20);
      auto state = Simulation_worker_api::create();
      loop(state);
      return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--validate") {
      Json_text::document d;
      auto& a = d.GetAllocator();
      value out(rapidjson::kObjectType);
      out.AddMember("cancellation", "completed-step-boundary", a);
      out.AddMember("progress", true, a);
      value capabilities = Simulation_worker_api::capabilities_yojson(a);
      for (auto& m : capabilities.GetObject()) out.AddMember(m.name, m.value, a);
      emit(out);
      return 0;
    }
    std::fprintf(stderr, "%s\n", std::string(usage).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Tembry: fatal error: %s\n", e.what());
    return 2;
  }
}

}  // namespace Tembry
