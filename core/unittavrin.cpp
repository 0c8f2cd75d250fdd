#include "unittavrin.h"

#include "knoten.h"

#include <cstring>
#include <new>
#include <random>

namespace tavrin {

Raum A{};
Raum B{};

Zahl XA = nullptr;
Zahl YA = nullptr;
Zahl X = nullptr;
Zahl Y = nullptr;
Zahl N = nullptr;

void Leeren(Raum& R) { std::memset(R.bytes, 0, sizeof R.bytes); }

void Kopieren(const Raum& Von, Raum& Nach) { std::memcpy(Nach.bytes, Von.bytes, sizeof Nach.bytes); }

bool Gleich(const Raum& R1, const Raum& R2) { return std::memcmp(R1.bytes, R2.bytes, sizeof R1.bytes) == 0; }

namespace {

// Frees the nodes of a ring that is still being built: from the anchor along
// N up to and including the cursor (the ring is not closed yet).
void freeOpenRing(Zahl anker, Zahl cursor)
{
    while (anker != nullptr) {
        Zahl next = anker == cursor ? nullptr : anker->N;
        delete anker;
        anker = next;
    }
}

// Appends nodes 1..laenge in rising order, then closes the ring.
void baueRing(Zahl& anker, Zahl& cursor, int laenge)
{
    anker = neuerKnoten();
    cursor = anker;
    cursor->I = 1;
    try {
        for (int i = 2; i <= laenge; ++i) {
            N = neuerKnoten();
            cursor->N = N;
            N->V = cursor;
            cursor = N;
            cursor->I = i;
        }
    } catch (...) {
        freeOpenRing(anker, cursor);
        anker = cursor = nullptr;
        throw;
    }
    cursor->N = anker;
    anker->V = cursor;
}

}  // namespace

void Aufbau()
{
    try {
        baueRing(XA, X, FeldBreite);
        try {
            baueRing(YA, Y, FeldHoehe);
        } catch (...) {
            X = XA;
            AbbauX(XA);
            throw;
        }
    } catch (...) {
        forgetRings();
        throw;
    }
}

void AbbauX(Zahl X)
{
    if (X->N != XA)
        AbbauX(X->N);
    delete X;
}

void AbbauY(Zahl Y)
{
    if (Y->N != YA)
        AbbauY(Y->N);
    delete Y;
}

bool ringsBuilt() { return XA != nullptr && YA != nullptr; }

void forgetRings() { XA = YA = X = Y = N = nullptr; }

namespace {

// Five rows of one column that follow each other without wrapping, as the
// low five bytes of a word. The eight bytes read always lie in the column.
std::uint64_t fuenfZeilen(const S* spalte, int ersteZeile)
{
    const int start = ersteZeile < 3 ? ersteZeile : ersteZeile - 3;
    std::uint64_t w;
    std::memcpy(&w, spalte + start, sizeof w);
    return (w >> (8 * (ersteZeile - start))) & 0xFF'FFFF'FFFFull;
}

// Sum of the low five bytes (each at most 5 * 15, the sum up to 375): pairs
// of bytes go into 16-bit lanes first so that no partial sum overflows.
std::int32_t summe5(std::uint64_t w)
{
    const std::uint64_t lanes = (w & 0xFF'00FF'00FFull) + (w >> 8 & 0xFF'00FFull);
    return static_cast<std::int32_t>((lanes * 0x0001'0001'0001ull) >> 32 & 0xFFFF);
}

// Sum of bytes 1..3, each at most 3 * 15, so no partial sum passes 255.
std::int32_t summeInnen3(std::uint64_t w)
{
    return static_cast<std::int32_t>(((w >> 8 & 0xFF'FFFFull) * 0x01'0101ull) >> 16 & 0xFF);
}

}  // namespace

S Neu(const Raum& R, const Zahl& X, const Zahl& Y)
{
    // The ten coordinates of the 5 x 5 block come from the rings alone.
    const Zahl xl = X->V;
    const Zahl xr = X->N;
    const S* spalte[5] = {
        R.bytes + (xl->V->I - 1) * FeldHoehe, R.bytes + (xl->I - 1) * FeldHoehe,
        R.bytes + (X->I - 1) * FeldHoehe,     R.bytes + (xr->I - 1) * FeldHoehe,
        R.bytes + (xr->N->I - 1) * FeldHoehe,
    };
    const Zahl yo = Y->V;
    const Zahl yu = Y->N;
    const int zeile[5] = {yo->V->I - 1, yo->I - 1, Y->I - 1, yu->I - 1, yu->N->I - 1};
    const std::int32_t c = spalte[2][zeile[2]];

    // Weight 1 on all 25 cells, 1 more on the inner 3 x 3, less the centre
    // twice: the outer ring weighs 1, the eight next to the centre 2, the
    // centre 0.
    std::int32_t Z;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (zeile[4] == zeile[0] + 4) {
        // The block's rows are consecutive: add the columns byte-wise, five
        // rows to a word, then sum the bytes.
        const std::uint64_t aussen = fuenfZeilen(spalte[0], zeile[0]) + fuenfZeilen(spalte[4], zeile[0]);
        const std::uint64_t innen =
            fuenfZeilen(spalte[1], zeile[0]) + fuenfZeilen(spalte[2], zeile[0]) + fuenfZeilen(spalte[3], zeile[0]);
        Z = summe5(aussen + innen) + summeInnen3(innen);
    } else
#endif
    {
        Z = 0;
        for (int s = 0; s < 5; ++s) {
            const S* p = spalte[s];
            const std::int32_t mitte3 = p[zeile[1]] + p[zeile[2]] + p[zeile[3]];
            Z += p[zeile[0]] + mitte3 + p[zeile[4]];
            if (s >= 1 && s <= 3)
                Z += mitte3;
        }
    }
    Z -= 2 * c;

    const std::int32_t mittel = Z / 32;
    return static_cast<S>(mittel > c ? mittel - c : c - mittel);
}

void Spiel(const Raum& Von, Raum& Nach)
{
    if (!ringsBuilt())
        return;
    // Walk row by row with local cursors (stores into Nach would otherwise
    // force the global ones to be reloaded for every cell); the globals end
    // on the anchors, as the walk leaves them.
    Zahl x = XA;
    Zahl y = YA;
    do {
        do {
            Nach[x->I][y->I] = Neu(Von, x, y);
            x = x->N;
        } while (x != XA);
        y = y->N;
    } while (y != YA);
    X = x;
    Y = y;
}

namespace {

// The program's one random generator, MT19937 seeded with 0 on first use.
std::mt19937& generator()
{
    static std::mt19937 mt(0);
    return mt;
}

// A state 0..15: the top four bits of the next 32-bit output.
S random16() { return static_cast<S>(generator()() >> 28); }

}  // namespace

void Zufall(Raum& Von)
{
    for (int y = 1; y <= FeldHoehe; ++y)
        for (int x = 1; x <= FeldBreite; ++x)
            Von[x][y] = random16();
}

}  // namespace tavrin
