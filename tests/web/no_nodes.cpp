// Linked in place of the core's node allocation: no ring node can be had,
// as when the browser gives the page no more memory.
#include <new>

#include "knoten.h"

namespace tavrin {

Zahl neuerKnoten() { throw std::bad_alloc(); }

}  // namespace tavrin
