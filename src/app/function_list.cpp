// The language's global functions. A look-up by name finds the first overload, so the order matters.

#include "app/console/console.h"
#include "app/console_application.h"
#include "app/tables.h"
#include "apple_events/apple_event_object.h"
#include "base/placement.h"
#include "core/definitions/class_table.h"
#include "core/definitions/global_functions.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/colors.h"
#include "duzevu/compiled_code.h"
#include "duzevu/controls.h"
#include "duzevu/debugger.h"
#include "duzevu/loop.h"
#include "duzevu/math.h"
#include "duzevu/number_text.h"
#include "duzevu/plugins.h"
#include "duzevu/program.h"
#include "duzevu/random.h"
#include "duzevu/scripts.h"
#include "duzevu/string_functions.h"
#include "duzevu/windowless.h"
#include "files/folder_item.h"
#include "files/special_folders.h"
#include "system/system_module.h"
#include "values/dates/date.h"
#include "values/memory/memory_block.h"
#include "values/text/end_of_line.h"
#include "values/text/text_encoding_class.h"
#include "values/variants/variant.h"

namespace duzevu {
namespace {

// The flags of the rows that only the console edition has.
constexpr uint32_t kConsoleRowFlags = 0x804;
// And of those that name folders which present systems no longer use.
constexpr uint32_t kBygoneFolderFlags = 0x8004;

void AddMessageBoxes(ModuleTable& table) {
  table.Sub("MsgBox", LINK(RuntimeMsgBox), Param("message", stringType));
  table.Function("MsgBox", integerType, LINK(VB_RuntimeMsgBox), Param("message", stringType),
                 Optional("buttons", integerType), Optional("title", stringType));
}

void AddWellKnownFolders(ModuleTable& table) {
  table.Function("AppleMenuFolder", FolderItemClass, LINK(getAppleMenuFolder)).Flags(kBygoneFolderFlags);
  table.Function("ControlPanelsFolder", FolderItemClass, LINK(getControlPanelsFolder)).Flags(kBygoneFolderFlags);
  table.Function("ExtensionsFolder", FolderItemClass, LINK(getExtensionsFolder)).Flags(kBygoneFolderFlags);
  table.Function("DesktopFolder", FolderItemClass, LINK(getDesktopFolder));
  table.Function("PreferencesFolder", FolderItemClass, LINK(getPreferencesFolder));
  table.Function("StartupItemsFolder", FolderItemClass, LINK(getStartupItemsFolder));
  table.Function("ShutdownItemsFolder", FolderItemClass, LINK(getShutdownItemsFolder));
  table.Function("ApplicationSupportFolder", FolderItemClass, LINK(getApplicationSupportFolder));
  table.Function("FontsFolder", FolderItemClass, LINK(getFontsFolder));
  table.Function("TrashFolder", FolderItemClass, LINK(getTrashFolder));
  table.Function("SystemFolder", FolderItemClass, LINK(getSystemFolder));
  table.Function("TemporaryFolder", FolderItemClass, LINK(getTemporaryItemsFolder));
  table.Function("DocumentsFolder", FolderItemClass, LINK(GetDocumentsFolder));
}

void AddAppleEventMakers(ModuleTable& table) {
  table.Function("NewAppleEvent", AppleEventClass, LINK(newAppleEventObject), Param("eventClass", stringType),
                 Param("eventID", stringType), Param("targetApplication", stringType));
  table.Function("GetAppleEventTarget", AppleEventTargetClass, LINK(getAppleEventTarget));
  table.Function("NewAppleEventTarget", AppleEventTargetClass, LINK(newAppleEventTarget));
}

// What compiled code calls to run the scripts that a program carries.
void AddScriptProcedures(ModuleTable& table) {
  auto script = Param("script", externalPtrType);
  table.Sub("_ScriptExecute", LINK(RuntimeScriptExecute), Param("scriptID", integerType));
  table.Sub("_AddStringScriptParam", LINK(RuntimeAddStringScriptParam), script, Param("value", stringType));
  table.Sub("_AddIntegerScriptParam", LINK(RuntimeAddIntegerScriptParam), script, Param("value", integerType));
  table.Sub("_CompleteParamScriptExecute", LINK(RuntimeCompleteParamScriptExecute), script);
}

void AddScriptFunctions(ModuleTable& table) {
  table.Function("_ScriptFunction", stringType, LINK(RuntimeScriptFunction), Param("scriptID", integerType));
  table.Function("_StartParamScript", externalPtrType, LINK(RuntimeStartParamScript), Param("scriptID", integerType));
  table.Function("_CompleteParamScriptFunction", stringType, LINK(RuntimeCompleteParamScriptFunction),
                 Param("script", externalPtrType));
}

void AddDesktopFunctions(ModuleTable& table) {
  table.Sub("ShowURL", LINK(GlobalShowURL), Param("url", stringType));
  table.Function("UserCancelled", booleanType, LINK(getUserCancelled));
  table.Function("FrameColor", colourType, LINK(getFrameColor));
  table.Function("FillColor", colourType, LINK(getFillColor));
  table.Function("TextColor", colourType, LINK(getTextColor));
  table.Function("LightTingeColor", colourType, LINK(getLightTingeColor));
  table.Function("DarkTingeColor", colourType, LINK(getDarkTingeColor));
  table.Function("LightBevelColor", colourType, LINK(getLightBevelColor));
  table.Function("DarkBevelColor", colourType, LINK(getDarkBevelColor));
  table.Function("DisabledTextColor", colourType, LINK(GetDisabledTextColor));
  table.Function("WindowCount", integerType, LINK(getWindowCount));
  table.Function("VolumeCount", integerType, LINK(getVolumeCount));
  table.Function("IsContextualClick", booleanType, LINK(IsCMMClick));
  table.Function("HighlightColor", colourType, LINK(getHilightColor));
  table.Function("Keyboard", KeyboardClass, LINK(getKeyboardObject));
  table.Function("System", SystemClass, LINK(getSystemObject));
  table.Sub("ClearFocus", LINK(clearFocus));
  table.Function("EnableMenuItems", integerType, LINK(enableMenuItems));
}

void AddLineEndingFunctions(ModuleTable& table) {
  table.Function("ReplaceLineEndings", stringType, LINK(RuntimeReplaceLineEndings), Param("source", stringType),
                 Param("replaceWith", stringType));
  table.Function("EndOfLine", EndOfLineClass, LINK(RuntimeGetEndOfLineObject));
}

void AddFolderItemMakers(ModuleTable& table) {
  auto path = Param("path", stringType), filter = Param("filter", stringType);
  auto pathMode = Optional("pathMode", integerType);
  table.Function("SpecialFolder", SpecialFoldersClass, LINK(systemGetSpecialFoldersClass));
  table.Function("GetFolderItem", FolderItemClass, LINK(RuntimeGetFolderItem), path, pathMode);
  table.Function("GetTrueFolderItem", FolderItemClass, LINK(RuntimeGetTrueFolderItem), path, pathMode);
  table.Function("GetOpenFolderItem", FolderItemClass, LINK(RuntimeGetOpenFolderItem), filter).Flags(0);
  auto defaultName = Param("defaultName", stringType);
  table.Function("GetSaveFolderItem", FolderItemClass, LINK(RuntimeGetSaveFolderItem), filter, defaultName).Flags(0);
  table.Function("SelectFolder", FolderItemClass, LINK(RuntimeSelectFolder)).Flags(0);
}

void AddColorMakers(ModuleTable& table) {
  table.Function("RGB", colourType, LINK(RuntimeRGB), Param("red", integerType), Param("green", integerType),
                 Param("blue", integerType));
  table.Function("HSV", colourType, LINK(RuntimeHSV), Param("hue", doubleType), Param("saturation", doubleType),
                 Param("value", doubleType));
  table.Function("CMY", colourType, LINK(RuntimeCMY), Param("cyan", doubleType), Param("magenta", doubleType),
                 Param("yellow", doubleType));
}

void AddCharacterFunctions(ModuleTable& table) {
  table.Function("LeftB", stringType, LINK(StringLeft), Param("str", stringType), Param("count", integerType));
  table.Function("Left", stringType, LINK(StringDBCSLeft), Param("str", stringType), Param("count", integerType));
  table.Function("RightB", stringType, LINK(StringRight), Param("str", stringType), Param("count", integerType));
  table.Function("Right", stringType, LINK(StringDBCSRight), Param("str", stringType), Param("count", integerType));
  table.Function("LenB", integerType, LINK(StringLen), Param("str", stringType));
  table.Function("Len", integerType, LINK(StringDBCSLen), Param("str", stringType));
  table.Function("AscB", integerType, LINK(StringAsc), Param("str", stringType));
  table.Function("Asc", integerType, LINK(StringDBCSAsc), Param("str", stringType));
  table.Function("ChrB", stringType, LINK(StringChr), Param("value", integerType));
  table.Function("Chr", stringType, LINK(StringDBCSChr), Param("value", integerType));
  table.Function("Val", doubleType, LINK(StringVal), Param("str", stringType));
}

void AddMathFunctions(ModuleTable& table) {
  auto value = Param("value", doubleType), value1 = Param("value1", doubleType), value2 = Param("value2", doubleType);
  table.Function("ACos", doubleType, LINK(RuntimeACos), value);
  table.Function("ASin", doubleType, LINK(RuntimeASin), value);
  table.Function("ATan", doubleType, LINK(RuntimeATan), value);
  table.Function("ATan2", doubleType, LINK(RuntimeATan2), Param("y", doubleType), Param("x", doubleType));
  table.Function("Cos", doubleType, LINK(RuntimeCos), value);
  table.Function("Exp", doubleType, LINK(RuntimeExp), value);
  table.Function("Log", doubleType, LINK(RuntimeLog), value);
  table.Function("Sin", doubleType, LINK(RuntimeSin), value);
  table.Function("Pow", doubleType, LINK(RuntimePow), Param("base", doubleType), Param("exponent", doubleType));
  table.Function("Sqrt", doubleType, LINK(RuntimeSqrt), value);
  table.Function("Tan", doubleType, LINK(RuntimeTan), value);
  table.Function("Ceil", doubleType, LINK(RuntimeCeil), value);
  table.Function("Floor", doubleType, LINK(RuntimeFloor), value);
  table.Function("Round", doubleType, LINK(RuntimeRound), value);
  table.Function("Abs", doubleType, LINK(RuntimeAbs), value);
  table.Function("Sign", integerType, LINK(RuntimeSign), value);
  table.Function("Max", doubleType, LINK(RuntimeMax), value1, value2, ParamArray("moreValues", doubleType));
  table.Function("Min", doubleType, LINK(RuntimeMin), value1, value2, ParamArray("moreValues", doubleType));
}

void AddHexFunctions(ModuleTable& table) {
  table.Function("Hex", stringType, LINK(RuntimeHexInt8), Param("value", int8Type));
  table.Function("Hex", stringType, LINK(RuntimeHexUInt8), Param("value", uint8Type));
  table.Function("Hex", stringType, LINK(RuntimeHexInt16), Param("value", int16Type));
  table.Function("Hex", stringType, LINK(RuntimeHexUInt16), Param("value", uint16Type));
  table.Function("Hex", stringType, LINK(RuntimeHex), Param("value", integerType));
  table.Function("Hex", stringType, LINK(RuntimeHexUInt32), Param("value", uint32Type));
  table.Function("Hex", stringType, LINK(RuntimeHexInt64), Param("value", int64Type));
  table.Function("Hex", stringType, LINK(RuntimeHexUInt64), Param("value", uint64Type));
  table.Function("Hex", stringType, LINK(RuntimeHexSingle), Param("Value", singleType));
  table.Function("Hex", stringType, LINK(RuntimeHexDouble), Param("Value", doubleType));
  table.Function("Hex", stringType, LINK(RuntimeHexVariant), Param("value", VariantClass));
}

void AddOctFunctions(ModuleTable& table) {
  table.Function("Oct", stringType, LINK(RuntimeOctInt8), Param("value", int8Type));
  table.Function("Oct", stringType, LINK(RuntimeOctUInt8), Param("value", uint8Type));
  table.Function("Oct", stringType, LINK(RuntimeOctInt16), Param("value", int16Type));
  table.Function("Oct", stringType, LINK(RuntimeOctUInt16), Param("value", uint16Type));
  table.Function("Oct", stringType, LINK(RuntimeOct), Param("value", integerType));
  table.Function("Oct", stringType, LINK(RuntimeOctUInt32), Param("value", uint32Type));
  table.Function("Oct", stringType, LINK(RuntimeOctInt64), Param("value", int64Type));
  table.Function("Oct", stringType, LINK(RuntimeOctUInt64), Param("value", uint64Type));
  table.Function("Oct", stringType, LINK(RuntimeOctSingle), Param("Value", singleType));
  table.Function("Oct", stringType, LINK(RuntimeOctDouble), Param("Value", doubleType));
  table.Function("Oct", stringType, LINK(RuntimeOctVariant), Param("value", VariantClass));
}

void AddBinFunctions(ModuleTable& table) {
  table.Function("Bin", stringType, LINK(RuntimeBinInt8), Param("value", int8Type));
  table.Function("Bin", stringType, LINK(RuntimeBinUInt8), Param("value", uint8Type));
  table.Function("Bin", stringType, LINK(RuntimeBinInt16), Param("value", int16Type));
  table.Function("Bin", stringType, LINK(RuntimeBinUInt16), Param("value", uint16Type));
  table.Function("Bin", stringType, LINK(RuntimeBin), Param("value", integerType));
  table.Function("Bin", stringType, LINK(RuntimeBinUInt32), Param("value", uint32Type));
  table.Function("Bin", stringType, LINK(RuntimeBinInt64), Param("value", int64Type));
  table.Function("Bin", stringType, LINK(RuntimeBinUInt64), Param("value", uint64Type));
  table.Function("Bin", stringType, LINK(RuntimeBinSingle), Param("Value", singleType));
  table.Function("Bin", stringType, LINK(RuntimeBinDouble), Param("Value", doubleType));
  table.Function("Bin", stringType, LINK(RuntimeBinVariant), Param("value", VariantClass));
}

void AddReplaceAndCaseFunctions(ModuleTable& table) {
  table.Function("Replace", stringType, LINK(StringReplace), Param("sourceString", stringType),
                 Param("substring", stringType), Param("replacementString", stringType));
  table.Function("ReplaceAll", stringType, LINK(StringReplaceAll), Param("sourceString", stringType),
                 Param("substring", stringType), Param("replacementString", stringType));
  table.Function("ReplaceB", stringType, LINK(StringReplaceB), Param("sourceString", stringType),
                 Param("substring", stringType), Param("replacementString", stringType));
  table.Function("ReplaceAllB", stringType, LINK(StringReplaceAllB), Param("sourceString", stringType),
                 Param("substring", stringType), Param("replacementString", stringType));
  table.Function("Uppercase", stringType, LINK(StringUCase), Param("Str", stringType));
  table.Function("Lowercase", stringType, LINK(StringLCase), Param("Str", stringType));
  table.Function("Titlecase", stringType, LINK(StringTitleCase), Param("Str", stringType));
}

void AddTaggingFunctions(ModuleTable& table) {
  table.Function("Encoding", TextEncodingClass, LINK(StringGetEncoding), Param("Str", stringType));
  table.Function("DefineEncoding", stringType, LINK(StringSetEncoding), Param("text", stringType),
                 Param("encoding", TextEncodingClass));
  table.Function("ConvertEncoding", stringType, LINK(StringConvertEncoding), Param("text", stringType),
                 Param("newEncoding", TextEncodingClass));
}

void AddFieldFunctions(ModuleTable& table) {
  table.Function("CountFields", integerType, LINK(StringCountFields), Param("aString", stringType),
                 Param("separator", stringType));
  table.Function("CountFieldsB", integerType, LINK(StringCountFieldsB), Param("aString", stringType),
                 Param("separator", stringType));
  table.Function("NthField", stringType, LINK(StringNthField), Param("aString", stringType),
                 Param("separator", stringType), Param("index", integerType));
  table.Function("NthFieldB", stringType, LINK(StringNthFieldB), Param("aString", stringType),
                 Param("separator", stringType), Param("index", integerType));
  table.Function("Split", ArrayOf(stringType), LINK(StringSplit), Param("source", stringType),
                 Optional("delimiter", stringType, " "));
  table.Function("SplitB", ArrayOf(stringType), LINK(StringSplitB), Param("source", stringType),
                 Optional("delimiter", stringType, " "));
  table.Function("Join", stringType, LINK(StringJoin), Param("fields", ArrayOf(stringType)),
                 Optional("delimiter", stringType, " "));
  table.Function("StrComp", integerType, LINK(StringStrCompare), Param("a", stringType), Param("b", stringType),
                 Param("compareMode", integerType));
  table.Function("Format", stringType, LINK(StringFormat), Param("value", doubleType), Param("format", stringType));
}

void AddBitwiseFunctions(ModuleTable& table) {
  auto value1 = Param("value1", int64Type), value2 = Param("value2", int64Type);
  table.Function("BitwiseAnd", int64Type, LINK(BitwiseAnd), value1, value2);
  table.Function("BitwiseOr", int64Type, LINK(BitwiseOr), value1, value2);
  table.Function("BitwiseXor", int64Type, LINK(BitwiseXor), value1, value2);
}

void AddConversionAndTrimFunctions(ModuleTable& table) {
  table.Function("CStr", stringType, LINK(runCStr), Param("value", ObjectClass));
  table.Function("CDbl", doubleType, LINK(runCDbl), Param("str", stringType));
  table.Function("CLong", int64Type, LINK(runCLong), Param("str", stringType));
  table.Function("Trim", stringType, LINK(runTrim), Param("Str", stringType));
  table.Function("LTrim", stringType, LINK(runLTrim), Param("Str", stringType));
  table.Function("RTrim", stringType, LINK(runRTrim), Param("Str", stringType));
}

void AddVariantTests(ModuleTable& table) {
  auto value = Param("value", VariantClass);
  table.Function("VarType", integerType, LINK(VarType), value);
  table.Function("IsNumeric", booleanType, LINK(RuntimeIsNumeric), value);
  table.Function("_NumericType", integerType, LINK(RuntimeTypeOfNumeric), Param("text", stringType));
  table.Function("IsNull", booleanType, LINK(IsNull), value);
}

void AddEncodingMakers(ModuleTable& table) {
  table.Function("GetTextEncoding", TextEncodingClass, LINK(getTextEncoding), Param("base", integerType),
                 Optional("variant", integerType), Optional("format", integerType));
  table.Function("GetInternetTextEncoding", TextEncodingClass, LINK(getInternetTextEncoding), Param("Str", stringType));
  table.Function("GetFontTextEncoding", TextEncodingClass, LINK(getFontTextEncoding), Param("Str", stringType));
  table.Function("GetTextConverter", TextConverterClass, LINK(getTextConverter),
                 Param("inputEncoding", TextEncodingClass), Param("outputEncoding", TextEncodingClass));
  table.Function("GuessJapaneseEncoding", TextEncodingClass, LINK(guessJapaneseEncoding), Param("Str", stringType));
}

void AddConsoleFunctions(ModuleTable& table) {
  table.Sub("Print", LINK(RuntimeConsolePrint), Param("msg", stringType)).Flags(kConsoleRowFlags);
  table.Function("Input", stringType, LINK(RuntimeConsoleInput)).Flags(kConsoleRowFlags);
  table.Function("stdin", StdInputStreamClass, LINK(RuntimeGetStdIn)).Flags(kConsoleRowFlags);
  table.Function("stdout", StdOutputStreamClass, LINK(RuntimeGetStdOut)).Flags(kConsoleRowFlags);
  table.Function("stderr", StdOutputStreamClass, LINK(RuntimeGetStdErr)).Flags(kConsoleRowFlags);
}

void AddStrFunctions(ModuleTable& table) {
  table.Function("Str", stringType, LINK(StringStrInt8), Param("value", int8Type));
  table.Function("Str", stringType, LINK(StringStrUInt8), Param("value", uint8Type));
  table.Function("Str", stringType, LINK(StringStrInt16), Param("value", int16Type));
  table.Function("Str", stringType, LINK(StringStrUInt16), Param("value", uint16Type));
  table.Function("Str", stringType, LINK(StringStrInt32), Param("value", integerType));
  table.Function("Str", stringType, LINK(StringStrUInt32), Param("value", uint32Type));
  table.Function("Str", stringType, LINK(StringStrInt64), Param("value", int64Type));
  table.Function("Str", stringType, LINK(StringStrUInt64), Param("value", uint64Type));
  table.Function("Str", stringType, LINK(StringStrSingle), Param("Value", singleType));
  table.Function("Str", stringType, LINK(StringStrDouble), Param("Value", doubleType));
  table.Function("Str", stringType, LINK(StringStrCurrency), Param("value", currencyType));
  table.Function("Str", stringType, LINK(StringStrVariant), Param("value", VariantClass));
}

void AddSearchAndMidFunctions(ModuleTable& table) {
  table.Function("InStr", integerType, LINK(StringInStr), Optional("start", integerType), Param("source", stringType),
                 Param("find", stringType));
  table.Function("InStrB", integerType, LINK(StringInStrB), Optional("start", integerType), Param("source", stringType),
                 Param("find", stringType));
  table.Function("Mid", stringType, LINK(StringDBCSMid2), Param("source", stringType), Param("start", integerType));
  table.Function("Mid", stringType, LINK(StringDBCSMid3), Param("source", stringType), Param("start", integerType),
                 Param("length", integerType));
  table.Function("MidB", stringType, LINK(StringMid2), Param("source", stringType), Param("start", integerType));
  table.Function("MidB", stringType, LINK(StringMid3), Param("source", stringType), Param("start", integerType),
                 Param("length", integerType));
}

// What a compiled program's start-up code calls.
void AddHiddenEntryPoints(ModuleTable& table) {
  table.Sub("_SetProperties", LINK(RuntimeMassPropertySetter), Param("Target", ObjectClass),
            Param("Values", stringType));
  table.Function("_UnhandledException", booleanType, LINK(RuntimeUnhandledException),
                 Param("exc", RuntimeExceptionClass));
  table.Sub("_InstallInstanceEventHandler", LINK(RuntimeInstallInstanceEventHandler), Param("Target", ObjectClass),
            Param("EventName", stringType), Param("Handler", externalPtrType));
  table.Sub("_RuntimeRun", LINK(RuntimeRun));
  table.Sub("_RuntimeRegisterConsoleAppObject", LINK(RuntimeRegisterConsoleAppObject),
            Param("app", ConsoleApplicationClass), Param("isService", booleanType));
  table.Sub("_InitPluginEntrypoints", LINK(RuntimeInitPluginEntrypoints));
}

// The string functions once more, as they are called on their first argument: s.Mid(2).
void AddStringMethods(ModuleTable& table) {
  table.Function("Mid", stringType, LINK(StringDBCSMid2), Param("source", stringType), Param("start", integerType))
      .Extends();
  table
      .Function("Mid", stringType, LINK(StringDBCSMid3), Param("source", stringType), Param("start", integerType),
                Param("length", integerType))
      .Extends();
  table.Function("MidB", stringType, LINK(StringMid2), Param("source", stringType), Param("start", integerType))
      .Extends();
  table
      .Function("MidB", stringType, LINK(StringMid3), Param("source", stringType), Param("start", integerType),
                Param("length", integerType))
      .Extends();
  table.Function("Trim", stringType, LINK(runTrim), Param("Str", stringType)).Extends();
  table.Function("LTrim", stringType, LINK(runLTrim), Param("Str", stringType)).Extends();
  table.Function("RTrim", stringType, LINK(runRTrim), Param("Str", stringType)).Extends();
  table.Function("CDbl", doubleType, LINK(runCDbl), Param("str", stringType)).Extends();
  table.Function("CLong", int64Type, LINK(runCLong), Param("str", stringType)).Extends();
  table
      .Function("Replace", stringType, LINK(StringReplace), Param("sourceString", stringType),
                Param("substring", stringType), Param("replacementString", stringType))
      .Extends();
  table
      .Function("ReplaceAll", stringType, LINK(StringReplaceAll), Param("sourceString", stringType),
                Param("substring", stringType), Param("replacementString", stringType))
      .Extends();
  table
      .Function("ReplaceB", stringType, LINK(StringReplaceB), Param("sourceString", stringType),
                Param("substring", stringType), Param("replacementString", stringType))
      .Extends();
  table
      .Function("ReplaceAllB", stringType, LINK(StringReplaceAllB), Param("sourceString", stringType),
                Param("substring", stringType), Param("replacementString", stringType))
      .Extends();
  table.Function("Uppercase", stringType, LINK(StringUCase), Param("Str", stringType)).Extends();
  table.Function("Lowercase", stringType, LINK(StringLCase), Param("Str", stringType)).Extends();
  table.Function("Titlecase", stringType, LINK(StringTitleCase), Param("Str", stringType)).Extends();
  table.Function("Encoding", TextEncodingClass, LINK(StringGetEncoding), Param("Str", stringType)).Extends();
  table
      .Function("DefineEncoding", stringType, LINK(StringSetEncoding), Param("text", stringType),
                Param("encoding", TextEncodingClass))
      .Extends();
  table
      .Function("ConvertEncoding", stringType, LINK(StringConvertEncoding), Param("text", stringType),
                Param("newEncoding", TextEncodingClass))
      .Extends();
  table
      .Function("CountFields", integerType, LINK(StringCountFields), Param("aString", stringType),
                Param("separator", stringType))
      .Extends();
  table
      .Function("CountFieldsB", integerType, LINK(StringCountFieldsB), Param("aString", stringType),
                Param("separator", stringType))
      .Extends();
  table
      .Function("NthField", stringType, LINK(StringNthField), Param("aString", stringType),
                Param("separator", stringType), Param("index", integerType))
      .Extends();
  table
      .Function("NthFieldB", stringType, LINK(StringNthFieldB), Param("aString", stringType),
                Param("separator", stringType), Param("index", integerType))
      .Extends();
  table.Function("LeftB", stringType, LINK(StringLeft), Param("str", stringType), Param("count", integerType))
      .Extends();
  table.Function("Left", stringType, LINK(StringDBCSLeft), Param("str", stringType), Param("count", integerType))
      .Extends();
  table.Function("RightB", stringType, LINK(StringRight), Param("str", stringType), Param("count", integerType))
      .Extends();
  table.Function("Right", stringType, LINK(StringDBCSRight), Param("str", stringType), Param("count", integerType))
      .Extends();
  table.Function("LenB", integerType, LINK(StringLen), Param("str", stringType)).Extends();
  table.Function("Len", integerType, LINK(StringDBCSLen), Param("str", stringType)).Extends();
  table.Function("AscB", integerType, LINK(StringAsc), Param("str", stringType)).Extends();
  table.Function("Asc", integerType, LINK(StringDBCSAsc), Param("str", stringType)).Extends();
  table.Function("Val", doubleType, LINK(StringVal), Param("str", stringType)).Extends();
  table
      .Function("Split", ArrayOf(stringType), LINK(StringSplit), Param("source", stringType),
                Optional("delimiter", stringType, " "))
      .Extends();
  table
      .Function("SplitB", ArrayOf(stringType), LINK(StringSplitB), Param("source", stringType),
                Optional("delimiter", stringType, " "))
      .Extends();
  table
      .Function("InStr", integerType, LINK(StringExtendsInStr), Param("source", stringType),
                Optional("start", integerType), Param("find", stringType))
      .Extends();
  table
      .Function("InStrB", integerType, LINK(StringExtendsInStrB), Param("source", stringType),
                Optional("start", integerType), Param("find", stringType))
      .Extends();
}

void WriteIntrinsicFunctions() {
  ModuleTable table(nullptr);
  table.Function("App", ConsoleApplicationClass, LINK(getAppObject)).Flags(kConsoleRowFlags);
  AddAppleEventMakers(table);
  table.Sub("_RemoteDebuggerStartup", LINK(RemoteDebuggerStartup), Param("address", stringType));
  AddMessageBoxes(table);
  table.Sub("Quit", LINK(KX_ApplicationQuit), Optional("status", integerType));
  table.Function("Rnd", doubleType, LINK(rnd));
  table.Function("Ticks", integerType, LINK(RuntimeTicks));
  table.Function("Microseconds", doubleType, LINK(RuntimeMicroseconds));
  table.Sub("Beep", LINK(RuntimeBeep));
  AddWellKnownFolders(table);
  AddDesktopFunctions(table);
  table.Function("GetTemporaryFolderItem", FolderItemClass, LINK(getTemporaryFolderItem));
  AddScriptProcedures(table);
  AddLineEndingFunctions(table);
  AddFolderItemMakers(table);
  AddColorMakers(table);
  AddCharacterFunctions(table);
  AddMathFunctions(table);
  AddHexFunctions(table);
  AddOctFunctions(table);
  AddBinFunctions(table);
  AddReplaceAndCaseFunctions(table);
  AddTaggingFunctions(table);
  AddFieldFunctions(table);
  table.Function("NewMemoryBlock", MemoryBlockClass, LINK(newMemoryBlock), Param("bytes", integerType));
  table.Function("Volume", FolderItemClass, LINK(getVolume), Param("index", integerType));
  AddBitwiseFunctions(table);
  AddConversionAndTrimFunctions(table);
  AddVariantTests(table);
  table.Function("ParseDate", booleanType, LINK(parseDate), Param("text", stringType), ByRef("value", DateClass));
  AddEncodingMakers(table);
  AddConsoleFunctions(table);
  AddScriptFunctions(table);
  AddStrFunctions(table);
  AddSearchAndMidFunctions(table);
  AddHiddenEntryPoints(table);
  AddStringMethods(table);
}

}  // namespace

// A program that names no global function by its row never needs the list, so it is written when first read.
DUZEVU_START_UP_CODE void CreateIntrinsicFunctions() { WriteIntrinsicFunctionsLater(WriteIntrinsicFunctions); }

}  // namespace duzevu
