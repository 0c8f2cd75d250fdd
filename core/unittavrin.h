// The automaton core: field, coordinate rings, rule, generation step and
// random fill. Plain procedures over global data; knows nothing of a window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrin {

constexpr int FeldBreite = 80;  // columns, x = 1..80
constexpr int FeldHoehe = 24;   // rows, y = 1..24

// A cell state, 0..15.
using S = std::uint8_t;

// One field, stored column after column: cell (x, y) lies at byte
// (x - 1) * 24 + (y - 1). Indexed 1-based as R[x][y].
struct Raum {
    // One column, indexed by y = 1..24; T is S or const S.
    template <typename T>
    class Spalte {
    public:
        explicit constexpr Spalte(T* erste) : erste_(erste) {}
        constexpr T& operator[](int y) const { return erste_[y - 1]; }

    private:
        T* erste_;
    };

    Spalte<S> operator[](int x) { return Spalte<S>(bytes + (x - 1) * FeldHoehe); }
    Spalte<const S> operator[](int x) const { return Spalte<const S>(bytes + (x - 1) * FeldHoehe); }

    S bytes[FeldBreite * FeldHoehe];
};
static_assert(sizeof(Raum) == 1920, "a field is 1920 bytes, one per cell");

// Whole fields are cleared, copied and compared as one block.
void Leeren(Raum& R);
void Kopieren(const Raum& Von, Raum& Nach);
bool Gleich(const Raum& R1, const Raum& R2);

// One node of a coordinate ring.
struct Inhalt;
using Zahl = Inhalt*;
struct Inhalt {
    std::int32_t I;  // the coordinate this node stands for
    Zahl V;          // previous coordinate (1 links back to the highest)
    Zahl N;          // next coordinate (the highest links on to 1)
};

// The current generation (shown) and the next one.
extern Raum A;
extern Raum B;

// Ring anchors (coordinate 1), ring cursors, and the node last allocated.
extern Zahl XA;
extern Zahl YA;
extern Zahl X;
extern Zahl Y;
extern Zahl N;

// Builds the X ring (80 nodes), then the Y ring (24 nodes); leaves the
// cursors on the last nodes. If a node cannot be allocated, frees every node
// built so far, leaves anchors, cursors and N null, and rethrows.
void Aufbau();

// Free a ring recursively from the given node, which is always its anchor.
// Neither clears the anchors or cursors.
void AbbauX(Zahl X);
void AbbauY(Zahl Y);

// True while both rings exist: from a complete Aufbau until forgetRings().
bool ringsBuilt();
// Nulls the anchors, the cursors and N once the rings are freed (or were
// never completed), so that nothing points at freed nodes and Spiel does
// nothing.
void forgetRings();

// The next state of the cell under the cursors X and Y, read from R.
S Neu(const Raum& R, const Zahl& X, const Zahl& Y);

// One generation of every cell of Von, written into Nach (a different field).
// Does nothing while the rings are absent.
void Spiel(const Raum& Von, Raum& Nach);

// Overwrites every cell of Von with a state drawn from the program's own
// generator, row by row.
void Zufall(Raum& Von);

}  // namespace tavrin
