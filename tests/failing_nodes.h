// This test program's own ring node allocation, linked in place of the
// core's: it can make the k-th node allocation fail, or look at the rings
// just before it.
#pragma once

namespace failing_nodes {

// The k-th node allocated from now on (1-based) throws std::bad_alloc;
// 0 lets all through.
void failAt(int k);
// Calls look(k) just before the k-th node from now on is allocated, until
// called with nullptr; counts from 1 anew, as failAt() does.
void watch(void (*look)(int k));
// Node allocations tried since failAt().
int tried();

}  // namespace failing_nodes
