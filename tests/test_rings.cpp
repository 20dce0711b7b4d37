// The coordinate rings: their shape after AUFBAU, and a release that frees
// exactly the nodes AUFBAU allocated, each once.
#include "unittavik.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

using namespace unittavik;

// A record of the heap while a test asks for it. Fixed arrays, so keeping
// the record allocates nothing itself.
namespace {
constexpr int Platz = 512;
bool aufzeichnen = false;
void *neu[Platz];
std::size_t groesse[Platz];
int anzahlNeu = 0;
void *frei[Platz];
int anzahlFrei = 0;
} // namespace

void *operator new(std::size_t n)
{
    // malloc(0) may return null, which the check below would take for exhausted memory, so an
    // empty request asks for one byte.
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    // A full record drops further entries silently while the allocation still succeeds, so a test
    // checks the count before it reads the list.
    if (aufzeichnen && anzahlNeu < Platz) {
        groesse[anzahlNeu] = n;
        neu[anzahlNeu++] = p;
    }
    return p;
}
// Both forms of delete end here, so a node is recorded whichever one the compiler picks. Null is
// left out, since deleting it frees nothing.
static void freigeben(void *p) noexcept
{
    if (aufzeichnen && p && anzahlFrei < Platz)
        frei[anzahlFrei++] = p;
    std::free(p);
}
void operator delete(void *p) noexcept { freigeben(p); }
void operator delete(void *p, std::size_t) noexcept { freigeben(p); }

namespace {

void walk(ZAHL anker, int laenge, bool vorwaerts)
{
    ZAHL p = anker;
    for (int k = 0; k < laenge; ++k) {
        // Backwards, the second node met is the last of the ring: with laenge 80, k = 0 expects 1,
        // k = 1 expects 80 and k = 79 expects 2.
        const int erwartet = vorwaerts ? k + 1 : (k == 0 ? 1 : laenge - k + 1);
        ASSERT_EQ(p->I, erwartet) << "step " << k;
        ASSERT_EQ(p->N->V, p);
        ASSERT_EQ(p->V->N, p);
        p = vorwaerts ? p->N : p->V;
        if (k + 1 < laenge) {
            ASSERT_NE(p, anker) << "ring closes after " << k + 1 << " of " << laenge;
        }
    }
    ASSERT_EQ(p, anker);
}

TEST(Ringe, ShapeAfterAufbau)
{
    AUFBAU();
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
    ABBAUX(XA);
    ABBAUY(YA);
}

TEST(Ringe, ReleaseFreesEveryNodeExactlyOnce)
{
    anzahlNeu = anzahlFrei = 0;
    aufzeichnen = true;
    AUFBAU();
    aufzeichnen = false;
    // 80 column nodes and 24 row nodes.
    ASSERT_EQ(anzahlNeu, 104);
    for (int i = 0; i < anzahlNeu; ++i)
        EXPECT_EQ(groesse[i], sizeof(INHALT));

    aufzeichnen = true;
    X = XA;
    ABBAUX(X);
    Y = YA;
    ABBAUY(Y);
    aufzeichnen = false;
    ASSERT_EQ(anzahlFrei, 104);
    // Each allocated address must turn up once among the freed ones; with both counts at 104 that
    // leaves no room for a foreign address.
    for (int i = 0; i < anzahlNeu; ++i) {
        int mal = 0;
        for (int j = 0; j < anzahlFrei; ++j)
            mal += frei[j] == neu[i];
        EXPECT_EQ(mal, 1) << "node " << i;
    }
}

TEST(Ringe, ReleaseFromAMiddleNodeFreesToTheEnd)
{
    AUFBAU();
    // Node 1 and 60 steps along N lead to node 61.
    ZAHL rest = XA;
    for (int k = 1; k < 61; ++k)
        rest = rest->N; // column node 61
    const ZAHL sechzig = rest->V;
    anzahlFrei = 0;
    aufzeichnen = true;
    ABBAUX(rest);
    aufzeichnen = false;
    EXPECT_EQ(anzahlFrei, 20) << "nodes 61 to 80";
    sechzig->N = nullptr; // it would lead into freed memory
    // Nodes 1 to 60 remain and are freed by hand. N is read before the delete, because the node is
    // gone afterwards.
    for (ZAHL p = XA; p;) {
        ZAHL weiter = p->N;
        delete p;
        p = weiter;
    }
    ABBAUY(YA);
}

} // namespace
