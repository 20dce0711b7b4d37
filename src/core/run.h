// The record of a run: the generations computed from a field the user set,
// with what the window shows of them (the generation, the live cells, the
// cells the last generation changed, the boundary length, a plot of the live
// cells and the boundary over the generations) and how the run ended.
//
// Under the majority rule every run ends: either still (a generation equals
// the next) or blinking with period 2 (a generation equals the one after the
// next but not the next). The record keeps the current generation and the one
// before, a bit a cell, so that it decides each end exactly at the
// generation where it first becomes known, and generation 0, from which the
// run can be computed again; a record takes about 800 bytes and its series.
//
// It also keeps every generation of the run, 240 bytes each, so that the
// user can step back through them and forward again: those up to the one at
// which the end became known, for every later one repeats one of them.
// Copies share what they kept as they share the series. This library knows
// nothing of Qt.
#pragma once

#include "packedfield.h"
#include "unittavik.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

class RunRecord {
public:
    // The series of the plot keep the first this many generations (0 to
    // 4095). A run from a random field ends within a few dozen generations;
    // only a field made for it runs longer, and its plot stops here while
    // the counts and the end go on. 16 KiB at most.
    static constexpr std::size_t seriesCap = 4096;
    // The generations kept for stepping back: at most this many, the
    // newest; 30 MiB. Past it the oldest go, for every copy that shares
    // them, and a step back stops at the oldest left. Under the majority
    // rule no run of this field seems to come near it before it ends, and
    // the kept generations stop growing where it ends.
    static constexpr std::size_t keptCap = std::size_t(1) << 17;

    // What the plot shows of one generation.
    struct Sample {
        std::uint16_t alive;
        std::uint16_t boundary;
        friend bool operator==(const Sample &, const Sample &) = default;
    };

    enum class EndKind {
        None, // not ended yet, as far as is known
        Still, // generation since equals generation since + 1
        Period2, // generation since equals since + 2, but not since + 1
    };
    struct End {
        EndKind kind = EndKind::None;
        // k, the first generation from which the run is still or blinks.
        std::int64_t since = 0;
        // The generation at which the end became known: k + 1 for a still
        // run, k + 2 for one that blinks; -1 while it is not known.
        std::int64_t knownAt() const
        {
            return kind == EndKind::Still ? since + 1 : kind == EndKind::Period2 ? since + 2 : -1;
        }
        friend bool operator==(const End &, const End &) = default;
    };

    // A run from an empty field.
    RunRecord();
    explicit RunRecord(const unittavik::RAUM &field) { start(field); }

    // The user has set the field: it is generation 0 of a new run, whose
    // series begin with it.
    void start(const unittavik::RAUM &field);
    // The next generation has been computed: next is generation
    // generation() + 1. The end becomes known here, exactly when next equals
    // the current generation (still since the current one) or, failing
    // that, the one before (period 2 since that one). Once known, the end
    // stays; the counts and series go on. Where the run has stepped back
    // and next is the kept generation after the current one, the run goes
    // forward to it; any other field drops the kept generations after the
    // current one and goes on from there.
    void advance(const unittavik::RAUM &next);

    // Steps back to the generation before the current one, where it is
    // kept (the oldest kept one has no step back), keeping the later ones
    // for advance. False at generation 0 and where it is not kept.
    bool back();
    bool canGoBack() const;
    // The furthest generation the run has reached; generation() is lower
    // after a step back.
    std::int64_t last() const { return m_last; }
    // The generations kept now, whatever copies share them: for a measure
    // of the memory they take.
    std::size_t keptCount() const { return m_kept->fields.size(); }

    // N: the generations computed since the field was set, less those
    // stepped back.
    std::int64_t generation() const { return m_generation; }
    // The current generation's field, and generation 0's.
    unittavik::RAUM field() const;
    const PackedField &first() const { return m_first; }
    int alive() const { return m_alive; }
    int boundary() const { return m_boundary; }
    // The cells the last generation changed; 0 in generation 0.
    int changed() const { return m_changed; }
    // The end as known at the current generation: none before the
    // generation at which it became known, after a step back.
    End end() const { return m_generation >= m_end.knownAt() && m_end.knownAt() >= 0 ? m_end : End {}; }
    bool ended() const { return end().kind != EndKind::None; }

    // The samples of generations 0 to min(N, seriesCap - 1). Copies of a
    // run share their series as far as they agree, so the view holds until
    // this run or a copy of it is next advanced or started.
    std::span<const Sample> series() const
    {
        return {m_series->data(), std::min(m_length, std::size_t(m_generation) + 1)};
    }

private:
    // The generations kept, shared by copies: fields[i] is generation
    // first + i. A copy reads those up to its own last kept one; only one
    // whose last kept one is the store's appends in place.
    struct Kept {
        std::int64_t first = 0;
        std::deque<PackedField> fields;
        std::int64_t tip() const { return first + std::int64_t(fields.size()) - 1; }
    };
    void record();
    // Keeps next as generation m_last + 1.
    void keep(const PackedField &next);
    // Generation g (at most m_last) where it is kept: a generation after
    // the end repeats one before it.
    const PackedField *kept(std::int64_t g) const;
    // Shows kept generation g, with its counts.
    void show(std::int64_t g);

    PackedField m_fields[2]; // the current generation and the one before it
    PackedField m_first; // generation 0
    int m_current = 0;
    std::int64_t m_generation = 0;
    std::int64_t m_last = 0;
    int m_alive = 0;
    int m_boundary = 0;
    int m_changed = 0;
    End m_end;
    // Shared by copies (the history keeps many): every copy reads the first
    // m_length samples, and only one whose length is the buffer's appends
    // in place; any other takes its own copy first.
    std::shared_ptr<std::vector<Sample>> m_series;
    std::size_t m_length = 0;
    std::shared_ptr<Kept> m_kept;
};
