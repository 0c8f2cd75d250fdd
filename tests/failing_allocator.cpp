/*
 * Routes the ordinary forms of new and delete through one pair of functions over malloc and free.
 * While armed, allocate() counts each request, throws at the chosen one and notes the address of
 * every other block it hands out; release() takes an address out again whether armed or not, so a
 * block freed after disarm() still leaves the live count. The state is one plain global without a
 * lock, so use it from a single thread.
 */
#include "failing_allocator.h"

#include <cstdlib>
#include <new>
#include <unordered_set>

namespace {

struct State {
    bool armed = false;
    int failAt = 0;
    int count = 0;
    bool failed = false;
};

State state;

// The addresses handed out while armed; its own storage comes from malloc
// through a plain allocator, so bookkeeping never recurses into the counter.
template <typename T>
struct MallocAllocator {
    using value_type = T;
    MallocAllocator() = default;
    template <typename U>
    MallocAllocator(const MallocAllocator<U>&) {}
    T* allocate(std::size_t n)
    {
        if (void* p = std::malloc(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    bool operator==(const MallocAllocator&) const { return true; }
    bool operator!=(const MallocAllocator&) const { return false; }
};

using BlockSet = std::unordered_set<void*, std::hash<void*>, std::equal_to<void*>, MallocAllocator<void*>>;

BlockSet& liveSet()
{
    // Built in malloc storage and never destroyed: operator delete can still run while static
    // objects are torn down, and it needs the set.
    static BlockSet* set = new (std::malloc(sizeof(BlockSet))) BlockSet();
    return *set;
}

void* allocate(std::size_t size)
{
    if (!state.armed) {
        // malloc(0) may return null, which would pass for memory running out; operator new owes
        // its caller a non-null pointer even for size 0.
        if (void* p = std::malloc(size ? size : 1))
            return p;
        throw std::bad_alloc();
    }
    state.armed = false;  // the set's own bookkeeping is not counted
    ++state.count;
    // The count is raised before this test, so with failAt 3 the third request throws and the
    // fourth goes through, while 0 matches none.
    if (state.count == state.failAt) {
        state.failed = true;
        state.armed = true;
        throw std::bad_alloc();
    }
    void* p = std::malloc(size ? size : 1);
    if (p == nullptr) {
        state.armed = true;
        throw std::bad_alloc();
    }
    liveSet().insert(p);
    state.armed = true;
    return p;
}

void release(void* p) noexcept
{
    if (p == nullptr)
        return;
    const bool wasArmed = state.armed;
    state.armed = false;
    liveSet().erase(p);
    state.armed = wasArmed;
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace failing_allocator {

void arm(int k)
{
    liveSet().clear();
    state = State{true, k, 0, false};
}

void disarm() { state.armed = false; }
int allocations() { return state.count; }
int liveBlocks() { return static_cast<int>(liveSet().size()); }
bool failed() { return state.failed; }

}  // namespace failing_allocator
