// Pseudo-random numbers: the function Rnd, and the class Random with a sequence in each object. Neither suits secrets.

#ifndef DUZEVU_RANDOM_H
#define DUZEVU_RANDOM_H

#include "duzevu/api.h"

// The next number, between 0 and 1, of the one sequence that Rnd and Shuffle share.
DUZEVU_API double rnd(void);
// Sets that sequence's seed and returns the previous one. After 0, as at the start, the clock gives the seed.
DUZEVU_API double srnd(double seed);

DUZEVU_OPAQUE(RandomObject);

// Starts the object's sequence from a seed taken from the clocks, which differs for objects made at once.
DUZEVU_API void RandomConstructor(RandomObject* self);
// Restarts the sequence.
DUZEVU_API void RandomSeedSetter(RandomObject* self, intptr_t argument, double seed);
// Changes only what Seed reads; the sequence goes on until Seed is assigned.
DUZEVU_API void RandomizeSeed(RandomObject* self);

// At least 0 and less than 1, in steps of 1e-8.
DUZEVU_API double RandomNumber(RandomObject* self);
DUZEVU_API int32_t RandomNumberLessThan(RandomObject* self, int32_t range);
// Both ends are included.
DUZEVU_API int32_t RandomNumberInRangeMinMax(RandomObject* self, int32_t minRange, int32_t maxRange);
// Normally distributed, with mean 0 and standard deviation 1.
DUZEVU_API double RandomGaussian(RandomObject* self);

#endif
