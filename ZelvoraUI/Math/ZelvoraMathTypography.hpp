#pragma once
// The one math font of every formula, shown or edited, and how a math label is set in it. The
// font's identity leads every formula key; its digests are fixed strings that are only compared.

#include <memory>
#include <string_view>

class MTFont;
class MTMathUILabel;

namespace ZelvoraMathTypography {

inline constexpr std::string_view fontName = "newcm-math-book";
inline constexpr std::string_view fontFileSHA256 = "6075562b771f8b82f0c179e363389684f2dd09de30038269e2628e504bd7be0f";
inline constexpr std::string_view mathTableSHA256 = "45f872b60cfd82107e6c8a7b60b5c4cf0cd67042b02ff3a1d72056b50dfe4ed2";
// fontName, ":", fontFileSHA256, ":", mathTableSHA256.
inline constexpr std::string_view fontIdentity =
    "newcm-math-book:6075562b771f8b82f0c179e363389684f2dd09de30038269e2628e504bd7be0f:"
    "45f872b60cfd82107e6c8a7b60b5c4cf0cd67042b02ff3a1d72056b50dfe4ed2";

// Sets the label in the math font at the point size, upright text in the math font itself and
// never bold, in display or text mode.
void configure(MTMathUILabel& label, double size, bool displayMode);
// The font configure gives a label, in a copy of its own: made on any thread, shared with none.
std::shared_ptr<MTFont> font(double size);

}  // namespace ZelvoraMathTypography
