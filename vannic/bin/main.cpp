// Vannic, the graph engine: answers graph-algorithm requests in JSON lines.

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "errors.hpp"
#include "json.hpp"
#include "worker.hpp"
#include "worker_api/worker_api.hpp"

namespace {

// "Fatal error: exception " followed by the error's kind and message.
void report_fatal(std::string_view kind, std::string_view message) {
  // A string_view need not end in a null byte, so each length goes along as the int that %.*s
  // expects and bounds the read.
  std::fprintf(stderr, "Fatal error: exception %.*s(\"%.*s\")\n", static_cast<int>(kind.size()), kind.data(),
               static_cast<int>(message.size()), message.data());
}

int run(int argc, char** argv) {
  if (argc == 1) {
    Vannic::request_loop();
    return 0;
  }
  // With two or more arguments this stays empty, matches neither option and falls through to the
  // usage text and status 2; without arguments the request loop has already run.
  std::string_view argument = argc == 2 ? argv[1] : "";
  if (argument == "--validate") {
    Vannic::Json::Document document;
    Vannic::emit(Vannic::Worker_api::capabilities(document.GetAllocator()));
    return 0;
  }
  if (argument == "--worker") {
    Vannic::worker();
    return 0;
  }
  std::fputs("Usage: Vannic [--worker|--validate]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The first matching handler wins, so std::exception must stay last: placed earlier, it would
  // take system_error and bad_alloc too and report both as Failure.
  try {
    return run(argc, argv);
  } catch (const Vannic::Failure& e) {
    report_fatal("Failure", e.what());
  } catch (const Vannic::Invalid_argument& e) {
    report_fatal("Invalid_argument", e.what());
  } catch (const std::system_error& e) {
    report_fatal("Sys_error", e.what());
  } catch (const std::bad_alloc&) {
    report_fatal("Out_of_memory", "memory exhausted");
  } catch (const std::exception& e) {
    report_fatal("Failure", e.what());
  }
  // Reached only after a handler has reported, with the same status as a usage error.
  return 2;
}
