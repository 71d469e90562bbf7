// Counts the words of its input with a Dictionary, and prints them in alphabetical order:
//
//   ./dev run word_count < README.md

#include <algorithm>
#include <cctype>

#include "core/arrays/arrays.h"
#include "core/definitions/registry.h"
#include "duzevu/console.h"
#include "duzevu/string_functions.h"
#include "duzevu/variants.h"
#include "host/program.h"
#include "text/number_text.h"
#include "values/dictionary/dictionary_class.h"

using namespace duzevu;

namespace {

// The bytes of every character beyond ASCII count as letters.
bool IsLetter(unsigned char byte) { return std::isalnum(byte) || byte >= 0x80; }

// Counts one word under its lowercase form, so "The" and "the" share an entry. A word not met
// before has to read as 0 here, which makes its first stored count 1.
void Tally(DictionaryObject* counts, const string& word) {
  auto key = Adopt(StringToVariant(string::Adopt(StringLCase(word.get())).get()));
  int32_t soFar = VariantToInt32(Adopt(DictionaryLookup(counts, key.get(), nullptr)).get());
  dictionaryValueSetter(counts, key.get(), Adopt(Int32ToVariant(soFar + 1)).get());
}

void TallyWords(DictionaryObject* counts, std::string_view text) {
  // Skips to the next letter and stops when none is left, so empty text or trailing punctuation
  // adds no word.
  for (auto next = text.begin(); (next = std::find_if(next, text.end(), IsLetter)) != text.end();) {
    // Moves next to the word's end and hands back where it began: "to be" gives 0 to 2, then 3 to
    // 5. An apostrophe is no letter, so "don't" counts as "don" and "t".
    auto start = std::exchange(next, std::find_if_not(next, text.end(), IsLetter));
    Tally(counts, string({start, next}, kEncodingUTF8));
  }
}

void PrintSorted(DictionaryObject* counts) {
  auto words = NewArray(kArrayString), numbers = NewArray(kArrayInteger);
  for (int32_t i = 0; i < dictionaryCount(counts); ++i) {
    AppendElement(words.get(), string::Adopt(VariantToString(Adopt(dictionaryKey(counts, i)).get())));
    AppendElement(numbers.get(), VariantToInt32(Adopt(dictionaryValueByIndex(counts, i)).get()));
  }
  // Sorts the words and moves the numbers along with them, so that index i still names a word and
  // its own count.
  words->ops->SortWith(words.get(), numbers.get(), nullptr);
  for (int32_t i = 0; i < ElementCount(words.get()); ++i) {
    string line = ultoa(GetElement<int32_t>(numbers.get(), i)) + "\t" + GetElement<string>(words.get(), i);
    RuntimeConsolePrint(line.get());
  }
}

}  // namespace

int main() {
  return host::RunConsoleProgram([](RuntimeArray*) {
    auto counts = NewInstance<DictionaryObject>(DictionaryClass());
    // The adopted string lives until this statement ends, which keeps the view of its bytes valid
    // throughout the tally.
    TallyWords(counts.get(), string::Adopt(RuntimeConsoleInputAmount(0)).Bytes());
    PrintSorted(counts.get());
    return 0;
  });
}
