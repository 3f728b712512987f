/*
 * Serves JSON requests from standard input and writes JSON lines to standard output, in two modes.
 * request_loop reads through std::cin and blocks, while worker reads the descriptor itself through
 * Input::t, whose queue of complete lines is filled by drain and emptied by first and advance. For
 * a planarity job, advance alternates between that queue and one step of the run, so a cancel
 * takes effect between steps. Use one mode per process: std::cin may have buffered text that
 * Input::t can't see.
 */
#include "worker.hpp"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <vector>

#include "worker_api/planarity_job.hpp"
#include "worker_api/worker_api.hpp"

namespace Vannic {

namespace {

// Waits until standard input is readable; `zero_timeout` only asks.
bool readable(bool zero_timeout) {
  for (;;) {
    // The set is rebuilt on each turn because select overwrites it and leaves it undefined after
    // an error such as EINTR.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(STDIN_FILENO, &set);
    timeval zero{0, 0};
    int ready = select(STDIN_FILENO + 1, &set, nullptr, nullptr, zero_timeout ? &zero : nullptr);
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "select");
  }
}

}  // namespace

void emit(const Json::Value& document) {
  Json::Output output(STDOUT_FILENO);
  Json::write_line(document, output);
}

Json::Value failure(const Json::Value* request, std::string_view code, std::string_view message,
                    Json::Allocator& allocator) {
  return Worker_api::failure(request, code, message, allocator);
}

namespace Input {

// If either fcntl call fails the constructor throws, so the destructor doesn't run and no invalid
// flags are written back.
t::t() : saved_flags_(fcntl(STDIN_FILENO, F_GETFL)) {
  if (saved_flags_ < 0 || fcntl(STDIN_FILENO, F_SETFL, saved_flags_ | O_NONBLOCK) < 0) {
    throw std::system_error(errno, std::generic_category(), "set_nonblock");
  }
}

t::~t() { fcntl(STDIN_FILENO, F_SETFL, saved_flags_); }

// With "ab" pending, the chunk "c\nde\nf" queues "abc" and "de" and leaves "f" pending. An empty
// line is queued as an empty string.
void append(t& buffer, std::string_view chunk) {
  std::size_t start = 0;
  for (std::size_t newline = chunk.find('\n'); newline != std::string_view::npos;
       newline = chunk.find('\n', start)) {
    buffer.pending.append(chunk.substr(start, newline - start));
    buffer.lines.push_back(std::move(buffer.pending));
    // A moved-from string has unspecified contents, so it must be cleared before the next line is
    // built in it.
    buffer.pending.clear();
    start = newline + 1;
  }
  buffer.pending.append(chunk.substr(start));
}

void drain(t& buffer) {
  if (buffer.eof) return;
  std::vector<char> chunk(65536);
  for (;;) {
    ssize_t n = read(STDIN_FILENO, chunk.data(), chunk.size());
    if (n > 0) {
      append(buffer, std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    } else if (n == 0) {
      buffer.eof = true;
      // A last line without a newline still counts as a line; input that ends in a newline adds no
      // empty one.
      if (!buffer.pending.empty()) {
        buffer.lines.push_back(std::move(buffer.pending));
        buffer.pending.clear();
      }
      return;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return;
    } else {
      throw std::system_error(errno, std::generic_category(), "read");
    }
  }
}

void poll(t& buffer) {
  // The eof test comes first because select reports a descriptor at end of input as readable every
  // time.
  if (!buffer.eof && readable(true)) drain(buffer);
}

std::optional<std::string> first(t& buffer) {
  for (;;) {
    if (!buffer.lines.empty()) {
      std::string line = std::move(buffer.lines.front());
      buffer.lines.pop_front();
      return line;
    }
    // Queued lines are handed out before eof is looked at, so none is lost when input ends early.
    // The blocking wait below keeps this loop from spinning on the non-blocking descriptor.
    if (buffer.eof) return std::nullopt;
    readable(false);
    drain(buffer);
  }
}

}  // namespace Input

void request_loop() {
  std::ios::sync_with_stdio(false);
  std::string line;
  Json::Output output(STDOUT_FILENO);
  while (std::getline(std::cin, line)) {
    Worker_api::answer_line(line, output);
    output.Put('\n');
    // Flushed per answer, so a client that waits for one before sending its next request isn't
    // left hanging.
    output.Flush();
  }
  if (std::cin.bad()) throw std::system_error(errno, std::generic_category(), "read");
}

namespace {

bool matches_cancel(const Json::Value& line, const Json::Value& request) {
  auto same = [&](std::string_view key) {
    const Json::Value* a = Json::member(line, key);
    const Json::Value* b = Json::member(request, key);
    // A key missing from both lines counts as equal; missing from just one, it doesn't. A cancel
    // without "requestId" thus matches only a request without one.
    return a == nullptr ? b == nullptr : b != nullptr && *a == *b;
  };
  return Json::as_string(Json::member(line, "protocol")) == Worker_api::protocol &&
         Json::as_string(Json::member(line, "kind")) == "cancel" && same("operation") && same("requestId");
}

// One pass of the planarity job: read what has arrived, then cancel, fail or take one step.
// False once the job has written its last line.
bool advance(Input::t& input, const Json::Value& request, Worker_api::planarity_job& job) {
  Input::poll(input);
  bool cancelled = false;
  std::optional<std::string> parse_error;
  // The whole queue is read before anything is decided, so a syntax error wins over a cancel even
  // if the cancel came first, and the last of several errors is reported. Valid lines that are not
  // a matching cancel are dropped.
  while (!input.lines.empty()) {
    auto parsed = Json::parse(input.lines.front());
    input.lines.pop_front();
    if (auto* error = std::get_if<Json::Syntax_error>(&parsed))
      parse_error = error->message;
    else if (matches_cancel(std::get<Json::Document>(parsed), request))
      cancelled = true;
  }
  if (parse_error) {
    Json::Document response;
    emit(failure(&request, "invalid_json", *parse_error, response.GetAllocator()));
    return false;
  }
  if (cancelled) {
    emit(job.cancel());
    return false;
  }
  auto line = job.step();
  if (!line) return true;
  emit(*line);
  return Json::as_string(Json::member(*line, "kind")) != "response";
}

}  // namespace

void worker() {
  Input::t input;
  std::optional<std::string> line = Input::first(input);
  if (!line) return;
  auto parsed = Json::parse(*line);
  Json::Document response;
  if (auto* error = std::get_if<Json::Syntax_error>(&parsed)) {
    emit(failure(nullptr, "invalid_json", error->message, response.GetAllocator()));
    return;
  }
  // The job keeps a reference to this document, so parsed must outlive it, as it does in this
  // scope.
  const Json::Document& request = std::get<Json::Document>(parsed);
  if (Json::as_string(Json::member(request, "operation")) == "planarity.boyer-myrvold") {
    Worker_api::planarity_job job(request);
    while (advance(input, request, job)) {
    }
    return;
  }
  Json::Output output(STDOUT_FILENO);
  Worker_api::execute(request, output);
  output.Put('\n');
  output.Flush();
}

}  // namespace Vannic
