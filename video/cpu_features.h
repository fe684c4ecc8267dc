#pragma once
// What the processor offers the colour conversions.
//
// Two separate questions are answered here. `vectorUnit` picks the BGR colour form for the
// whole process (1: the video-range fast form, 0: the full-range table form); it is kept
// apart from the instruction set the fast form is computed with, because every
// implementation of the fast form gives the same bytes.

namespace tavi {

// Instruction sets the fast BGR form has an implementation for, weakest first.
enum class SimdLevel { kScalar, kSsse3, kAvx2 };

bool CpuSupports(SimdLevel level);

// The strongest level this processor runs; fixed for the life of the process.
SimdLevel BestSimdLevel();

const char* SimdLevelName(SimdLevel level);

// Process-wide `vectorUnit`: -1 until first set up, then 1 or 0. Reading it sets it up
// when needed. Safe to call from any thread.
int VectorUnit();

// Sets `vectorUnit` from the processor again.
void RefreshVectorUnit();

}  // namespace tavi
