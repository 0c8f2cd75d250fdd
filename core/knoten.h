// One ring node, one heap allocation of its own.
#pragma once

#include "unittavrin.h"

namespace tavrin {

// A new node with I = 0 and null links; throws std::bad_alloc when the heap
// is exhausted. Kept in a file of its own so that a test program can link its
// own version in its place to make a chosen allocation fail.
Zahl neuerKnoten();

}  // namespace tavrin
