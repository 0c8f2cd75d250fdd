// A replacement of the global operator new that, once armed, throws
// std::bad_alloc at the k-th allocation, and counts the blocks still live
// out of those it handed out while armed.
#pragma once

#include <cstddef>

namespace failing_allocator {

// Fails the k-th allocation from now on (1-based); 0 never fails.
void arm(int k);
void disarm();

// Allocations made since arm(), and of those how many are not freed yet.
int allocations();
int liveBlocks();
bool failed();

}  // namespace failing_allocator
