// The views benchmark: the chain workspace screen, its canvas host and the simulator stage, run for
// real (over the engines, on a virtual X display and offscreen), on generated chains, each figure
// beside the same picture drawn by a bare QPainter widget in the same run. Without arguments it
// runs every chain in a child process of its own and prints the tables (the calculator's cards,
// the panels and a dense chain's drag also by click, as a person goes); `--case <name>
// --platform xcb|offscreen` runs one chain and prints its figures. Google Benchmark's options are
// accepted and ignored: the figures are timed as the program goes, not by repetition.

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "Kit/ZelvoraOverlayScrollBarStyle.hpp"
#include "Kit/ZelvoraRefreshAnimationDriver.hpp"
#include "support/TestDisplay.hpp"
#include "ViewsBenchApplication.hpp"
#include "ViewsBenchChains.hpp"
#include "ViewsBenchRun.hpp"
#include "ViewsBenchSession.hpp"

namespace {

struct Chain {
  std::string name;
  std::string label;
  std::string text;
  ViewsBenchSession::Steps steps;
};

std::optional<Chain> chainNamed(const std::string& name) {
  using namespace ViewsBenchChains;
  const auto grid = [](int r, int c) { return "grid " + std::to_string(r) + " × " + std::to_string(c); };
  if (name == "grid-4") return Chain{name, grid(2, 2), gridWalk(2, 2), {}};
  if (name == "grid-50") return Chain{name, grid(5, 10), gridWalk(5, 10), {}};
  if (name == "grid-196") return Chain{name, grid(14, 14), gridWalk(14, 14), {.everyPanel = true, .byClick = true, .clickEveryPanel = true}};
  if (name == "grid-500") return Chain{name, grid(20, 25), gridWalk(20, 25), {}};
  if (name == "complete-20") return Chain{name, "complete digraph 20", completeDigraph(20), {}};
  if (name == "complete-50") return Chain{name, "complete digraph 50", completeDigraph(50), {}};
  if (name == "complete-100") return Chain{name, "complete digraph 100", completeDigraph(100), {.byClick = true}};
  if (name == "cube-3") return Chain{name, "3-cube", cube(3), {}};
  if (name == "cube-5") return Chain{name, "5-cube", cube(5), {}};
  if (name == "cube-7") return Chain{name, "7-cube", cube(7), {}};
  if (name == "long-name") return Chain{name, "2 × 2, a 100,000-letter name", longName(100000), {false, false, false, false, false}};
  return std::nullopt;
}

const char* const allChains[] = {"grid-4",      "grid-50", "grid-196", "grid-500", "complete-20", "complete-50",
                                 "complete-100", "cube-3",  "cube-5",   "cube-7",   "long-name"};

int runCase(int argc, char** argv, const Chain& chain, const std::string& platform, const std::string& stepsOnly) {
  std::optional<zelvora::testing::TestDisplay> display;
  if (platform == "xcb") {
    display.emplace(2200, 1000);
    setenv("DISPLAY", display->name().c_str(), 1);
  }
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  setenv("QT_SCALE_FACTOR", "1", 1);
  QTemporaryDir home;
  for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    const QString path = home.filePath(folder);
    QDir().mkpath(path);
    setenv(folder, path.toLocal8Bit().constData(), 1);
  }
  ViewsBenchApplication application(argc, argv);
  // Views drawn in the application's style.
  ZelvoraOverlayScrollBarStyle::install(application);
  // Animations at the refresh, as in the application.
  ZelvoraRefreshAnimationDriver::install(application);
  QCoreApplication::setApplicationName("Zelvora");
  QCoreApplication::setOrganizationName("org.zelvora.macos");
  std::setlocale(LC_NUMERIC, "C");
  ViewsBenchSession::Steps steps = chain.steps;
  if (platform != "xcb") steps.simulator = steps.panels = steps.everyPanel = steps.typing = steps.byClick = false;
  // --steps apply|gestures|simulator|panels|every-panel|typing|by-click keeps Apply and that step alone (for profiling).
  if (!stepsOnly.empty()) {
    steps.byClick = stepsOnly == "by-click";
    steps.gestures = stepsOnly == "gestures";
    steps.simulator = stepsOnly == "simulator";
    steps.panels = stepsOnly == "panels";
    steps.everyPanel = stepsOnly == "every-panel";
    steps.typing = stepsOnly == "typing";
  }
  try {
    ViewsBenchSession session(application, home.filePath("profile.jsonl").toStdString());
    session.run(chain.text, steps);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", chain.name.c_str(), error.what());
    std::fflush(stdout);
    _exit(1);
  }
  std::fflush(stdout);
  // The engines and windows go with the process.
  _exit(0);
}

void printUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: Zelvora_views_bench [--only CASE]... [--timeout SECONDS]\n"
               "       Zelvora_views_bench --case CASE [--platform xcb|offscreen]"
               " [--steps apply|gestures|simulator|panels|every-panel|typing|by-click]\n"
               "Without --case, every chain (or each --only one) runs in a child process of its own, on xcb and\n"
               "offscreen, and the tables are printed. CASE is one of:");
  for (const char* name : allChains) std::fprintf(to, " %s", name);
  std::fprintf(to, "\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string caseName, platform = "xcb", stepsOnly;
  // Seconds a chain may take before its run is stopped.
  int timeout = 600;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) caseName = argv[++i];
    else if (std::strcmp(argv[i], "--platform") == 0 && i + 1 < argc) platform = argv[++i];
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only.push_back(argv[++i]);
    else if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) stepsOnly = argv[++i];
    else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) timeout = std::atoi(argv[++i]);
    else if (std::strncmp(argv[i], "--benchmark_", 12) == 0) continue;
    else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      printUsage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      printUsage(stderr);
      return 2;
    }
  }
  if (!caseName.empty()) {
    const std::optional<Chain> chain = chainNamed(caseName);
    if (!chain) {
      std::fprintf(stderr, "no chain named %s\n", caseName.c_str());
      return 2;
    }
    return runCase(argc, argv, *chain, platform, stepsOnly);
  }

  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 1;
  self[length] = 0;
  for (const std::string p : {"xcb", "offscreen"}) {
    std::vector<ViewsBenchRun::Case> cases;
    std::vector<ViewsBenchRun::Figures> figures;
    for (const char* name : allChains) {
      if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
      if (p == "offscreen" && std::string(name) == "long-name") continue;
      const Chain chain = *chainNamed(name);
      std::fprintf(stderr, "== %s, %s\n", chain.label.c_str(), p.c_str());
      cases.push_back({chain.name, chain.label, p});
      figures.push_back(ViewsBenchRun::runChild(self, cases.back(), timeout));
    }
    ViewsBenchRun::printTables(cases, figures, p);
  }
  return 0;
}
