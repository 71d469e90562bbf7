/*
 * Shows a date pushed past its month's end, a Currency division and a cipher's round trip.
 */
#include "duzevu/numbers.h"
#include "host/host.h"
#include "tour.h"
#include "values/cipher/blowfish.h"
#include "values/dates/date.h"
#include "values/memory/memory_block.h"

using namespace duzevu;

void VisitValues() {
  auto date = dbDateToKXDate("2024-01-31 09:30:00");
  // February 2024 has 29 days, so day 31 has to become something else.
  date->imp->SetLongField(DateImp::kMonth, 2);
  Show("January 31, moved to February", date->imp->GetDateString(DateFormat::kLongDate));

  // 1 is 10000 ten-thousandths, so a third comes to 3333.
  int64_t third = RuntimeDivCurrency(RuntimeCvtSInt32ToCurrency(1), RuntimeCvtSInt32ToCurrency(3));
  Show("Currency 1 / 3, in ten-thousandths", third);

  // The text is 16 bytes long, two of Blowfish's 8-byte blocks.
  auto block = NewMemoryBlock("sixteen bytes...");
  auto cipher = NewInstance<BlowfishObject>(BlowfishClass());
  BlowfishInitialize(cipher.get(), string("tour").get());
  BlowfishEncipherByBlock(cipher.get(), block.get());
  Show("First Long of an enciphered block", memoryGetLong(block.get(), 0));
  // Works in place, so the enciphered Long had to be read before this.
  BlowfishDecipherByBlock(cipher.get(), block.get());
  Show("Deciphered again", TextOfBytes(block->Bytes()));
}
