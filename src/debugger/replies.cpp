#include "debugger/replies.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <ranges>

#include "base/byte_order.h"
#include "base/code.h"
#include "core/arrays/storage.h"
#include "core/definitions/global_functions.h"
#include "core/exceptions/stack.h"
#include "core/names.h"
#include "core/objects/classes.h"
#include "core/objects/objects.h"
#include "debugger/session.h"
#include "debugger/wire.h"
#include "duzevu/arrays.h"
#include "duzevu/sockets.h"
#include "duzevu/threads.h"
#include "duzevu/variants.h"
#include "platform/processes/guarded_memory.h"
#include "text/cf_string.h"
#include "text/characters.h"
#include "text/fields.h"
#include "text/slicing.h"
#include "threads/inspection.h"
#include "values/variants/conversions.h"

namespace duzevu {
namespace {

constexpr int kMostFrames = 64;

string Field(const string& payload, int32_t index) { return nthFieldB(payload, " ", index); }

// Reads a word of the program's memory; nothing for an address that is not mapped.
template <class T>
std::optional<T> Peek(uintptr_t address) {
  T value;
  if (!GuardedRead(&value, reinterpret_cast<const void*>(address), sizeof value)) return std::nullopt;
  return value;
}

template <class T>
bool Poke(uintptr_t address, T value) {
  return GuardedWrite(reinterpret_cast<void*>(address), &value, sizeof value);
}

// Where a field of a record at an address would be; nothing is read.
uintptr_t FieldAddress(const void* field) { return reinterpret_cast<uintptr_t>(field); }

// An answer is one line, which is one text, so an answer that would be longer is not sent: a long text, or the echo
// of a long request with a long value. Its value is counted before it is made.
constexpr size_t kMostTextBytes = (string::kMaxLength - 64) / 2;

bool FitsALine(const char* word, const string& payload, size_t valueBytes) {
  return std::strlen(word) + payload.Bytes().size() + valueBytes + 3 <= string::kMaxLength;
}

// The echo keeps the bytes of the request, which carry no tag, so a name in the value, such as a class's in its own
// encoding, is made UTF-8 before it joins them.
void Answer(const char* word, const string& payload, const string& value) {
  if (!FitsALine(word, payload, value.Bytes().size())) return;
  SendDebuggerReply(word, payload + " " + (value.Encoding() == kEncodingASCII ? value : value.GetUTF8String()));
}

// Eight digits of the encoding and a colon come before the text's own digits.
size_t EncodedSize(const string& text) { return 9 + 2 * text.Bytes().size(); }

void AnswerText(const char* word, const string& payload, const string& text) {
  if (FitsALine(word, payload, EncodedSize(text))) Answer(word, payload, TransferEncodeString(text));
}

string RawBytes(const void* bytes, size_t count) {
  return {{static_cast<const char*>(bytes), count}, kEncodingUnknown};
}

string ClassName(RuntimeObject* object) { return object->classPtr->name; }

// Identities come from the other end of the link, and one that a malformed line made up must not be followed.
bool IsLiveObject(const void* identity) {
  for (RuntimeObject* object = GetActiveObjectListHead(); object; object = object->nextActive) {
    if (object == identity) return true;
  }
  return false;
}

// An object that a memory slot holds: Nil, or one that lives.
std::optional<RuntimeObject*> PeekObject(uintptr_t address) {
  auto object = Peek<RuntimeObject*>(address);
  if (!object || (*object && !IsLiveObject(*object))) return std::nullopt;
  return object;
}

string ElementTypeName(RuntimeArray* array) {
  static constexpr const char* kNames[] = {"Integer", "Single", "Double", "String",   "Object", "UInt8",
                                           "Int8",    "UInt16", "Int16",  "UInt32",   "UInt64", "Int64",
                                           "",        "Ptr",    "Color",  "Currency", "Boolean"};
  const RuntimeArrayOps* ops = array->ops;
  int32_t type = ops->ElementType ? ops->ElementType(array) : -1;
  if (type == kArrayObject && ops->ElementClass) {
    if (auto* elementClass = static_cast<RuntimeClass*>(ops->ElementClass(array))) return elementClass->name;
  }
  if (type == kArrayStructure) {
    return ops->ElementClass ? string::Adopt(static_cast<stringStorage*>(ops->ElementClass(array))) : string();
  }
  return type >= 0 && type < std::ssize(kNames) ? kNames[type] : "";
}

// In pieces, so that a count far beyond what is mapped costs no more memory than what is.
std::optional<std::string> ReadBytes(uintptr_t address, int64_t count, size_t most = kMostTextBytes) {
  constexpr size_t kPiece = 64 * 1024;
  if (count < 0 || static_cast<size_t>(count) > most) return std::nullopt;
  std::string bytes;
  for (size_t done = 0; done < static_cast<size_t>(count); done += kPiece) {
    size_t piece = std::min(kPiece, count - done);
    bytes.resize(done + piece);
    if (!GuardedRead(&bytes[done], reinterpret_cast<const void*>(address + done), piece)) return std::nullopt;
  }
  return bytes;
}

// The units at an address up to the first zero unit, which is included; nothing when memory ends before one. Read a
// page at a time, so a text that ends just before an unmapped page is still read.
template <class Unit>
std::optional<std::basic_string<Unit>> PeekUntilZero(uintptr_t address) {
  constexpr size_t kPage = 4096, kMostUnits = kMostTextBytes / sizeof(Unit);
  if (address % alignof(Unit) != 0) return std::nullopt;
  std::basic_string<Unit> units;
  while (units.size() < kMostUnits) {
    size_t count = (kPage - address % kPage) / sizeof(Unit);
    size_t done = units.size();
    units.resize(done + count);
    if (!GuardedRead(&units[done], reinterpret_cast<const void*>(address), count * sizeof(Unit))) {
      return std::nullopt;
    }
    if (size_t zero = units.find(Unit{}, done); zero != units.npos) {
      units.resize(zero + 1);
      return units;
    }
    address += count * sizeof(Unit);
  }
  return std::nullopt;
}

// A copy of the storage record that a pointer names, read without touching it; nothing unless it reads as one.
std::optional<stringStorage> PeekStorageRecord(const stringStorage* pointer) {
  stringStorage storage;
  if (!GuardedRead(&storage, pointer, sizeof storage) || storage.count < 1 || storage.length == 0 ||
      storage.length > string::kMaxLength) {
    return std::nullopt;
  }
  return storage;
}

// The first `count` bytes of a storage's text, in its encoding.
std::optional<string> PeekStorageBytes(const stringStorage& storage, size_t count, size_t most) {
  auto bytes = ReadBytes(reinterpret_cast<uintptr_t>(storage.buffer) + 1, count, most);
  return bytes ? std::optional(string(*bytes, storage.encoding)) : std::nullopt;
}

// A copy of the text that a storage pointer names; nothing unless it reads as one, or when it is longer than `most`
// bytes.
std::optional<string> PeekStorage(const stringStorage* pointer, size_t most = kMostTextBytes) {
  if (!pointer) return string();
  auto storage = PeekStorageRecord(pointer);
  return storage ? PeekStorageBytes(*storage, storage->length, most) : std::nullopt;
}

// The first `count` characters of that text, read in growing pieces, so that a few of a long text cost little. A
// piece is long enough once the characters, which are its first bytes, end well before it does, since no character
// takes 64 bytes. Text that shifts is cut by its code points and written anew, which need not give its first bytes, so
// it is read whole.
std::optional<string> PeekFirstCharacters(const stringStorage* pointer, int32_t count) {
  if (!pointer) return string();
  auto storage = PeekStorageRecord(pointer);
  if (!storage) return std::nullopt;
  size_t first = KeepsShiftState(storage->encoding) ? storage->length : 4 * static_cast<size_t>(count) + 64;
  for (size_t piece = first;; piece *= 2) {
    size_t length = std::min<size_t>(piece, storage->length);
    auto text = PeekStorageBytes(*storage, length, string::kMaxLength);
    if (!text) return std::nullopt;
    string cut = Left(*text, count);
    if (length == storage->length || cut.Bytes().size() + 64 <= length) return cut;
  }
}

// The text that a getter or a memory slot points at, as the development environment wants to see it; nothing when the
// pointer leads to memory that does not hold one.
std::optional<string> PointedText(TextKind kind, const void* pointer) {
  auto address = reinterpret_cast<uintptr_t>(pointer);
  if (!pointer) return string();
  switch (kind) {
    case TextKind::kCString: {
      auto bytes = PeekUntilZero<char>(address);
      return bytes ? std::optional(RawBytes(bytes->data(), bytes->size())) : std::nullopt;
    }
    case TextKind::kPString: {
      auto length = Peek<uint8_t>(address);
      auto bytes = length ? ReadBytes(address, *length + 1) : std::nullopt;
      return bytes ? std::optional(RawBytes(bytes->data(), bytes->size())) : std::nullopt;
    }
    case TextKind::kWString: {
      auto characters = PeekUntilZero<wchar_t>(address);
      if (!characters) return std::nullopt;
      return string::ConstructFromWString(characters->data(), characters->size());
    }
    case TextKind::kCFString: {
      auto storage = Peek<const stringStorage*>(FieldAddress(&static_cast<const CFStringObject*>(pointer)->text));
      std::optional<string> text = storage ? PeekStorage(*storage) : std::nullopt;
      if (!text) return std::nullopt;
      CFStringObject copy{.text = *text};
      return string::ConstructFromCFString(&copy, kEncodingUTF8);
    }
  }
  return std::nullopt;
}

// An inspected object whose only other holder may be about to let go stays alive until the program resumes.
void KeepWhileStopped(RuntimeObject* object) {
  if (object && object->refCount < 2) Session().lockedObjects.push_back(Ref(object));
}

// The rows hold the inherited properties too. A getter that several rows share (a field's) reads the one whose
// argument the request names, and otherwise the first.
const RuntimeProperty* GetterRow(const RuntimeClass* owner, RuntimeCode code, int32_t index) {
  std::span rows(owner->properties.rows, owner->properties.count);
  const RuntimeProperty* first = nullptr;
  for (const RuntimeProperty& row : rows) {
    if (row.getter != code) continue;
    if (row.argument == index) return &row;
    if (!first) first = &row;
  }
  return first;
}

// A getter reads its field, or chooses what it answers, by the argument of its row, so a request's index is never
// handed to a getter whose row holds an argument: as the offset of a field it would be read anywhere in memory, and as
// a selector it would answer another property, or one that does not exist. A selector may be 0, as a Date's Year is,
// and then its getter serves the other selectors too.
DebuggerGetter GetterOf(const RuntimeProperty& row, RuntimeObject* object, int32_t index) {
  std::span rows(object->classPtr->properties.rows, object->classPtr->properties.count);
  bool shared = std::ranges::count(rows, row.getter, &RuntimeProperty::getter) > 1;
  return {row.getter, object, row.argument || shared ? row.argument : index, row.typeCode};
}

// A string, object, variant or array result is a reference that the link drops once it has answered, so it is
// fetched only as what it is: anything else taken for one would be released, and one taken for anything else kept.
bool KindFitsType(GetterKind kind, const stringStorage* typeCode) {
  std::string_view type = BytesOf(typeCode);
  bool text = type.starts_with('s');
  bool object = type.starts_with('o') || type.starts_with('v') || type.starts_with('a');
  switch (kind) {
    case GetterKind::kString: return text;
    case GetterKind::kObject:
    case GetterKind::kVariant: return object;
    default: return !text && !object;
  }
}

// A method that takes an index and gives an Integer, "(Index As Integer) As Integer": a global function of the
// language, or a shared method of a class or module, the program's own among them. Nothing else in the name table can
// be called with an Integer: its code may take an address there, or a Double in another register.
bool IsIndexMethod(RuntimeCode code) {
  auto takesIndex = [](const PropertyMethod& row) {
    return row.returnType == &integerType && row.parameters.size() == 1 &&
           row.parameters[0].parameterType == &integerType && !row.parameters[0].byRef;
  };
  for (int32_t i = 0; i < CountIntrinsicFunctions(); ++i) {
    const PropertyMethod* row = GetIntrinsicFunction(i);
    if (row->function.toc == code && takesIndex(*row)) return true;
  }
  for (RuntimeClass* owner = RuntimeGetClassList(); owner; owner = owner->next) {
    for (const RuntimeMethod& row : RowsOf(owner->methods)) {
      if (row.code != code || !(row.flags & kMethodShared) || (row.flags & kMethodAssigns)) continue;
      string signature(row.signature);
      std::string_view types = signature.Bytes();
      if (types.ends_with("%i4%i4") && types.find('%') == types.size() - 6) return true;
    }
  }
  return false;
}

// The link's own helpers in the name table, which the environment calls with no object: the lookups give the thread
// or socket object of an index, and take a first argument only to be called as getters; the counts take nothing.
bool IsLinkLookup(RuntimeCode code) {
  return code == AsCode(DebuggerThreadLookup) || code == AsCode(DebuggerSocketLookup);
}
bool IsLinkCount(RuntimeCode code) {
  return code == AsCode(DebuggerThreadCount) || code == AsCode(DebuggerSocketCount);
}

// "0 DebuggerThreadLookup index" and its like, which no object answers.
std::optional<DebuggerGetter> ResolveLinkLookup(const string& payload) {
  const RelocEntry* entry = resolveRelocEntry(Field(payload, 2));
  if (!entry || !IsLinkLookup(entry->code)) return std::nullopt;
  return DebuggerGetter{entry->code, nullptr, ReadDigits<int32_t>(Field(payload, 3)), nullptr};
}

template <class Result>
Result CallGetter(const DebuggerGetter& getter) {
  return CodeAs<Result(RuntimeObject*, intptr_t)>(getter.code)(getter.object, getter.argument);
}

}  // namespace

std::optional<string> FormatDebuggerValue(RuntimeObject* variant) {
  Ref<> held(variant);
  int32_t type = VarType(variant);
  string out = Digits(type);
  if (type == kTypeNil) return out;
  out += " ";
  if (type == kTypeObject) return out + AddressDigits(variant) + " " + ClassName(variant);
  if (type & kTypeArray) {
    return out + AddressDigits(variant) + " " + ElementTypeName(static_cast<RuntimeArray*>(variant)) + "()";
  }
  string text;
  if (!ConvertObjectToString(variant, &text) || text.IsEmpty()) return out;
  if (text.Bytes().size() > kMostTextBytes) return std::nullopt;
  return out + TransferEncodeString(text);
}

std::optional<DebuggerGetter> ResolveDebuggerGetter(const string& payload) {
  auto object = reinterpret_cast<RuntimeObject*>(ReadAddress(Field(payload, 1)));
  string name = Field(payload, 2);
  auto index = ReadDigits<int32_t>(Field(payload, 3));
  if (!object || !IsLiveObject(object)) return std::nullopt;
  // A function of the name table is a getter only for a class that has it as one.
  if (const RelocEntry* entry = resolveRelocEntry(name)) {
    const RuntimeProperty* row = GetterRow(object->classPtr, entry->code, index);
    if (!row) return std::nullopt;
    return GetterOf(*row, object, index);
  }
  std::string_view full = name.Bytes();
  full = full.substr(0, full.find('%'));
  size_t last = full.rfind('.');
  if (last == std::string_view::npos) return std::nullopt;
  std::string_view rest = full.substr(0, last);
  // The request is UTF-8, and a row's name is in its own encoding.
  string property(rest.substr(rest.rfind('.') + 1), kEncodingUTF8);
  std::span rows(object->classPtr->properties.rows, object->classPtr->properties.count);
  for (const RuntimeProperty& row : rows | std::views::reverse) {
    if (string(row.name).Compare(property) == 0) {
      if (!row.getter) return std::nullopt;
      return GetterOf(row, object, index);
    }
  }
  return std::nullopt;
}

template <class T>
void ReplyMemoryValue(const char* word, const string& payload) {
  if (auto value = Peek<T>(ReadAddress(payload))) Answer(word, payload, Digits(*value));
}
template void ReplyMemoryValue<uint8_t>(const char*, const string&);
template void ReplyMemoryValue<uint16_t>(const char*, const string&);
template void ReplyMemoryValue<uint32_t>(const char*, const string&);
template void ReplyMemoryValue<uint64_t>(const char*, const string&);

template <class T>
void WriteMemoryValue(const string& payload) {
  Poke(ReadAddress(Field(payload, 1)), ReadDigits<T>(Field(payload, 2)));
}
template void WriteMemoryValue<uint8_t>(const string&);
template void WriteMemoryValue<uint16_t>(const string&);
template void WriteMemoryValue<uint32_t>(const string&);
template void WriteMemoryValue<uint64_t>(const string&);
template void WriteMemoryValue<float>(const string&);
template void WriteMemoryValue<double>(const string&);

void ReplyString(const string& payload) {
  auto storage = Peek<stringStorage*>(ReadAddress(Field(payload, 1)));
  if (!storage) return;
  auto most = ReadDigits<int32_t>(Field(payload, 2));
  if (most < 1) {
    if (auto text = PeekStorage(*storage)) AnswerText("VALS", payload, *text);
    return;
  }
  std::optional<string> cut = PeekFirstCharacters(*storage, most);
  if (!cut) return;
  if (cut->IsEmpty()) return Answer("VALS", payload, string());
  AnswerText("VALS", payload, *cut);
}

void ReplyPointedText(TextKind kind, const char* word, const string& payload) {
  uintptr_t address = ReadAddress(Field(payload, 1));
  const void* pointer = nullptr;
  // A CFString slot at address 0 reads as no string at all.
  if (address || kind != TextKind::kCFString) {
    auto slot = Peek<const void*>(address);
    if (!slot) return;
    pointer = *slot;
  }
  if (auto text = PointedText(kind, pointer)) AnswerText(word, payload, *text);
}

void ReplyObject(const string& payload) {
  uintptr_t address = ReadAddress(payload);
  if (!address) return;
  auto object = PeekObject(address);
  if (!object) return;
  string value = AddressDigits(*object);
  if (*object) value += " " + ClassName(*object);
  Answer("VALO", payload, value);
}

void ReplyVariant(const string& payload) {
  uintptr_t address = ReadAddress(payload);
  if (!address) return;
  auto variant = PeekObject(address);
  std::optional<string> value = variant ? FormatDebuggerValue(*variant) : std::nullopt;
  if (value) Answer("VALV", payload, *value);
}

void ReplyObjectClass(const string& payload) {
  auto* object = reinterpret_cast<RuntimeObject*>(ReadAddress(payload));
  if (object && IsLiveObject(object)) Answer("VALOC", payload, ClassName(object));
}

void ReplyBytes(const char* word, const string& payload) {
  uintptr_t address = ReadAddress(Field(payload, 1));
  if (!address) return;
  auto bytes = ReadBytes(address, ReadDigits<int32_t>(Field(payload, 2)));
  if (bytes) AnswerText(word, payload, {*bytes, kEncodingUnknown});
}

void ReplyDelegateSignature(const string& payload) {
  uintptr_t address = ReadAddress(Field(payload, 1));
  if (!address || !IsLiveObject(reinterpret_cast<void*>(address))) return;
  auto signature = Peek<stringStorage*>(FieldAddress(&reinterpret_cast<RuntimeDelegate*>(address)->signature));
  std::optional<string> text = signature ? PeekStorage(*signature) : std::nullopt;
  if (text) AnswerText("VALDS", payload, *text);
}

void StoreString(const string& payload) {
  uintptr_t address = ReadAddress(Field(payload, 1));
  // The old text is let go only when the slot held one, since the slot may hold anything that was written into it.
  auto old = Peek<stringStorage*>(address);
  if (!old || !PeekStorage(*old, string::kMaxLength)) return;
  stringStorage* replacement = TransferDecodeString(Field(payload, 2)).ExtractStringStorage();
  if (!Poke(address, replacement)) {
    string::Adopt(replacement);
    return;
  }
  string::Adopt(*old);
}

void CopyStringBytes(const string& payload) {
  uintptr_t address = ReadAddress(Field(payload, 1));
  if (!address) return;
  string text = TransferDecodeString(Field(payload, 2));
  GuardedWrite(reinterpret_cast<void*>(address), text.CString(), text.Length());
}

// A process here has one number, which fills the low word.
void ReplyProcessNumber(const string&) {
  uint32_t high = 0;
  auto low = static_cast<uint32_t>(getpid());
  SendDebuggerReply("PID", Digits(ByteSwapped(high)) + Digits(ByteSwapped(low)));
}

void ReplyMemoryPages(const string& payload) {
  if (ReadAddress(payload)) SendDebuggerReply("PMD", payload + " 00000000");
}

void ReplyGlobalBase(const string&) { SendDebuggerReply("TOC", AddressDigits(Session().globalBase)); }

void ReplyStackCrawl(const string& payload) {
  uintptr_t identity = ReadAddress(Field(payload, 1));
  RuntimeThread* thread = identity ? FindThread(identity) : GetCurrentRuntimeThread();
  if (thread) {
    int frames = 0;
    CrawlStack(thread->SavedStackPosition(), thread->StackTop(), [&](StackFrame* frame) {
      if (ReturnAddressOf(frame) && !IsOutermost(frame)) {
        if (auto function = DecodeStackInformation(frame)) {
          SendDebuggerReply("SFR", AddressDigits(frame->caller) + " " + TransferEncodeString(function->name) + " " +
                                       Digits(static_cast<uint32_t>(function->offset)));
        }
      }
      return ++frames >= kMostFrames;
    });
  }
  SendDebuggerReply("SC", payload);
}

void ReplyThreads(const string&) {
  for (int32_t i = 0; i < DebuggerThreadStackCount(); ++i) {
    ThreadDescription thread = DebuggerInspectThreadStack(i);
    string entry = AddressDigits(thread.record) + " " + Digits(thread.state) + " " + AddressDigits(thread.object);
    if (thread.object) entry += " " + ClassName(thread.object);
    SendDebuggerReply("TIE", entry);
  }
  SendDebuggerReply("LTI", AddressDigits(GetCurrentRuntimeThread()));
}

void ReplyArray(const string& payload) {
  auto* array = reinterpret_cast<RuntimeArray*>(ReadAddress(payload));
  if (!array || !IsLiveObject(array) || !(VarType(array) & kTypeArray)) return;
  // A cast wrapper's own buffer word goes stale as its array grows; the buffer is the wrapped array's.
  string value = AddressDigits(ArrayStorage(array).Data());
  int32_t dimensions = RuntimeUBound2Param(array, -1);
  for (int32_t i = 1; i <= dimensions; ++i) value += " " + Digits(RuntimeUBound2Param(array, i));
  if (array->ops->ElementSize) value += " " + Digits(array->ops->ElementSize(array));
  Answer("VALABB", payload, value);
}

void ReplyGetter(GetterKind kind, const string& payload) {
  auto getter = kind == GetterKind::kObject ? ResolveLinkLookup(payload) : std::nullopt;
  if (!getter) getter = ResolveDebuggerGetter(payload);
  // The link's own lookups, which have no object, give the object of an index.
  if (!getter || (getter->object && !KindFitsType(kind, getter->typeCode))) return;
  auto text = [&](TextKind textKind) {
    if (auto result = PointedText(textKind, CallGetter<const void*>(*getter))) {
      AnswerText("VALPVS", payload, *result);
    }
  };
  switch (kind) {
    case GetterKind::kByte: return Answer("VALPVB", payload, Digits(CallGetter<uint8_t>(*getter)));
    case GetterKind::kShort: return Answer("VALPVH", payload, Digits(CallGetter<uint16_t>(*getter)));
    case GetterKind::kInteger: return Answer("VALPVI", payload, Digits(CallGetter<int32_t>(*getter)));
    case GetterKind::kLong: return Answer("VALPVL", payload, Digits(CallGetter<int64_t>(*getter)));
    case GetterKind::kSingle: return Answer("VALPVF", payload, Digits(CallGetter<float>(*getter)));
    case GetterKind::kDouble: return Answer("VALPVD", payload, Digits(CallGetter<double>(*getter)));
    case GetterKind::kString: {
      string result = string::Adopt(CallGetter<stringStorage*>(*getter));
      return AnswerText("VALPVS", payload, result);
    }
    case GetterKind::kCString: return text(TextKind::kCString);
    case GetterKind::kWString: return text(TextKind::kWString);
    case GetterKind::kPString: return text(TextKind::kPString);
    case GetterKind::kCFString: return text(TextKind::kCFString);
    case GetterKind::kObject: {
      Ref<> result = Adopt(CallGetter<RuntimeObject*>(*getter));
      KeepWhileStopped(result.get());
      if (!result) return Answer("VALPVO", payload, "00000000");
      return Answer("VALPVO", payload, AddressDigits(result.get()) + " " + ClassName(result.get()));
    }
    case GetterKind::kVariant: {
      Ref<> result = Adopt(CallGetter<RuntimeObject*>(*getter));
      std::optional<string> value = FormatDebuggerValue(result.get());
      int32_t type = VarType(result.get());
      if (type == kTypeObject || (type & kTypeArray)) KeepWhileStopped(result.get());
      if (value) Answer("VALPVV", payload, *value);
      return;
    }
  }
}

void ReplyGlobalMethod(const string& payload) {
  const RelocEntry* method = resolveRelocEntry(Field(payload, 1));
  if (!method || !(IsIndexMethod(method->code) || IsLinkCount(method->code))) return;
  auto index = ReadDigits<int32_t>(Field(payload, 2));
  Answer("VALMVI", payload, Digits(CodeAs<int32_t(int32_t)>(method->code)(index)));
}

}  // namespace duzevu
