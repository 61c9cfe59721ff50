// A small set of enum members stored as bits (the enum values are bit numbers, below 64).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace quillet {

// Packs membership into one 64-bit word, so that copying, comparing and combining sets are plain
// integer operations. Bit() turns a member into its mask for the calls that take a single member,
// while the operators work on whole words. Calls that change the set return it, so they can be
// chained.
template <typename E> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members) {
        for (E m : members)
            bits_ |= Bit(m);
    }
    // Takes the word as it is: bits that match no enum member stay in and count in Size() and ==.
    [[nodiscard]] static constexpr TSet FromBits(std::uint64_t bits) {
        TSet s;
        s.bits_ = bits;
        return s;
    }

    [[nodiscard]] constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
    [[nodiscard]] constexpr bool Empty() const { return bits_ == 0; }
    [[nodiscard]] constexpr std::uint64_t Bits() const { return bits_; }
    [[nodiscard]] constexpr int Size() const { return __builtin_popcountll(bits_); }
    // Whether the two sets share a member.
    [[nodiscard]] constexpr bool Intersects(TSet other) const { return (bits_ & other.bits_) != 0; }

    constexpr TSet& Include(E m) {
        bits_ |= Bit(m);
        return *this;
    }
    constexpr TSet& Exclude(E m) {
        bits_ &= ~Bit(m);
        return *this;
    }
    constexpr TSet& Set(E m, bool on) { return on ? Include(m) : Exclude(m); }

    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.bits_ | b.bits_); }
    // Members of b that a lacks have no effect: 0b0101 - 0b1100 gives 0b0001.
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.bits_ & ~b.bits_); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.bits_ & b.bits_); }
    constexpr TSet& operator+=(TSet b) {
        bits_ |= b.bits_;
        return *this;
    }
    constexpr TSet& operator-=(TSet b) {
        bits_ &= ~b.bits_;
        return *this;
    }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    // The one is widened before the shift, as a plain int could not reach bits above 31.
    static constexpr std::uint64_t Bit(E m) { return std::uint64_t(1) << unsigned(m); }
    std::uint64_t bits_ = 0;
};

} // namespace quillet
