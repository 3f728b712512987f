#pragma once
// The program's request loops and its standard input and output: the request loop (one
// response line per request line), the one-request worker mode with its non-blocking input
// buffer, and the single writer of output lines.

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "json.hpp"

namespace Vannic {

// Writes the compact text of the document and a newline to standard output, and flushes.
void emit(const Json::Value& document);

// The failed response {"protocol", "kind": "response", "requestId", "operation", "outcome"};
// the echoes come from `request` (null when it is absent or not an object).
Json::Value failure(const Json::Value* request, std::string_view code, std::string_view message,
                    Json::Allocator& allocator);

namespace Input {

// Standard input read without blocking: text after the last newline, the complete lines not
// yet taken, and whether end of input was seen. Creating it makes standard input non-blocking;
// destroying it restores the descriptor's previous flags, since the flag belongs to the open
// file, which the parent process may share.
class t {
 public:
  t();
  ~t();
  t(const t&) = delete;
  t& operator=(const t&) = delete;

  std::string pending;
  std::deque<std::string> lines;
  bool eof = false;

 private:
  int saved_flags_;
};

// Splits pending + chunk at every newline: complete lines are queued, the rest is pending.
void append(t& buffer, std::string_view chunk);
// Reads everything available now (up to 65536 bytes per read) without waiting.
void drain(t& buffer);
// A zero-time-out check of standard input; drains it when readable.
void poll(t& buffer);
// The next complete line, waiting for input as long as needed; nothing at end of input.
std::optional<std::string> first(t& buffer);

}  // namespace Input

// No argument: answers every request line until end of input.
void request_loop();

// `--worker`: answers the first request line and returns; "planarity.boyer-myrvold" runs as a
// stepping job that writes a progress line per obstruction and honours a cancel line between
// two steps.
void worker();

}  // namespace Vannic
