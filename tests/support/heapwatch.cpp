#include "heapwatch.h"

#include <cstdlib>
#include <new>

// Every form of new and delete that can meet another is replaced, so that
// what one allocates the other frees (Qt allocates with nothrow new too).
static void *allocate(std::size_t n) noexcept
{
    void *p = std::malloc(n ? n : 1);
    if (p && heapwatch::onAllocate)
        heapwatch::onAllocate(p, n);
    return p;
}

static void release(void *p) noexcept
{
    if (p && heapwatch::onFree)
        heapwatch::onFree(p);
    std::free(p);
}

void *operator new(std::size_t n)
{
    void *p = allocate(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return allocate(n); }
void operator delete(void *p) noexcept { release(p); }
void operator delete(void *p, std::size_t) noexcept { release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { release(p); }
