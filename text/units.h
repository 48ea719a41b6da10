// Columns on the screen as a count of their own type. A two-column character
// is two bytes in Shift-JIS but three in UTF-8, so a sum of columns and bytes
// (a size_t) is always a mistake; with this type it does not compile.
#pragma once

#include <compare>
#include <cstddef>

namespace zelto {

template <typename Tag>
struct Count {
    int value = 0;

    constexpr Count() = default;
    constexpr explicit Count(int v) : value(v) {}
    constexpr auto operator<=>(const Count&) const = default;
    constexpr Count operator+(Count o) const { return Count{value + o.value}; }
    constexpr Count operator-(Count o) const { return Count{value - o.value}; }
    constexpr Count operator*(int k) const { return Count{value * k}; }
    constexpr Count operator/(int k) const { return Count{value / k}; }
    constexpr Count& operator+=(Count o) {
        value += o.value;
        return *this;
    }
    constexpr Count& operator-=(Count o) {
        value -= o.value;
        return *this;
    }
};

using Columns = Count<struct ColumnsTag>;

constexpr Columns operator""_cols(unsigned long long n) { return Columns{static_cast<int>(n)}; }

}  // namespace zelto
