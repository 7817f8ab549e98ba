/*
 * Intercepts allocation and blocking calls and turns what one thread did with them into a report.
 * A replacement reports to noteEvent(), which updates the calling thread's record if a check is
 * armed there, and then forwards to glibc: memory calls through the __libc_ entry points, blocking
 * calls through pointers looked up by resolve(). The ScopedAllocationAndLockCheck constructor
 * clears and arms the record; finish() disarms it before copying out the counts and the stack.
 * That order matters, because building and printing a report allocates and would otherwise count
 * itself.
 */
#include "AllocationGuard.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>
#include <vector>

// glibc's own allocator entry points. The replacements below forward to them directly, so no
// allocation needs dlsym and each allocation is counted once even when operator new is built
// on malloc.
extern "C"
{
// glibc exports these symbols but does not declare them in its public headers, hence the
// declarations here.
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* pointer, std::size_t size);
void* __libc_memalign (std::size_t alignment, std::size_t size);
void __libc_free (void* pointer);
}

namespace
{
// Selects the counter an event raises. The lock kind also covers try-locks and waits on conditions
// and semaphores.
enum class Kind
{
    allocation,
    deallocation,
    lock
};

// backtrace() fills at most this many frames, starting from the innermost. finish() drops frame 0,
// so a report shows up to 31 callers and a deeper stack loses its outermost ones.
constexpr int kMaxFrames = 32;

// Plain data with static initialisation, so reading it from inside malloc needs no TLS
// constructor and is one load when nothing is armed.
struct ThreadRecord
{
    bool armed;
    // Set while noteEvent() is working on this thread, so an allocation or lock made by
    // backtrace() returns early instead of being counted or recursing.
    bool inHook;
    std::uint64_t allocations;
    std::uint64_t deallocations;
    std::uint64_t locks;
    // Null means no event yet. Otherwise it is the very pointer the hook passed, not a copy, so
    // names given to noteEvent() must outlive every report; string literals do.
    const char* firstEvent;
    int numFrames;
    // A fixed array, so recording the stack needs no memory from the allocator being watched.
    void* frames[kMaxFrames];
};

thread_local ThreadRecord record {};

// Called by the hooks before they forward, so an event counts even if the call then fails, and a
// lock is noted before the thread can block on it. It touches nothing but the calling thread's
// record and therefore needs no synchronisation.
void noteEvent (Kind kind, const char* name) noexcept
{
    auto& r = record;

    if (__builtin_expect (! r.armed || r.inHook, 1))
        return;

    // Whatever backtrace() itself does is not the caller's doing.
    r.inHook = true;

    switch (kind)
    {
        case Kind::allocation:   ++r.allocations; break;
        case Kind::deallocation: ++r.deallocations; break;
        case Kind::lock:         ++r.locks; break;
    }

    // Only the first event pays for a stack walk; later ones just raise a counter. A lock followed
    // by a malloc and a free leaves all three counters at 1, with the name and stack still those
    // of the lock.
    if (r.firstEvent == nullptr)
    {
        r.firstEvent = name;
        r.numFrames = backtrace (r.frames, kMaxFrames);
    }

    r.inHook = false;
}

// Ends the process on misuse of the guard or a failed look-up, where no caller could carry on.
[[noreturn]] void fail (const char* message) noexcept
{
    // write() goes straight to the descriptor. Buffered stdio could allocate or lock and so
    // re-enter the hooks this is called from.
    const auto ignored = write (STDERR_FILENO, message, std::strlen (message));
    (void) ignored;
    std::abort();
}

//==============================================================================
void* allocate (std::size_t size, const char* name)
{
    // Noted once, outside the loop, so retries after a new-handler has run still count as one
    // allocation.
    noteEvent (Kind::allocation, name);

    for (;;)
    {
        // operator new must return a non-null pointer even for size 0, whereas malloc (0) is
        // allowed to return null, so one byte is requested instead.
        if (auto* p = __libc_malloc (size == 0 ? 1 : size))
            return p;

        // The standard protocol for operator new: a handler either makes memory available and
        // returns, which leads to another try, or leaves by throwing or ending the program. It is
        // read again on each pass because a handler may install another one or remove itself.
        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

// The same protocol as allocate(), but for types whose alignment exceeds what plain operator new
// promises. Memory from __libc_memalign goes back through __libc_free like any other block, which
// is why all forms of delete can share release().
void* allocateAligned (std::size_t size, std::align_val_t alignment, const char* name)
{
    noteEvent (Kind::allocation, name);

    for (;;)
    {
        if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;

        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

// Common end of every operator delete. Null is filtered out before the event is noted, since
// deleting a null pointer does nothing and should not show up as a deallocation.
void release (void* pointer, const char* name) noexcept
{
    if (pointer == nullptr)
        return;

    noteEvent (Kind::deallocation, name);
    __libc_free (pointer);
}

//==============================================================================
// The real blocking calls, found once with dlsym (RTLD_NEXT). dlsym allocates through the
// replacements above, which never need it, and glibc's loader locks are internal to it, so the
// look-up cannot come back here. The pointers are resolved before main by the constructor
// below, or on first use by a library initialiser that runs earlier.
void* resolve (std::atomic<void*>& slot, const char* name, const char* version) noexcept
{
    // The usual path: a single atomic load once the slot is filled. Two threads that both find it
    // empty each do the look-up and store the same address, so no lock is needed.
    if (auto* f = slot.load (std::memory_order_acquire))
        return f;

    // One flag per thread, shared by all slots. A look-up on another thread is therefore not
    // mistaken for re-entry, while a nested look-up on this thread is caught whichever function it
    // asks for, instead of recursing without end.
    thread_local bool resolving = false;

    if (resolving)
        fail ("AllocationGuard: dlsym re-entered a blocking call it interposes\n");

    resolving = true;
    // RTLD_NEXT skips the definitions in this binary. A plain search would find the replacement
    // itself, which would then call itself. If the versioned symbol does not exist, as on
    // platforms with another version history, the unversioned look-up below takes over.
    void* symbol = version != nullptr ? dlvsym (RTLD_NEXT, name, version) : nullptr;

    if (symbol == nullptr)
        symbol = dlsym (RTLD_NEXT, name);

    resolving = false;

    if (symbol == nullptr)
        fail ("AllocationGuard: a blocking call to interpose is missing from the C library\n");

    slot.store (symbol, std::memory_order_release);
    return symbol;
}

// Makes one slot and one typed getter per function. decltype (&::name) takes the signature from
// the system header, so the pointer type cannot drift from the declaration. Every use needs a
// matching replacement further down, which calls the getter.
#define OV_REAL_FUNCTION(name, version)                                            \
    std::atomic<void*> real_##name { nullptr };                                    \
    auto getReal_##name() noexcept                                                 \
    {                                                                              \
        return reinterpret_cast<decltype (&::name)> (resolve (real_##name, #name, version)); \
    }

// The condition variable calls carry two versions on x86-64; the newer one is the one whose
// layout today's pthread_cond_t has.
OV_REAL_FUNCTION (pthread_mutex_lock, nullptr)
OV_REAL_FUNCTION (pthread_mutex_trylock, nullptr)
OV_REAL_FUNCTION (pthread_mutex_timedlock, nullptr)
OV_REAL_FUNCTION (pthread_rwlock_rdlock, nullptr)
OV_REAL_FUNCTION (pthread_rwlock_wrlock, nullptr)
OV_REAL_FUNCTION (pthread_rwlock_tryrdlock, nullptr)
OV_REAL_FUNCTION (pthread_rwlock_trywrlock, nullptr)
OV_REAL_FUNCTION (pthread_rwlock_timedrdlock, nullptr)
OV_REAL_FUNCTION (pthread_rwlock_timedwrlock, nullptr)
OV_REAL_FUNCTION (pthread_cond_wait, "GLIBC_2.3.2")
OV_REAL_FUNCTION (pthread_cond_timedwait, "GLIBC_2.3.2")
OV_REAL_FUNCTION (pthread_cond_clockwait, nullptr)
OV_REAL_FUNCTION (sem_wait, nullptr)
OV_REAL_FUNCTION (sem_timedwait, nullptr)

#undef OV_REAL_FUNCTION

__attribute__ ((constructor (101))) void resolveBlockingCalls() noexcept
{
    // Calling a getter fills its slot; the returned pointer is not needed here. Without this, the
    // first use might fall inside an armed region, and whatever dlsym allocates would be counted
    // against the code under test. A function added to the list above belongs here too.
    getReal_pthread_mutex_lock();
    getReal_pthread_mutex_trylock();
    getReal_pthread_mutex_timedlock();
    getReal_pthread_rwlock_rdlock();
    getReal_pthread_rwlock_wrlock();
    getReal_pthread_rwlock_tryrdlock();
    getReal_pthread_rwlock_trywrlock();
    getReal_pthread_rwlock_timedrdlock();
    getReal_pthread_rwlock_timedwrlock();
    getReal_pthread_cond_wait();
    getReal_pthread_cond_timedwait();
    getReal_pthread_cond_clockwait();
    getReal_sem_wait();
    getReal_sem_timedwait();
}
} // namespace

//==============================================================================
// C allocation functions.
extern "C"
{
// Unlike operator new, this passes size 0 on unchanged and reports failure by returning null, as C
// callers expect.
void* malloc (std::size_t size) noexcept
{
    noteEvent (Kind::allocation, "malloc");
    return __libc_malloc (size);
}

// Both factors are handed over separately, so that glibc can detect a product that overflows and
// return null.
void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteEvent (Kind::allocation, "calloc");
    return __libc_calloc (count, size);
}

// Counts as one allocation whether the block grows in place or moves. The release of an old block
// is not counted as a deallocation, because glibc does it internally without coming through
// free().
void* realloc (void* pointer, std::size_t size) noexcept
{
    noteEvent (Kind::allocation, "realloc");
    return __libc_realloc (pointer, size);
}

// free (nullptr) is legal and does nothing, so it is forwarded but not counted.
void free (void* pointer) noexcept
{
    if (pointer != nullptr)
        noteEvent (Kind::deallocation, "free");

    __libc_free (pointer);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteEvent (Kind::allocation, "aligned_alloc");
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteEvent (Kind::allocation, "memalign");
    return __libc_memalign (alignment, size);
}

// Reports errors through the return value and writes *result only on success. The alignment test
// works like this on a 64-bit target: 16 passes, since 16 & 15 is 0; 24 is a multiple of 8 but 24
// & 23 is 16, so it is refused; 4 is not a multiple of 8. Zero would pass both of those tests and
// needs its own.
int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    noteEvent (Kind::allocation, "posix_memalign");

    // A power of two and a multiple of the pointer size.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;

    // A failing __libc_memalign sets errno, but callers of posix_memalign look at the return value
    // and may rely on errno being left as it was.
    const int savedErrno = errno;
    void* p = __libc_memalign (alignment, size);
    errno = savedErrno;

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}
} // extern "C"

//==============================================================================
// Every replaceable form of operator new and delete.
void* operator new (std::size_t size) { return allocate (size, "operator new"); }
void* operator new[] (std::size_t size) { return allocate (size, "operator new[]"); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Goes through the throwing version so that the new-handler gets its chance first, then turns
    // the exception into null. Nothing may escape, as the function is noexcept.
    try { return allocate (size, "operator new (nothrow)"); }
    catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size, "operator new[] (nothrow)"); }
    catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment, "operator new (aligned)");
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment, "operator new[] (aligned)");
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, alignment, "operator new (aligned, nothrow)"); }
    catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, alignment, "operator new[] (aligned, nothrow)"); }
    catch (...) { return nullptr; }
}

// Size, alignment and the nothrow tag are dropped in the forms below, because __libc_free finds
// all it needs from the pointer. The separate names only tell a report which form the compiler
// chose.
void operator delete (void* p) noexcept { release (p, "operator delete"); }
void operator delete[] (void* p) noexcept { release (p, "operator delete[]"); }
void operator delete (void* p, std::size_t) noexcept { release (p, "operator delete (sized)"); }
void operator delete[] (void* p, std::size_t) noexcept { release (p, "operator delete[] (sized)"); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p, "operator delete (nothrow)"); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p, "operator delete[] (nothrow)"); }
void operator delete (void* p, std::align_val_t) noexcept { release (p, "operator delete (aligned)"); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p, "operator delete[] (aligned)"); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p, "operator delete (sized, aligned)"); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p, "operator delete[] (sized, aligned)"); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, "operator delete (aligned, nothrow)"); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, "operator delete[] (aligned, nothrow)"); }

//==============================================================================
// Blocking calls. Unlocking never blocks and is left alone.
extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    noteEvent (Kind::lock, "pthread_mutex_lock");
    return getReal_pthread_mutex_lock() (mutex);
}

// Counted although it cannot block: a try-lock that succeeds still takes a lock that other threads
// may then wait for.
int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    noteEvent (Kind::lock, "pthread_mutex_trylock");
    return getReal_pthread_mutex_trylock() (mutex);
}

int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* timeout) noexcept
{
    noteEvent (Kind::lock, "pthread_mutex_timedlock");
    return getReal_pthread_mutex_timedlock() (mutex, timeout);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    noteEvent (Kind::lock, "pthread_rwlock_rdlock");
    return getReal_pthread_rwlock_rdlock() (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    noteEvent (Kind::lock, "pthread_rwlock_wrlock");
    return getReal_pthread_rwlock_wrlock() (lock);
}

int pthread_rwlock_tryrdlock (pthread_rwlock_t* lock) noexcept
{
    noteEvent (Kind::lock, "pthread_rwlock_tryrdlock");
    return getReal_pthread_rwlock_tryrdlock() (lock);
}

int pthread_rwlock_trywrlock (pthread_rwlock_t* lock) noexcept
{
    noteEvent (Kind::lock, "pthread_rwlock_trywrlock");
    return getReal_pthread_rwlock_trywrlock() (lock);
}

int pthread_rwlock_timedrdlock (pthread_rwlock_t* lock, const struct timespec* timeout) noexcept
{
    noteEvent (Kind::lock, "pthread_rwlock_timedrdlock");
    return getReal_pthread_rwlock_timedrdlock() (lock, timeout);
}

int pthread_rwlock_timedwrlock (pthread_rwlock_t* lock, const struct timespec* timeout) noexcept
{
    noteEvent (Kind::lock, "pthread_rwlock_timedwrlock");
    return getReal_pthread_rwlock_timedwrlock() (lock, timeout);
}

// Not noexcept, unlike the lock functions above: a condition wait is a cancellation point, and
// glibc cancels a thread by unwinding its stack, which must be able to pass through here. The same
// holds for the other waits below.
int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    noteEvent (Kind::lock, "pthread_cond_wait");
    return getReal_pthread_cond_wait() (condition, mutex);
}

int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* timeout)
{
    noteEvent (Kind::lock, "pthread_cond_timedwait");
    return getReal_pthread_cond_timedwait() (condition, mutex, timeout);
}

int pthread_cond_clockwait (pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                            const struct timespec* timeout)
{
    noteEvent (Kind::lock, "pthread_cond_clockwait");
    return getReal_pthread_cond_clockwait() (condition, mutex, clock, timeout);
}

int sem_wait (sem_t* semaphore)
{
    noteEvent (Kind::lock, "sem_wait");
    return getReal_sem_wait() (semaphore);
}

int sem_timedwait (sem_t* semaphore, const struct timespec* timeout)
{
    noteEvent (Kind::lock, "sem_timedwait");
    return getReal_sem_timedwait() (semaphore, timeout);
}
} // extern "C"

//==============================================================================
namespace
{
/** One line per frame; frames in the test binary itself are named by addr2line, the rest by
    the dynamic symbol table. Runs only after disarming. */
std::string describeFrames (void* const* frames, int numFrames)
{
    if (numFrames <= 0)
        return {};

    // Starts out with the names from the dynamic symbol table. Entries that addr2line can name
    // better are overwritten later, so any failure further down still leaves usable text.
    std::vector<std::string> lines ((std::size_t) numFrames);

    if (char** symbols = backtrace_symbols (frames, numFrames))
    {
        for (int i = 0; i < numFrames; ++i)
            lines[(std::size_t) i] = symbols[i];

        // backtrace_symbols() returns the pointers and their strings in one malloc block, so a
        // single free releases everything; the strings were copied above.
        std::free (symbols);
    }

    Dl_info self {};
    char exe[4096] {};
    // readlink() does not terminate its result. The buffer starts zeroed and one byte is held
    // back, so exe is a valid string even when the path is cut off.
    const auto exeLength = readlink ("/proc/self/exe", exe, sizeof (exe) - 1);

    if (exeLength > 0 && dladdr (reinterpret_cast<void*> (&describeFrames), &self) != 0)
    {
        std::ostringstream command;
        command << "addr2line -Cfpe '" << exe << "'" << std::hex;
        std::vector<std::size_t> inSelf;

        for (int i = 0; i < numFrames; ++i)
        {
            Dl_info info {};

            // Two addresses with the same load base lie in the same module. Comparing with the
            // base of this function picks out the frames of the test binary, the only file
            // addr2line is pointed at. Subtracting the base gives the offset it expects for a
            // position-independent executable: base 0x1000 and return address 0x1235 yield 0x234.
            if (dladdr (frames[i], &info) != 0 && info.dli_fbase == self.dli_fbase)
            {
                // A return address; the call before it is one byte back.
                command << " 0x" << (static_cast<char*> (frames[i]) - static_cast<char*> (info.dli_fbase) - 1);
                // Remembers which frame each address on the command line came from. If frames 0, 2
                // and 3 are in the binary, the second line of output belongs to lines[2].
                inSelf.push_back ((std::size_t) i);
            }
        }

        if (! inSelf.empty())
        {
            if (FILE* pipe = popen ((command.str() + " 2>/dev/null").c_str(), "r"))
            {
                char line[2048];

                // With these options addr2line prints one line per address, in order. If the tool
                // is missing, fgets() returns null at once and the names found earlier remain.
                for (std::size_t k = 0; k < inSelf.size() && std::fgets (line, sizeof (line), pipe) != nullptr; ++k)
                {
                    line[std::strcspn (line, "\n")] = 0;
                    lines[inSelf[k]] = line;
                }

                pclose (pipe);
            }
        }
    }

    std::string text;

    for (const auto& line : lines)
        text += "\n    " + line;

    return text;
}
} // namespace

namespace ovtest
{
// Sums the counts but keeps the first event already held, so reports should be added in the order
// they were taken for it to stay the earliest one.
RealTimeViolations& RealTimeViolations::operator+= (const RealTimeViolations& other)
{
    allocations += other.allocations;
    deallocations += other.deallocations;
    locks += other.locks;

    if (firstEvent == nullptr)
    {
        firstEvent = other.firstEvent;
        firstEventStack = other.firstEventStack;
    }

    return *this;
}

std::string RealTimeViolations::describeFirstEvent() const
{
    if (firstEvent == nullptr)
        return {};

    return std::string (firstEvent) + " at"
         + describeFrames (firstEventStack.data(), (int) firstEventStack.size());
}

std::ostream& operator<< (std::ostream& stream, const RealTimeViolations& violations)
{
    stream << violations.allocations << " allocation(s), " << violations.deallocations
           << " deallocation(s), " << violations.locks << " lock(s)";

    if (violations.firstEvent != nullptr)
        stream << "; first: " << violations.describeFirstEvent();

    return stream;
}

// Must run on the thread that is to be watched, since it arms that thread's record. A second check
// while one is armed aborts, because both would share the same counters.
ScopedAllocationAndLockCheck::ScopedAllocationAndLockCheck() noexcept
{
    // backtrace() loads its unwinder on first use; do that before arming.
    static const bool unwinderLoaded = []
    {
        void* frame = nullptr;
        return backtrace (&frame, 1) >= 0;
    }();
    (void) unwinderLoaded;

    auto& r = record;

    if (r.armed)
        fail ("AllocationGuard: checks do not nest\n");

    r.allocations = 0;
    r.deallocations = 0;
    r.locks = 0;
    r.firstEvent = nullptr;
    r.numFrames = 0;
    r.inHook = false;
    // Comes last, once the counters and the first event are cleared, so that counting starts from
    // a clean record.
    r.armed = true;
}

// Disarms only if finish() has not run. The record belongs to the thread, not to this object:
// after finish() another check may already be armed on it, and clearing the flag here would
// silently end that one.
ScopedAllocationAndLockCheck::~ScopedAllocationAndLockCheck()
{
    if (armed)
        record.armed = false;
}

// Must be called on the thread that built the check, because the record is thread-local. The first
// call disarms before anything else, as filling and copying the stack vector allocates. Later
// calls return the stored result and leave the record alone.
RealTimeViolations ScopedAllocationAndLockCheck::finish()
{
    if (! armed)
        return result;

    auto& r = record;
    r.armed = false;
    armed = false;

    result.allocations = r.allocations;
    result.deallocations = r.deallocations;
    result.locks = r.locks;

    result.firstEvent = r.firstEvent;

    // Frame 0 is the counting hook itself.
    if (r.numFrames > 1)
        result.firstEventStack.assign (r.frames + 1, r.frames + r.numFrames);

    return result;
}
} // namespace ovtest
