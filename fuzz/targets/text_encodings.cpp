// Text of any encoding, tagged right or wrong, through the conversions and the text functions that walk characters.

#include "duzevu/encodings.h"
#include "duzevu/string_functions.h"
#include "fuzz_support.h"

namespace duzevu::fuzz {
namespace {

// One of the named encodings or the system's; now and then any code at all, as a program may name one.
Ref<TextEncodingObject> PickEncoding(Input& input) {
  uint8_t pick = input.Byte();
  if (pick == 0xFF) return Adopt(GetEncodingObjectFromCode(static_cast<uint32_t>(input.Int32())));
  // The getter's index starts at 1, so the remainder 0 to 95 becomes 1 to 96. A pick of 97 gives
  // index 2.
  return Adopt(EncodingsGetter(1 + pick % 96));
}

void Exercise(Input& input) {
  // Declarators are initialized from left to right, so the source always takes its bytes from the
  // input before the target does. The seeds are laid out in that order.
  Ref<TextEncodingObject> source = PickEncoding(input), target = PickEncoding(input);
  string find = Bytes(input.Text());
  string raw = Bytes(input.Rest());
  // The bytes stay as they came and only the tag is set, so the text may well be malformed for its
  // encoding.
  string text = string::Adopt(StringSetEncoding(raw.get(), source.get()));

  TextEncodingIsValidData(source.get(), text.get());
  string converted = string::Adopt(StringConvertEncoding(text.get(), target.get()));
  // The way back may lose characters, so the later comparison of this with the text has its result
  // ignored.
  string back = string::Adopt(StringConvertEncoding(converted.get(), source.get()));
  if (Ref<TextConverterObject> converter = Adopt(getTextConverter(source.get(), target.get()))) {
    string::Adopt(textConverterConvert(converter.get(), text.get()));
    // This text has already been converted, so the converter gets input that need not be in its
    // source encoding, and gets it without being cleared after the first text.
    string::Adopt(textConverterConvert(converter.get(), converted.get()));
    textConverterClear(converter.get());
  }

  int32_t length = StringLen(text.get());
  StringDBCSLen(text.get());
  StringAsc(text.get());
  // These are positions at, inside and beyond both ends. A length of 10 gives 0, 1, 5, 10 and 11,
  // and an empty text gives only 0 and 1.
  for (int32_t at : {0, 1, length / 2, length, length + 1}) {
    string::Adopt(StringMid3(text.get(), at, 3));
    string::Adopt(StringDBCSMid3(text.get(), at, 2));
    string::Adopt(StringLeft(text.get(), at));
    string::Adopt(StringRight(converted.get(), at));
  }
  // The list compiles only while all its functions share one signature.
  for (auto change :
       {StringUCase, StringLCase, StringTitleCase, runTrim, EncodeBackslashEscapeString, DecodeBackslashEscapeString}) {
    string::Adopt(change(text.get()));
  }
  StringInStr(1, text.get(), find.get());
  StringInStrB(1, converted.get(), find.get());
  StringStrCompare(text.get(), converted.get(), 0);
  RuntimeStringCompare(text.get(), back.get());
  StringCountFields(text.get(), find.get());
  string::Adopt(StringNthField(text.get(), find.get(), 2));
  string::Adopt(StringReplaceAll(text.get(), find.get(), converted.get()));
  string::Adopt(RuntimeAddString(text.get(), converted.get()));
  Adopt(StringSplit(text.get(), find.get()));
  string::Adopt(RuntimeReplaceLineEndings(text.get(), find.get()));
  Adopt(getInternetTextEncoding(find.get()));
  Adopt(guessJapaneseEncoding(raw.get()));
}

void MakeSeeds(Seeds& seeds) {
  string text("Grüße, 世界! ¿Qué?\r\nłódź €5 😀 ｶﾀｶﾅ", kEncodingUTF8);
  for (uint8_t pick : {0, 1, 4, 9, 25, 40, 60, 90}) {
    Ref<TextEncodingObject> encoding = Adopt(EncodingsGetter(1 + pick));
    string converted = string::Adopt(StringConvertEncoding(text.get(), encoding.get()));
    // The first byte leads PickEncoding to the encoding just converted to, so the seed is tagged
    // rightly. The target lies 7 further on and wraps round: 90 gives 97 % 96 = 1.
    char picks[] = {static_cast<char>(pick), static_cast<char>((pick + 7) % 96)};
    seeds.Add({std::string_view(picks, 2), "ß", std::string_view("\0", 1), BytesOf(converted)});
  }
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
