// The coordinate rings for as long as a scope lasts: built on entry, and
// released on exit the way the window releases them when it closes. For
// whatever steps fields without the window: the tests, the benchmarks, a
// batch of runs.
#pragma once

#include "unittavik.h"

struct Rings {
    Rings() { unittavik::AUFBAU(); }
    ~Rings()
    {
        using namespace unittavik;
        X = XA;
        ABBAUX(X);
        Y = YA;
        ABBAUY(Y);
    }
    Rings(const Rings &) = delete;
    Rings &operator=(const Rings &) = delete;
};
