// Writes the exact cover time of the simple random walk on the d-cube (no holding) as a JSON
// document {"exact": "p/q"}. See README.md beside this file for the command and its cost.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "cover_orbits.hpp"
#include "exact_cover.hpp"

namespace {

int usage() {
  std::cerr << "usage: cover_flint --output FILE [--dimension 1..5] [--threads N]\n";
  return 2;
}

// Writes the text to a sibling file whose name ends in ".partial" and renames it over `path` only
// once the flush has succeeded. A failed write throws first, so `path` keeps its old content. A
// partial file left by an earlier run is truncated.
void write_atomically(const std::filesystem::path& path, const std::string& text) {
  const auto partial = std::filesystem::path(path).concat(".partial");
  {
    // The inner scope destroys the stream, and so closes the file, before the rename.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + partial.string());
  }
  std::filesystem::rename(partial, path);
}

}  // namespace

int main(int argc, char** argv) {
  int dimension = 5;
  unsigned threads = 1;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Every option takes a value, so a last argument without one ends in the usage message,
    // whatever its name.
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    if (arg == "--output") {
      output = value;
    } else if (arg == "--dimension") {
      // Text that is no number becomes 0, which the range check after the loop rejects.
      dimension = std::atoi(value);
    } else if (arg == "--threads") {
      threads = static_cast<unsigned>(std::atoi(value));
    } else {
      return usage();
    }
  }
  if (output.empty() || dimension < 1 || dimension > 5 || threads < 1) return usage();

  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  const Cube_symmetry::t group(dimension);
  const auto orbits = Cover_orbits::enumerate(group);
  // Counts edges leaving the representatives, so a vertex reached by two edges of a set counts
  // twice.
  std::size_t exits = 0;
  for (const auto& level : orbits.levels) exits += level.exits.size();
  std::cerr << "orbits " << Cover_orbits::orbit_count(orbits) << ", exits " << exits << ", " << elapsed() << " s\n";

  Exact_cover::options how;
  how.threads = threads;
  how.log = [](const std::string& line) { std::cerr << line << '\n'; };
  const mpq_class exact = Exact_cover::cover_time(orbits, how);

  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("exact");
  // A fraction prints as "p/q", such as "1996/95" for dimension 3; a whole number prints without a
  // denominator, such as "1" for dimension 1.
  const std::string text = exact.get_str();
  writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
  writer.EndObject();
  write_atomically(output, std::string(buffer.GetString(), buffer.GetSize()) + "\n");

  rusage usage_now{};
  getrusage(RUSAGE_SELF, &usage_now);
  // Linux reports `ru_maxrss` in kilobytes, hence the division by 1024.
  std::cerr << "done in " << elapsed() << " s, peak resident " << usage_now.ru_maxrss / 1024 << " MB, "
            << exact.get_num().get_str().size() << "/" << exact.get_den().get_str().size() << " digits\n";
  return 0;
}
