// This test program's own ring node allocation, linked in place of the
// core's: it can make the k-th node allocation fail.
#pragma once

namespace failing_nodes {

// The k-th node allocated from now on (1-based) throws std::bad_alloc;
// 0 lets all through.
void failAt(int k);
// Node allocations tried since failAt().
int tried();

}  // namespace failing_nodes
