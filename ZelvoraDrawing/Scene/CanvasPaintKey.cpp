/*
 * Turns a paint into a compact byte string and compares other paints with that string without
 * encoding them in full. One templated walk, KeyEncoder, visits the paint tree and hands each
 * piece to a sink: KeyWriter appends it when a key is made, KeyMatcher checks it against the
 * stored bytes when a paint is looked up. Because both go through the same walk, field order and
 * number format cannot drift apart between storing and matching. A NaN anywhere makes the sink
 * report failure, and the key or the lookup then equals nothing.
 */
#include "Scene/CanvasPaintKey.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Writes the bytes out.
class KeyWriter {
 public:
  void bytes(const void* data, std::size_t size) { out.append(static_cast<const char*>(data), size); }
  void notANumber() { comparable = false; }
  bool failed() const { return !comparable; }

  std::string out;
  bool comparable = true;
};

// Compares the bytes with those written before, and stops at the first that differs.
class KeyMatcher {
 public:
  explicit KeyMatcher(std::string_view in) : in_(in) {}
  void bytes(const void* data, std::size_t size) {
    if (failed_) return;
    // `at_` never passes the end of `in_`, so the subtraction cannot wrap around; testing `at_ +
    // size` instead could overflow. The length test must come first, as it keeps memcmp inside the
    // stored bytes.
    if (in_.size() - at_ < size || std::memcmp(in_.data() + at_, data, size) != 0) {
      failed_ = true;
      return;
    }
    at_ += size;
  }
  void notANumber() { failed_ = true; }
  bool failed() const { return failed_; }
  // Reaching the end matters as well as not failing: a walk that used up only part of the stored
  // bytes is no match.
  bool matched() const { return !failed_ && at_ == in_.size(); }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// One walk of a paint for both: every field of every type in its declared order, bound by
// structured bindings so that a field added to one of them stops this from compiling until it is
// written here too.
template <typename Sink>
class KeyEncoder {
 public:
  explicit KeyEncoder(Sink& sink) : sink_(sink) {}

  void paint(const CanvasPaint& p) {
    const auto& [kind, children, opacity, clips, path, transform, fill, stroke, strokeWidth, fillRule, lineCap, lineJoin, miterLimit, dash,
                 dashOffset, nonScalingStroke, fontFamily, fontSize, fontWeight, fontStyle, glyphs, gradientCenter, gradientRadius,
                 gradientStops, filter, reveal] = p;
    text(kind);
    optionalList(children, [this](const CanvasPaint& child) { paint(child); });
    optionalNumber(opacity);
    optionalList(clips, [this](const CanvasPaint::Clip& clip) { this->clip(clip); });
    optionalText(path);
    optionalNumbers(transform);
    optionalNumbers(fill);
    optionalNumbers(stroke);
    optionalNumber(strokeWidth);
    optionalText(fillRule);
    optionalText(lineCap);
    optionalText(lineJoin);
    optionalNumber(miterLimit);
    optionalNumbers(dash);
    optionalNumber(dashOffset);
    present(nonScalingStroke.has_value());
    if (nonScalingStroke) boolean(*nonScalingStroke);
    optionalText(fontFamily);
    optionalNumber(fontSize);
    optionalText(fontWeight);
    optionalText(fontStyle);
    optionalList(glyphs, [this](const CanvasPaint::Glyph& glyph) { this->glyph(glyph); });
    optionalNumbers(gradientCenter);
    optionalNumber(gradientRadius);
    optionalList(gradientStops, [this](const CanvasPaint::GradientStop& stop) { this->stop(stop); });
    present(filter.has_value());
    if (filter) this->filter(*filter);
    present(reveal.has_value());
    if (reveal) this->reveal(*reveal);
  }

 private:
  void clip(const CanvasPaint::Clip& c) {
    const auto& [operation, paths] = c;
    text(operation);
    list(paths, [this](const CanvasPaint& path) { paint(path); });
  }
  void glyph(const CanvasPaint::Glyph& g) {
    const auto& [text, x, y, rotation] = g;
    // The binding `text` hides the method of that name, hence `this->`.
    this->text(text);
    number(x);
    number(y);
    number(rotation);
  }
  void stop(const CanvasPaint::GradientStop& s) {
    const auto& [offset, color] = s;
    number(offset);
    numbers(color);
  }
  void filter(const CanvasPaint::Filter& f) {
    const auto& [kind, cacheID, enabled, region, stages] = f;
    const auto& [x, y, width, height] = region;
    text(kind);
    text(cacheID);
    boolean(enabled);
    number(x);
    number(y);
    number(width);
    number(height);
    list(stages, [this](const CanvasPaint::Filter::Stage& stage) {
      const auto& [standardDeviation, flood] = stage;
      number(standardDeviation);
      numbers(flood);
    });
  }
  void reveal(const CanvasPathReveal& r) {
    const auto& [id, kind, pathLength, reverse, markerWidth, markerHeight, markerLength, markerReferenceDistance] = r;
    text(id);
    byte(static_cast<unsigned char>(kind));
    number(pathLength);
    boolean(reverse);
    number(markerWidth);
    number(markerHeight);
    number(markerLength);
    number(markerReferenceDistance);
  }

  void byte(unsigned char b) { sink_.bytes(&b, 1); }
  // The presence byte keeps an absent value apart from an empty one: an absent list is the single
  // byte 0, an empty list is 1 followed by the count 0.
  void present(bool there) { byte(there ? 1 : 0); }
  void boolean(bool b) { byte(b ? 1 : 0); }
  void count(std::size_t n) {
    unsigned char out[10];
    std::size_t size = 0;
    // Seven bits go out per byte, lowest first, with the top bit set while more follow: 5 is the
    // one byte 05, and 300 becomes AC 02. Ten bytes are enough for a 64-bit count, and 0 still
    // writes one byte because the test comes last.
    do {
      out[size++] = static_cast<unsigned char>((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
      n >>= 7;
    } while (n != 0);
    sink_.bytes(out, size);
  }
  void number(double x) {
    if (std::isnan(x)) {
      sink_.notANumber();
      return;
    }
    // True for −0 as well, which is overwritten with +0: the sinks compare raw bytes, and the two
    // zeros differ in their sign bit although they are equal as numbers.
    if (x == 0) x = 0;
    sink_.bytes(&x, sizeof x);
  }
  void text(const std::string& s) {
    // The length in front marks where the string ends, so the neighbours "ab", "c" and "a", "bc"
    // give different bytes.
    count(s.size());
    sink_.bytes(s.data(), s.size());
  }
  void numbers(const std::vector<double>& v) {
    count(v.size());
    for (const double x : v) number(x);
  }
  template <typename T, typename Each>
  void list(const std::vector<T>& v, Each each) {
    count(v.size());
    for (const T& element : v) {
      // Once a sink has failed the result is settled, so the remaining elements, possibly whole
      // subtrees, are not walked.
      if (sink_.failed()) return;
      each(element);
    }
  }
  template <typename T, typename Each>
  void optionalList(const std::optional<std::vector<T>>& v, Each each) {
    present(v.has_value());
    if (v) list(*v, each);
  }
  void optionalNumber(const std::optional<double>& x) {
    present(x.has_value());
    if (x) number(*x);
  }
  void optionalNumbers(const std::optional<std::vector<double>>& v) {
    present(v.has_value());
    if (v) numbers(*v);
  }
  void optionalText(const std::optional<std::string>& s) {
    present(s.has_value());
    if (s) text(*s);
  }

  Sink& sink_;
};

}  // namespace

// The hash is taken from the ref and not worked out again, so it must be the hash of that same
// paint for lookups to find the key.
CanvasPaintKey::CanvasPaintKey(const Ref& ref) : hash(ref.hash) {
  KeyWriter writer;
  KeyEncoder<KeyWriter>(writer).paint(ref.paint);
  comparable_ = writer.comparable;
  if (comparable_) {
    // Appending piece by piece can leave spare capacity, which the key would otherwise hold for as
    // long as it lives.
    encoded_ = std::move(writer.out);
    encoded_.shrink_to_fit();
  }
}

bool CanvasPaintKey::matches(const CanvasPaint& paint) const {
  if (!comparable_) return false;
  KeyMatcher matcher(encoded_);
  KeyEncoder<KeyMatcher>(matcher).paint(paint);
  return matcher.matched();
}
