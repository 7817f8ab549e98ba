/*
 * Checks the guard against real allocations, locks and waits. The parameterised test runs one
 * small piece of work per case in an armed region and compares which counters moved with what the
 * case expects. Everything the work needs lives in fixtures(), set up before arming, so that only
 * the work itself can count. The separate tests cover a condition wait, activity on other threads,
 * and the text of a report.
 */
#include "support/AllocationGuard.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <semaphore.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace
{
// Keeps the optimiser from dropping an allocation whose result is never looked at.
template <typename T>
void escape (T* pointer)
{
    // Empty assembly that takes the pointer as input and claims to touch memory, so the compiler
    // must assume the block is used and cannot remove the new and delete around it.
    asm volatile ("" : : "g"(pointer) : "memory");
}

// Aligned beyond what plain operator new guarantees, so new and delete on it select the
// std::align_val_t forms.
struct alignas (64) CacheLine
{
    float values[16];
};

// One row of the table. The name also becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores. The flags say whether a counter moves at all, not by
// how much.
struct GuardCase
{
    const char* name;
    std::function<void()> armedWork;
    bool allocates;
    bool deallocates;
    bool locks;
};

// GoogleTest finds this by argument-dependent look-up and prints the name instead of the raw bytes
// of the struct.
void PrintTo (const GuardCase& c, std::ostream* os) { *os << c.name; }

// Objects the armed work uses; built before arming and destroyed after.
struct Fixtures
{
    // Starts without capacity, so the first push_back has to allocate and has no old block to
    // release.
    std::vector<int> vector;
    std::vector<int> fullVector = std::vector<int> (100, 1);
    std::mutex mutex;
    std::shared_mutex sharedMutex;
    std::condition_variable condition;
    juce::CriticalSection criticalSection;
    juce::Array<float> juceArray;
    sem_t semaphore {};
};

// Built on the first call, which SetUp() makes before any check is armed.
Fixtures& fixtures()
{
    static Fixtures f;
    return f;
}

std::vector<GuardCase> guardCases()
{
    return {
        { "VectorPushBack", [] { fixtures().vector.push_back (1); escape (fixtures().vector.data()); }, true, false, false },
        { "VectorReleased", [] { std::vector<int>().swap (fixtures().fullVector); }, false, true, false },
        { "MallocAndFree", [] { void* p = std::malloc (16); escape (p); std::free (p); }, true, true, false },
        { "CallocAndRealloc", [] { void* p = std::calloc (4, 4); escape (p); p = std::realloc (p, 64); escape (p); std::free (p); }, true, true, false },
        { "AlignedNewDelete", [] { auto* p = new CacheLine(); escape (p); delete p; }, true, true, false },
        { "NothrowNewArray", [] { auto* p = new (std::nothrow) float[8]; escape (p); delete[] p; }, true, true, false },
        { "UniquePtr", [] { auto p = std::make_unique<int> (3); escape (p.get()); }, true, true, false },
        { "JuceArrayAdd", [] { fixtures().juceArray.add (1.0f); escape (fixtures().juceArray.data()); }, true, false, false },
        { "StdMutex", [] { std::lock_guard<std::mutex> lock (fixtures().mutex); }, false, false, true },
        { "StdMutexTryLock", [] { if (fixtures().mutex.try_lock()) fixtures().mutex.unlock(); }, false, false, true },
        { "JuceCriticalSection", [] { const juce::ScopedLock lock (fixtures().criticalSection); }, false, false, true },
        { "SharedMutexRead", [] { std::shared_lock<std::shared_mutex> lock (fixtures().sharedMutex); }, false, false, true },
        { "SharedMutexWrite", [] { std::unique_lock<std::shared_mutex> lock (fixtures().sharedMutex); }, false, false, true },
        { "SemaphoreWait", [] { sem_wait (&fixtures().semaphore); }, false, false, true },
        { "NothingButArithmetic", []
          {
              std::atomic<float> published { 0.0f };
              // volatile forces every pass to load and store x, so the loop cannot be folded away.
              // The resulting value is never checked.
              volatile float x = 1.0f;

              for (int i = 0; i < 100; ++i)
                  x = std::tanh (x * 1.5f);

              published.store (x);
          }, false, false, false },
    };
}

class AllocationGuardTest : public testing::TestWithParam<GuardCase>
{
protected:
    // The semaphore starts at 1, so the single sem_wait in the armed work returns at once.
    // fullVector is refilled because VectorReleased needs a block to give back.
    void SetUp() override
    {
        sem_init (&fixtures().semaphore, 0, 1);
        fixtures().fullVector.assign (100, 1);
    }

    void TearDown() override
    {
        sem_destroy (&fixtures().semaphore);
    }
};

TEST_P (AllocationGuardTest, CountsWhatTheArmedThreadDoes)
{
    const auto& c = GetParam();

    ovtest::ScopedAllocationAndLockCheck check;
    c.armedWork();
    // Ends the check before the expectations, which may allocate themselves.
    const auto violations = check.finish();

    // Compares yes or no rather than exact counts, since the number of calls behind one operation
    // is up to the library.
    EXPECT_EQ (violations.allocations > 0, c.allocates) << violations;
    EXPECT_EQ (violations.deallocations > 0, c.deallocates) << violations;
    EXPECT_EQ (violations.locks > 0, c.locks) << violations;
    EXPECT_EQ (violations.none(), violations.firstEvent == nullptr) << violations;
}

INSTANTIATE_TEST_SUITE_P (Events, AllocationGuardTest, testing::ValuesIn (guardCases()),
                          [] (const testing::TestParamInfo<GuardCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST (AllocationGuard, CountsAConditionWaitOnItsOwn)
{
    std::mutex mutex;
    std::condition_variable condition;
    std::unique_lock<std::mutex> lock (mutex);

    // The mutex is already held, so only the wait itself can count.
    ovtest::ScopedAllocationAndLockCheck check;
    // The timeout of zero makes the wait return straight away, although nobody notifies the
    // condition.
    condition.wait_for (lock, std::chrono::nanoseconds (0));
    const auto violations = check.finish();

    EXPECT_GE (violations.locks, 1u) << violations;
    EXPECT_EQ (violations.allocations, 0u) << violations;
}

TEST (AllocationGuard, IgnoresOtherThreadsAndTheUnarmedCaller)
{
    std::atomic<bool> go { false };
    std::atomic<bool> done { false };
    std::mutex mutex;

    // Started before arming, because creating a thread allocates. It holds back until go is set,
    // so its vector and lock fall inside the armed stretch of the main thread.
    std::thread other ([&]
    {
        while (! go.load())
            std::this_thread::yield();

        std::vector<int> v (1000, 1);
        escape (v.data());
        std::lock_guard<std::mutex> lock (mutex);
        done.store (true);
    });

    ovtest::ScopedAllocationAndLockCheck check;
    go.store (true);

    // Spinning on atomics, the armed thread itself neither allocates nor locks.
    while (! done.load())
        ;

    auto violations = check.finish();
    other.join();
    EXPECT_TRUE (violations.none()) << violations;

    // After finish() the caller is no longer counted either.
    auto* p = new int (4);
    escape (p);
    delete p;
    // The check has already ended, so this call returns the stored counts.
    violations = check.finish();
    EXPECT_TRUE (violations.none()) << violations;
}

TEST (AllocationGuard, ReportsTheFirstEventWithItsCallStack)
{
    std::mutex mutex;

    ovtest::ScopedAllocationAndLockCheck check;
    {
        // The inner scope unlocks the mutex before malloc runs. Unlocking is not intercepted, so
        // locks stays at 1.
        std::lock_guard<std::mutex> lock (mutex);
    }
    void* p = std::malloc (8);
    escape (p);
    std::free (p);
    const auto violations = check.finish();

    EXPECT_EQ (violations.locks, 1u);
    EXPECT_EQ (violations.allocations, 1u);
    EXPECT_EQ (violations.deallocations, 1u);
    const auto description = violations.describeFirstEvent();
    // rfind with position 0 can match only at the start, so this tests for a prefix. The line
    // break after "at" comes from the first frame's text.
    EXPECT_EQ (description.rfind ("pthread_mutex_lock at\n", 0), 0u) << description;
    // GoogleTest builds the class name of a test from its two names, so the frame of this test
    // body contains the text. The class sits in an unnamed namespace and is absent from the
    // dynamic symbol table, so its name has to come from addr2line.
    EXPECT_NE (description.find ("ReportsTheFirstEventWithItsCallStack"), std::string::npos) << description;
}
} // namespace
