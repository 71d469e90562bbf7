/*
 * Forwards structured reads and writes to a mechanism, after checking that there is one. Encoded
 * strings are built from the simpler calls: the length in bytes as an encoded integer, then the
 * bytes themselves. Lines are converted to the stream's encoding before they go on.
 */
#include "streams/file_streams.h"

#include "base/errors.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

bool IsSet(RandomAccessMechanism* mechanism, SourceLine where = {}) {
  return Verify(mechanism, "mechanism", "", where);
}

}  // namespace

bool InputStream::ReadByte(uint8_t& value) { return IsSet(mechanism_) && mechanism_->ReadByte(value); }
bool InputStream::ReadShort(int16_t& value) { return IsSet(mechanism_) && mechanism_->ReadShort(value); }
bool InputStream::ReadLong(int32_t& value) { return IsSet(mechanism_) && mechanism_->ReadLong(value); }
bool InputStream::ReadEncodedInt(int32_t& value) { return IsSet(mechanism_) && mechanism_->ReadEncodedInt(value); }
bool InputStream::SetEncryption(bool on) { return IsSet(mechanism_) && mechanism_->SetEncryption(on); }

bool InputStream::ReadData(void* buffer, size_t count) {
  // The actual count is not asked for, so a short read looks like a full one: 8 bytes wanted with
  // 3 left in a fork file still gives true.
  return IsSet(mechanism_) && mechanism_->ReadData(buffer, count, nullptr);
}

bool InputStream::ReadEncodedShort(int16_t& value) {
  int32_t wide;
  if (!ReadEncodedInt(wide)) return false;
  // The upper bits are dropped without an error: 70000 becomes 4464.
  value = static_cast<int16_t>(wide);
  return true;
}

bool InputStream::ReadEncodedString(string& text) {
  int32_t length;
  if (!ReadEncodedInt(length)) return false;
  // The mechanism is known to be set, since the length was read through it. A zero or negative
  // length reads nothing further and succeeds with an empty string.
  string bytes = length > 0 ? ReadText(*mechanism_, length, kEncodingUnknown) : string();
  // A string cut short fails here, before `text` is touched, though its bytes have been consumed.
  if (bytes.Length() < length) return false;
  text = std::move(bytes);
  return true;
}

bool OutputStream::WriteByte(int32_t value) { return IsSet(mechanism_) && mechanism_->WriteByte(value); }
bool OutputStream::WriteShort(int32_t value) { return IsSet(mechanism_) && mechanism_->WriteShort(value); }
bool OutputStream::WriteLong(int32_t value) { return IsSet(mechanism_) && mechanism_->WriteLong(value); }
bool OutputStream::WriteEncodedInt(int32_t value) { return IsSet(mechanism_) && mechanism_->WriteEncodedInt(value); }
bool OutputStream::SetEncryption(bool on) { return IsSet(mechanism_) && mechanism_->SetEncryption(on); }

bool OutputStream::WriteData(const void* buffer, size_t count) {
  return IsSet(mechanism_) && mechanism_->WriteData(buffer, count);
}

bool OutputStream::WriteEncodedString(const string& text) {
  // If the length cannot be written, no bytes follow it.
  return WriteEncodedInt(text.Length()) && WriteData(text.CString(), text.Length());
}

bool OutputStream::WriteLine(const string& line) {
  if (!IsSet(mechanism_)) return false;
  // The empty string has no encoding that its carriage return could take.
  if (line.IsEmpty()) {
    string end = ConvertEncoding("\r", lineEncoding_);
    // The length is that of the converted carriage return, which takes two bytes in UTF-16.
    return WriteData(end.CString(), end.Length());
  }
  return mechanism_->WriteLine(ConvertEncoding(line, lineEncoding_));
}

}  // namespace duzevu
