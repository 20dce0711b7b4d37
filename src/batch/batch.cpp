/*
 * Measures the same range of fields at several densities in parallel. The fields of all densities
 * form one sequence of job numbers, and the threads draw chunks of it from a shared counter. Rows
 * go straight into the results, while each course stays with its thread until all threads are
 * joined and the courses are added up. The calling thread meanwhile waits and reports progress.
 */
#include "batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace batch {

std::vector<DensityResult> runBatch(const BatchOptions &options)
{
    const std::size_t densities = options.permilles.size();
    // A reversed range counts as no fields; the bare unsigned subtraction would wrap to a huge
    // number.
    const std::uint64_t count = options.to > options.from ? options.to - options.from : 0;
    const std::uint64_t total = count * densities;
    const auto generations = static_cast<std::size_t>(std::max(options.generations, 0));

    std::vector<DensityResult> results(densities);
    for (std::size_t d = 0; d < densities; ++d) {
        results[d].permille = options.permilles[d];
        // Sized before any thread starts, so that no vector reallocates while the threads write to
        // their elements.
        results[d].rows.resize(count);
        results[d].course.assign(generations, Moments {});
    }

    // The threads take the fields in chunks, in order, and each writes its
    // rows to their places and adds its course up on its own; the sums are
    // whole numbers, and so the same in any order.
    constexpr std::uint64_t chunk = 64;
    std::atomic<std::uint64_t> nextChunk {0}, done {0};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = std::max(options.threads, 1u);
    std::vector<std::vector<Moments>> courses(running, std::vector<Moments>(densities * generations));

    const auto work = [&](std::vector<Moments> &course) {
        for (;;) {
            const std::uint64_t begin = nextChunk.fetch_add(1) * chunk;
            // Without fields total is 0, so every thread leaves here before the division by count
            // below.
            if (begin >= total)
                break;
            const std::uint64_t end = std::min(begin + chunk, total);
            for (std::uint64_t job = begin; job < end; ++job) {
                // With 100 fields a density, job 130 is field 30 of the second density, and the
                // chunk 64 to 127 spans both.
                const std::size_t d = static_cast<std::size_t>(job / count);
                const std::uint64_t i = job % count;
                RunLimits limits;
                limits.maxGenerations = options.maxGenerations;
                limits.course = std::span<Moments>(course).subspan(d * generations, generations);
                results[d].rows[i] = measureField(options.permilles[d], options.from + i, limits);
            }
            done += end - begin;
        }
        std::lock_guard lock(mutex);
        if (--running == 0)
            finished.notify_all();
    };

    std::vector<std::thread> threads;
    for (std::vector<Moments> &course : courses)
        threads.emplace_back(work, std::ref(course));
    if (options.progress) {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
            // Unlocked during the callback, so that a slow one does not hold up threads counting
            // themselves out.
            lock.unlock();
            options.progress(done, total);
            lock.lock();
        }
    }
    for (std::thread &t : threads)
        t.join();
    if (options.progress)
        options.progress(total, total);

    // The courses are read without the lock, which needs the joins above.
    for (const std::vector<Moments> &course : courses)
        for (std::size_t d = 0; d < densities; ++d)
            for (std::size_t g = 0; g < generations; ++g)
                results[d].course[g] += course[d * generations + g];
    return results;
}

} // namespace batch
