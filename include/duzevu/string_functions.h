// The language's string functions. Its plain names (Len, Mid ...) count characters and are the functions here that have
// "DBCS" in their names; its names that end in B count bytes and are those without. A character is a code point in
// UTF-8, a code unit in UTF-16 and UTF-32, and one or more bytes elsewhere.
//
// Positions start at 1, and whatever lies outside a text is left out: none of these raises for a bad position.

#ifndef DUZEVU_STRING_FUNCTIONS_H
#define DUZEVU_STRING_FUNCTIONS_H

#include "duzevu/arrays.h"

// LenB and Len.
DUZEVU_API int32_t StringLen(stringStorage* text);
DUZEVU_API int32_t StringDBCSLen(stringStorage* text);
// AscB and Asc: the first byte, and the first character's code in the text's own encoding; 0 for empty text.
DUZEVU_API int32_t StringAsc(stringStorage* text);
DUZEVU_API int32_t StringDBCSAsc(stringStorage* text);
// ChrB and Chr: one byte, or from Chr two for 256 and more. Only 0 to 127 give tagged text.
DUZEVU_API stringStorage* StringChr(int32_t value);
DUZEVU_API stringStorage* StringDBCSChr(int32_t value);

// LeftB, RightB and MidB.
DUZEVU_API stringStorage* StringLeft(stringStorage* text, int32_t count);
DUZEVU_API stringStorage* StringRight(stringStorage* text, int32_t count);
DUZEVU_API stringStorage* StringMid2(stringStorage* text, int32_t start);
DUZEVU_API stringStorage* StringMid3(stringStorage* text, int32_t start, int32_t length);
// Left, Right and Mid.
DUZEVU_API stringStorage* StringDBCSLeft(stringStorage* text, int32_t count);
DUZEVU_API stringStorage* StringDBCSRight(stringStorage* text, int32_t count);
DUZEVU_API stringStorage* StringDBCSMid2(stringStorage* text, int32_t start);
DUZEVU_API stringStorage* StringDBCSMid3(stringStorage* text, int32_t start, int32_t length);

// Uppercase, Lowercase and Titlecase, for which only white space starts a word.
DUZEVU_API stringStorage* StringUCase(stringStorage* text);
DUZEVU_API stringStorage* StringLCase(stringStorage* text);
DUZEVU_API stringStorage* StringTitleCase(stringStorage* text);

// Without the white space at both ends, at the start or at the end.
DUZEVU_API stringStorage* runTrim(stringStorage* text);
DUZEVU_API stringStorage* runLTrim(stringStorage* text);
DUZEVU_API stringStorage* runRTrim(stringStorage* text);

// The relational operators, which ignore case: -1, 0 or 1.
DUZEVU_API int32_t RuntimeStringCompare(stringStorage* a, stringStorage* b);

// The modes of StrComp. Unicode text is in the order of its codes in both of the latter.
enum {
  kCompareBytes,
  kCompareCharacters,   // each small letter directly after its capital
  kCompareAsDictionary  // case decides only between texts that are otherwise equal
};
DUZEVU_API int32_t StringStrCompare(stringStorage* a, stringStorage* b, int32_t mode);

// InStr, which ignores case, and InStrB: 0 when there is no match, and `start` for an empty `find`. In double-byte text
// InStr counts bytes too.
DUZEVU_API int32_t StringInStr(int32_t start, stringStorage* source, stringStorage* find);
DUZEVU_API int32_t StringInStrB(int32_t start, stringStorage* source, stringStorage* find);
DUZEVU_API int32_t StringExtendsInStr(stringStorage* source, int32_t start, stringStorage* find);
DUZEVU_API int32_t StringExtendsInStrB(stringStorage* source, int32_t start, stringStorage* find);
// Differs from InStr only under a font of a double-byte script, which a console program never has.
DUZEVU_API int32_t StringDBCSInStr(int32_t start, stringStorage* source, stringStorage* find);

// Fields and replacing. The B forms match bytes, the others ignore case.
DUZEVU_API stringStorage* StringNthField(stringStorage* source, stringStorage* separator, int32_t index);
DUZEVU_API stringStorage* StringNthFieldB(stringStorage* source, stringStorage* separator, int32_t index);
DUZEVU_API int32_t StringCountFields(stringStorage* source, stringStorage* separator);
DUZEVU_API int32_t StringCountFieldsB(stringStorage* source, stringStorage* separator);
DUZEVU_API stringStorage* StringReplace(stringStorage* source, stringStorage* find, stringStorage* replacement);
DUZEVU_API stringStorage* StringReplaceB(stringStorage* source, stringStorage* find, stringStorage* replacement);
DUZEVU_API stringStorage* StringReplaceAll(stringStorage* source, stringStorage* find, stringStorage* replacement);
DUZEVU_API stringStorage* StringReplaceAllB(stringStorage* source, stringStorage* find, stringStorage* replacement);
// A String array of the fields; with an empty delimiter, of the characters or the bytes.
DUZEVU_API RuntimeArray* StringSplit(stringStorage* source, stringStorage* delimiter);
DUZEVU_API RuntimeArray* StringSplitB(stringStorage* source, stringStorage* delimiter);
// Nil gives empty text.
DUZEVU_API stringStorage* StringJoin(RuntimeArray* fields, stringStorage* delimiter);

// Replaces every CR LF, CR and LF.
DUZEVU_API stringStorage* RuntimeReplaceLineEndings(stringStorage* source, stringStorage* replacement);

// The class EndOfLine, whose objects stand for a line feed.
DUZEVU_API RuntimeObject* RuntimeGetEndOfLineObject(void);
// The endings of each system: CR, CR LF and LF; then the object's own text and its operators, all with a line feed.
DUZEVU_API stringStorage* getMacEndOfLine(void);
DUZEVU_API stringStorage* getWin32EndOfLine(void);
DUZEVU_API stringStorage* getUNIXEndOfLine(void);
DUZEVU_API stringStorage* RuntimeEndOfLine(void);
DUZEVU_API stringStorage* RuntimeEndOfLineAdd(RuntimeObject* self, stringStorage* value);
DUZEVU_API stringStorage* RuntimeEndOfLineAddRight(RuntimeObject* self, stringStorage* value);
DUZEVU_API int32_t RuntimeEndOfLineCompare(RuntimeObject* self, stringStorage* value);

// Text as ASCII with the escapes of C, and back as UTF-8. Either reads tagged text as UTF-8; untagged bytes and ASCII
// are taken as they are.
DUZEVU_API stringStorage* EncodeBackslashEscapeString(stringStorage* text);
DUZEVU_API stringStorage* DecodeBackslashEscapeString(stringStorage* text);

// MsgBox. A console program has no windows, so these do nothing and no button is ever pressed.
DUZEVU_API void RuntimeMsgBox(stringStorage* message);
DUZEVU_API int32_t VB_RuntimeMsgBox(stringStorage* message, int32_t buttons, stringStorage* title);

#endif
