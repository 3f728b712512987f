#include "collation/english_collation.hpp"

#include <dlfcn.h>
#include <unicode/ucol.h>
#include <unicode/utypes.h>

#include <stdexcept>
#include <string>

namespace {

// ICU is loaded when two names are first compared, not with the program: most engine processes
// never compare one, and loading and relocating ICU's libraries cost each of them about 0.7 ms
// and 1.8 MB of memory before its first request.
#define OSTREL_ICU_NAME_TEXT(name) #name
// The name under which the headers' ICU version exports a function (`ucol_open_72`, say).
#define OSTREL_ICU_NAME(name) OSTREL_ICU_NAME_TEXT(name)

struct icu_functions {
  decltype(&ucol_open) open = nullptr;
  decltype(&ucol_setAttribute) set_attribute = nullptr;
  decltype(&ucol_strcollUTF8) compare = nullptr;
  decltype(&ucol_close) close = nullptr;
  decltype(&u_errorName) error_name = nullptr;
  bool loaded() const { return open && set_attribute && compare && close && error_name; }
};

template <class Function>
void find(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
}

const icu_functions& icu_library() {
  static const icu_functions functions = [] {
    icu_functions f;
    // The collation library of the ICU version the program was built with; it brings ICU's common
    // library, whose functions are found through it too.
    void* library = dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return f;
    find(library, OSTREL_ICU_NAME(ucol_open), f.open);
    find(library, OSTREL_ICU_NAME(ucol_setAttribute), f.set_attribute);
    find(library, OSTREL_ICU_NAME(ucol_strcollUTF8), f.compare);
    find(library, OSTREL_ICU_NAME(ucol_close), f.close);
    find(library, OSTREL_ICU_NAME(u_errorName), f.error_name);
    return f;
  }();
  return functions;
}

}  // namespace

extern "C" const char* english_collation_compare(int full, const char* a, long a_length, const char* b,
                                                 long b_length, int* result) {
  const icu_functions& u = icu_library();
  if (!u.loaded()) return "U_MISSING_RESOURCE_ERROR";
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = u.open("en", &status);
  auto fail = [&]() -> const char* {
    if (collator != nullptr) u.close(collator);
    return u.error_name(status);
  };
  if (U_FAILURE(status)) return fail();
  u.set_attribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  if (U_FAILURE(status)) return fail();
  if (!full) {
    u.set_attribute(collator, UCOL_STRENGTH, UCOL_PRIMARY, &status);
    if (U_FAILURE(status)) return fail();
    u.set_attribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status)) return fail();
  }
  UCollationResult order =
      u.compare(collator, a, static_cast<int32_t>(a_length), b, static_cast<int32_t>(b_length), &status);
  if (U_FAILURE(status)) return fail();
  u.close(collator);
  *result = order == UCOL_LESS ? -1 : order == UCOL_EQUAL ? 0 : 1;
  return nullptr;
}

namespace English_collation {

namespace {

int compare(bool full, std::string_view a, std::string_view b) {
  int result = 0;
  if (const char* error = english_collation_compare(full, a.data(), static_cast<long>(a.size()), b.data(),
                                                    static_cast<long>(b.size()), &result)) {
    throw std::runtime_error(error);
  }
  return result;
}

}  // namespace

int compare_primary_numeric_en(std::string_view a, std::string_view b) { return compare(false, a, b); }
int compare_default_en(std::string_view a, std::string_view b) { return compare(true, a, b); }

}  // namespace English_collation
