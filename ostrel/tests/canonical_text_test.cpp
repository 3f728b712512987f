// Canonical values written as text straight into a file's buffer against the text rapidjson's
// writer makes of their document: the same bytes for every kind of value and every escape,
// and a streamed value written, made into a document and expanded alike.

#include "compatibility/canonical_text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "support.hpp"

namespace canonical_text_test {
namespace {

using namespace test_support;
namespace cv = Canonical_value;

// What the writer writes of the value.
template <class Write>
std::string written(const Write& write) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  {
    Canonical_text text(file);
    write(text);
    text.flush();
  }
  std::fclose(file);
  std::string out(data, size);
  std::free(data);
  return out;
}

std::string document_text(const t& v) {
  Json_text::document d;
  return Json_text::print(cv::to_json(v, d.GetAllocator()));
}

TEST(CanonicalText, EveryKindOfValueAsTheDocumentWriterWritesIt) {
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  const std::string long_plain(70000, 'x');
  std::string long_escaped = long_plain;
  long_escaped[40000] = '"';
  const std::vector<t> values = {
      N(),
      U(),
      B(true),
      B(false),
      S(""),
      S("plain"),
      S(every_byte),
      S(std::string("zero\0byte", 9)),
      S(long_plain),
      S(long_escaped),
      S("\xe9 \xc3\xa9 \xf0\x90\x80\x80"),
      Num("0"),
      Num("-0"),
      Num("NaN"),
      Num("-Infinity"),
      Num("1.5e-7"),
      Z("0"),
      Z("-123456789012345678901234567890"),
      Q("-7/3"),
      Q("0"),
      Canonical_value::rational(Exact_rational::make_exn(mpz_class(1) << 300, (mpz_class(3) << 200) + 1)),
      Canonical_value::Rational_with_coprime_proof("12", "35", "3"),
      Arr({}),
      Obj({}),
      Obj({{"a\"b", Arr({Q("1/2"), Arr({}), Obj({{"", N()}})})}, {"c", Obj({{"d", Z("5")}})}}),
  };
  for (const t& v : values) EXPECT_EQ(written([&](Canonical_text& out) { out.value(v); }), document_text(v)) << show(v);
  // A long list of values, past the buffer many times.
  Canonical_value::Array many;
  for (int i = 0; i < 20000; ++i) many.items.push_back(Obj({{"stateId", S("s" + std::to_string(i))}, {"probability", Q("1/3")}}));
  const t list = std::move(many);
  EXPECT_EQ(written([&](Canonical_text& out) { out.value(list); }), document_text(list));
}

// A source that describes a nested value through every shape the emitter takes.
class nested final : public Streamed_value::source {
 public:
  void emit(Streamed_value::emitter& out) const override {
    out.start_object();
    out.field("ids");
    out.start_array();
    for (const char* id : {"a", "b\\c", ""}) out.string(id);
    out.end_array();
    out.field("empty");
    out.start_array();
    out.end_array();
    out.field("none");
    out.start_object();
    out.end_object();
    out.field("mass");
    out.rational(mpz_class(-2), mpz_class(7));
    out.field("flag");
    out.boolean(true);
    out.field("inner");
    out.start_array();
    out.start_object();
    out.field("x");
    out.value(Arr({Num("1"), Obj({{"y", S("z")}})}));
    out.end_object();
    out.value(N());
    out.end_array();
    out.end_object();
  }
};

TEST(CanonicalText, AStreamedValueIsTheValueItDescribes) {
  const Streamed_value streamed(std::make_shared<const nested>());
  const t expanded = streamed.expanded();
  const std::string expected = document_text(expanded);
  EXPECT_EQ(show(expanded), "{ids:[\"a\",\"b\\c\",\"\"],empty:[],none:{},mass:-2/7,flag:true,inner:[{x:[#1,{y:\"z\"}]},null]}");
  // Inside other values: written, made into a document (its events), settled and compared.
  const t holder = Obj({{"before", S("x")}, {"value", t(streamed)}, {"list", Arr({t(streamed), B(false)})}});
  const t settled = Canonical_value::settled(holder);
  EXPECT_EQ(written([&](Canonical_text& out) { out.value(holder); }), document_text(settled));
  EXPECT_EQ(document_text(holder), document_text(settled));
  EXPECT_TRUE(Canonical_value::equal(holder, settled));
  EXPECT_EQ(written([&](Canonical_text& out) { out.value(t(streamed)); }), expected);
}

}  // namespace
}  // namespace canonical_text_test
