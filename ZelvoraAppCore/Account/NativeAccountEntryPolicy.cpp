/*
 * Both functions lower-case the text first and then reduce it to user-name bytes: typed text loses
 * the other bytes, while an e-mail address gets a dash for each run of them. What remains is
 * ASCII, so cutting at 20 bytes cannot split a character.
 */
#include "Account/NativeAccountEntryPolicy.hpp"

#include <algorithm>

#include "Text/UnicodeText.hpp"

namespace zelvora::NativeAccountEntryPolicy {

namespace {

constexpr std::size_t maximumLength = 20;

bool isUsernameByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

// Every run of bytes for which `inRun` holds becomes `replacement`. Bytes of a multi-byte UTF-8
// sequence are never username bytes, so a run of them is a run of whole characters.
template <class Predicate>
std::string replaceRuns(const std::string& text, Predicate inRun, char replacement) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    if (!inRun(text[i])) {
      result += text[i++];
      continue;
    }
    while (i < text.size() && inRun(text[i])) ++i;
    result += replacement;
  }
  return result;
}

} // namespace

std::string normalizeUsernameEntry(std::string_view text) {
  std::string kept;
  for (char c : UnicodeText::lowercased(text))
    if (isUsernameByte(c)) kept += c;
  // If nothing but underscores is left, the search gives npos and min turns that into the full
  // size, which empties the text. "__Ann Lee__x" ends as "annlee_x".
  kept.erase(0, std::min(kept.find_first_not_of('_'), kept.size()));
  kept = replaceRuns(kept, [](char c) { return c == '_'; }, '_');
  return kept.substr(0, maximumLength);
}

std::string usernameSuggestionFromEmail(std::string_view email) {
  // Without an "@" find gives npos, so the whole text is used.
  std::string text = UnicodeText::lowercased(email.substr(0, email.find('@')));
  text = replaceRuns(text, [](char c) { return !isUsernameByte(c); }, '-');
  // A dash already in the address can stand beside one just put in: "a-.b" becomes "a--b" above
  // and "a-b" here.
  text = replaceRuns(text, [](char c) { return c == '-'; }, '-');
  text = replaceRuns(text, [](char c) { return c == '_'; }, '_');
  const auto isSeparator = [](char c) { return c == '-' || c == '_'; };
  while (!text.empty() && isSeparator(text.front())) text.erase(0, 1);
  while (!text.empty() && isSeparator(text.back())) text.pop_back();
  // The cut can leave a separator at the end, hence the second trim: 19 letters, a dash and more
  // letters come out as the 19 letters.
  text.resize(std::min(text.size(), maximumLength));
  while (!text.empty() && isSeparator(text.back())) text.pop_back();
  return text;
}

} // namespace zelvora::NativeAccountEntryPolicy
