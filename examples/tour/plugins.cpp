/*
 * Uses a plug-in's class, method, event and function, all looked up by name at run time, and then
 * calls a C library function the same way.
 */
#include "duzevu/plugins.h"

#include "class_of_definition.h"
#include "duzevu/declares.h"
#include "host/host.h"
#include "text/number_text.h"
#include "tour.h"

using namespace duzevu;

// The plug-in is examples/plugins/tally.c, which start-up found in the folder "lib" beside this program.
void VisitPlugins() {
  auto tally = Adopt(RuntimeNewObject(ClassOfDefinition(pluginObjectType("Tally"))));
  // The text must match the plug-in's own declaration, and the C++ type must match its function.
  auto* add = host::PluginMember<void(RuntimeObject*, double)>("Tally.Sub Add(amount As Double)");
  auto* describe =
      host::PluginMember<stringStorage*(RuntimeObject*)>("Function DescribeTotal(anything As Object) As String");

  host::AddHandler(tally.get(), "Overflow",
                   [](RuntimeObject*, double excess) { Show("A plug-in's event: over by", DoubleToString(excess)); });
  add(tally.get(), 60);
  // 60 + 52.5 is 112.5, which passes the default limit of 100, so the handler shows 12.5.
  add(tally.get(), 52.5);
  Show("It reads a property by name", string::Adopt(describe(tally.get())));
  Show("It raises", host::ClassNameOf(host::Try([&] { add(tally.get(), -1); }).get()));

  RuntimeCode cubeRoot = LoadFunctionPointerFromLibrary(string("cbrt").get(), string("libm.so.6").get());
  // The type given here is what the call relies on; the cube root of 1728 is 12.
  Show("Declare cbrt Lib \"libm.so.6\": 1728", DoubleToString(CodeAs<double(double)>(cubeRoot)(1728)));
}
