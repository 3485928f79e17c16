/*
 * Paints 8 by 8 rune images in the TOS game's style and names them by their archive keys.
 * draw_rune_look lays down three layers in order: a ring, black or gilded for enchanted words; the
 * element's symbol on its colour; then the family's state pattern over the inside. archive_looks
 * builds, once, the list of family and word pairs the archive holds. archive_key turns a pair into
 * its name by indexing two string tables in enum order.
 */
#include "emulator/art/tos-rune-look.h"

#include <opencv2/core.hpp>

#include <array>
#include <string_view>

namespace qn::emulator {
namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// The side of every image; the ring takes the outer pixel, leaving a 6 by 6 inside.
constexpr int kSide = 8;

// The element colours and symbols, water to heart, then question. Each
// symbol is the 6 by 6 inside of the rune, '#' drawn in ink.
struct Element {
    Colour base;
    std::array<std::string_view, 6> symbol;
};

// element_of picks entry word % 6, so plain and enchanted words share an entry; the seventh entry
// is question's.
constexpr Element kElements[] = {
    {{40, 110, 230}, {"..#...", ".###..", "##.##.", "#...#.", ".###..", "......"}},
    {{230, 60, 30}, {"....#.", "...##.", "..#.#.", ".#..#.", ".#.#..", "..#..."}},
    {{50, 180, 60}, {".....#", "....#.", "...#..", "..#...", ".#....", "#....."}},
    {{240, 200, 40}, {"..##..", ".#..#.", "#....#", "#....#", ".#..#.", "..##.."}},
    {{150, 50, 190}, {".##...", "#.....", "#.....", "#.....", "#.....", ".##..."}},
    {{240, 110, 170}, {"......", ".#..#.", "#.##.#", "#....#", ".#..#.", "..##.."}},
    {{80, 80, 90}, {".####.", "#....#", "...##.", "..#...", "......", "..#..."}},
};

// Marks are dark, so that they stand out against every colour.
constexpr Colour kInk{0, 0, 0};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kGold{230, 180, 40};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kIce{200, 235, 255};
constexpr Colour kDeepIce{90, 140, 200};
constexpr Colour kThinIce{10, 30, 90};
constexpr Colour kRust{90, 40, 10};
constexpr Colour kFlame{255, 120, 0};

// Indexed by LookFamily's value, so the order must match the enum's: entry 3 is freeze0's
// "freeze.0".
constexpr const char* kFamilyNames[] = {
    "normal",  "forbid",  "mono",    "freeze.0", "freeze.1", "freeze.2", "freeze.3",
    "laser.h", "laser.v", "lock",    "rust",     "burn",     "lightning.main", "lightning.side",
};

// Indexed by LookWord's value in the same way; the 13 names line up with the enum's 13 words.
constexpr const char* kWordNames[] = {
    "water",    "fire",    "forest",    "light",   "dark",     "heart",    "water_ex",
    "fire_ex",  "forest_ex", "light_ex", "dark_ex", "heart_ex", "question",
};

class Canvas {
public:
    // Four channels, every byte zeroed, so the fourth channel stays 0, as set() also writes it.
    Canvas() : pixels_(kSide, kSide, CV_8UC4, cv::Scalar::all(0)) {}

    // Channels are stored R, G, B in that order rather than OpenCV's usual B, G, R, and get()
    // reads them back the same way.
    void set(int x, int y, Colour c) { pixels_.at<cv::Vec4b>(y, x) = cv::Vec4b(c.r, c.g, c.b, 0); }
    Colour get(int x, int y) const {
        const cv::Vec4b& p = pixels_.at<cv::Vec4b>(y, x);
        return {p[0], p[1], p[2]};
    }
    void grey() {
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const Colour c = get(x, y);
                // Rec. 601 luma weights, rounded by adding 0.5: fire's (230, 60, 30) gives 68.77 +
                // 35.22 + 3.42 = 107.41, stored as 107.
                const auto luma = static_cast<std::uint8_t>(0.299 * c.r + 0.587 * c.g + 0.114 * c.b + 0.5);
                set(x, y, {luma, luma, luma});
            }
        }
    }
    const cv::Mat& pixels() const { return pixels_; }

private:
    cv::Mat pixels_;
};

// True for the outermost pixel on each side, 28 of the 64 pixels.
bool on_ring(int x, int y) { return x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1; }

template <typename Paint>
void each_ring(Paint paint) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (on_ring(x, y)) paint(x, y);
}

// Inside coordinates run from 0 to 5.
template <typename Paint>
void each_inside(Paint paint) {
    for (int y = 0; y < kSide - 2; ++y)
        for (int x = 0; x < kSide - 2; ++x) paint(x, y);
}

// Only the six _ex words count; question does not.
bool enchanted(LookWord word) { return word >= LookWord::water_ex && word <= LookWord::heart_ex; }

// An enchanted word shares its plain element: fire_ex is 7, and 7 % 6 = 1 is fire's entry.
// question is caught first because 12 % 6 would give water.
const Element& element_of(LookWord word) {
    if (word == LookWord::question) return kElements[6];
    return kElements[static_cast<int>(word) % 6];
}

void draw_rune(Canvas& canvas, const Element& element) {
    // Symbol row y, column x lands one pixel in from the ring; '#' gets ink and every other pixel
    // gets the element colour.
    each_inside([&](int x, int y) { canvas.set(x + 1, y + 1, element.symbol[y][x] == '#' ? kInk : element.base); });
}

// A black ring, gilded every other pixel on an enchanted rune.
void draw_ring(Canvas& canvas, LookWord word) {
    // An even x + y alternates around the ring: on an enchanted rune, corner (0,0) is gold and
    // (1,0) black.
    each_ring([&](int x, int y) { canvas.set(x, y, enchanted(word) && (x + y) % 2 == 0 ? kGold : kBlack); });
}

// What each state lays over the rune: every state its own pattern.
void draw_state(Canvas& canvas, LookFamily family, const Element& element) {
    // inside shifts 0..5 coordinates past the ring; pattern paints colour c on each inside pixel
    // where the test holds.
    const auto inside = [&](int x, int y, Colour c) { canvas.set(x + 1, y + 1, c); };
    const auto pattern = [&](auto where, Colour c) {
        each_inside([&](int x, int y) {
            if (where(x, y)) inside(x, y, c);
        });
    };
    // The freeze level runs from 0 for freeze0 to 3 for freeze3; only the freeze cases use it.
    const int level = static_cast<int>(family) - static_cast<int>(LookFamily::freeze0);
    switch (family) {
    case LookFamily::normal: break;
    // Both diagonals of the 6 by 6 inside, forming an X.
    case LookFamily::forbid: pattern([](int x, int y) { return x == y || x == 5 - y; }, kBlack); break;
    case LookFamily::mono:
        // Every other pixel of the inside's border is marked before grey() turns the whole image
        // grey, ring included.
        pattern([](int x, int y) { return (x == 0 || y == 0 || x == 5 || y == 5) && (x + y) % 2 == 0; }, kBlack);
        canvas.grey();
        break;
    case LookFamily::freeze0:
        // Thawed: thin ice left round the edge.
        pattern([](int x, int y) { return y == 0 || y == 5 || x == 0 || x == 5; }, kThinIce);
        break;
    case LookFamily::freeze1:
    case LookFamily::freeze2:
    case LookFamily::freeze3:
        // A block of ice with the symbol showing through, one crack per level.
        each_inside([&](int x, int y) { inside(x, y, element.symbol[y][x] == '#' ? kDeepIce : kIce); });
        // Crack k is the anti-diagonal x + y = 1 + 3k: level 1 draws x + y = 1, and level 3 adds 4
        // and 7.
        for (int crack = 0; crack < level; ++crack) pattern([crack](int x, int y) { return x + y == 1 + 3 * crack; }, kWhite);
        break;
    // The middle two rows of the inside.
    case LookFamily::laser_h: pattern([](int, int y) { return y == 2 || y == 3; }, kBlack); break;
    // The middle two columns of the inside.
    case LookFamily::laser_v: pattern([](int x, int) { return x == 2 || x == 3; }, kBlack); break;
    case LookFamily::lock:
        // A padlock: the body fills rows 3 to 5 in columns 1 to 4, the shackle's sides sit in
        // columns 1 and 4 of rows 1 and 2, and its top spans columns 2 and 3 of row 0.
        pattern(
            [](int x, int y) {
                const bool body = y >= 3 && x >= 1 && x <= 4;
                const bool shackle = (y == 1 || y == 2) && (x == 1 || x == 4);
                return body || shackle || (y == 0 && (x == 2 || x == 3));
            },
            kBlack);
        break;
    // Marks where (3x + 5y) % 4 is below 2: (0,0) gives 0 and is rust, while (1,0) gives 3 and is
    // not.
    case LookFamily::rust: pattern([](int x, int y) { return (x * 3 + y * 5) % 4 < 2; }, kRust); break;
    case LookFamily::burn:
        // The bottom two rows alternate black and flame in a checker, with the next line filling
        // the other squares.
        pattern([](int x, int y) { return y >= 4 && (x + y) % 2 == 0; }, kBlack);
        pattern([](int x, int y) { return y >= 4 && (x + y) % 2 == 1; }, kFlame);
        break;
    case LookFamily::lightning_main: {
        // The bolt's left column for each row; each row marks that column and the one to its
        // right, so row 5 reaches column 5.
        constexpr int kZigzag[] = {1, 2, 3, 2, 3, 4};
        pattern([&](int x, int y) { return x == kZigzag[y] || x == kZigzag[y] + 1; }, kBlack);
        break;
    }
    // The outer left and right columns of the inside.
    case LookFamily::lightning_side: pattern([](int x, int) { return x == 0 || x == 5; }, kBlack); break;
    }
}

} // namespace

// Wood maps to forest. Any other kind outside the six gives question, with enchantment ignored.
LookWord look_word(RuneType kind, bool is_enchanted) {
    switch (kind) {
    case RuneType::Water: return is_enchanted ? LookWord::water_ex : LookWord::water;
    case RuneType::Fire: return is_enchanted ? LookWord::fire_ex : LookWord::fire;
    case RuneType::Wood: return is_enchanted ? LookWord::forest_ex : LookWord::forest;
    case RuneType::Light: return is_enchanted ? LookWord::light_ex : LookWord::light;
    case RuneType::Dark: return is_enchanted ? LookWord::dark_ex : LookWord::dark;
    case RuneType::Heart: return is_enchanted ? LookWord::heart_ex : LookWord::heart;
    default: return LookWord::question;
    }
}

// Both tables are indexed by enum value: {freeze0, fire_ex} gives "tos.runes.freeze.0.fire_ex".
std::string archive_key(const RuneLook& look) {
    return std::string("tos.runes.") + kFamilyNames[static_cast<int>(look.family)] + "." +
           kWordNames[static_cast<int>(look.word)];
}

const std::vector<RuneLook>& archive_looks() {
    // Built once, by this lambda, on the first call.
    static const std::vector<RuneLook> looks = [] {
        std::vector<RuneLook> all;
        // Adds the words from first to last inclusive, in word order, for one family.
        const auto add = [&all](LookFamily family, LookWord first, LookWord last) {
            for (int word = static_cast<int>(first); word <= static_cast<int>(last); ++word)
                all.push_back({family, static_cast<LookWord>(word)});
        };
        // Plain runes of the normal family are told by their colour alone.
        add(LookFamily::normal, LookWord::water_ex, LookWord::question);
        // Each of the 13 families after normal gets water through question, 13 words, except lock,
        // which stops at heart: 7 + 12 × 13 + 6 = 169 looks.
        for (int family = static_cast<int>(LookFamily::forbid); family <= static_cast<int>(LookFamily::lightning_side);
             ++family) {
            const auto each = static_cast<LookFamily>(family);
            add(each, LookWord::water, each == LookFamily::lock ? LookWord::heart : LookWord::question);
        }
        return all;
    }();
    return looks;
}

cv::Mat draw_rune_look(const RuneLook& look) {
    Canvas canvas;
    const Element& element = element_of(look.word);
    // Layer order matters: the symbol covers the inside of the ring, the state covers the symbol,
    // and mono's grey() then greys all three layers.
    draw_ring(canvas, look.word);
    draw_rune(canvas, element);
    draw_state(canvas, look.family, element);
    return canvas.pixels();
}

cv::Mat draw_frame_edge() {
    // Two gold columns then two brown, repeating every 4 pixels in x, so every row is the same: x
    // = 5 is gold and x = 6 brown.
    constexpr Colour kFrame[] = {{240, 190, 60}, {240, 190, 60}, {90, 50, 20}, {90, 50, 20}};
    Canvas canvas;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) canvas.set(x, y, kFrame[x % 4]);
    return canvas.pixels();
}

} // namespace qn::emulator
