/*
 * Holds the life cycle that the stream classes share: attaching a mechanism, closing it and
 * keeping its last error, and exchanging system handles with a program. Handles are 32-bit numbers
 * to the program, so pointers travel as tokens in both directions.
 */
#include "files/streams/stream_object.h"

#include <cstdio>

#include "base/tokens.h"
#include "core/definitions/class_table.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/file_records.h"
#include "streams/data_file.h"

namespace duzevu {
namespace {

// Turns the program's number back into what the system needs: a token becomes its pointer, and
// other kinds are the handle itself.
intptr_t SystemHandle(int32_t handle, int32_t kind) {
  if (kind == HandleTypeFilePointer) return reinterpret_cast<intptr_t>(AddressOfToken<FILE>(handle));
  if (kind == HandleTypeMacFileSpecPointer) return reinterpret_cast<intptr_t>(AddressOfToken<FSSpec>(handle));
  return handle;
}

}  // namespace

void StreamObject::Attach(std::unique_ptr<RandomAccessMechanism> opened) {
  Close();
  mechanism = std::move(opened);
}

void StreamObject::AttachHandle(int32_t handle, int32_t kind) {
  std::unique_ptr<DataFile> file = DataFile::OpenFromHandle(SystemHandle(handle, kind), kind, nullptr);
  // The new file is opened before Attach closes the old one, so a handle that fails leaves the
  // stream as it was.
  if (!file) return RaiseExceptionClass(UnsupportedFormatExceptionClass());
  Attach(std::move(file));
}

void StreamObject::Close() {
  // Closing can release an object whose destructor comes back to this stream.
  std::unique_ptr<RandomAccessMechanism> closing = std::move(mechanism);
  if (!closing) return;
  closing->Close();
  // Read after closing, so that an error from the closing itself is kept too.
  savedError = closing->lastError_;
}

int32_t StreamObject::Handle(int32_t kind) const {
  intptr_t handle = mechanism ? mechanism->GetFileHandle(kind) : 0;
  // -1 is passed on before the pointer cases, which would otherwise make a token for it.
  if (handle == -1) return -1;
  if (kind == HandleTypeFilePointer) return TokenFor(reinterpret_cast<FILE*>(handle));
  if (kind == HandleTypeMacFileSpecPointer) return TokenFor(reinterpret_cast<FSSpec*>(handle));
  return static_cast<int32_t>(handle);
}

void AddHandleTypeConstants(TableBase& table) {
  table.Constant("HandleTypeWin32Handle", HandleTypeWin32Handle);
  table.Constant("HandleTypeFilePointer", HandleTypeFilePointer);
  table.Constant("HandleTypeFileNumber", HandleTypeFileNumber);
  table.Constant("HandleTypeMacFileRefNum", HandleTypeMacFileRefNum);
  table.Constant("HandleTypeMacFileSpecPointer", HandleTypeMacFileSpecPointer);
}

}  // namespace duzevu
