"""The field computed here, independently of the program, for the web
tests to compare with what the page shows and names: the random fills from
MT19937 with seed 0 and the weighted-difference rule on the 80 x 24 torus.
A field is a list of 24 rows of 80 states."""

COLUMNS, ROWS = 80, 24

# The 5 x 5 block's weights: 2 next to the centre, 1 on the outer ring, the
# centre itself not counted.
WEIGHTS = [[1, 1, 1, 1, 1],
           [1, 2, 2, 2, 1],
           [1, 2, 0, 2, 1],
           [1, 2, 2, 2, 1],
           [1, 1, 1, 1, 1]]

# The sixteen states' colours as a person sees them, and their German names
# as a screen reader says them.
COLOURS = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (192, 220, 192),
           (166, 202, 240), (255, 251, 240)]
NAMES = ["schwarz", "dunkelrot", "grün", "oliv", "marineblau", "violett", "blaugrün", "rot", "hellgrün", "gelb",
         "blau", "magenta", "türkis", "mintgrün", "himmelblau", "creme"]


def cell_name(col, row, state):
    """A cell as a reader names it (col and row from 0)."""
    return f"Spalte {col + 1}, Zeile {row + 1}: {NAMES[state]}"


class Twister:
    """MT19937, seeded as the standard single-word seeding does."""

    def __init__(self, seed=0):
        self.state = [seed & 0xFFFFFFFF]
        for i in range(1, 624):
            previous = self.state[-1]
            self.state.append((1812433253 * (previous ^ (previous >> 30)) + i) & 0xFFFFFFFF)
        self.index = 624

    def next(self):
        if self.index >= 624:
            for i in range(624):
                y = (self.state[i] & 0x80000000) | (self.state[(i + 1) % 624] & 0x7FFFFFFF)
                self.state[i] = self.state[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.state[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        return y ^ (y >> 18)


def empty():
    return [[0] * COLUMNS for _ in range(ROWS)]


def start_field():
    field = empty()
    field[0][0] = 7
    return field


def random_field(twister):
    """The next random fill: row after row, a state from each draw's top
    four bits."""
    return [[twister.next() >> 28 for _ in range(COLUMNS)] for _ in range(ROWS)]


def step(field):
    """The next generation on the torus."""
    result = empty()
    for row in range(ROWS):
        for col in range(COLUMNS):
            total = sum(WEIGHTS[dy + 2][dx + 2] * field[(row + dy) % ROWS][(col + dx) % COLUMNS]
                        for dy in range(-2, 3) for dx in range(-2, 3))
            result[row][col] = abs(total // 32 - field[row][col])
    return result
