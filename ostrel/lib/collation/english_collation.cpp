#include "collation/english_collation.hpp"

#include <unicode/ucol.h>
#include <unicode/utypes.h>

#include <stdexcept>
#include <string>

extern "C" const char* english_collation_compare(int full, const char* a, long a_length, const char* b,
                                                 long b_length, int* result) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open("en", &status);
  auto fail = [&]() -> const char* {
    if (collator != nullptr) ucol_close(collator);
    return u_errorName(status);
  };
  if (U_FAILURE(status)) return fail();
  ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  if (U_FAILURE(status)) return fail();
  if (!full) {
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_PRIMARY, &status);
    if (U_FAILURE(status)) return fail();
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status)) return fail();
  }
  UCollationResult order = ucol_strcollUTF8(collator, a, static_cast<int32_t>(a_length), b,
                                            static_cast<int32_t>(b_length), &status);
  if (U_FAILURE(status)) return fail();
  ucol_close(collator);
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
