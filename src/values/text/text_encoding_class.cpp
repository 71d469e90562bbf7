/*
 * Implements the TextEncoding class: making objects from codes, parts, fonts and internet names,
 * and answering questions about them. An object mostly stands for one numeric code, from which its
 * base, variant, format and name are worked out on request. Objects looked up by code are shared
 * through a map, while the other makers give a new object each time. Texts carry only the code, so
 * the string functions translate between it and an object.
 */
#include "values/text/text_encoding_class.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/int_map.h"
#include "base/utf8.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "text/encodings.h"
#include "values/text/named_encodings.h"

namespace duzevu {
namespace {

// By format.
constexpr const char* kUnicodeNames[] = {"UTF-16", "UTF-7", "UTF-8", "UCS-4"};

// Sets hasCode along with the code, since the getters of base, variant and format read the code
// only when that flag is set. It takes any code, kEncodingUnknown included; NewTextEncoding is the
// one that turns that into nil.
Ref<TextEncodingObject> NewObjectWithCode(TextEncoding code) {
  auto encoding = NewInstance<TextEncodingObject>(TextEncodingClass());
  if (encoding) {
    encoding->hasCode = true;
    encoding->code = code;
  }
  return encoding;
}

string InternetName(const TextEncodingObject& encoding) {
  // The converter's own name comes first, then the Unicode name for the format, then the name of
  // the table row that the object came from. An object with none of these has an empty name.
  if (const char* name = InternetNameOfEncoding(encoding.code)) return name;
  uint32_t format = GetTextEncodingFormat(encoding.code);
  // The bound on format keeps the index inside kUnicodeNames.
  if (IsUnicode(encoding.code) && format < std::size(kUnicodeNames)) return kUnicodeNames[format];
  return encoding.encodingsRow ? NamedEncodings()[encoding.encodingsRow - 1].name : "";
}

TextEncoding EncodingNamed(const string& name) {
  for (uint32_t format = 0; format < std::size(kUnicodeNames); ++format) {
    // The array index is the format, so "UTF-8" gives format 2 on the Unicode base. These names
    // are tried before the converter's, so they get the same code whatever it knows.
    if (name.Matches(kUnicodeNames[format])) return CreateTextEncoding(kEncodingUTF16, 0, format);
  }
  TextEncoding code = EncodingOfInternetName(name.GetUTF8String().Bytes());
  if (code != kEncodingUnknown) return code;
  // Last resort, for names that only the table has.
  auto row = std::ranges::find_if(NamedEncodings(), [&](const NamedEncoding& it) { return name.Matches(it.name); });
  return row == NamedEncodings().end() ? kEncodingUnknown : row->code;
}

string CharacterText(uint32_t codePoint, TextEncoding encoding) {
  char bytes[sizeof codePoint];
  std::string_view all(bytes, sizeof bytes);
  if (!IsUnicode(encoding)) {
    StoreBigEndian<uint32_t>(bytes, codePoint);
    // Drops the leading zero bytes: 0x82A0 is stored as 00 00 82 A0 and gives the two bytes 82 A0.
    // For 0 the search finds nothing, and the minimum keeps the last byte, so the text is one zero
    // byte and not empty.
    return {all.substr(std::min(all.find_first_not_of('\0'), all.size() - 1)), encoding};
  }
  switch (CodeUnitSize(encoding)) {
    case 4:
      codePoint = ScalarOrReplacement(codePoint);
      // Swapping first and then storing little-endian leaves big-endian bytes: 0x41 becomes 00 00
      // 00 41.
      StoreLittleEndian<uint32_t>(bytes, IsBigEndian(encoding) ? ByteSwapped(codePoint) : codePoint);
      return {all, encoding};
    case 2: {
      string units = UnicodeChar(codePoint, kEncodingUTF16);
      // The character is made as kEncodingUTF16 first; the big-endian form has its bytes swapped
      // before the tag says so.
      return (IsBigEndian(encoding) ? ConvertUsc2ByteSwapped(units) : units).Tagged(encoding);
    }
    default: {
      // UTF-7 writes the character in its own form; a format that has no converter keeps UTF-8's bytes.
      string utf8 = UnicodeChar(codePoint, kEncodingUTF8), converted = ConvertEncoding(utf8, encoding);
      // The tag on the result tells whether the conversion took place.
      return converted.Encoding() == encoding ? converted : utf8.Tagged(encoding);
    }
  }
}

}  // namespace

ObjectDefinition* TextEncodingClass() {
  return DefineClass<TextEncodingObject>("TextEncoding", [](auto& table) {
    table.Property("base", integerType, LINK(textEncodingBaseGetter));
    table.Property("variant", integerType, LINK(textEncodingVariantGetter));
    table.Property("format", integerType, LINK(textEncodingFormatGetter));
    table.Property("internetName", stringType, LINK(textEncodingInternetName));
    table.ReadOnlyField("code", integerType, &TextEncodingObject::code);
    table.Function("Chr", stringType, LINK(TextEncodingChr), Param("codePoint", integerType));
    table.Function("Equals", booleanType, LINK(TextEncodingEquals), Param("otherEncoding", TextEncodingClass));
    table.Function("IsValidData", booleanType, LINK(TextEncodingIsValidData), Param("data", stringType));
  });
}

Ref<TextEncodingObject> NewTextEncoding(TextEncoding code) {
  return code == kEncodingUnknown ? nullptr : NewObjectWithCode(code);
}

}  // namespace duzevu

using namespace duzevu;

uint32_t GetEncodingFromTEObject(TextEncodingObject* encoding) { return encoding ? encoding->code : kEncodingUnknown; }

// Gives the same object for the same code every time, with a reference for the caller besides the
// one in the map. An unknown code gives nil and is not entered. Whatever is set on such an object
// is seen by everyone who holds it.
TextEncodingObject* GetEncodingObjectFromCode(uint32_t code) {
  static Immortal<IntMap<Ref<TextEncodingObject>>> shared;
  if (auto* known = shared->GetEntry(code)) return Retained(*known);
  auto encoding = NewTextEncoding(code);
  // Must come before Detach, which gives up the reference that this entry is made from.
  if (encoding) shared->AddEntry(code, encoding);
  return encoding.Detach();
}

TextEncodingObject* StringGetEncoding(stringStorage* text) {
  return GetEncodingObjectFromCode(string(text).Encoding());
}

stringStorage* StringSetEncoding(stringStorage* text, TextEncodingObject* encoding) {
  // Changes the tag alone, where StringConvertEncoding also rewrites the bytes. A nil encoding
  // tags the text as kEncodingUnknown.
  return string(text).Tagged(GetEncodingFromTEObject(encoding)).ExtractStringStorage();
}

stringStorage* StringConvertEncoding(stringStorage* text, TextEncodingObject* encoding) {
  return ConvertEncoding(text, GetEncodingFromTEObject(encoding)).ExtractStringStorage();
}

TextEncodingObject* getTextEncoding(int32_t base, int32_t variant, int32_t format) {
  // Goes round the check in NewTextEncoding, so the parts are not tested here for making a known
  // encoding.
  return NewObjectWithCode(CreateTextEncoding(base, variant, format)).Detach();
}

TextEncodingObject* getFontTextEncoding(stringStorage* fontName) {
  return NewTextEncoding(GetEncodingFromFont(fontName)).Detach();
}

TextEncodingObject* getInternetTextEncoding(stringStorage* name) {
  return NewTextEncoding(EncodingNamed(name)).Detach();
}

int32_t textEncodingBaseGetter(TextEncodingObject* self, intptr_t) {
  // An object without a code answers from its separate base field; the variant and format getters
  // choose in the same way.
  return self->hasCode ? GetTextEncodingBase(self->code) : self->base;
}

int32_t textEncodingVariantGetter(TextEncodingObject* self, intptr_t) {
  return self->hasCode ? GetTextEncodingVariant(self->code) : self->variant;
}

int32_t textEncodingFormatGetter(TextEncodingObject* self, intptr_t) {
  return self->hasCode ? GetTextEncodingFormat(self->code) : self->format;
}

stringStorage* textEncodingInternetName(TextEncodingObject* self, intptr_t) {
  return InternetName(*self).ExtractStringStorage();
}

stringStorage* TextEncodingChr(TextEncodingObject* self, int32_t codePoint) {
  return self ? CharacterText(codePoint, self->code).ExtractStringStorage() : nullptr;
}

uint8_t TextEncodingEquals(TextEncodingObject* self, TextEncodingObject* other) {
  // Two nils are equal, and a nil never equals an object. Otherwise only the codes count, so
  // objects from the two 1280 rows are equal though their row numbers differ.
  return self == other || (self && other && self->code == other->code);
}

// Read by the converter that the library reads the encoding with, which writes a "?" for what is no character of it.
// Reading is enough: a character that the encoding has twice, or text that may be written with other escapes, is
// valid though it would be written back otherwise.
uint8_t TextEncodingIsValidData(TextEncodingObject* self, stringStorage* data) {
  // With no encoding or no data there is nothing to find invalid.
  if (!self || !data) return true;
  std::unique_ptr<Transcoder> reader = Transcoder::Open(self->code, kEncodingUTF8);
  std::optional<TranscodedText> text = reader ? reader->Convert(BytesOf(data)) : std::nullopt;
  // Data is also invalid when no converter opens for the encoding or the conversion gives no text.
  return text && !text->lossy;
}
