// Writes the graph-algorithm catalogue's drawings as a C++ source defining
// GraphsCalculateCatalogSourceData::scenesJSON: every card rendered by the catalogue's own drawing
// code, so that the program only decodes them.

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "Calculate/GraphsCalculateCatalogPreparation.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  std::string scenes;
  try {
    scenes = zelvora::GraphsCalculateCatalogPreparation::encodeScenes(zelvora::GraphsCalculateCatalogPreparation::render().snapshots);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The catalogue cannot be rendered: %s\n", failure.what());
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << "// Generated at build time from the graph-algorithm catalogue; do not edit.\n"
         "#include \"Calculate/GraphsCalculateCatalogSourceData.hpp\"\n\n"
         "namespace zelvora::GraphsCalculateCatalogSourceData {\n\n"
         "namespace {\nconst char scenes[] =\n";
  // Raw string pieces small enough for any compiler.
  constexpr std::size_t piece = 16000;
  for (std::size_t start = 0; start < scenes.size(); start += piece) {
    out << "    R\"scenes(" << scenes.substr(start, piece) << ")scenes\"\n";
  }
  if (scenes.empty()) out << "    \"\"\n";
  out << "    ;\n}  // namespace\n\n"
         "const std::string_view scenesJSON(scenes, sizeof scenes - 1);\n\n"
         "}  // namespace zelvora::GraphsCalculateCatalogSourceData\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "Cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
