// The class and the objects of a plug-in's control.

#pragma once

#include "duzevu/plugin_controls.h"
#include "panes/control.h"
#include "plugins/registration.h"

namespace duzevu {

// The plug-in's own data follows it.
struct CustomObject : ControlObject {
  LoadedControl* loaded;
};

// An empty table when there is no object or it has none.
const KRVXcontrolCallbacks& CallbacksOf(const CustomObject* object);

// BuildClassProperty for a control class, whose field setters can also redraw the pane.
void BuildControlProperty(ObjectDefinition& definition, KRVXproperty& row);

}  // namespace duzevu
