#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvora {

namespace PercentEncoding {

// The text with everything but letters, marks and digits of any script and "-._~" escaped as
// its percent-encoded UTF-8 bytes (upper-case hexadecimal). Nothing for text that is not UTF-8.
std::optional<std::string> keepingAlphanumerics(std::string_view text);

} // namespace PercentEncoding

} // namespace zelvora
