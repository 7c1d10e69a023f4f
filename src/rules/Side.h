#pragma once

#include <array>
#include <optional>

// The two sides of a matchup.
enum class Side { One = 0, Two = 1 };

inline constexpr std::array<Side, 2> BothSides{Side::One, Side::Two};

constexpr Side OtherSide(Side side) {
    return side == Side::One ? Side::Two : Side::One;
}

// 1 or 2, as the window and the report number the sides.
constexpr int SideNumber(Side side) {
    return side == Side::One ? 1 : 2;
}

// The side of a number 1 or 2; nothing for any other number.
constexpr std::optional<Side> SideOfNumber(int number) {
    if (number == 1)
        return Side::One;
    if (number == 2)
        return Side::Two;
    return std::nullopt;
}

// The winner of a battle: a side, or none for a draw.
using Winner = std::optional<Side>;

// One value per side.
template <typename T> struct PerSide {
    std::array<T, 2> values{};

    T& operator[](Side side) { return values[static_cast<size_t>(side)]; }
    const T& operator[](Side side) const { return values[static_cast<size_t>(side)]; }

    bool operator==(const PerSide&) const = default;
};
