/*
 * Numbers each call of neuerKnoten() first, so a call that throws is counted too; the watcher sees
 * only calls that do not throw, before the node exists.
 */
#include "failing_nodes.h"

#include <new>

#include "knoten.h"

namespace {
int failingAt = 0;
int count = 0;
void (*watcher)(int) = nullptr;
}  // namespace

namespace failing_nodes {

void failAt(int k)
{
    failingAt = k;
    count = 0;
}

void watch(void (*look)(int k))
{
    watcher = look;
    count = 0;
}

int tried() { return count; }

}  // namespace failing_nodes

tavrin::Zahl tavrin::neuerKnoten()
{
    if (++count == failingAt)
        throw std::bad_alloc();
    if (watcher)
        watcher(count);
    return new Inhalt{0, nullptr, nullptr};
}
