// BinaryStream, TextInputStream and TextOutputStream. What holds for all three:
//  - A failed read or write raises nothing. It leaves a code in LastErrorCode, which is never cleared, outlasts Close,
//    and makes ReadError and WriteError true. UseIOExceptions is only stored.
//  - After Close, reads give 0, False or the empty string and writes do nothing.
//  - An encoding only tags the bytes that were read.
//  - A handle's type is 2 (the token of a FILE*), 3 (a descriptor), 4 (a fork's reference number) or 5 (the token of an
//    FSSpec). The constructor takes the file over, or raises UnsupportedFormatException. The getter gives -1 for a type
//    that the stream does not serve, and 0 after Close.

#ifndef DUZEVU_STREAMS_H
#define DUZEVU_STREAMS_H

#include "duzevu/encodings.h"
#include "duzevu/memory_blocks.h"

DUZEVU_OPAQUE(BinaryStreamObject);
DUZEVU_OPAQUE(TextInputStreamObject);
DUZEVU_OPAQUE(TextOutputStreamObject);

// ---- BinaryStream ----

// A new stream is big-endian and holds no file; the destructor closes it. The handle, error and UseIOExceptions members
// are those that all three share.
DUZEVU_API void BinaryStreamInitializer(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamDestructor(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamHandleCtor(BinaryStreamObject* stream, int32_t handle, int32_t type);
DUZEVU_API int32_t BinaryStreamHandleGetter(BinaryStreamObject* stream, int32_t type);
DUZEVU_API void BinaryStreamClose(BinaryStreamObject* stream);
DUZEVU_API int32_t BinaryStreamLastErrorGetter(BinaryStreamObject* stream);
DUZEVU_API uint8_t BinaryStreamReadError(BinaryStreamObject* stream);
DUZEVU_API uint8_t BinaryStreamWriteError(BinaryStreamObject* stream);
DUZEVU_API uint8_t BinaryStreamGetUseIOExceptions(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamSetUseIOExceptions(BinaryStreamObject* stream, intptr_t argument, uint8_t value);

// A stream that reads the string; writing to it leaves the code 100.
DUZEVU_API void BinaryStringStringCtor(BinaryStreamObject* stream, stringStorage* text);
// One that reads and writes the block, and starts in its byte order. Nil raises NilObjectException.
DUZEVU_API void BinaryStringMemoryBlockCtor(BinaryStreamObject* stream, MemoryBlockObject* block);

// True after Close.
DUZEVU_API uint8_t BinaryStreamEOF(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamFlush(BinaryStreamObject* stream);
DUZEVU_API uint64_t BinaryStreamGetLength(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamSetLength(BinaryStreamObject* stream, intptr_t argument, uint64_t length);
DUZEVU_API uint64_t BinaryStreamGetPosition(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamSetPosition(BinaryStreamObject* stream, intptr_t argument, uint64_t position);

// As many of the bytes as there are.
DUZEVU_API stringStorage* BinaryStreamRead(BinaryStreamObject* stream, int32_t byteCount, TextEncodingObject* encoding);
DUZEVU_API void BinaryStreamWrite(BinaryStreamObject* stream, stringStorage* text);
// A length byte, then at most 255 bytes.
DUZEVU_API stringStorage* BinaryStreamReadPString(BinaryStreamObject* stream, TextEncodingObject* encoding);
DUZEVU_API void BinaryStreamWritePString(BinaryStreamObject* stream, stringStorage* text);

// Values are big-endian unless LittleEndian is set. One that the end cuts short reads as 0, and its bytes are consumed.
DUZEVU_API int8_t BinaryStreamReadInt8(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteInt8(BinaryStreamObject* stream, int8_t value);
DUZEVU_API int16_t BinaryStreamReadInt16(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteInt16(BinaryStreamObject* stream, int16_t value);
DUZEVU_API int64_t BinaryStreamReadInt64(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteInt64(BinaryStreamObject* stream, int64_t value);
DUZEVU_API uint8_t BinaryStreamReadUInt8(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteUInt8(BinaryStreamObject* stream, uint8_t value);
DUZEVU_API uint16_t BinaryStreamReadUInt16(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteUInt16(BinaryStreamObject* stream, uint16_t value);
DUZEVU_API uint32_t BinaryStreamReadUInt32(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteUInt32(BinaryStreamObject* stream, uint32_t value);
DUZEVU_API uint64_t BinaryStreamReadUInt64(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteUInt64(BinaryStreamObject* stream, uint64_t value);
DUZEVU_API int64_t BinaryStreamReadCurrency(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteCurrency(BinaryStreamObject* stream, int64_t value);
DUZEVU_API uint8_t BinaryStreamReadBoolean(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteBoolean(BinaryStreamObject* stream, uint8_t value);
DUZEVU_API double BinaryStreamReadDouble(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteDouble(BinaryStreamObject* stream, double value);
// Integers kept in one unsigned byte, two bytes and four bytes.
DUZEVU_API int32_t BinaryStreamReadByte(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteByte(BinaryStreamObject* stream, int32_t value);
DUZEVU_API int32_t BinaryStreamReadShort(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteShort(BinaryStreamObject* stream, int32_t value);
DUZEVU_API int32_t BinaryStreamReadLong(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteLong(BinaryStreamObject* stream, int32_t value);
// A Double kept as a Single.
DUZEVU_API double BinaryStreamReadFloat(BinaryStreamObject* stream);
DUZEVU_API void BinaryStreamWriteFloat(BinaryStreamObject* stream, double value);

// ---- TextInputStream ----

// A new stream reads UTF-8 and holds no file; the destructor closes it. The rest are the members that all three share.
DUZEVU_API void TextInputStreamInitializer(TextInputStreamObject* stream);
DUZEVU_API void TextInputStreamDestructor(TextInputStreamObject* stream);
DUZEVU_API void TextInputStreamHandleCtor(TextInputStreamObject* stream, int32_t handle, int32_t type);
DUZEVU_API int32_t TextInputStreamHandleGetter(TextInputStreamObject* stream, int32_t type);
DUZEVU_API void TextInputStreamClose(TextInputStreamObject* stream);
DUZEVU_API int32_t TextInputStreamLastErrorGetter(TextInputStreamObject* stream);
DUZEVU_API uint8_t TextInputStreamReadError(TextInputStreamObject* stream);
DUZEVU_API uint8_t TextInputStreamGetUseIOExceptions(TextInputStreamObject* stream);
DUZEVU_API void TextInputStreamSetUseIOExceptions(TextInputStreamObject* stream, intptr_t argument, uint8_t value);

// False after Close.
DUZEVU_API uint8_t TextInputStreamEOF(TextInputStreamObject* stream);
// In bytes.
DUZEVU_API uint64_t TextInputStreamGetPosition(TextInputStreamObject* stream);
DUZEVU_API void TextInputStreamSetPosition(TextInputStreamObject* stream, intptr_t argument, uint64_t position);

// A Nil encoding stands for the stream's own, which starts as UTF-8. The count is in bytes.
DUZEVU_API stringStorage* TextInputStreamRead(TextInputStreamObject* stream, int32_t count,
                                              TextEncodingObject* encoding);
// The rest, or as much of it as a string can hold.
DUZEVU_API stringStorage* TextInputStreamReadAll(TextInputStreamObject* stream, TextEncodingObject* encoding);
// Up to a carriage return, a line feed or both: 16-bit units in UTF-16, bytes in any other encoding.
DUZEVU_API stringStorage* TextInputStreamReadLine(TextInputStreamObject* stream, TextEncodingObject* encoding);

// ---- TextOutputStream ----

// A new stream holds no file; the destructor closes it. The rest are the members that all three share.
DUZEVU_API void TextOutputStreamInitializer(TextOutputStreamObject* stream);
DUZEVU_API void TextOutputStreamDestructor(TextOutputStreamObject* stream);
DUZEVU_API void TextOutputStreamHandleCtor(TextOutputStreamObject* stream, int32_t handle, int32_t type);
DUZEVU_API int32_t TextOutputStreamHandleGetter(TextOutputStreamObject* stream, int32_t type);
DUZEVU_API void TextOutputStreamClose(TextOutputStreamObject* stream);
DUZEVU_API int32_t TextOutputStreamLastErrorGetter(TextOutputStreamObject* stream);
DUZEVU_API uint8_t TextOutputStreamWriteError(TextOutputStreamObject* stream);
DUZEVU_API uint8_t TextOutputStreamGetUseIOExceptions(TextOutputStreamObject* stream);
DUZEVU_API void TextOutputStreamSetUseIOExceptions(TextOutputStreamObject* stream, intptr_t argument, uint8_t value);

// Hands what is buffered to the disk.
DUZEVU_API void TextOutputStreamFlush(TextOutputStreamObject* stream);
// The text's bytes as they are.
DUZEVU_API void TextOutputStreamWrite(TextOutputStreamObject* stream, stringStorage* text);
// Then the Delimiter, or else a line feed, in the encoding of the last text that was not empty.
DUZEVU_API void TextOutputStreamWriteLine(TextOutputStreamObject* stream, stringStorage* line);

#endif
