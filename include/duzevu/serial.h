// The classes Serial and SerialPort. Every pass of the event loop services the open ports: it writes what is queued,
// reads what has arrived, and raises DataAvailable and LineStateChanged. A device's failure sets LastErrorCode (100
// access denied, 101 port not found, 102 invalid options, else errno) and raises the Error event.

#ifndef DUZEVU_SERIAL_H
#define DUZEVU_SERIAL_H

#include "duzevu/arrays.h"
#include "duzevu/encodings.h"

DUZEVU_OPAQUE(SerialControl);
DUZEVU_OPAQUE(SerialPortObject);

// ---- The System module's members; they ignore the module ----

// The number of serial devices that the host has now.
DUZEVU_API int32_t getSerialPortCount(void);
// An index outside the count raises OutOfBoundsException.
DUZEVU_API SerialPortObject* getSerialPort(RuntimeObject* module, int32_t index);
// Nil for "".
DUZEVU_API SerialPortObject* getSerialPortByPath(RuntimeObject* module, stringStorage* path);

// ---- The classes' hooks ----

// A new Serial is 57600 baud, 8 data bits, with RTS wanted; the finalizer closes the device. SerialPort's destructor
// empties its names.
DUZEVU_API void RuntimeSerialInitializer(SerialControl* self);
DUZEVU_API void RuntimeSerialFinalizer(SerialControl* self);
DUZEVU_API void SerialPortDestructor(SerialPortObject* self);

// ---- The device ----

// Takes the device for exclusive use and resets it. True once it is open, even when the reset failed.
DUZEVU_API uint8_t serialOpen(SerialControl* self);
// Restores the device's own settings. Unread input is dropped; queued output waits for the next Open.
DUZEVU_API void serialClose(SerialControl* self);
// Applies the properties; Baud then holds the speed in bits a second. Data and stop bits that do not go together raise
// UnsupportedFormatException.
DUZEVU_API void serialReset(SerialControl* self);
// Resets so that closing does not drop DTR.
DUZEVU_API void serialLeaveDTROnClose(SerialControl* self);
// Start and end a break, when the port is next serviced.
DUZEVU_API void serialSetBreak(SerialControl* self);
DUZEVU_API void serialClearBreak(SerialControl* self);
// The descriptor of the last Open; the other handle is always 0.
DUZEVU_API int32_t GetPosixDescriptor(SerialControl* self, intptr_t unused);
DUZEVU_API int32_t GetWin32DriverHandle(SerialControl* self, intptr_t unused);

// ---- Bytes. Results are tagged with the encoding, never converted. ----

// Poll: services the port now.
DUZEVU_API void serialTick(SerialControl* self);
// Writes what the device takes at once, and queues the rest.
DUZEVU_API void serialWrite(SerialControl* self, stringStorage* text);
// Service the port, then take from the input.
DUZEVU_API stringStorage* serialRead(SerialControl* self, int32_t byteCount, TextEncodingObject* encoding);
DUZEVU_API stringStorage* serialReadAll(SerialControl* self, TextEncodingObject* encoding);
// The input, left in place.
DUZEVU_API stringStorage* serialLookahead(SerialControl* self, TextEncodingObject* encoding);
// Blocks until all output has left the device.
DUZEVU_API void serialXmitWait(SerialControl* self);
// The same, and drops the input and whatever could not be sent.
DUZEVU_API void serialFlush(SerialControl* self);
// The sizes of the two queues.
DUZEVU_API int32_t SerialBytesAvailable(SerialControl* self, intptr_t unused);
DUZEVU_API int32_t SerialBytesLeftToSend(SerialControl* self, intptr_t unused);
// Whether the input is empty; whether LastErrorCode is set.
DUZEVU_API uint8_t SerialEof(SerialControl* self);
DUZEVU_API uint8_t SerialError(SerialControl* self);

// ---- Modem lines: DTR 1, RTS 2, CTS 4, DCD 8, RI 16, DSR 32 ----

// The line now; False while the port is closed.
DUZEVU_API uint8_t LineStateGetter(SerialControl* self, intptr_t line);
// What DTR or RTS becomes at the next Open or Reset.
DUZEVU_API void LineStateSetter(SerialControl* self, intptr_t line, uint8_t value);
// The lines whose changes raise LineStateChanged, as an Integer array; none when it holds -1.
DUZEVU_API void SerialWatchLines(SerialControl* self, RuntimeArray* lines);

// ---- For the debugger: all Serial objects, newest first; Nil for an index out of range ----

// The count, and a new reference to one of them.
DUZEVU_API int32_t DebuggerSerialCount(void);
DUZEVU_API SerialControl* DebuggerSerialLookup(RuntimeObject* unused, int32_t index);

#endif
