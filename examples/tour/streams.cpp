/*
 * Writes a temporary file as binary and reads it back as lines through a second stream on the same
 * file descriptor.
 */
#include "base/byte_order.h"
#include "files/streams/binary_stream.h"
#include "files/streams/text_streams.h"
#include "streams/data_file.h"
#include "tour.h"

using namespace duzevu;

void VisitStreams() {
  auto binary = NewBinaryStream(DataFile::CreateTemporaryFile(nullptr));
  if (!binary) return ShowNoTemporaryFolder();
  // Four characters packed into one Long, so 4 bytes here and 5 for the next text make a length of
  // 9.
  BinaryStreamWriteLong(binary.get(), FourCharCode("Hi\r\n"));
  BinaryStreamWrite(binary.get(), string("there").get());
  Show("Bytes written", BinaryStreamGetLength(binary.get()));
  // The text stream reads on from the descriptor's position, which the writes left at the end.
  BinaryStreamSetPosition(binary.get(), 0, 0);

  auto text = NewInstance<TextInputStreamObject>(TextInputStreamClass());
  TextInputStreamHandleCtor(text.get(), BinaryStreamHandleGetter(binary.get(), HandleTypeFileNumber),
                            HandleTypeFileNumber);
  while (!TextInputStreamEOF(text.get()))
    Show("Read back as a line", string::Adopt(TextInputStreamReadLine(text.get(), nullptr)));
}
