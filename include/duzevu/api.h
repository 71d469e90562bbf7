// What every public header stands on. The headers compile as C11 and as C++.
//
// These rules hold for every function unless its comment says otherwise:
//  - A String or object argument is borrowed; a String or object result carries one reference that the caller owns.
//  - A null stringStorage* is the empty string, and a null object is Nil. A Boolean is a uint8_t holding 0 or 1.
//  - A function that raises an exception returns normally, with 0, Nil or False (see exceptions.h).
//  - A property getter takes (object, argument) and a setter (object, argument, value).

#ifndef DUZEVU_API_H
#define DUZEVU_API_H

#include <stddef.h>
#include <stdint.h>

// DUZEVU_API marks an exported function or variable.
// DUZEVU_OPAQUE(Name) declares a type whose fields are the library's own business.
// DUZEVU_BEGIN_RECORD(Name, Base) ... DUZEVU_END_RECORD defines a record that starts with the fields of Base; C reaches
// those through the member `base`. In C++ the record also knows its own name, for the class catalogue.
// clang-format off
#ifdef __cplusplus
#define DUZEVU_API extern "C" __attribute__((visibility("default")))
#define DUZEVU_OPAQUE(Name) namespace duzevu { struct Name; } using duzevu::Name
#define DUZEVU_BEGIN_RECORD(Name, Base) struct Name : Base { using PublicRecord = Name; static constexpr const char* kRecordName = #Name;
#else
#define DUZEVU_API extern __attribute__((visibility("default")))
#define DUZEVU_OPAQUE(Name) typedef struct Name Name
#define DUZEVU_BEGIN_RECORD(Name, Base) typedef struct Name Name; struct Name { Base base;
#endif
#define DUZEVU_END_RECORD };
// clang-format on

typedef struct stringStorage stringStorage;
typedef struct RuntimeObject RuntimeObject;
typedef struct RuntimeClass RuntimeClass;

// The address of a function of any prototype. Cast it to the true one before calling it: Single and Double travel in
// other registers than integers do.
typedef void (*RuntimeCode)(void);

#endif
