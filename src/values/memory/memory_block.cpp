// A MemoryBlock as a whole: its class, its size, conversions, operators and slices.

#include "values/memory/memory_block.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "base/memory.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

void RaiseOutOfMemory() { RaiseExceptionClass(OutOfMemoryExceptionClass()); }

// A block may wrap a program's pointer, which is not its to free, so the record keeps a plain pointer and a flag.
void Wrap(MemoryBlockObject* block, void* pointer) {
  // The flag, not the pointer, decides whether memory is freed. What the block owned goes before
  // the pointer is overwritten, since nothing else remembers it.
  if (block->owned) std::free(block->data);
  block->data = static_cast<char*>(pointer);
  // A wrapped block has no known extent, so its size is 0. Code that sees a size above 0 may rely
  // on the block owning its bytes.
  block->size = 0;
  block->owned = false;
}

// Nil when memory cannot be had.
Ref<MemoryBlockObject> NewZeroedBlock(int64_t size) {
  // TryResize accepts a size of 0, so an empty block is still a block. Nil comes back for a
  // negative size, one beyond the largest block, or a failed allocation, and no exception is
  // raised here for any of these.
  auto block = NewInstance<MemoryBlockObject>(MemoryBlockClass());
  return block && block->TryResize(size) ? block : nullptr;
}

// Lets Nil stand for no bytes in conversions and sums, so that their callers need no test of their
// own.
std::string_view BytesOrNone(const MemoryBlockObject* block) { return block ? block->Bytes() : ""; }

// Cuts the range down to what the block holds instead of raising. An offset of -2 with a length of
// 5 gives start 0 and end 3, so three bytes are copied. The sums are made in 64 bits, where 32-bit
// arguments cannot overflow.
MemoryBlockObject* Slice(MemoryBlockObject* block, int64_t offset, int64_t length) {
  int64_t start = std::max<int64_t>(offset, 0), end = std::min<int64_t>(offset + length, block->size);
  // Also keeps substr from throwing, because past this line the start lies below the block's size.
  // An empty range gives Nil rather than an empty block, and so does a wrapped block, whose size
  // is 0.
  if (start >= end) return nullptr;
  auto slice = NewMemoryBlock(block->Bytes().substr(start, end - start));
  // A new block starts in the machine's byte order, so the order has to be carried over for
  // numbers in the slice to read the same.
  if (slice) slice->littleEndian = block->littleEndian;
  return slice.Detach();
}

template <class T>
int32_t Order(T a, T b) {
  // Gives -1, 0 or 1: for 1 and 2 it is 0 - 1 = -1. std::less also orders unrelated pointers, for
  // which a plain < promises nothing.
  return std::less()(b, a) - std::less()(a, b);
}

void AddTypedValues(ClassTable<MemoryBlockObject>& table) {
  auto offset = Param("offset", integerType), length = Param("length", integerType);
  table.Function("Long", integerType, LINK(memoryGetLong), LINK(memorySetLong), offset);
  table.Function("Short", integerType, LINK(memoryGetShort), LINK(memorySetShort), offset);
  // The setter is shared with Short because both store the same low 16 bits: 65535 is stored as
  // FFFF, and only the getter decides whether that reads as 65535 or -1.
  table.Function("UShort", integerType, LINK(memoryGetUShort), LINK(memorySetShort), offset);
  table.Function("Byte", integerType, LINK(memoryGetByte), LINK(memorySetByte), offset);
  // Programs use the name as it is spelled here.
  table.Function("CurrecyValue", currencyType, LINK(memoryGetCurrency), LINK(memorySetCurrency), offset);
  table.Function("Int64Value", int64Type, LINK(memoryGetInt64), LINK(memorySetInt64), offset);
  table.Function("UInt64Value", uint64Type, LINK(memoryGetUInt64), LINK(memorySetUInt64), offset);
  table.Function("Int32Value", integerType, LINK(memoryGetLong), LINK(memorySetLong), offset);
  table.Function("UInt32Value", uint32Type, LINK(memoryGetUInt32), LINK(memorySetUInt32), offset);
  table.Function("Int16Value", int16Type, LINK(memoryGetInt16), LINK(memorySetInt16), offset);
  table.Function("UInt16Value", uint16Type, LINK(memoryGetUInt16), LINK(memorySetUInt16), offset);
  table.Function("Int8Value", int8Type, LINK(memoryGetInt8), LINK(memorySetInt8), offset);
  table.Function("UInt8Value", uint8Type, LINK(memoryGetUInt8), LINK(memorySetUInt8), offset);
  table.Function("Ptr", MemoryBlockClass, LINK(memoryGetPtr), LINK(memorySetPtr), offset);
  table.Function("PString", stringType, LINK(memoryGetPString), LINK(memorySetPString), offset);
  table.Function("CString", stringType, LINK(memoryGetCString), LINK(memorySetCString), offset);
  table.Function("WString", stringType, LINK(memoryGetWString), LINK(memorySetWString), offset);
  table.Function("SingleValue", doubleType, LINK(memoryGetSingle), LINK(memorySetSingle), offset);
  table.Function("DoubleValue", doubleType, LINK(memoryGetDouble), LINK(memorySetDouble), offset);
  // The setter is registered apart from the getter because their parameters differ: only the
  // getter takes an encoding.
  table.Setter("StringValue", stringType, LINK(memorySetString), offset, length);
  table.Function("StringValue", stringType, LINK(memoryGetString), offset, length,
                 Optional("encoding", TextEncodingClass));
  table.Function("BooleanValue", booleanType, LINK(memoryGetBoolean), LINK(memorySetBoolean), offset);
  table.Function("ColorValue", colourType, LINK(memoryGetColor), LINK(memorySetColor), offset,
                 Param("bits", integerType));
}

}  // namespace

ObjectDefinition* MemoryBlockClass() {
  return DefineClass<MemoryBlockObject>("MemoryBlock", [](auto& table) {
    auto bytes = Param("bytes", integerType), offset = Param("offset", integerType);
    table.Initializer(LINK(MemoryBlockInitializer));
    table.Finalizer(LINK(MemoryBlockFinalizer));
    table.Constant("SizeUnknown", MemoryBlockObject::kSizeUnknown);
    table.Field("LittleEndian", booleanType, &MemoryBlockObject::littleEndian);
    table.Property("Size", integerType, LINK(memoryBlockGetSize), LINK(memoryBlockSetSize));
    AddTypedValues(table);
    table.Sub("MemoryBlock", LINK(memoryBlockNewConstructor), bytes);
    table.Function("Operator_Convert", stringType, LINK(MemoryBlockToStringOperator));
    table.Sub("Operator_Convert", LINK(MemoryBlockFromStringOperator), Param("value", stringType));
    table.Function("Operator_Add", MemoryBlockClass, LINK(MemoryBlockAddOperator), Param("value", MemoryBlockClass));
    table.Function("Operator_Compare", integerType, LINK(MemoryBlockCompareOperator), Param("value", MemoryBlockClass));
    table.Function("Operator_Convert", externalPtrType, LINK(memoryBlockGetPtr));
    table.Sub("Operator_Convert", LINK(ConvertPtrToMemoryBlock), Param("value", externalPtrType));
    table.Function("LeftB", MemoryBlockClass, LINK(MemoryBlockLeftB), bytes);
    table.Function("MidB", MemoryBlockClass, LINK(MemoryBlockMidB2), offset);
    table.Function("MidB", MemoryBlockClass, LINK(MemoryBlockMidB3), offset, Param("length", integerType));
    table.Function("RightB", MemoryBlockClass, LINK(MemoryBlockRightB), bytes);
  });
}

// Works on wrapped blocks too: the block leaves the program's pointer alone and starts over with
// zeroed memory of its own.
bool MemoryBlockObject::TryResize(int64_t newSize) {
  if (newSize < 0 || newSize > kMaxSize) return false;
  if (newSize == 0) {
    // Wrap frees the old bytes but marks the block as wrapped. The assignment to `owned` at the
    // end turns it into an owned, empty block.
    Wrap(this, nullptr);
  } else {
    // A first allocation leaves the zeroing to the system, which need not touch the pages.
    auto* bytes = static_cast<char*>(size > 0 ? TryReallocate(data, newSize) : TryAllocateZeroed(newSize));
    // A failed reallocation leaves the old memory valid, and no field has been changed yet, so the
    // block stays usable as it was.
    if (!bytes) return false;
    // Reallocation leaves the added bytes undefined. Growing from 4 to 10 bytes clears the six
    // from index 4.
    if (size > 0 && newSize > size) std::memset(bytes + size, 0, newSize - size);
    data = bytes;
    size = newSize;
  }
  owned = true;
  return true;
}

Ref<MemoryBlockObject> NewMemoryBlock(std::string_view bytes) {
  auto block = NewZeroedBlock(bytes.size());
  if (block) bytes.copy(block->data, bytes.size());
  return block;
}

string TextOfBytes(std::string_view bytes, TextEncoding encoding) {
  // Tested before the text is built, so bytes that are too many raise an exception and are never
  // cut short.
  if (std::ssize(bytes) <= string::kMaxLength) return string(bytes, encoding);
  RaiseOutOfMemory();
  return {};
}

}  // namespace duzevu

using namespace duzevu;

void MemoryBlockInitializer(MemoryBlockObject* self) {
  // Starting in the machine's order lets the typed accessors copy numbers directly until a program
  // changes LittleEndian.
  self->littleEndian = std::endian::native == std::endian::little;
}

// Frees owned bytes only; memory behind a wrapped pointer stays with the program.
void MemoryBlockFinalizer(MemoryBlockObject* self) { Wrap(self, nullptr); }

void memoryBlockNewConstructor(MemoryBlockObject* self, int32_t bytes) {
  Wrap(self, nullptr);  // a subclass may call its superclass's constructor more than once
  // A negative count makes an empty block. Because the size was reset just before, TryResize
  // allocates fresh zeros and does not carry bytes over from an earlier call.
  if (!self->TryResize(std::max(bytes, 0))) RaiseOutOfMemory();
}

// Unlike the constructor, this gives Nil for a negative count and raises nothing itself when
// TryResize fails.
MemoryBlockObject* newMemoryBlock(int32_t bytes) { return NewZeroedBlock(bytes).Detach(); }

int32_t memoryBlockGetSize(MemoryBlockObject* self) {
  return self->owned ? self->size : MemoryBlockObject::kSizeUnknown;
}

void memoryBlockSetSize(MemoryBlockObject* self, intptr_t, int32_t size) {
  if (size < 0) return RaiseOutOfBoundsException();
  // An unchanged size is skipped, so setting 0 on a wrapped block leaves it wrapped. Any larger
  // size gives that block memory of its own.
  if (size != self->size && !self->TryResize(size)) RaiseOutOfMemory();
}

MemoryBlockObject* PtrToMemoryBlock(void* pointer) {
  auto block = NewInstance<MemoryBlockObject>(MemoryBlockClass());
  // Nothing is allocated for the bytes; the block only refers to them, so they must outlive its
  // use.
  if (block) Wrap(block.get(), pointer);
  return block.Detach();
}

void ConvertPtrToMemoryBlock(MemoryBlockObject* self, void* pointer) {
  Require(self, "self");
  Wrap(self, pointer);
}

// The address is lent, not handed over. Resizing an owned block may move its bytes, after which an
// address taken earlier no longer holds.
void* memoryBlockGetPtr(MemoryBlockObject* self) { return self ? self->data : nullptr; }

void MemoryBlockFromStringOperator(MemoryBlockObject* self, stringStorage* value) {
  std::string_view bytes = BytesOf(value);
  // The block takes exactly the text's length, without a terminator. On failure its former bytes
  // are still in place.
  if (!self->TryResize(bytes.size())) return RaiseOutOfMemory();
  bytes.copy(self->data, bytes.size());
}

stringStorage* MemoryBlockToStringOperator(MemoryBlockObject* self) {
  return TextOfBytes(BytesOrNone(self)).ExtractStringStorage();
}

MemoryBlockObject* MemoryBlockAddOperator(MemoryBlockObject* a, MemoryBlockObject* b) {
  std::string_view first = BytesOrNone(a), second = BytesOrNone(b);
  auto sum = NewZeroedBlock(first.size() + second.size());
  if (!sum) {
    // Making the instance may already have raised an exception, which must not be replaced by this
    // one. A sum larger than the largest block also ends up here.
    if (!ExceptionPending()) RaiseOutOfMemory();
    return nullptr;
  }
  // The inner copy returns the place just after the first operand's bytes, which is where the
  // second operand's bytes begin.
  std::ranges::copy(second, std::ranges::copy(first, sum->data).out);
  return sum.Detach();
}

int32_t MemoryBlockCompareOperator(MemoryBlockObject* a, MemoryBlockObject* b) {
  void *firstPlace = memoryBlockGetPtr(a), *secondPlace = memoryBlockGetPtr(b);
  // Also makes Nil equal to an empty owned block, since both give a null address.
  if (firstPlace == secondPlace) return 0;
  // With a Nil operand or two wrapped blocks there are no contents of known length on both sides,
  // so addresses decide. When just one is wrapped, it counts as having no bytes.
  if (!a || !b || (!a->owned && !b->owned)) return Order(firstPlace, secondPlace);

  std::string_view first = a->Bytes(), second = b->Bytes();
  auto [x, y] = std::ranges::mismatch(first, second);
  // One block is a prefix of the other, so the shorter sorts first: the bytes 1, 2 against 1, 2, 3
  // give Order(2, 3) = -1.
  if (x == first.end() || y == second.end()) return Order(a->size, b->size);
  // Bytes compare as unsigned. With a signed char, 80 hex would be -128 and sort before 7F hex.
  return static_cast<uint8_t>(*x) - static_cast<uint8_t>(*y);
}

MemoryBlockObject* MemoryBlockLeftB(MemoryBlockObject* self, int32_t bytes) { return Slice(self, 0, bytes); }

MemoryBlockObject* MemoryBlockMidB2(MemoryBlockObject* self, int32_t offset) {
  // Widened first, because subtracting a large negative offset would overflow 32 bits. A negative
  // offset yields the whole block: the end works out as the block's size and Slice moves the start
  // to 0.
  return Slice(self, offset, int64_t{self->size} - offset);
}

MemoryBlockObject* MemoryBlockMidB3(MemoryBlockObject* self, int32_t offset, int32_t length) {
  return Slice(self, offset, length);
}

MemoryBlockObject* MemoryBlockRightB(MemoryBlockObject* self, int32_t bytes) {
  // Asking for 10 bytes of a 4-byte block gives offset -6 and end 4, which Slice trims to the
  // whole block.
  return Slice(self, int64_t{self->size} - bytes, bytes);
}
