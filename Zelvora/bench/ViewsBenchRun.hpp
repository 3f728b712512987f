#pragma once
// The parent side of the views benchmark: each chain runs in a child process of this program (its
// own X display, fresh folders, a time limit), whose "R <name> <value>" lines are gathered here
// and printed as the tables of the README's Performance section.

#include <map>
#include <string>
#include <vector>

namespace ViewsBenchRun {

struct Case {
  std::string name;     // "grid-196"
  std::string label;    // "grid 14 × 14"
  std::string platform;  // "xcb" or "offscreen"
};

using Figures = std::map<std::string, double>;

// Runs `program --case <name> --platform <platform>` and reads its figures; a child that runs past
// `timeoutSeconds` is stopped and what it printed so far is kept.
Figures runChild(const std::string& program, const Case& c, int timeoutSeconds);
// The tables of one platform's cases.
void printTables(const std::vector<Case>& cases, const std::vector<Figures>& figures, const std::string& platform);

}  // namespace ViewsBenchRun
