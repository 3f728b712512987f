#pragma once

#include <string>
#include <string_view>

// Turns typed text or an e-mail address into a user-name candidate: ASCII lower-case letters,
// digits, "_" and "-", at most 20 characters, possibly empty (no candidate).
namespace zelvora::NativeAccountEntryPolicy {

std::string normalizeUsernameEntry(std::string_view text);
std::string usernameSuggestionFromEmail(std::string_view email);

} // namespace zelvora::NativeAccountEntryPolicy
