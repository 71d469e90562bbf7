#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "duzevu/number_text.h"
#include "duzevu/string_functions.h"
#include "text/encodings.h"
#include "text/fields.h"
#include "text/search.h"
#include "text/slicing.h"
#include "text/string_map.h"

namespace duzevu::bench {
namespace {

std::string Repeated(std::string_view text, size_t size) {
  std::string result;
  while (result.size() < size) result += text;
  return result;
}

// A megabyte of mostly ASCII, with the needle at its very end.
const string& Prose() {
  static const string prose(
      Repeated("The quick brown fox left the café and jumped over nine lazy dogs near the stable. ", 1 << 20) +
          "needle in a haystack",
      kEncodingUTF8);
  return prose;
}

const string kNeedle = "needle in a", kCapitalNeedle = "NEEDLE in A", kFox = "fox", kVixen = "vixen";

const Case kInStrB("text", "InStrB on 1 MB", 1.2,
                   Repeat([] { DoNotOptimize(StringInStrB(1, Prose().get(), kNeedle.get())); }), Repeat([] {
                     DoNotOptimize(memmem(Prose().CString(), Prose().Length(), kNeedle.CString(), kNeedle.Length()));
                   }));

const Case kInStr("text", "InStr on 1 MB, ignoring case", 1.5,
                  Repeat([] { DoNotOptimize(StringInStr(1, Prose().get(), kCapitalNeedle.get())); }),
                  Repeat([] { DoNotOptimize(strcasestr(Prose().CString(), kCapitalNeedle.CString())); }));

// A needle that holds "?" and ends in 2,048 units made by `last`, looked for in a text with an unreadable byte that it
// is as long as: the "?" written for that byte is made a unit that the needle lacks, whatever it holds. The baseline's
// needle ends in first halves alone, twice each, so that a second half stands for it at once.
Body FindInAnUnreadableText(char16_t (*last)(char16_t)) {
  std::u16string units = u"?" + std::u16string(1 << 16, u'x');
  for (char16_t unit = 0xD800; unit <= 0xDFFF; ++unit) units += last(unit);
  string needle(std::string_view(reinterpret_cast<const char*>(units.data()), 2 * units.size()), kEncodingUTF16);
  constexpr TextEncoding kShiftJIS = 2561;
  string text(Repeated("a?", units.size()) + "\x83", kShiftJIS);
  return Repeat([=] { DoNotOptimize(InStr(0, text, needle)); });
}

const Case kInStrLossy("text", "InStr of every half of a pair, in an unreadable text", 1.5,
                       FindInAnUnreadableText([](char16_t unit) { return unit; }),
                       FindInAnUnreadableText([](char16_t unit) -> char16_t { return unit & ~0x400; }));

void FindAndAppend() {
  std::string_view text = Prose().Bytes();
  std::string result;
  result.reserve(text.size());
  for (size_t at; (at = text.find(kFox.Bytes())) != text.npos; text.remove_prefix(at + kFox.Length())) {
    result.append(text, 0, at).append(kVixen.Bytes());
  }
  DoNotOptimize(result.append(text).data());
}

const Case kReplaceAllB("text", "ReplaceAllB on 1 MB", 1.2,
                        Repeat([] { RuntimeUnlockString(StringReplaceAllB(Prose().get(), kFox.get(), kVixen.get())); }),
                        Repeat(FindAndAppend));

constexpr double kReals[] = {3.14159265, -1234.5678, 0.00123, 42, 6.02214076e23};

const Case kStr("text", "Str of a Double", 1.0, Repeat([] {
                  for (double real : kReals) RuntimeUnlockString(StringStrDouble(real));
                }),
                Repeat([] {
                  char text[32];
                  for (double real : kReals) DoNotOptimize(std::snprintf(text, sizeof text, "%.7g", real));
                }));

const string kNumerals[] = {"3.14159265", "-1234.5678", "0.00123", "42", "6.02214076e23"};

const Case kVal("text", "Val of a Double", 1.0, Repeat([] {
                  for (const string& numeral : kNumerals) DoNotOptimize(StringVal(numeral.get()));
                }),
                Repeat([] {
                  for (const string& numeral : kNumerals) DoNotOptimize(std::strtod(numeral.CString(), nullptr));
                }));

// ---- Growth: the baseline is the same work on a tenth of the input. ----

constexpr size_t kSmall = 10'000, kLarge = 10 * kSmall;
constexpr double kLinear = 15;

// Does the work on the repeated pattern in an encoding of each family.
Body InEveryEncoding(std::string_view pattern, size_t size, void (*work)(const string&)) {
  return [=](State& state) {
    constexpr TextEncoding kWindows1251 = 1282, kShiftJIS = 2561;
    const TextEncoding encodings[] = {kEncodingUTF8, kEncodingUTF16, kEncodingUTF32BE, kWindows1251, kShiftJIS};
    std::vector<string> texts;
    for (TextEncoding encoding : encodings) {
      work(texts.emplace_back(ConvertEncoding(string(Repeated(pattern, size), kEncodingUTF8), encoding)));
    }
    for (auto _ : state) {
      for (const string& text : texts) work(text);
    }
  };
}

Case Growth(const char* name, std::string_view pattern, void (*work)(const string&)) {
  return {"text", name, kLinear, InEveryEncoding(pattern, kLarge, work), InEveryEncoding(pattern, kSmall, work)};
}

const Case kTrim = Growth("Trim, ten times the input", " \t", [](const string& text) { DoNotOptimize(Trim(text)); });
const Case kReplace = Growth("ReplaceAll, ten times the input", "да, a Fox. ",
                             [](const string& text) { DoNotOptimize(replaceAll(text, kFox, kVixen)); });
const Case kSplit =
    Growth("Split, ten times the input", "да, a Fox. ", [](const string& text) { DoNotOptimize(split(text, kFox)); });

// Times the deletions alone. Releasing the emptied map's bins makes the allocator consolidate every chunk that the
// deletions freed, which costs more per chunk once they no longer fit in the cache; that is the destructor's cost.
Body FillAndEmptyMap(size_t count) {
  return [count](State& state) {
    std::vector<string> keys;
    for (size_t i = 0; i < count; ++i) keys.emplace_back(std::to_string(i).c_str());
    for (auto _ : state) {
      state.PauseTiming();
      auto map = std::make_unique<StringMap<int>>();
      for (const string& key : keys) map->AddEntry(key, 0);
      state.ResumeTiming();
      while (map->Count() > 0) map->DeleteEntry(keys[map->Count() - 1]);
      state.PauseTiming();
      map.reset();
      state.ResumeTiming();
    }
  };
}

const Case kDelete("text", "map deletion, ten times the input", kLinear, FillAndEmptyMap(10'000),
                   FillAndEmptyMap(1'000));

}  // namespace
}  // namespace duzevu::bench
