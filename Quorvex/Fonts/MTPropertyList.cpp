/*
 * Reads an XML property list into a tree of variant values and gives typed access to it. parse
 * steps to the first element inside the plist root, and readValue then descends recursively,
 * sharing one stream reader whose position is the only parsing state. One bad element makes the
 * whole read absent rather than leaving a gap in the tree.
 */
#include "Fonts/MTPropertyList.hpp"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Property lists of the engine are shallow; a deeper file is not one of them.
constexpr int maximumDepth = 32;

std::optional<MTPropertyList> readValue(QXmlStreamReader& xml, int depth);

// Reads up to the next start element inside the current one; false at its end.
bool nextChild(QXmlStreamReader& xml) {
  // Text, comments and whitespace between elements are passed over. A malformed or truncated
  // document also ends the loop with false, so callers cannot tell it from a normal end here;
  // parse checks for the error at the end.
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) return true;
    if (token == QXmlStreamReader::EndElement) return false;
  }
  return false;
}

// On entry the reader stands on the value's start element, and on success it has consumed the
// matching end element. The loops over dictionaries and arrays rely on this to find the next
// sibling.
std::optional<MTPropertyList> readValue(QXmlStreamReader& xml, int depth) {
  if (depth > maximumDepth) return std::nullopt;
  const QStringView name = xml.name();
  if (name == u"dict") {
    MTPropertyList::Dictionary dictionary;
    while (nextChild(xml)) {
      // Children must alternate between key and value; a value without a key, or a key without a
      // value, fails the read.
      if (xml.name() != u"key") return std::nullopt;
      const std::string key = xml.readElementText().toStdString();
      if (!nextChild(xml)) return std::nullopt;
      std::optional<MTPropertyList> value = readValue(xml, depth + 1);
      if (!value) return std::nullopt;
      // When a key is repeated, the last value wins.
      dictionary[key] = std::move(*value);
    }
    return MTPropertyList(std::move(dictionary));
  }
  if (name == u"array") {
    MTPropertyList::Array array;
    while (nextChild(xml)) {
      std::optional<MTPropertyList> value = readValue(xml, depth + 1);
      if (!value) return std::nullopt;
      array.push_back(std::move(*value));
    }
    return MTPropertyList(std::move(array));
  }
  if (name == u"true" || name == u"false") {
    const bool value = name == u"true";
    // Moves past the end tag; otherwise the caller's nextChild would take it for the end of the
    // enclosing container.
    xml.skipCurrentElement();
    return MTPropertyList(value);
  }
  // A child element inside a scalar makes readElementText report an error, which is caught just
  // below.
  const QString text = xml.readElementText();
  if (xml.hasError()) return std::nullopt;
  if (name == u"integer") {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Text that is not a whole number, or that overflows 64 bits, fails the read instead of
    // becoming 0.
    return ok ? std::optional(MTPropertyList(static_cast<std::int64_t>(value))) : std::nullopt;
  }
  if (name == u"real") {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);  // QString reads the C locale's form
    return ok ? std::optional(MTPropertyList(value)) : std::nullopt;
  }
  if (name == u"string" || name == u"date" || name == u"data") return MTPropertyList(text.toStdString());
  return std::nullopt;
}

}  // namespace

std::optional<MTPropertyList> MTPropertyList::read(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::optional<MTPropertyList> MTPropertyList::parse(std::string_view text) {
  QXmlStreamReader xml(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  if (!nextChild(xml) || xml.name() != u"plist" || !nextChild(xml)) return std::nullopt;
  std::optional<MTPropertyList> value = readValue(xml, 0);
  // A file cut off inside a dictionary still yields a partly filled value, so the reader's error
  // state has to be checked too.
  if (!value || xml.hasError()) return std::nullopt;
  return value;
}

// The pointer refers into this value's own map, so it must not outlive this value or the removal
// of that entry.
const MTPropertyList* MTPropertyList::member(const std::string& key) const {
  const Dictionary* d = dictionary();
  if (!d) return nullptr;
  const auto found = d->find(key);
  return found == d->end() ? nullptr : &found->second;
}

std::optional<std::int64_t> MTPropertyList::integerValue() const {
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i;
  if (const auto* r = std::get_if<double>(&value_)) {
    // The limit lies just under 2^63 (about 9.223e18), which keeps the cast below in range; NaN
    // and infinities are turned away first. A real of -1.9 becomes -1.
    if (!std::isfinite(*r) || std::abs(*r) > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(*r);
  }
  if (const auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
  return std::nullopt;
}

std::optional<double> MTPropertyList::doubleValue() const {
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
  if (const auto* r = std::get_if<double>(&value_)) return *r;
  if (const auto* b = std::get_if<bool>(&value_)) return *b ? 1.0 : 0.0;
  return std::nullopt;
}

bool MTPropertyList::isTrue() const {
  const auto* b = std::get_if<bool>(&value_);
  return b && *b;
}
