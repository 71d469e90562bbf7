/*
 * Puts an object into an array, catches the exception of a bad index, then shrinks the array to
 * show the destructor run.
 */
#include "core/arrays/arrays.h"
#include "host/host.h"
#include "tour.h"

using namespace duzevu;

void VisitObjects() {
  RuntimeClass* candle =
      host::ClassBuilder("Candle")
          .Destructor(+[](RuntimeObject* self) { Show("Last reference gone", host::ClassNameOf(self)); })
          .Build();
  auto shelf = NewArray(kArrayObject);
  // Adopt's temporary reference ends with this statement, which leaves the array holding the
  // candle.
  AppendElement(shelf.get(), Adopt(RuntimeNewObject(candle)));
  Show("Objects in the array", ElementCount(shelf.get()));

  auto exception = host::Try([&] { GetElement<Ref<>>(shelf.get(), 7); });
  Show("Reading element 7 raises", host::ClassNameOf(exception.get()));
  ResizeArray(shelf.get(), 0);
}
