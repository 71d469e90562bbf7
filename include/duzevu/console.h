// Print, Input and the three standard streams. Text goes out at once, in UTF-8 unless it is ASCII or untagged, and
// comes in tagged ASCII. Other threads run while one waits for input.

#ifndef DUZEVU_CONSOLE_H
#define DUZEVU_CONSOLE_H

#include "duzevu/encodings.h"
#include "duzevu/objects.h"
#include "duzevu/sockets.h"

DUZEVU_OPAQUE(StandardOutputObject);

// The text and a line feed to standard output; nothing at all for the empty string.
DUZEVU_API void RuntimeConsolePrint(stringStorage* text);
// The text alone to standard error.
DUZEVU_API void RuntimeConsolePrintError(stringStorage* text);
// One line, without the carriage return, line feed, both, or zero byte that ends it.
DUZEVU_API stringStorage* RuntimeConsoleInput(void);
// So many bytes, or fewer at the end of the input. A count below 1 reads to the end.
DUZEVU_API stringStorage* RuntimeConsoleInputAmount(int32_t count);

// The shared stream objects. From the first RuntimeGetStdIn until exit, a terminal hands over each key as it is typed.
DUZEVU_API RuntimeObject* RuntimeGetStdIn(void);
DUZEVU_API RuntimeObject* RuntimeGetStdOut(void);
DUZEVU_API RuntimeObject* RuntimeGetStdErr(void);

// ---- StandardInputStream. An encoding tags the result and converts nothing. ----

// A line, without its ending; waits for it.
DUZEVU_API stringStorage* RuntimeStdInputReadLine(RuntimeObject* stream);
// A count of 0 reads a line.
DUZEVU_API stringStorage* RuntimeStdInputRead(RuntimeObject* stream, int32_t count, TextEncodingObject* encoding);
// What has arrived, up to 1024 bytes, without waiting. Untagged without an encoding.
DUZEVU_API stringStorage* RuntimeStdInputReadAll(RuntimeObject* stream, TextEncodingObject* encoding);
// Whether a read has met the end of the input, and whether one has failed.
DUZEVU_API uint8_t RuntimeStdInputEof(RuntimeObject* stream);
DUZEVU_API uint8_t RuntimeStdInputError(RuntimeObject* stream);

// ---- StandardOutputStream ----

// On standard output this is Print; on standard error the empty string gives an empty line.
DUZEVU_API void RuntimeStdOutputStreamWriteLine(StandardOutputObject* stream, stringStorage* text);
// The text alone; and flushing the stream's buffer.
DUZEVU_API void RuntimeStdOutputStreamWrite(StandardOutputObject* stream, stringStorage* text);
DUZEVU_API void RuntimeStdOutFlush(StandardOutputObject* stream);
// Whether any write has failed.
DUZEVU_API uint8_t RuntimeStdOutputError(StandardOutputObject* stream);

// ---- The conversions to TCPSocket. The socket works only when the program polls or flushes it, and closing or
// destroying it closes the stream. ----

// A new TCPSocket on the stream's descriptor. Input that has arrived but not been read is the socket's first, and
// output is flushed first.
DUZEVU_API SocketControl* RuntimeStdInputAsSocket(RuntimeObject* stream);
DUZEVU_API SocketControl* RuntimeStdOutputAsSocket(StandardOutputObject* stream);

#endif
