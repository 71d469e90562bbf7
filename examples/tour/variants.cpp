/*
 * Adds variants of unlike types, then gives the same four names to a dictionary and an array to
 * compare how they keep them.
 */
#include "duzevu/variants.h"
#include "core/arrays/arrays.h"
#include "host/host.h"
#include "tour.h"
#include "values/dictionary/dictionary_class.h"

using namespace duzevu;

void VisitVariants() {
  auto one = Adopt(Int32ToVariant(1)), half = Adopt(DoubleToVariant(0.5));
  auto two = Adopt(StringToVariant(string("2").get()));
  Show("1 + 0.5", string::Adopt(runCStr(Adopt(VariantAdd(one.get(), half.get())).get())));
  Show("1 + \"2\"", string::Adopt(runCStr(Adopt(VariantAdd(one.get(), two.get())).get())));

  auto dictionary = NewInstance<DictionaryObject>(DictionaryClass());
  auto fruit = NewArray(kArrayString);
  for (string name : {"pear", "Quince", "apple", "PEAR"}) {
    // The value is null because just the keys matter; "pear" and "PEAR" differ in case alone, so
    // the count tells whether keys do.
    dictionaryValueSetter(dictionary.get(), Adopt(StringToVariant(name.get())).get(), nullptr);
    AppendElement(fruit.get(), name);
  }
  // Sorts in place, so element 0 is read afterwards.
  fruit->ops->Sort(fruit.get());
  Show("Keys of pear, Quince, apple, PEAR", dictionaryCount(dictionary.get()));
  Show("The first of them, sorted", GetElement<string>(fruit.get(), 0));
}
