/*
 * Carries text between string storage and the forms that external code uses: C, Pascal and wide
 * strings, four-character codes and fields of structures. Wide strings made here belong to a table
 * keyed by their address, which counts locks and frees the characters when the last lock goes.
 * Structure fields are written through FillField, which zeroes what the text leaves over.
 */
#include "duzevu/external_strings.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "base/errors.h"
#include "base/immortal.h"
#include "base/int_map.h"
#include "text/packed_values.h"

namespace duzevu {
namespace {

struct LockedWString {
  std::unique_ptr<wchar_t[]> characters;
  // The first lock belongs to whoever asked for the string.
  int32_t count = 1;
};

// By address. A WString that external code made is not here, and so is left alone.
IntMap<LockedWString>& LockedWStrings() {
  static Immortal<IntMap<LockedWString>> strings;
  return *strings;
}

// Writes as many of the bytes as leave room for the terminator, and zeros after them.
void FillField(void* base, int32_t offset, int32_t size, std::string_view bytes, int32_t terminatorSize) {
  if (size <= 0 || !Verify(offset >= 0, "offset >= 0") || !Verify(base, "buf")) return;
  char* field = static_cast<char*>(base) + offset;
  // A field of 8 bytes with a terminator of 2 takes at most 6 bytes of text. The max keeps a field
  // smaller than its terminator from giving a negative count, which copy would take as a huge one.
  std::fill(field + bytes.copy(field, std::max(size - terminatorSize, 0)), field + size, 0);
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

stringStorage* StringFromCString(const char* text) { return string(text).ExtractStringStorage(); }

const char* StringToCString(stringStorage* text) { return BytesOf(text).data(); }

stringStorage* StringFromPString(const uint8_t* text) {
  if (!text) return nullptr;
  return string({reinterpret_cast<const char*>(text + 1), text[0]}, kEncodingASCII).ExtractStringStorage();
}

// Points at the storage's own buffer, not at a copy, so the storage must outlive the use of the
// result.
const uint8_t* StringToPString(stringStorage* text) { return text ? text->buffer : kNullPString; }

stringStorage* StringFromWString(const wchar_t* text) {
  return text ? string::ConstructFromWString(text, std::wcslen(text)).ExtractStringStorage() : nullptr;
}

wchar_t* StringToWString(stringStorage* text) {
  string units = string(text).GetUTF16String();
  size_t count = units.Length() / sizeof(char16_t);
  // make_unique zeroes the array, so the extra element is the terminator. Each UTF-16 unit gets
  // one wchar_t, also where two units form one character.
  auto characters = std::make_unique<wchar_t[]>(count + 1);
  wchar_t* result = characters.get();
  std::copy_n(units.WString(), count, result);
  LockedWStrings().AddEntry(result, {std::move(characters)});
  return result;
}

void LockWString(const wchar_t* text) {
  if (LockedWString* locked = LockedWStrings().GetEntry(text)) ++locked->count;
}

void UnlockWString(const wchar_t* text) {
  LockedWString* locked = LockedWStrings().GetEntry(text);
  if (locked && --locked->count == 0) LockedWStrings().RemoveEntry(text);
}

void SwapWStringLocks(const wchar_t* newText, const wchar_t* oldText) {
  // Locking comes first: if both are the same string with a count of 1, unlocking first would free
  // it.
  LockWString(newText);
  UnlockWString(oldText);
}

stringStorage* StringFromOSType(uint32_t code) { return FourCharCodeToString(code).ExtractStringStorage(); }

uint32_t StringToOSType(stringStorage* text) {
  string bytes = ConvertEncoding(text, kEncodingMacRoman);
  // The zero bytes that end every storage pad a short text.
  return bytes.IsEmpty() ? FourCharCode("????") : LoadBigEndian<uint32_t>(bytes.CString());
}

stringStorage* RuntimeGetStructureContents(const void* structure, int32_t size) {
  return structure && size > 0 ? string::ConstructFromBuffer(structure, size).ExtractStringStorage() : nullptr;
}

stringStorage* RuntimeGetStructureString(const void* base, int32_t offset, int32_t size) {
  if (!base || size <= 0) return nullptr;
  std::string_view field(static_cast<const char*>(base) + offset, size);
  // Zeros inside the field stay and those at its end go. In a field of zeros alone the search
  // gives npos, and npos + 1 is 0, which returns null.
  return RuntimeGetStructureContents(field.data(), field.find_last_not_of('\0') + 1);
}

void RuntimeSetStructureString(void* base, int32_t offset, int32_t size, stringStorage* text) {
  // With no terminator reserved, a text as long as the field fills it without a closing zero.
  FillField(base, offset, size, BytesOf(text), 0);
}

void RuntimeSetStructureWString(void* base, int32_t offset, int32_t size, stringStorage* text) {
  FillField(base, offset, size, string(text).GetUTF16String().Bytes(), sizeof(char16_t));
}
