// Hue jumps, and the search for colours that mend them.
//
// The search is greedy: each round, for every hue jump c -> d left, it
// tries the colours that would become c's step in d's place (lighter than
// c in all three components, or darker, and nearer it than d), on a grid
// over them and then around the grid's best, and adds the colour that
// leaves the fewest jumps in the palette, its own steps and those it takes
// over counted; among equals, the one whose hue is nearest c's own, then
// the one nearest c. Each is judged by the steps it changes, without the
// palette's steps taken anew: only steps it is nearer than are. It stops
// when no jump is left, the palette is full, or no colour helps; then it
// drops any colour it added that the others do without.
#include "doctor/doctor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

namespace shadegen::doctor {
namespace {

constexpr std::uint8_t widen(std::uint8_t six) { return static_cast<std::uint8_t>(six << 2 | six >> 4); }

// A colour at 6 bits a component, as the steps compare it.
struct six_bit {
    std::uint8_t v[3];
    bool operator==(const six_bit&) const = default;
};

oklab looks(const six_bit& c) { return oklab_from_srgb(widen(c.v[0]), widen(c.v[1]), widen(c.v[2])); }

// A palette the search changes: its colours at 6 bits and as they look.
struct trial {
    std::array<std::uint8_t, palette_size> values{};
    std::array<oklab, colour_count> colour{};
    std::size_t count = 0;

    void add(const six_bit& c)
    {
        std::memcpy(values.data() + 3 * count, c.v, 3);
        colour[count] = looks(c);
        ++count;
    }
    void remove_last() { --count; }
    six_bit at(std::size_t i) const { return {{values[3 * i], values[3 * i + 1], values[3 * i + 2]}}; }
    bool holds(const six_bit& c) const
    {
        for (std::size_t i = 0; i < count; ++i)
            if (at(i) == c)
                return true;
        return false;
    }
};

struct jump {
    std::size_t from, to;
    bool lighter;
};

// The hue jumps of the palette's steps, up to `most` of them; how many in all.
int jumps_of(const trial& t, jump* out = nullptr, std::size_t most = 0)
{
    working_palette compared;
    working_palette::from_six_bit(std::span<const std::uint8_t, palette_size>(t.values.data(), palette_size), compared,
                                  t.count);
    step_map lighter, darker;
    build_step_maps_n(compared, t.count, lighter, darker);
    int n = 0;
    for (std::size_t c = 0; c < t.count; ++c)
        for (const bool up : {true, false}) {
            const std::size_t d = up ? lighter[c] : darker[c];
            if (d == c || !hue_jump(t.colour[c], t.colour[d]))
                continue;
            if (out != nullptr && static_cast<std::size_t>(n) < most)
                out[n] = {c, d, up};
            ++n;
        }
    return n;
}

// The palette as it stands in the search: its steps, and how many jump.
struct standing {
    trial t;
    step_map lighter{}, darker{};
    int jumps = 0;

    void refresh()
    {
        working_palette compared;
        working_palette::from_six_bit(std::span<const std::uint8_t, palette_size>(t.values.data(), palette_size),
                                      compared, t.count);
        build_step_maps_n(compared, t.count, lighter, darker);
        jumps = 0;
        for (std::size_t c = 0; c < t.count; ++c) {
            jumps += lighter[c] != c && hue_jump(t.colour[c], t.colour[lighter[c]]) ? 1 : 0;
            jumps += darker[c] != c && hue_jump(t.colour[c], t.colour[darker[c]]) ? 1 : 0;
        }
    }
};

int distance(const six_bit& x, const six_bit& y)
{
    int d = 0;
    for (int k = 0; k < 3; ++k)
        d += (x.v[k] - y.v[k]) * (x.v[k] - y.v[k]);
    return d;
}

// 1 if `over` is lighter than `under` in all three components and more so
// in one (a lighter step), -1 if darker so, 0 otherwise.
int compare(const six_bit& over, const six_bit& under)
{
    bool up = false, down = false;
    for (int k = 0; k < 3; ++k) {
        up = up || over.v[k] > under.v[k];
        down = down || over.v[k] < under.v[k];
    }
    return up && !down ? 1 : down && !up ? -1 : 0;
}

// How many jumps the palette would have with `x` added after its colours:
// the steps that become x (only those nearer x than their step are), and
// x's own. The same count as taking every step anew, without doing so.
int jumps_with(const standing& s, const six_bit& x, const oklab& lx)
{
    const trial& t = s.t;
    int jumps = s.jumps;
    std::size_t up = colour_count, down = colour_count;  // x's steps
    int up_distance = 0, down_distance = 0;
    for (std::size_t y = 0; y < t.count; ++y) {
        const six_bit c = t.at(y);
        const int side = compare(x, c), d = distance(x, c);
        if (side == 0)
            continue;
        // x becomes y's step if nearer than y's step.
        const std::size_t step = side > 0 ? s.lighter[y] : s.darker[y];
        if (step == y || d < distance(c, t.at(step))) {
            if (step != y && hue_jump(t.colour[y], t.colour[step]))
                --jumps;
            if (hue_jump(t.colour[y], lx))
                ++jumps;
        }
        // y may be x's step, the other way: the nearest, the lowest on ties.
        if (side < 0 && (up == colour_count || d < up_distance)) {
            up = y;
            up_distance = d;
        } else if (side > 0 && (down == colour_count || d < down_distance)) {
            down = y;
            down_distance = d;
        }
    }
    if (up != colour_count && hue_jump(lx, t.colour[up]))
        ++jumps;
    if (down != colour_count && hue_jump(lx, t.colour[down]))
        ++jumps;
    return jumps;
}

struct choice {
    six_bit colour{};
    int jumps = 0;
    double turn = 0;  // how far its hue is from the jumping colour's, in degrees; grey is 90
    int spread = 0;   // its distance from that colour
    bool found = false;

    // Fewer jumps; then a hue nearer the colour's own; then nearer it.
    bool better_than(const choice& o) const
    {
        if (!o.found)
            return true;
        if (jumps != o.jumps)
            return jumps < o.jumps;
        if (turn != o.turn)
            return turn < o.turn;
        return spread < o.spread;
    }
};

choice judge(const standing& s, const jump& j, const six_bit& x)
{
    const oklab lx = looks(x);
    choice c;
    c.colour = x;
    c.jumps = jumps_with(s, x, lx);
    c.turn = lx.chroma_squared() < least_chroma * least_chroma ? 90 : hue_difference(lx, s.t.colour[j.from]);
    c.spread = distance(x, s.t.at(j.from));
    c.found = true;
    return c;
}

// The best colour to add for a jump c -> d: among the colours lighter (or
// darker) than c and nearer it than d, so that it becomes c's step, on a
// grid over them, then every colour around the best of the grid.
choice best_for(const standing& s, const jump& j)
{
    const six_bit c = s.t.at(j.from), d = s.t.at(j.to);
    const int reach = distance(c, d);
    int radius = 0;
    while ((radius + 1) * (radius + 1) < reach)
        ++radius;
    const int stride = radius / 12 + 1;
    const int sign = j.lighter ? 1 : -1;
    choice best;
    const auto consider = [&](int dr, int dg, int db) {
        six_bit x{};
        const int delta[3] = {dr, dg, db};
        for (int k = 0; k < 3; ++k) {
            const int v = c.v[k] + sign * delta[k];
            if (v < 0 || v > 63)
                return;
            x.v[k] = static_cast<std::uint8_t>(v);
        }
        if (compare(x, c) != sign || distance(x, c) >= reach || s.t.holds(x))
            return;
        const choice tried = judge(s, j, x);
        if (tried.better_than(best))
            best = tried;
    };
    for (int dr = 0; dr <= radius; dr += stride)
        for (int dg = 0; dg <= radius; dg += stride)
            for (int db = 0; db <= radius; db += stride)
                consider(dr, dg, db);
    if (best.found && stride > 1) {
        const six_bit around = best.colour;
        for (int dr = -stride; dr <= stride; ++dr)
            for (int dg = -stride; dg <= stride; ++dg)
                for (int db = -stride; db <= stride; ++db)
                    consider(sign * (around.v[0] - c.v[0]) + dr, sign * (around.v[1] - c.v[1]) + dg,
                             sign * (around.v[2] - c.v[2]) + db);
    }
    return best;
}

constexpr std::size_t most_jumps = 2 * colour_count;

// The colour whose adding leaves fewest jumps, over every jump's best.
choice best_addition(const standing& s)
{
    jump jumps[most_jumps];
    const auto found = static_cast<std::size_t>(std::min<int>(jumps_of(s.t, jumps, most_jumps), most_jumps));
    choice best;
    for (std::size_t i = 0; i < found; ++i) {
        const choice tried = best_for(s, jumps[i]);
        if (tried.found && tried.better_than(best))
            best = tried;
    }
    return best;
}

}  // namespace

examined_palette examine(const std::uint8_t* palette, std::size_t colours, int bits)
{
    examined_palette p;
    p.colours = colours;
    std::array<std::uint8_t, palette_size> six{};
    for (std::size_t i = 0; i < 3 * colours; ++i)
        six[i] = bits == 6 ? palette[i] : static_cast<std::uint8_t>(palette[i] >> 2);
    working_palette::from_six_bit(six, p.compared, colours);
    for (std::size_t c = 0; c < colours; ++c) {
        const std::uint8_t* rgb = palette + 3 * c;
        p.colour[c] = bits == 6 ? oklab_from_srgb(widen(rgb[0]), widen(rgb[1]), widen(rgb[2]))
                                : oklab_from_srgb(rgb[0], rgb[1], rgb[2]);
    }
    return p;
}

void find_hue_jumps(const examined_palette& p, step_map& lighter_jump, step_map& darker_jump)
{
    step_map lighter, darker;
    build_step_maps_n(p.compared, p.colours, lighter, darker);
    lighter_jump.fill(0);
    darker_jump.fill(0);
    for (std::size_t c = 0; c < p.colours; ++c) {
        lighter_jump[c] = lighter[c] != c && hue_jump(p.colour[c], p.colour[lighter[c]]) ? 1 : 0;
        darker_jump[c] = darker[c] != c && hue_jump(p.colour[c], p.colour[darker[c]]) ? 1 : 0;
    }
}

int count_hue_jumps(const examined_palette& p)
{
    step_map lighter, darker;
    find_hue_jumps(p, lighter, darker);
    int n = 0;
    for (std::size_t c = 0; c < p.colours; ++c)
        n += lighter[c] + darker[c];
    return n;
}

std::size_t mend(const std::uint8_t* palette, std::size_t colours, int bits, std::uint8_t* mended)
{
    // The palette as given: its 6-bit values as compared, and its colours
    // as they look (its own 8-bit ones, not the 6-bit values widened).
    const examined_palette given = examine(palette, colours, bits);
    standing s;
    trial& t = s.t;
    t.count = colours;
    std::copy_n(given.compared.values().begin(), 3 * colours, t.values.begin());
    std::copy_n(given.colour.begin(), colours, t.colour.begin());
    s.refresh();
    while (s.jumps > 0 && t.count < colour_count) {
        const choice best = best_addition(s);
        if (!best.found || best.jumps >= s.jumps)
            break;
        t.add(best.colour);
        s.refresh();
    }
    int now = s.jumps;
    // Drop, newest first, any colour added that the others do without.
    for (std::size_t k = t.count; k-- > colours;) {
        trial without = t;
        std::copy(without.values.begin() + 3 * static_cast<std::ptrdiff_t>(k + 1),
                  without.values.begin() + 3 * static_cast<std::ptrdiff_t>(t.count),
                  without.values.begin() + 3 * static_cast<std::ptrdiff_t>(k));
        std::copy(without.colour.begin() + static_cast<std::ptrdiff_t>(k + 1),
                  without.colour.begin() + static_cast<std::ptrdiff_t>(t.count),
                  without.colour.begin() + static_cast<std::ptrdiff_t>(k));
        --without.count;
        if (jumps_of(without) <= now)
            t = without;
    }
    std::memset(mended, 0, palette_size);
    std::memcpy(mended, palette, 3 * colours);
    for (std::size_t i = colours; i < t.count; ++i)
        for (int j = 0; j < 3; ++j)
            mended[3 * i + static_cast<std::size_t>(j)] = bits == 6
                                                              ? t.values[3 * i + static_cast<std::size_t>(j)]
                                                              : widen(t.values[3 * i + static_cast<std::size_t>(j)]);
    return t.count;
}

}  // namespace shadegen::doctor
