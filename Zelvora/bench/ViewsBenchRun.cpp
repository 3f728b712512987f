/*
 * Starts a child process for a case, collects what it writes to its standard output through a
 * pipe, and turns the lines marked "R " into a map from name to number. The tables are then
 * printed as Markdown from those maps alone. A missing key means "not measured" throughout: it
 * becomes a dash in a cell, or drops the row or the whole table when the key is the one that table
 * tests.
 */
#include "ViewsBenchRun.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace ViewsBenchRun {
namespace {

// A text over 31 characters is cut to fit the buffer.
std::string number(double value, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Null stands for a figure the child did not report. The pointer leads into the map, so it is good
// only while the map lives unchanged.
const double* find(const Figures& f, const std::string& key) {
  const auto found = f.find(key);
  return found == f.end() ? nullptr : &found->second;
}

// Tells three states apart: no figure gives a dash, a negative one "did not finish", and the rest
// the number. It serves counts and megabytes as well as times.
std::string ms(const Figures& f, const std::string& key, int decimals = 1) {
  const double* v = find(f, key);
  return v == nullptr ? "–" : *v < 0 ? "did not finish" : number(*v, decimals);
}

// Only the p50 decides whether there is a triple: 4.21, 7.96 and 12 print as "4.2 / 8.0 / 12.0",
// and a missing p95 or max shows its own dash.
std::string triple(const Figures& f, const std::string& prefix) {
  if (!find(f, prefix + ".p50")) return "–";
  return ms(f, prefix + ".p50") + " / " + ms(f, prefix + ".p95") + " / " + ms(f, prefix + ".max");
}

// The reference must be above zero, which rules out a division by zero and the negative mark of an
// unfinished run. 6 against 4 gives "1.5×".
std::string ratio(const Figures& f, const std::string& key, const std::string& reference) {
  const double *a = find(f, key), *b = find(f, reference);
  if (a == nullptr || b == nullptr || !(*b > 0)) return "–";
  return number(*a / *b, 1) + "×";
}

}  // namespace

// The child's exit status is not looked at: one that crashes half-way still yields the figures it
// had printed. An empty map comes back if the pipe cannot be made.
Figures runChild(const std::string& program, const Case& c, int timeoutSeconds) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // Standard output now leads into the pipe, so both original descriptors can go; the new
    // program would otherwise inherit them.
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(program.c_str(), program.c_str(), "--case", c.name.c_str(), "--platform", c.platform.c_str(), nullptr);
    // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent, which would otherwise be run or written a second time.
    _exit(127);
  }
  // The parent's copy of the write end has to close, or read would not see the end of the output
  // when the child exits and the loop would run to its time limit.
  close(out[1]);
  std::string text;
  // The steady clock does not jump when the system time is set, so the limit holds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd entry{out[0], POLLIN, 0};
    // Waits a second at most, or less near the deadline (400 ms left waits 400). A wait that ends
    // with nothing to read, or is broken by a signal, goes back to the deadline test.
    if (poll(&entry, 1, int(std::min<long long>(left, 1000))) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(out[0], buffer, sizeof buffer);
    // Zero means that the write ends are all closed, the normal end; a negative count is a read
    // error and ends the loop too.
    if (count <= 0) break;
    // A read can end in the middle of a line, so the text is only gathered here and split once it
    // is complete.
    text.append(buffer, std::size_t(count));
  }
  close(out[0]);
  // Without the kill, the waitpid below could block for as long as a hung child runs.
  if (timedOut) kill(child, SIGKILL);
  int status = 0;
  // Collects the ended child so that it does not stay behind as a zombie.
  waitpid(child, &status, 0);
  Figures figures;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Other output, such as log messages, is passed over.
    if (line.rfind("R ", 0) != 0) continue;
    std::istringstream fields(line.substr(2));
    std::string name;
    double value = 0;
    // "R drag.frames 240" stores 240 under "drag.frames". A name cannot hold a space, a line
    // without a number is dropped, and a repeated name keeps its last value.
    if (fields >> name >> value) figures[name] = value;
  }
  // Added by the parent, since a killed child cannot report it; the first table reads it to tell a
  // freeze from a figure that was not taken.
  if (timedOut) figures["timeout.s"] = timeoutSeconds;
  return figures;
}

// The two vectors run side by side: figures[i] must belong to cases[i], and there must be at least
// as many figures as cases.
void printTables(const std::vector<Case>& cases, const std::vector<Figures>& figures, const std::string& platform) {
  std::printf("\n### %s\n\n", platform == "xcb" ? "On the virtual X display (xcb)" : "Offscreen");
  std::printf("Apply (paste, then Apply until the canvas has drawn the chain; the reference draws the same picture once):\n\n");
  std::printf("| chain | states (edges) | paste, ms | Apply until drawn, ms | reference draw, ms | longest stall, ms | memory after Apply, MB |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Figures& f = figures[i];
    std::string stall = ms(f, "apply.stall");
    // A child stopped before it reported its stall shows the limit as a lower bound, such as
    // "frozen > 120 s" for a limit of 120.
    if (find(f, "timeout.s") && !find(f, "apply.stall")) stall = "frozen > " + ms(f, "timeout.s", 0) + " s";
    // Without an Apply time its column repeats the stall text, so a freeze shows in both. The
    // strings behind these c_str() calls are temporaries that live until printf returns, so none
    // of the pointers may be kept.
    std::printf("| %s | %s (%s) | %s | %s | %s | %s | %s |\n", cases[i].label.c_str(), ms(f, "states", 0).c_str(), ms(f, "edges", 0).c_str(),
                ms(f, "paste.ms", 0).c_str(), find(f, "apply.ms") ? ms(f, "apply.ms", 0).c_str() : stall.c_str(),
                ms(f, "reference.apply.ms").c_str(), stall.c_str(), ms(f, "memory.apply", 0).c_str());
  }
  for (const char* gesture : {"drag", "pan", "zoom"}) {
    // The same key with "reference." in front holds the reference's figure: "drag.frame.p95" is
    // set against "reference.drag.frame.p95".
    const std::string g = gesture, r = "reference." + g;
    std::printf("\n%s: main-thread work per drawn frame (input handling, display-link tick, scene update, painting and flush), "
                "p50 / p95 / max ms; latency from the event's arrival to the end of the frame that shows it:\n\n",
                g == "drag" ? "Node drag" : g == "pan" ? "Pan" : "Wheel zoom");
    std::printf("| chain | frames | frame time | reference | p95 ratio | latency | reference latency | longest stall |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Figures& f = figures[i];
      // A case that did not run this gesture gets no row, though the table's heading is printed in
      // any case.
      if (!find(f, g + ".frames")) continue;
      std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", cases[i].label.c_str(), ms(f, g + ".frames", 0).c_str(),
                  triple(f, g + ".frame").c_str(), triple(f, r + ".frame").c_str(), ratio(f, g + ".frame.p95", r + ".frame.p95").c_str(),
                  triple(f, g + ".latency").c_str(), triple(f, r + ".latency").c_str(), ms(f, g + ".stall").c_str());
    }
  }
  bool anySimulator = false;
  // The section's long introduction and heading appear only if at least one case has the figure;
  // the same key then picks the rows.
  for (const Figures& f : figures) anySimulator = anySimulator || find(f, "simulator.fps");
  if (anySimulator) {
    std::printf("\nSimulator at 100 steps a second (frames drawn per second and the process's processor use, in cores) and panel "
                "transitions (60 Hz frame-clock intervals while each runs, p50 / p95 / max ms; the simulator's also as the "
                "performance recorder reports them):\n\n");
    std::printf("| chain | simulator fps | cores | reference fps | reference cores | simulator open | recorder | simulator close | recorder | "
                "calculator open | calculator close | analysis open | analysis close |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Figures& f = figures[i];
      if (!find(f, "simulator.fps")) continue;
      std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", cases[i].label.c_str(),
                  ms(f, "simulator.fps", 0).c_str(), ms(f, "simulator.cores", 2).c_str(), ms(f, "reference.simulator.fps", 0).c_str(),
                  ms(f, "reference.simulator.cores", 2).c_str(), triple(f, "simulator.open.interval").c_str(),
                  triple(f, "simulator.open.recorder").c_str(), triple(f, "simulator.close.interval").c_str(),
                  triple(f, "simulator.close.recorder").c_str(), triple(f, "dynamics.open.interval").c_str(),
                  triple(f, "dynamics.close.interval").c_str(), triple(f, "analysis.open.interval").c_str(),
                  triple(f, "analysis.close.interval").c_str());
    }
  }
  bool anyTyping = false;
  for (const Figures& f : figures) anyTyping = anyTyping || find(f, "typing.keys");
  if (anyTyping) {
    std::printf("\nTyping into the chain text editor at the middle of the applied text (two lines at 12 keys a second; a held key "
                "repeating at 30 a second, then Backspace as long): main-thread work per frame that shows the editor and latency "
                "from the key's press to the end of that frame, p50 / p95 / max ms; keys sent / delivered, and whether the "
                "text holds every key in order:\n\n");
    std::printf("| chain | keys | frame time | latency | intact | repeat keys | repeat frame time | repeat latency | repeat intact | longest stall |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    const auto keys = [](const Figures& f, const std::string& prefix) { return ms(f, prefix + ".keys", 0) + " / " + ms(f, prefix + ".delivered", 0); };
    // Exactly 1 counts as intact, another value as "no", and a missing figure as a dash.
    const auto intact = [](const Figures& f, const std::string& prefix) {
      const double* v = find(f, prefix + ".intact");
      return std::string(v == nullptr ? "–" : *v == 1 ? "yes" : "no");
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Figures& f = figures[i];
      if (!find(f, "typing.keys")) continue;
      // The worse of the two typing runs. A missing stall counts as 0 here, so this column shows a
      // number even when neither was reported.
      const double stall = std::max(find(f, "typing.stall") ? *find(f, "typing.stall") : 0,
                                    find(f, "typing.repeat.stall") ? *find(f, "typing.repeat.stall") : 0);
      std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", cases[i].label.c_str(), keys(f, "typing").c_str(),
                  triple(f, "typing.frame").c_str(), triple(f, "typing.latency").c_str(), intact(f, "typing").c_str(),
                  keys(f, "typing.repeat").c_str(), triple(f, "typing.repeat.frame").c_str(), triple(f, "typing.repeat.latency").c_str(),
                  intact(f, "typing.repeat").c_str(), number(stall).c_str());
    }
  }
  bool anyClick = false;
  for (const Figures& f : figures) anyClick = anyClick || find(f, "memory.click.start");
  if (anyClick) {
    std::printf("\nBy click (XTEST clicks on the catalogue's cards, Back, the canvas's buttons and the close controls, through "
                "the program's own morphs and transitions; the screen read from outside every 2 ms): for the calculator's "
                "opening, a card's opening and its Back (the worst card), the time from the click to the first change on "
                "the screen / the longest time the screen stayed unchanged until the transition's last change / the longest "
                "main-thread stall, ms; resident memory of the open card above the catalogue (the first card opened / the most of any card) and "
                "what twenty rounds of Back and open add (by click / by keyboard: Tab, Space, Escape), MB; the matrix panel's cells on screen after its button's "
                "click and the longest stall of a refused power (P^999), ms; a node drag's distinct pictures a second "
                "and the longest blank canvas, ms; the process's peak resident memory, MB:\n\n");
    std::printf("| chain | calculator open | card open | Back | card memory | twenty rounds | matrix cells | refused power stall | "
                "drag distinct fps | blank canvas | peak memory |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    // The three parts stand or fall by the ".still.ms" figure; once it is there, a missing first
    // change or stall shows its own dash.
    const auto click = [](const Figures& f, const std::string& prefix) {
      if (!find(f, prefix + ".still.ms")) return std::string("–");
      return ms(f, prefix + ".first.ms", 0) + " / " + ms(f, prefix + ".still.ms", 0) + " / " + ms(f, prefix + ".stall", 0);
    };
    // Reads the ".max" keys, the worst over the cards, where the helper above reads a single
    // transition.
    const auto worst = [](const Figures& f, const std::string& prefix) {
      if (!find(f, prefix + ".still.max")) return std::string("–");
      return ms(f, prefix + ".still.max", 0) + " / " + ms(f, prefix + ".stall.max", 0);
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Figures& f = figures[i];
      if (!find(f, "memory.click.start")) continue;
      // The second number in the card memory and twenty rounds cells is added only when the child
      // reported it, so these cells hold one figure or two.
      std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", cases[i].label.c_str(),
                  click(f, "click.dynamics.open").c_str(), worst(f, "click.card.open").c_str(), worst(f, "click.card.back").c_str(),
                  (ms(f, "click.card.memory.over", 0) + (find(f, "click.card.memory.over.max") ? " / " + ms(f, "click.card.memory.over.max", 0) : "")).c_str(), (ms(f, "click.rounds.growth", 0) + (find(f, "key.rounds.growth") ? " / " + ms(f, "key.rounds.growth", 0) : "")).c_str(),
                  ms(f, "click.matrix.cells.ms", 0).c_str(), ms(f, "click.matrix.refused.stall", 0).c_str(),
                  ms(f, "click.drag.distinct.fps", 0).c_str(), ms(f, "click.drag.blank.ms", 0).c_str(), ms(f, "memory.peak", 0).c_str());
    }
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Figures& f = figures[i];
    // Either of the two session ends is enough for a memory table, and each such case gets a table
    // of its own.
    if (!find(f, "memory.every.end") && !find(f, "memory.click.start")) continue;
    std::printf("\nResident memory through a session on %s, MB:\n\n| step | MB |\n|---|---|\n", cases[i].label.c_str());
    // The map is sorted by name, so the steps print in the order of their keys, not of their
    // arrival. "memstep." is 8 characters and the cut is at 11, so three more are dropped; a
    // shorter key would make substr throw.
    for (const auto& [name, value] : f)
      if (name.rfind("memstep.", 0) == 0) std::printf("| %s | %.0f |\n", name.substr(11).c_str(), value);
  }
}

}  // namespace ViewsBenchRun
