// The coordinate rings: their shape after AUFBAU, and a release that frees
// exactly the nodes AUFBAU allocated, each once.
#include "heapwatch.h"
#include "rings.h"
#include "unittavik.h"

#include <gtest/gtest.h>

using namespace unittavik;

// A record of the heap while a test asks for it. Fixed arrays, so keeping
// the record allocates nothing itself.
namespace {
// Well above the 104 nodes expected. Entries beyond the capacity are not stored, and the count
// then stays at 512, so the comparison with 104 still fails.
constexpr int Capacity = 512;
void *allocated[Capacity];
std::size_t sizes[Capacity];
int allocCount = 0;
void *freed[Capacity];
int freeCount = 0;

void noteAllocation(void *p, std::size_t n)
{
    if (allocCount < Capacity) {
        sizes[allocCount] = n;
        allocated[allocCount++] = p;
    }
}
void noteFree(void *p)
{
    if (freeCount < Capacity)
        freed[freeCount++] = p;
}
// Recording must be off again before an assertion runs, since GoogleTest may use the heap itself
// and would add entries.
void record(bool on)
{
    heapwatch::onAllocate = on ? noteAllocation : nullptr;
    heapwatch::onFree = on ? noteFree : nullptr;
}
} // namespace

namespace {

// Backwards the numbers run 1, 80, 79 and so on down to 2: step 1 of a ring of 80 expects 80 - 1 +
// 1 = 80. Both links are checked at each node, and the anchor may not come back early.
void walk(ZAHL anchor, int length, bool forward)
{
    ZAHL p = anchor;
    for (int k = 0; k < length; ++k) {
        const int expected = forward ? k + 1 : (k == 0 ? 1 : length - k + 1);
        ASSERT_EQ(p->I, expected) << "step " << k;
        ASSERT_EQ(p->N->V, p);
        ASSERT_EQ(p->V->N, p);
        p = forward ? p->N : p->V;
        if (k + 1 < length) {
            ASSERT_NE(p, anchor) << "ring closes after " << k + 1 << " of " << length;
        }
    }
    ASSERT_EQ(p, anchor);
}

TEST(Rings, ShapeAfterAufbau)
{
    const Rings rings;
    EXPECT_EQ(XA->I, 1);
    EXPECT_EQ(YA->I, 1);
    EXPECT_EQ(XA->V->I, 80);
    EXPECT_EQ(XA->V->N, XA);
    EXPECT_EQ(YA->V->I, 24);
    EXPECT_EQ(YA->V->N, YA);
    EXPECT_EQ(X, XA->V) << "X rests on column node 80";
    EXPECT_EQ(Y, YA->V) << "Y rests on row node 24";
    EXPECT_EQ(N, Y);
    walk(XA, 80, true);
    walk(XA, 80, false);
    walk(YA, 24, true);
    walk(YA, 24, false);
}

TEST(Rings, ReleaseFreesEveryNodeExactlyOnce)
{
    allocCount = freeCount = 0;
    record(true);
    AUFBAU();
    record(false);
    // 80 column nodes and 24 row nodes.
    ASSERT_EQ(allocCount, 104);
    for (int i = 0; i < allocCount; ++i)
        EXPECT_EQ(sizes[i], sizeof(INHALT));

    record(true);
    X = XA;
    ABBAUX(X);
    Y = YA;
    ABBAUY(Y);
    record(false);
    ASSERT_EQ(freeCount, 104);
    // Compares addresses without following them, as the nodes are gone. A count of 0 would be a
    // leak, 2 a double release.
    for (int i = 0; i < allocCount; ++i) {
        int times = 0;
        for (int j = 0; j < freeCount; ++j)
            times += freed[j] == allocated[i];
        EXPECT_EQ(times, 1) << "node " << i;
    }
}

TEST(Rings, ReleaseFromAMiddleNodeFreesToTheEnd)
{
    AUFBAU();
    // Sixty steps from node 1.
    ZAHL from = XA;
    for (int k = 1; k < 61; ++k)
        from = from->N; // column node 61
    const ZAHL sixty = from->V;
    freeCount = 0;
    record(true);
    ABBAUX(from);
    record(false);
    EXPECT_EQ(freeCount, 20) << "nodes 61 to 80";
    sixty->N = nullptr; // it would lead into freed memory
    for (ZAHL p = XA; p;) {
        // The link must be read before its node is deleted.
        ZAHL next = p->N;
        delete p;
        p = next;
    }
    ABBAUY(YA);
}

} // namespace
