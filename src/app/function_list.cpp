// The language's global functions. A look-up by name finds the first overload, so the order matters.

#include "app/tables.h"
#include "core/definitions/class_table.h"
#include "core/definitions/global_functions.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/colors.h"
#include "duzevu/math.h"
#include "duzevu/random.h"
#include "values/dates/date.h"
#include "values/memory/memory_block.h"

namespace duzevu {
namespace {

void AddColorMakers(ModuleTable& table) {
  table.Function("RGB", colourType, LINK(RuntimeRGB), Param("red", integerType), Param("green", integerType),
                 Param("blue", integerType));
  table.Function("HSV", colourType, LINK(RuntimeHSV), Param("hue", doubleType), Param("saturation", doubleType),
                 Param("value", doubleType));
  table.Function("CMY", colourType, LINK(RuntimeCMY), Param("cyan", doubleType), Param("magenta", doubleType),
                 Param("yellow", doubleType));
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

void AddBitwiseFunctions(ModuleTable& table) {
  auto value1 = Param("value1", int64Type), value2 = Param("value2", int64Type);
  table.Function("BitwiseAnd", int64Type, LINK(BitwiseAnd), value1, value2);
  table.Function("BitwiseOr", int64Type, LINK(BitwiseOr), value1, value2);
  table.Function("BitwiseXor", int64Type, LINK(BitwiseXor), value1, value2);
}

// What a compiled program's start-up code calls.
void AddHiddenEntryPoints(ModuleTable& table) {
  table.Sub("_SetProperties", LINK(RuntimeMassPropertySetter), Param("Target", ObjectClass),
            Param("Values", stringType));
  table.Function("_UnhandledException", booleanType, LINK(RuntimeUnhandledException),
                 Param("exc", RuntimeExceptionClass));
  table.Sub("_InstallInstanceEventHandler", LINK(RuntimeInstallInstanceEventHandler), Param("Target", ObjectClass),
            Param("EventName", stringType), Param("Handler", externalPtrType));
}

}  // namespace

void CreateIntrinsicFunctions() {
  if (CountIntrinsicFunctions() > 0) return;
  ModuleTable table(nullptr);
  table.Function("Rnd", doubleType, LINK(rnd));
  AddColorMakers(table);
  AddMathFunctions(table);
  table.Function("NewMemoryBlock", MemoryBlockClass, LINK(newMemoryBlock), Param("bytes", integerType));
  AddBitwiseFunctions(table);
  table.Function("ParseDate", booleanType, LINK(parseDate), Param("text", stringType), ByRef("value", DateClass));
  AddHiddenEntryPoints(table);
}

}  // namespace duzevu
