#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The test binary replaces the global allocation functions (every form of operator new and
// delete, malloc, calloc, realloc, free, aligned_alloc, posix_memalign, memalign) and interposes
// the blocking pthread and semaphore calls (mutex lock, trylock and timedlock, the rwlock
// locks, the condition waits, sem_wait and its timed forms). Each replacement forwards to the
// C library and, only while a check is armed on the calling thread, counts the call. Other
// threads are never counted, so the message thread's timers cannot disturb a check.

namespace ovtest
{
/** What one thread did while a check was armed. */
struct RealTimeViolations
{
    std::uint64_t allocations = 0;   // operator new of every form, malloc, calloc, realloc, the aligned C allocations
    std::uint64_t deallocations = 0; // operator delete of every form, free of a non-null pointer
    std::uint64_t locks = 0;         // mutex and rwlock locks (try forms too), condition and semaphore waits

    /** The C function or operator of the first event (null when there was none) and the call
        stack that led to it. */
    const char* firstEvent = nullptr;
    std::vector<void*> firstEventStack;

    bool none() const noexcept { return allocations == 0 && deallocations == 0 && locks == 0; }

    /** The first event and its call stack, one frame a line, named through addr2line where the
        frame lies in the test binary; empty when there was no event. Slow: for failure messages. */
    std::string describeFirstEvent() const;

    RealTimeViolations& operator+= (const RealTimeViolations& other);
};

std::ostream& operator<< (std::ostream& stream, const RealTimeViolations& violations);

/** Arms the counting on the calling thread from construction until finish() or destruction.

    Nothing inside the armed region may allocate or lock, the check itself included, so build
    buffers, strings and MIDI events before it and inspect the result after finish(). Checks do
    not nest: one thread arms one check at a time. */
class ScopedAllocationAndLockCheck
{
public:
    ScopedAllocationAndLockCheck() noexcept;
    ~ScopedAllocationAndLockCheck();

    /** Disarms and returns the counts; later calls return the same counts. */
    RealTimeViolations finish();

    ScopedAllocationAndLockCheck (const ScopedAllocationAndLockCheck&) = delete;
    ScopedAllocationAndLockCheck& operator= (const ScopedAllocationAndLockCheck&) = delete;

private:
    bool armed = true;
    RealTimeViolations result;
};
} // namespace ovtest
