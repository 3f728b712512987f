#pragma once
// English ordering of state names through ICU collation.

#include <string_view>

extern "C" {
// Compares two UTF-8 strings (embedded zero bytes included) with a fresh "en" collator:
// full order when `full` is nonzero, else primary strength with numeric digit runs. Returns
// -1, 0 or 1 in *result and nullptr, or ICU's name of the error status.
const char* english_collation_compare(int full, const char* a, long a_length, const char* b,
                                      long b_length, int* result);
}

namespace English_collation {

// Letters regardless of case and accents, digit runs by numeric value.
int compare_primary_numeric_en(std::string_view a, std::string_view b);
// The full default English order.
int compare_default_en(std::string_view a, std::string_view b);

}  // namespace English_collation
