#pragma once
// How the process's heap keeps what it is given back.

namespace platform::crt {

// Large blocks come from the heap, not from mappings of their own, and
// freed memory stays in the heap for the next blocks: a freed mapping is
// handed back at once, and every hand-back flushes the address translations
// of each core the device's worker threads ran on, which on a busy machine
// is a wait for all of them. Taking the memory again costs a fault per
// page: a device reset that frees and makes its textures anew would pay
// most of its time for them. The program calls it first thing; so does a
// test that resets the device with large textures alive.
void keepFreedMemory();

}  // namespace platform::crt
