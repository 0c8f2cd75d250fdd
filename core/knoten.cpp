/*
 * Allocates single zeroed nodes, which unittavrin.cpp links into rings and deletes.
 */
#include "knoten.h"

namespace tavrin {

Zahl neuerKnoten() { return new Inhalt{0, nullptr, nullptr}; }

}  // namespace tavrin
