// The answers to the development environment's requests: one message per value, or a series for a stack or the threads.
// Each builder reads its fields from the request's payload, which most answers repeat before the value.

#pragma once

#include <cstdint>
#include <optional>

#include "text/string.h"

namespace duzevu {

// The type code of the variant, then its address and class, its array's element type, or its text; nothing for a text
// too long to be answered.
std::optional<string> FormatDebuggerValue(RuntimeObject* variant);

struct DebuggerGetter {
  RuntimeCode code;
  RuntimeObject* object;
  intptr_t argument;              // what the getter is called with after the object
  const stringStorage* typeCode;  // of the property whose getter it is
};
// From "object name index", for a live object only: a getter of its class by its link name, or the property of its
// own class that the name's second-to-last dotted piece names. A property row that holds an argument of its own (a
// field's offset, a selector) gives the getter that one, as compiled code does; the index counts only for a row that
// holds none. By link name, the row whose argument is the index comes first.
std::optional<DebuggerGetter> ResolveDebuggerGetter(const string& payload);

// Memory at the payload's address, read and written through the kernel, so that a bad address changes nothing.
template <class T>
void ReplyMemoryValue(const char* word, const string& payload);
template <class T>
void WriteMemoryValue(const string& payload);

enum class TextKind { kCString, kPString, kWString, kCFString };
void ReplyString(const string& payload);
void ReplyPointedText(TextKind kind, const char* word, const string& payload);
void ReplyObject(const string& payload);
void ReplyVariant(const string& payload);
void ReplyObjectClass(const string& payload);
void ReplyBytes(const char* word, const string& payload);
void ReplyDelegateSignature(const string& payload);
void StoreString(const string& payload);
void CopyStringBytes(const string& payload);
void ReplyProcessNumber(const string& payload);
void ReplyMemoryPages(const string& payload);
void ReplyGlobalBase(const string& payload);
void ReplyStackCrawl(const string& payload);
void ReplyThreads(const string& payload);
void ReplyArray(const string& payload);

enum class GetterKind {
  kByte,
  kShort,
  kInteger,
  kLong,
  kSingle,
  kDouble,
  kObject,
  kVariant,
  kString,
  kCString,
  kWString,
  kPString,
  kCFString
};
void ReplyGetter(GetterKind kind, const string& payload);
void ReplyGlobalMethod(const string& payload);

}  // namespace duzevu
