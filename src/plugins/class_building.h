// Turning a plug-in's records into class definitions. A row that names an unknown type, or whose declaration does not
// parse, is dropped without a report.

#pragma once

#include <optional>

#include "plugins/registration.h"

namespace duzevu {

// Finishes every registered class. It waits until all plug-ins are loaded, because a superclass may come later.
void FinishLoadedClasses();
// Places the class's data after its superclass's, which is finished first, and builds its members.
void FinishLoadedClass(LoadedClass& loaded);

// The record's properties, methods and events. Field offsets count from `dataOffset`; where the size of the data from
// there is known, a property whose field does not lie inside it is reported and dropped.
void BuildClassMembers(ObjectDefinition& definition, KRVXclassDefinition& record, intptr_t dataOffset,
                       std::optional<intptr_t> dataSize);

// A property or a method goes first in its list, an event last.
void BuildClassProperty(ObjectDefinition& definition, KRVXproperty& row, intptr_t dataOffset,
                        std::optional<intptr_t> dataSize = std::nullopt);
void BuildClassMethod(ObjectDefinition& definition, const KRVXmethodDefinition& row);
// A name that the class has already is reported, and added all the same.
void BuildClassEvent(ObjectDefinition& definition, KRVXevent& row);

}  // namespace duzevu
