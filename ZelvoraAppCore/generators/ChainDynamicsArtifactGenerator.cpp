// Writes the C++ source that holds the prepared dynamics catalogue: the catalogue built from its
// source texts, as compact JSON {"cards": [...], "previews": {...}}, in
// ChainDynamicsCatalogPreparation::artifactJSON.
//
// Usage: ChainDynamicsArtifactGenerator <output .cpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "Dynamics/CanvasRecordJSON.hpp"
#include "Dynamics/ChainDynamicsCatalogPreparation.hpp"

namespace {

using namespace zelvora;

std::string artifactText(const ChainDynamicsPreparedCatalog& catalog) {
  std::string out = "{";
  RecordJSON::ObjectWriter writer(out);
  writer.field("cards", catalog.cards);
  writer.field("previews", catalog.previews);
  out += '}';
  return out;
}

// The text as a C++ string literal, in pieces the compiler joins.
std::string literal(const std::string& text) {
  static constexpr std::size_t pieceLength = 4096;
  std::string out;
  for (std::size_t start = 0; start < text.size(); start += pieceLength) {
    out += "\n    \"";
    for (const char c : text.substr(start, pieceLength)) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      out += c;
    }
    out += '"';
  }
  return out.empty() ? std::string("\"\"") : out;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output .cpp>\n", argv[0]);
    return 2;
  }
  try {
    const std::string artifact = artifactText(ChainDynamicsCatalogPreparation::prepareFromSource());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << "// Generated when the program is built; do not edit.\n"
            "#include \"Dynamics/ChainDynamicsCatalogPreparation.hpp\"\n\n"
            "namespace zelvora::ChainDynamicsCatalogPreparation {\n\n"
            "const std::string_view artifactJSON ="
         << literal(artifact) << ";\n\n} // namespace zelvora::ChainDynamicsCatalogPreparation\n";
    file.close();
    if (!file) {
      std::fprintf(stderr, "Could not write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The dynamics catalogue could not be prepared: %s\n", error.what());
    return 1;
  }
  return 0;
}
