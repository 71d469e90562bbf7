// The keywords and the fixed rows of the name-to-code table. Compiled programs and plug-ins rely on the order.

#include <type_traits>

#include "core/names.h"
#include "duzevu/accessors.h"
#include "duzevu/arrays.h"
#include "duzevu/colors.h"
#include "duzevu/dates.h"
#include "duzevu/encodings.h"
#include "duzevu/exceptions.h"
#include "duzevu/external_strings.h"
#include "duzevu/file_types.h"
#include "duzevu/graphics.h"
#include "duzevu/math.h"
#include "duzevu/memory.h"
#include "duzevu/memory_blocks.h"
#include "duzevu/names.h"
#include "duzevu/number_text.h"
#include "duzevu/numbers.h"
#include "duzevu/objects.h"
#include "duzevu/pictures.h"
#include "duzevu/program.h"
#include "duzevu/resource_forks.h"
#include "duzevu/streams.h"
#include "duzevu/string_functions.h"
#include "duzevu/strings.h"

namespace {

// 0 for nothing, 1 for a byte, 2 for two bytes, 3 for a word; 4 for what the convention cannot describe.
template <class T>
constexpr uint32_t kSizeCode = std::is_pointer_v<T> ? 3
                               : sizeof(T) > 4      ? 4
                               : sizeof(T) == 4     ? 3
                                                    : sizeof(T);
template <>
constexpr uint32_t kSizeCode<void> = 0;

template <class Result, class... Arguments>
constexpr uint32_t CallingConvention(Result (*)(Arguments...)) {
  uint32_t word = 5, shift = 4;
  for (uint32_t code : {kSizeCode<Result>, kSizeCode<Arguments>...}) {
    if (code > 3 || shift >= 32) return 0;
    word |= code << shift;
    shift += 2;
  }
  return word;
}

}  // namespace

// clang-format off
#define ALIAS(name, function) {name, reinterpret_cast<RuntimeCode>(function)}
#define ROW(function) ALIAS(#function, function)
#define PLUGIN_ALIAS(name, function) {name, reinterpret_cast<RuntimeCode>(function), CallingConvention(function)}
#define PLUGIN_ROW(function) PLUGIN_ALIAS(#function, function)

const TokenTable tokentable = {
    .keywords = {
        "If", "Sub", "Function", "Until", "As", "Integer", "End", "Mod", "Dim", "Then", "Else", "While", "Wend",
        "String", "Raise", "For", "Exception", "Array", "Of", "Not", "Single", "Double", "GoTo", "And", "Or", "Nil",
        "Rem", "Next", "ElseIf", "To", "True", "False", "ByRef", "Boolean", "New", "Select", "Case", "Return", "Self",
        "Do", "Loop", "Exit", "Redim", "downto", "step", "color", "isa", "me", "#pragma", "", "ByVal", "Optional",
        "Const", "#if", "#else", "#endif", "Declare", "Private", "Protected", "Class", "Interface", "Implements",
        "Inherits", "Public", "Shared", "Namespace", "Module", "Static", "Event", "Handles", "Each", "In", "Catch",
        "Try", "Finally", "Super", "Lib", "Extends", "Assigns", "Call", "Is", "AddressOf", "Delegate", "ParamArray",
        "#ElseIf", "Object", "Soft", "Continue",
    },
    .rows = {
        ROW(RuntimeReraiseException),
        ROW(HostAllocate),
        ROW(HostFree),
        ROW(RuntimeInit),
        ROW(RunFrameworkInitialization),
        ROW(GetEncodingFromTEObject),
        ROW(RuntimeAddEventHandler),
        ROW(RuntimeRemoveEventHandler),
        ROW(RuntimeCreateDelegate),
        ROW(DelegateTargetGetter),
        ROW(RuntimeCheckDelegateCast),
        ROW(RuntimeCompareDelegates),
        ROW(RuntimeLookupClass),
        ROW(RuntimeNewClass),
        ROW(RuntimeAllocateAttributeTable),
        ROW(RuntimeDestroyClass),
        ROW(RuntimeLockUnlockObjects),
        ROW(RuntimeNewVtable),
        ROW(RuntimeUnhandledException),
        ROW(RuntimeLookupInterfaceVtable),
        ROW(RuntimeCreateArrayCastWrapper),
        ROW(RuntimeCreateStructureArray),
        ROW(RuntimeRaiseFunctionNotFoundException),
        ROW(RaiseOutOfBoundsException),
        ROW(RaiseNilObjectException),
        ROW(SwapCFStringLocks),
        ROW(StringToWString),
        ROW(StringToCFString),
        ROW(StringFromPString),
        ROW(StringFromCString),
        ROW(StringFromOSType),
        ROW(StringFromWString),
        ROW(StringFromCFString),
        ROW(LockWString),
        ROW(UnlockWString),
        ROW(LockCFString),
        ROW(UnlockCFString),
        ROW(SwapWStringLocks),
        ROW(SwapWStringLocks),
        ROW(RuntimeRegisterFileType),
        ROW(RuntimeDeregisterFileType),
        ROW(RuntimeDoubleAlmostEquals),
        ROW(RuntimeSingleAlmostEquals),
        ROW(RuntimePow),
        ROW(RuntimeMulSInt64),
        ROW(RuntimeMulUInt64),
        ROW(RuntimeDivSInt64),
        ROW(RuntimeDivUInt64),
        ROW(RuntimeModSInt64),
        ROW(RuntimeModUInt64),
        ROW(RuntimeMulCurrency),
        ROW(RuntimeDivCurrency),
        ROW(RuntimeCvtUInt32ToReal32),
        ROW(RuntimeCvtInt64ToReal32),
        ROW(RuntimeCvtUInt64ToReal32),
        ROW(RuntimeCvtSInt32ToReal64),
        ROW(RuntimeCvtSInt32ToCurrency),
        ROW(RuntimeCvtUInt32ToReal64),
        ROW(RuntimeCvtUInt32ToCurrency),
        ROW(RuntimeCvtSInt64ToReal64),
        ROW(RuntimeCvtSInt64ToCurrency),
        ROW(RuntimeCvtUInt64ToReal64),
        ROW(RuntimeCvtUInt64ToCurrency),
        ROW(RuntimeCvtReal32ToSInt32),
        ROW(RuntimeCvtReal32ToUInt32),
        ROW(RuntimeCvtReal32ToSInt64),
        ROW(RuntimeCvtReal32ToUInt64),
        ROW(RuntimeCvtReal32ToCurrency),
        ROW(RuntimeCvtReal64ToSInt32),
        ROW(RuntimeCvtReal64ToUInt32),
        ROW(RuntimeCvtReal64ToSInt64),
        ROW(RuntimeCvtReal64ToUInt64),
        ROW(RuntimeCvtReal64ToCurrency),
        ROW(RuntimeCvtCurrencyToSInt32),
        ROW(RuntimeCvtCurrencyToUInt32),
        ROW(RuntimeCvtCurrencyToSInt64),
        ROW(RuntimeCvtCurrencyToUInt64),
        ROW(RuntimeCvtCurrencyToReal64),
        ROW(RuntimeLockObject),
        ROW(RuntimeUnlockObject),
        ROW(RuntimeLockString),
        ROW(RuntimeUnlockString),
        ROW(RuntimeLockUnlockStrings),
        ROW(RuntimeNewObject),
        ROW(RuntimeObjectIsa),
        ROW(RuntimeClassOf),
        ROW(RuntimeAddString),
        ROW(RuntimeCheckCast),
        ROW(CreateArray),
        ROW(RuntimeLockArray),
        ROW(RuntimeUnlockArray),
        ROW(RuntimeLockUnlockArrays),
        ROW(readColorRed),
        ROW(readColorGreen),
        ROW(readColorBlue),
        ROW(RuntimeGetStructureString),
        ROW(RuntimeSetStructureString),
        ROW(RuntimeGetStructureContents),
        ROW(RuntimeStringCompare),
        ROW(RuntimeDebugObjectCount),
        ROW(RuntimeDebugObjectID),
        ROW(RuntimeDebugObjectClass),
        ROW(RuntimeDebugObjectRefs),
        ROW(RuntimeDebugMemoryUsed),
        ROW(StringLeft),
        ROW(StringRight),
        ROW(StringMid2),
        ROW(StringMid3),
        ROW(StringLen),
        ROW(StringLCase),
        ROW(StringUCase),
        ROW(StringInStr),
        ROW(StringInStrB),
        ROW(StringStrSingle),
        ROW(StringStrDouble),
        ROW(StringStrInt8),
        ROW(StringStrUInt8),
        ROW(StringStrInt16),
        ROW(StringStrUInt16),
        ROW(StringStrInt32),
        ROW(StringStrUInt32),
        ROW(StringStrInt64),
        ROW(StringStrUInt64),
        ROW(StringStrCurrency),
        ROW(StringVal),
        ROW(StringAsc),
        ROW(StringChr),
        ROW(RuntimeRGB),
        ROW(stringGetter),
        ROW(stringSetter),
        ROW(objGetter),
        ROW(objSetter),
        ROW(byteGetter),
        ROW(byteSetter),
        ROW(int64Getter),
        ROW(int64Setter),
        ROW(shortGetter),
        ROW(shortSetter),
        ROW(doubleGetter),
        ROW(doubleSetter),
        ROW(intGetter),
        ROW(intSetter),
        ROW(boolGetter),
        ROW(boolSetter),
        ROW(singleGetter),
        ROW(singleSetter),
        ROW(arrayGetter),
        ROW(arraySetter),
        ROW(TextInputStreamClose),
        ROW(StringReplace),
        ROW(StringReplaceAll),
        ROW(StringTitleCase),
        ROW(StringCountFields),
        ROW(StringNthField),
        ROW(StringCountFieldsB),
        ROW(StringNthFieldB),
        ROW(StringSplit),
        ROW(StringSplitB),
        ROW(StringJoin),
        ROW(StringStrCompare),
        ROW(StringFormat),
        ROW(appResourceForkGetter),
        ROW(memoryGetPtr),
        ROW(memorySetPtr),
        ROW(BitwiseAnd),
        ROW(BitwiseOr),
        ROW(BitwiseXor),
        ROW(runCDbl),
        ROW(runCLong),
        ROW(runTrim),
        ROW(runLTrim),
        ROW(runRTrim),
        ROW(memoryGetUShort),
        ROW(StringDBCSLen),
        ROW(StringDBCSLeft),
        ROW(StringDBCSRight),
        ROW(StringDBCSMid2),
        ROW(StringDBCSMid3),
        ROW(StringDBCSInStr),
        ROW(StringDBCSAsc),
        ROW(StringDBCSChr),
        ROW(BinaryStreamReadFloat),
        ROW(BinaryStreamReadDouble),
        ROW(BinaryStreamWriteFloat),
        ROW(BinaryStreamWriteDouble),
        ROW(readColorHue),
        ROW(readColorSaturation),
        ROW(readColorValue),
        ROW(readColorCyan),
        ROW(readColorMagenta),
        ROW(readColorYellow),
        ROW(RuntimeHSV),
        ROW(RuntimeCMY),
        ROW(RuntimeUBound2Param),
        ROW(textConverterConvert),
        ROW(getTextConverter),
        ROW(EncodingsGetter),
        ROW(textEncodingBaseGetter),
        ROW(textEncodingVariantGetter),
        ROW(textEncodingFormatGetter),
        ROW(getTextEncoding),
        ROW(getInternetTextEncoding),
        ROW(getFontTextEncoding),
        ROW(textEncodingInternetName),
        ROW(StringSetEncoding),
        ROW(StringGetEncoding),
        ROW(guessJapaneseEncoding),
        ROW(memoryGetSingle),
        ROW(memorySetSingle),
        ROW(StringToPString),
        ROW(StringToCString),
        ROW(StringToOSType),
        ROW(textConverterClear),
        ROW(parseDate),
        // The plug-in interface.
        PLUGIN_ROW(memoryBlockSetSize),
        PLUGIN_ROW(ConvertPtrToMemoryBlock),
        PLUGIN_ROW(RuntimeGraphicsDrawLine),
        PLUGIN_ROW(RuntimeMsgBox),
        PLUGIN_ROW(pluginPictureGraphicsGetter),
        PLUGIN_ROW(newPicture),
        PLUGIN_ROW(newMemoryBlock),
        PLUGIN_ROW(memoryBlockGetPtr),
        PLUGIN_ROW(memoryBlockGetSize),
        PLUGIN_ROW(PtrToMemoryBlock),
        PLUGIN_ROW(RuntimeRaiseException),
        PLUGIN_ROW(RuntimeUBound),
        PLUGIN_ROW(CreateInstance),
        PLUGIN_ROW(RuntimeGraphicsDrawString),
        PLUGIN_ROW(RuntimeGraphicsDrawStringCondensed),
        PLUGIN_ROW(RuntimeGraphicsStringWidth),
        PLUGIN_ROW(RuntimeGraphicsStringWidthPrecise),
        PLUGIN_ROW(RuntimeGraphicsStringHeight),
        PLUGIN_ROW(RuntimeGraphicsTextHeight),
        PLUGIN_ROW(RuntimeGraphicsTextAscent),
        PLUGIN_ROW(RegisterFDE),
        PLUGIN_ROW(UnregisterFDE),
        PLUGIN_ROW(TakeCurrentException),
    },
};
// clang-format on

[[gnu::constructor]] static void HandTableToCore() { duzevu::InstallTokenTable(tokentable); }
