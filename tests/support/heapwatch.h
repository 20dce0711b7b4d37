// Every operator new and delete of a test program that links heapwatch.cpp
// goes through here, so that a test can watch the heap: while a hook is
// set, it sees each block handed out and each block given back. A hook must
// not allocate.
#pragma once

#include <cstddef>

namespace heapwatch {

inline void (*onAllocate)(void *block, std::size_t size) = nullptr;
inline void (*onFree)(void *block) = nullptr;

} // namespace heapwatch
