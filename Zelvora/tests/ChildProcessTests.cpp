/*
 * Checks that a LineBuffer gives the same lines however their bytes are split, from memory and
 * from a pipe. The helper drains finished lines after each piece and takes the unfinished tail
 * last, and the table test compares both results. The pipe test keeps that order with readFrom as
 * the source.
 */
#include "Engine/ChildProcess.hpp"

#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace zelvora::child_process_tests {
namespace {

// The lines cut off a buffer fed the pieces in turn, and what was left unfinished.
std::pair<std::vector<std::string>, std::string> cut(const std::vector<std::string>& pieces, int stopAfter = -1) {
  LineBuffer buffer;
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    buffer.append(piece);
    // A handler that stops reading leaves its later lines for the next call.
    while (!buffer.forEachLine([&](std::string_view line) {
      lines.emplace_back(line);
      // With stopAfter 1 the remainder is 0 after each line, so every line stops the pass and
      // forEachLine is called again; -1 never stops.
      return stopAfter < 0 || int(lines.size()) % stopAfter != 0;
    })) {
    }
  }
  return {lines, buffer.takeRest()};
}

TEST(LineBuffer, CutsLinesHoweverTheirBytesArrive) {
  const std::string longLine(200000, 'x');
  std::vector<std::string> inPieces;
  // Gives 49 pieces, the last of 3392 bytes, none with a newline: the long line ends only in the
  // piece pushed next.
  for (std::size_t at = 0; at < longLine.size(); at += 4096) inPieces.push_back(longLine.substr(at, 4096));
  inPieces.push_back("\nnext\nrest");
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int stopAfter;
    std::vector<std::string> lines;
    std::string rest;
  };
  const Case cases[] = {
      {"oneChunk", {"a\nbb\n\nc"}, -1, {"a", "bb", ""}, "c"},
      {"splitAtFeeds", {"a", "\n", "b", "b\n"}, -1, {"a", "bb"}, ""},
      {"stoppedEarly", {"a\nb\nc\nd"}, 1, {"a", "b", "c"}, "d"},
      {"longLineInPieces", inPieces, -1, {longLine, "next"}, "rest"},
      {"longLineStoppedEarly", inPieces, 1, {longLine, "next"}, "rest"},
  };
  for (const Case& c : cases) {
    const auto [lines, rest] = cut(c.pieces, c.stopAfter);
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

TEST(LineBuffer, ReadsAPipeOntoWhatItHolds) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  UniqueFd reading(ends[0]), writing(ends[1]);
  const std::string sent = "first\nsec";
  ASSERT_EQ(::write(writing.get(), sent.data(), sent.size()), ssize_t(sent.size()));
  // Closed before the loop, since a blocking read of an emptied pipe waits while a writer is open.
  writing.reset();
  LineBuffer buffer;
  buffer.append("zero\n");
  std::vector<std::string> lines;
  long count;
  while ((count = buffer.readFrom(reading.get())) > 0)
    buffer.forEachLine([&](std::string_view line) { return lines.emplace_back(line), true; });
  // A negative count would end the loop too; only 0 passes.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"zero", "first"}));
  EXPECT_EQ(buffer.takeRest(), "sec");
}

}  // namespace
}  // namespace zelvora::child_process_tests
