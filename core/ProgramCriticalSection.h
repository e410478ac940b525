#pragma once
// The one program-wide OpenMP critical section. The effect manager appends
// to its lists under it and the terrain's tree culling gathers its results
// under it, so the two never run at the same time:
//
//   ZELVO_PROGRAM_CRITICAL
//   { effects.push_back(effect); }
//
// A file that uses it is compiled with OpenMP; without it the section would
// silently be no lock at all.

#ifndef _OPENMP
#error "the program-wide critical section needs OpenMP"
#endif

#define ZELVO_PROGRAM_CRITICAL _Pragma("omp critical(ZelvoProgramLock)")
