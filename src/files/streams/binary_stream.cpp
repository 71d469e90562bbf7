/*
 * Moves numbers, booleans and text between a program and a random-access mechanism, which may
 * stand on a file handle, a string or a memory block. Constructors build the mechanism and hand it
 * to Attach, which closes the one before. From then on the numeric functions go through ReadValue
 * and WriteValue, which apply the stream's byte order, while text passes as plain bytes. A closed
 * stream has no mechanism: reads then give zero or null and writes do nothing. The functions share
 * the mechanism's position, so calls must follow the layout of the data.
 */
#include "files/streams/binary_stream.h"

#include "base/byte_order.h"
#include "core/definitions/class_table.h"
#include "streams/memory_streams.h"
#include "streams/text_reader.h"
#include "values/memory/memory_block_stream.h"
#include "values/stream_interfaces.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

// Tells two cases apart: a null stream is a caller's error and is reported through Require, while
// a null result means a stream that is closed or was not yet opened. Callers test the result
// before they touch stream->mechanism.
RandomAccessMechanism* MechanismOf(BinaryStreamObject* stream, SourceLine where = {}) {
  Require(stream, "stream", where);
  return stream->mechanism.get();
}

// The byte order is the stream's own business: a mechanism may arrive with its swapping switched on.
template <class Stored>
[[gnu::always_inline]] inline Stored ReadValue(BinaryStreamObject* stream) {
  RandomAccessMechanism* mechanism = MechanismOf(stream);
  Stored value{};
  size_t arrived = 0;
  // A value cut short by the end of the data counts as no value: three bytes left for a four-byte
  // number give 0, not a partly filled one. As 0 may also be a stored number, a caller has to tell
  // the two apart by EOF or the error code.
  if (!mechanism || !mechanism->ReadData(&value, sizeof value, &arrived) || arrived != sizeof value) return 0;
  // The raw load is taken as little-endian, which presumes a host of that order. In a big-endian
  // stream the bytes 00 01 load as 0x0100 and swap to 1.
  return stream->littleEndian ? value : ByteSwapped(value);
}

// Lays the bytes out in a local buffer first, so the caller's value keeps its own order. The
// 16-bit number 258 becomes 01 02 in a big-endian stream and 02 01 in a little-endian one.
template <class Stored>
void WriteValue(BinaryStreamObject* stream, Stored value) {
  RandomAccessMechanism* mechanism = MechanismOf(stream);
  char bytes[sizeof value];
  stream->littleEndian ? StoreLittleEndian<Stored>(bytes, value) : StoreBigEndian<Stored>(bytes, value);
  if (mechanism) mechanism->WriteData(bytes, sizeof bytes);
}

}  // namespace

ObjectDefinition* BinaryStreamClass() {
  return DefineClass<BinaryStreamObject>("BinaryStream", [](auto& table) {
    table.Initializer(LINK(BinaryStreamInitializer));
    table.Finalizer(LINK(BinaryStreamDestructor));
    table.Implements(ReadableInterface);
    table.Implements(WriteableInterface);
    AddHandleTypeConstants(table);

    // Bound straight to the member that ReadValue and WriteValue look at on each call, so a
    // program may switch the order between two numbers of the same file.
    table.Field("LittleEndian", booleanType, &BinaryStreamObject::littleEndian);
    table.Property("Length", uint64Type, LINK(BinaryStreamGetLength), LINK(BinaryStreamSetLength));
    table.Property("Position", uint64Type, LINK(BinaryStreamGetPosition), LINK(BinaryStreamSetPosition));
    table.Property("LastErrorCode", integerType, LINK(BinaryStreamLastErrorGetter));

    table.Function("ReadByte", integerType, LINK(BinaryStreamReadByte));
    table.Function("ReadShort", integerType, LINK(BinaryStreamReadShort));
    table.Function("ReadLong", integerType, LINK(BinaryStreamReadLong));
    table.Sub("WriteByte", LINK(BinaryStreamWriteByte), Param("value", integerType));
    table.Sub("WriteShort", LINK(BinaryStreamWriteShort), Param("value", integerType));
    table.Sub("WriteLong", LINK(BinaryStreamWriteLong), Param("value", integerType));
    table.Function("ReadInt8", int8Type, LINK(BinaryStreamReadInt8));
    table.Function("ReadInt16", int16Type, LINK(BinaryStreamReadInt16));
    // ReadInt32 and ReadLong share one function, as WriteInt32 and WriteLong do below; a change to
    // the Long pair changes both names.
    table.Function("ReadInt32", integerType, LINK(BinaryStreamReadLong));
    table.Function("ReadInt64", int64Type, LINK(BinaryStreamReadInt64));
    table.Function("ReadUInt8", uint8Type, LINK(BinaryStreamReadUInt8));
    table.Function("ReadUInt16", uint16Type, LINK(BinaryStreamReadUInt16));
    table.Function("ReadUInt32", uint32Type, LINK(BinaryStreamReadUInt32));
    table.Function("ReadUInt64", uint64Type, LINK(BinaryStreamReadUInt64));
    table.Function("ReadCurrency", currencyType, LINK(BinaryStreamReadCurrency));
    table.Function("ReadPString", stringType, LINK(BinaryStreamReadPString), Optional("encoding", TextEncodingClass));
    // Singles appear as doubles to the program but take four bytes in the stream.
    table.Function("ReadSingle", doubleType, LINK(BinaryStreamReadFloat));
    table.Function("ReadDouble", doubleType, LINK(BinaryStreamReadDouble));
    table.Function("ReadBoolean", booleanType, LINK(BinaryStreamReadBoolean));
    table.Function("Read", stringType, LINK(BinaryStreamRead), Param("byteCount", integerType),
                   Optional("encoding", TextEncodingClass));
    table.Sub("WriteInt8", LINK(BinaryStreamWriteInt8), Param("value", int8Type));
    table.Sub("WriteInt16", LINK(BinaryStreamWriteInt16), Param("value", int16Type));
    table.Sub("WriteInt32", LINK(BinaryStreamWriteLong), Param("value", integerType));
    table.Sub("WriteInt64", LINK(BinaryStreamWriteInt64), Param("value", int64Type));
    table.Sub("WriteUInt8", LINK(BinaryStreamWriteUInt8), Param("value", uint8Type));
    table.Sub("WriteUInt16", LINK(BinaryStreamWriteUInt16), Param("value", uint16Type));
    table.Sub("WriteUInt32", LINK(BinaryStreamWriteUInt32), Param("value", uint32Type));
    table.Sub("WriteUInt64", LINK(BinaryStreamWriteUInt64), Param("value", uint64Type));
    table.Sub("WriteCurrency", LINK(BinaryStreamWriteCurrency), Param("value", currencyType));
    table.Sub("WritePString", LINK(BinaryStreamWritePString), Param("value", stringType));
    table.Sub("WriteSingle", LINK(BinaryStreamWriteFloat), Param("value", doubleType));
    table.Sub("WriteDouble", LINK(BinaryStreamWriteDouble), Param("value", doubleType));
    table.Sub("WriteBoolean", LINK(BinaryStreamWriteBoolean), Param("value", booleanType));
    table.Sub("Write", LINK(BinaryStreamWrite), Param("value", stringType));
    table.Sub("Close", LINK(BinaryStreamClose));
    table.Sub("Flush", LINK(BinaryStreamFlush));
    table.Function("WriteError", booleanType, LINK(BinaryStreamWriteError));
    table.Function("EOF", booleanType, LINK(BinaryStreamEOF));
    table.Function("ReadError", booleanType, LINK(BinaryStreamReadError));
    // The three constructors share a name and differ in their parameters, so a new one needs a
    // parameter list unlike these.
    table.Sub("Constructor", LINK(BinaryStringStringCtor), Param("aString", stringType));
    table.Sub("Constructor", LINK(BinaryStringMemoryBlockCtor), Param("aMemoryBlock", MemoryBlockClass));
    table.Sub("Constructor", LINK(BinaryStreamHandleCtor), Param("handle", integerType), Param("type", integerType));
    table.Function("Handle", integerType, LINK(BinaryStreamHandleGetter), Param("type", integerType));
  });
}

void CreateBinaryStreamClass() { addIntrinsicClass(BinaryStreamClass); }

Ref<BinaryStreamObject> NewBinaryStream(std::unique_ptr<RandomAccessMechanism> mechanism) {
  return NewStream<BinaryStreamObject>(BinaryStreamClass(), std::move(mechanism));
}

}  // namespace duzevu

using namespace duzevu;

// Numbers are big-endian unless the program or a memory block says otherwise. The saved error is
// what LastError returns until a mechanism is attached, so it has to start at 0.
void BinaryStreamInitializer(BinaryStreamObject* stream) {
  stream->littleEndian = false;
  stream->savedError = 0;
}

void BinaryStreamDestructor(BinaryStreamObject* stream) {
  // Closing comes before the members are destroyed, because it still uses the mechanism and stores
  // the error in the object.
  BinaryStreamClose(stream);
  DestroyMembersLast(stream);
}

void BinaryStreamHandleCtor(BinaryStreamObject* stream, int32_t handle, int32_t type) {
  stream->AttachHandle(handle, type);
}

void BinaryStringStringCtor(BinaryStreamObject* stream, stringStorage* text) {
  auto mechanism = std::make_unique<StringStorageMechanism>();
  mechanism->Open(text);
  stream->Attach(std::move(mechanism));
}

void BinaryStringMemoryBlockCtor(BinaryStreamObject* stream, MemoryBlockObject* block) {
  auto mechanism = std::make_unique<MemoryBlockMechanism>();
  mechanism->Open(block);
  // A null block leaves the stream as it was; the next line reads from the block and must not be
  // reached without one.
  if (!block) return;
  // The block's order is copied once, so numbers stored through the block read back the same here.
  // Changing the block's order afterwards does not change the stream's.
  stream->littleEndian = block->littleEndian;
  stream->Attach(std::move(mechanism));
}

// Closing again does nothing, since the first Close leaves the mechanism null. The finalizer
// counts on this when a program has already closed the stream.
void BinaryStreamClose(BinaryStreamObject* stream) {
  if (MechanismOf(stream)) stream->Close();
}

int32_t BinaryStreamHandleGetter(BinaryStreamObject* stream, int32_t type) { return stream->Handle(type); }

int32_t BinaryStreamLastErrorGetter(BinaryStreamObject* stream) {
  // Goes through Verify with a message of its own instead of MechanismOf, and needs no open
  // mechanism: after Close the error saved from it is still reported.
  return Verify(stream, "obj", "No binary stream to get last error code on!") ? stream->LastError() : 0;
}

// Both functions test the same code, so neither tells whether a read or a write caused the error.
uint8_t BinaryStreamReadError(BinaryStreamObject* stream) { return BinaryStreamLastErrorGetter(stream) != 0; }
uint8_t BinaryStreamWriteError(BinaryStreamObject* stream) { return BinaryStreamLastErrorGetter(stream) != 0; }

uint8_t BinaryStreamGetUseIOExceptions(BinaryStreamObject* stream) { return stream->useIOExceptions; }
void BinaryStreamSetUseIOExceptions(BinaryStreamObject* stream, intptr_t, uint8_t value) {
  stream->useIOExceptions = value;
}

// A closed stream counts as being at its end, so a loop that reads until EOF stops on it.
uint8_t BinaryStreamEOF(BinaryStreamObject* stream) { return !MechanismOf(stream) || stream->mechanism->IsEOF(); }

void BinaryStreamFlush(BinaryStreamObject* stream) {
  if (MechanismOf(stream)) stream->mechanism->FlushToDisk();
}

uint64_t BinaryStreamGetLength(BinaryStreamObject* stream) {
  return MechanismOf(stream) ? stream->mechanism->GetLength() : 0;
}

void BinaryStreamSetLength(BinaryStreamObject* stream, intptr_t, uint64_t length) {
  if (MechanismOf(stream)) stream->mechanism->SetLength(length);
}

uint64_t BinaryStreamGetPosition(BinaryStreamObject* stream) {
  return MechanismOf(stream) ? stream->mechanism->GetPosition() : 0;
}

void BinaryStreamSetPosition(BinaryStreamObject* stream, intptr_t, uint64_t position) {
  if (MechanismOf(stream)) stream->mechanism->SeekFromStart(position);
}

stringStorage* BinaryStreamRead(BinaryStreamObject* stream, int32_t byteCount, TextEncodingObject* encoding) {
  // Counts below 1 are turned away here, which also makes an empty Pascal string come back as
  // null.
  if (!MechanismOf(stream) || byteCount < 1) return nullptr;
  return ReadText(*stream->mechanism, byteCount, GetEncodingFromTEObject(encoding)).ExtractStringStorage();
}

// Writes the bytes as they are, with no length and no terminator, so whoever reads them back must
// know the count. Null text writes nothing.
void BinaryStreamWrite(BinaryStreamObject* stream, stringStorage* text) {
  if (MechanismOf(stream) && text) stream->mechanism->WriteData(BytesOf(text).data(), BytesOf(text).size());
}

stringStorage* BinaryStreamReadPString(BinaryStreamObject* stream, TextEncodingObject* encoding) {
  // The length byte is read as the argument is evaluated, so the position already stands on the
  // text when BinaryStreamRead starts. The bytes 03 41 42 43 give a count of 3 and the text ABC. A
  // length byte that cannot be read counts as 0 and gives null.
  return BinaryStreamRead(stream, ReadValue<uint8_t>(stream), encoding);
}

void BinaryStreamWritePString(BinaryStreamObject* stream, stringStorage* text) {
  if (MechanismOf(stream)) stream->mechanism->WritePString(text);
}

// A boolean takes one byte. Any nonzero byte reads as 1, and writing reduces any nonzero value to
// 1, so a stored 7 read and written again becomes 1.
uint8_t BinaryStreamReadBoolean(BinaryStreamObject* stream) { return ReadValue<uint8_t>(stream) != 0; }
void BinaryStreamWriteBoolean(BinaryStreamObject* stream, uint8_t value) { WriteValue<uint8_t>(stream, value != 0); }

// Defines a read and write pair in which Value is the type the program sees and Stored the type in
// the stream. The size and sign of Stored decide how many bytes move and how they widen. Name must
// give the function names that the class definition links to.
#define STREAM_VALUE(Name, Value, Stored)                                                        \
  Value BinaryStreamRead##Name(BinaryStreamObject* stream) { return ReadValue<Stored>(stream); } \
  void BinaryStreamWrite##Name(BinaryStreamObject* stream, Value value) { WriteValue<Stored>(stream, value); }

// Byte is stored unsigned and Short signed, though both appear as int32_t: the byte FF reads as
// 255, while the two bytes FF FF read as -1. Writing drops the higher bits, so 300 written as a
// Byte is stored as 44.
STREAM_VALUE(Byte, int32_t, uint8_t)
STREAM_VALUE(Short, int32_t, int16_t)
STREAM_VALUE(Long, int32_t, int32_t)
STREAM_VALUE(Int8, int8_t, int8_t)
STREAM_VALUE(Int16, int16_t, int16_t)
STREAM_VALUE(Int64, int64_t, int64_t)
STREAM_VALUE(UInt8, uint8_t, uint8_t)
STREAM_VALUE(UInt16, uint16_t, uint16_t)
STREAM_VALUE(UInt32, uint32_t, uint32_t)
STREAM_VALUE(UInt64, uint64_t, uint64_t)
STREAM_VALUE(Currency, int64_t, int64_t)
STREAM_VALUE(Float, double, float)
STREAM_VALUE(Double, double, double)
