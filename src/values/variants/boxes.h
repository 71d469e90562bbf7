// The instance records of the box classes, with the rules by which each converts. A box never changes its value. Which
// conversions a class offers is listed in duzevu/variant_boxes.h, and the rest of a family's are never reached.

#pragma once

#include <cwchar>

#include "base/real_to_integer.h"
#include "duzevu/external_strings.h"
#include "duzevu/number_text.h"
#include "duzevu/numbers.h"
#include "duzevu/objects.h"
#include "text/byte_compare.h"
#include "text/number_text.h"
#include "text/packed_values.h"
#include "values/variants/hashing.h"

namespace duzevu {

// 17 digits without trailing zeros, and with an exponent unless that is 0: "1.25", "1.0e+2".
string FullPrecisionText(double value);
// With zeros in front, up to `digits`.
string PaddedHex(uint64_t value, int32_t digits);
// Val, which here also reads "&c" as "&h".
int32_t ColorOfText(const string& text);
// An amount written as Str writes one is read exactly, which a Double could not hold beyond 15 digits; any other
// number is Val's, rounded to a ten-thousandth.
int64_t CurrencyOfText(const string& text);

template <class T>
struct Box : RuntimeObject {
  int32_t Hash() const { return HashBits(value); }

  T value;
};

// ---- Numbers ----

template <class T>
struct IntegerBox : Box<T> {
  using Box<T>::value;
  int32_t ToInt32() const { return value; }
  uint32_t ToUInt32() const { return value; }
  int64_t ToInt64() const { return value; }
  uint64_t ToUInt64() const { return value; }
  bool ToBoolean() const { return value != 0; }
  float ToSingle() const { return value; }
  double ToDouble() const { return value; }
  int32_t ToColor() const { return value; }
  int64_t ToCurrency() const { return RuntimeCvtSInt64ToCurrency(value); }
  // The sign is extended, so that adding a negative Integer moves a Ptr back.
  void* ToPtr() const { return reinterpret_cast<void*>(ToInt64()); }
  string ToString() const { return std::is_signed_v<T> ? ulltoa(value) : uulltoa(value); }
};

using Int32Box = IntegerBox<int32_t>;
using UInt32Box = IntegerBox<uint32_t>;
using Int64Box = IntegerBox<int64_t>;
using UInt64Box = IntegerBox<uint64_t>;

template <class T>
struct RealBox : Box<T> {
  using Box<T>::value;
  int32_t ToInt32() const { return Trunc32(value); }
  uint32_t ToUInt32() const { return Saturate32Unsigned(value); }
  int64_t ToInt64() const { return Trunc64(value); }
  uint64_t ToUInt64() const { return Trunc64Unsigned(value); }
  bool ToBoolean() const { return value != 0; }
  float ToSingle() const { return value; }
  double ToDouble() const { return value; }
  int32_t ToColor() const { return ToInt32(); }
  int64_t ToCurrency() const { return RuntimeCvtReal64ToCurrency(value); }
  string ToString() const { return FullPrecisionText(value); }
};

using SingleBox = RealBox<float>;
using DoubleBox = RealBox<double>;

struct CurrencyBox : Box<int64_t> {
  int32_t ToInt32() const { return ToInt64(); }
  uint32_t ToUInt32() const { return ToInt64(); }
  int64_t ToInt64() const { return RuntimeCvtCurrencyToSInt64(value); }
  uint64_t ToUInt64() const { return ToInt64(); }
  bool ToBoolean() const { return value != 0; }
  float ToSingle() const { return ToDouble(); }
  double ToDouble() const { return RuntimeCvtCurrencyToReal64(value); }
  int64_t ToCurrency() const { return value; }
  string ToString() const { return CurrencyToString(value); }
};

struct BooleanBox : IntegerBox<bool> {
  int32_t ToColor() const { return value ? 0xFFFFFF : 0; }
  string ToString() const { return value ? "True" : "False"; }
  int32_t Hash() const { return value; }
};

struct ColorBox : Int32Box {
  string ToString() const { return "&h" + PaddedHex(ToUInt32(), 6); }
};

struct OSTypeBox : UInt32Box {
  uint32_t ToOSType() const { return value; }
  string ToString() const { return FourCharCodeToString(value); }
};

struct PtrBox : Box<void*> {
  int32_t ToInt32() const { return ToUInt64(); }
  uint32_t ToUInt32() const { return ToUInt64(); }
  int64_t ToInt64() const { return ToUInt64(); }
  uint64_t ToUInt64() const { return reinterpret_cast<uintptr_t>(value); }
  void* ToPtr() const { return value; }
  string ToString() const { return PaddedHex(ToUInt64(), 8); }
};

struct WindowPtrBox : PtrBox {
  void* ToWindowPtr() const { return value; }
};

// ---- Text ----

// `read` makes a String of the value, with one reference.
template <class T, stringStorage* (*read)(T)>
struct TextPointerBox : Box<T> {
  int32_t ToInt32() const { return Trunc32(ToDouble()); }
  uint32_t ToUInt32() const { return Saturate32Unsigned(ToDouble()); }
  int64_t ToInt64() const { return runCLong(ToString().get()); }
  uint64_t ToUInt64() const { return ToInt64(); }
  bool ToBoolean() const { return EqualIgnoringASCIICase(ToString().GetUTF8String().Bytes(), "true"); }
  float ToSingle() const { return ToDouble(); }
  double ToDouble() const { return StringVal(ToString().get()); }
  int32_t ToColor() const { return ColorOfText(ToString()); }
  int64_t ToCurrency() const { return CurrencyOfText(ToString()); }
  void* ToPtr() const { return const_cast<void*>(static_cast<const void*>(this->value)); }
  string ToString() const { return string::Adopt(read(this->value)); }
};

struct CStringBox : TextPointerBox<const char*, StringFromCString> {
  const char* ToCString() const { return value; }
  int32_t Hash() const { return value ? HashValueWords(value, std::strlen(value)) : 0; }
};

struct WStringBox : TextPointerBox<const wchar_t*, StringFromWString> {
  const wchar_t* ToWString() const { return value; }
  int32_t Hash() const { return value ? HashValueWords(value, std::wcslen(value) * sizeof *value) : 0; }
};

struct PStringBox : TextPointerBox<const uint8_t*, StringFromPString> {
  const uint8_t* ToPString() const { return value; }
  int32_t Hash() const { return value ? HashValueWords(value, 1 + value[0]) : 0; }
};

struct CFStringRefBox : TextPointerBox<CFStringRef, StringFromCFString> {
  CFStringRef ToCFStringRef() const {
    LockCFString(value);
    return value;
  }
  int32_t Hash() const {
    string text = ToString();
    return HashValueWords(text.CString(), text.Length());
  }
};

// Unlike the pointers to text, a String wraps into 32-bit integers and takes "1" for True.
struct StringBox : Box<string> {
  int32_t ToInt32() const { return Trunc64(ToDouble()); }
  uint32_t ToUInt32() const { return Trunc64Unsigned(ToDouble()); }
  int64_t ToInt64() const { return runCLong(value.get()); }
  uint64_t ToUInt64() const { return ToInt64(); }
  bool ToBoolean() const { return value.Matches("true") || value.Matches("1"); }
  float ToSingle() const { return ToDouble(); }
  double ToDouble() const { return StringVal(value.get()); }
  int32_t ToColor() const { return ColorOfText(value); }
  int64_t ToCurrency() const { return CurrencyOfText(value); }
  void* ToPtr() const { return reinterpret_cast<void*>(uintptr_t{Saturate32Unsigned(ToDouble())}); }
  string ToString() const { return value; }
  const char* ToCString() const { return value.CString(); }
  const uint8_t* ToPString() const { return value.PString(); }
  CFStringRef ToCFStringRef() const { return value.CFString(); }
  const wchar_t* ToWString() {
    if (!wide) wide = StringToWString(value.get());
    return wide;
  }
  int32_t Hash() const { return HashText(value.Bytes()); }

  void Release() {
    value = {};
    if (wide) UnlockWString(std::exchange(wide, nullptr));
  }

  const wchar_t* wide;  // locked; made when first asked for
};

struct StructureBox : Box<string> {
  string ToString() const { return value; }
  int32_t Hash() const { return HashText(value.Bytes()); }
  void Release() { value = name = {}; }

  string name;
};

}  // namespace duzevu
