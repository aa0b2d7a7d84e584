#pragma once
// Money arithmetic of the order pricing.
//
// Prices are stored as doubles, but every one of them was typed or computed as a short
// decimal (12.5, 0.125, 17.5). Adding or multiplying the doubles themselves lets binary
// noise decide pennies: 120.01 - 120.00 gives 0.0099999999999909 in double, which the
// balance rule "below 0.01 is stored as 0" would wrongly clear. So the pricing reads each
// stored double back as the shortest decimal that names it (the number the user typed),
// does its sums, products and roundings on exact decimals, and turns the result into the
// nearest double only to store or show it.

#include <QString>

#include <compare>

namespace orders {

// An exact decimal number: units x 10^-scale. Big enough for any amount of the business
// (up to 10^17 with 18 decimals); an amount beyond that throws std::overflow_error rather
// than being silently wrong.
class Decimal {
public:
    constexpr Decimal() = default;

    // The shortest decimal that reads back as `value` (0.1 for the double nearest 0.1).
    // Digits beyond the 18th decimal are rounded away: they are binary noise of a value
    // computed in double, far below a thousandth of a penny.
    static Decimal fromDouble(double value);
    static Decimal fromInt(long long value);

    // The double nearest to this decimal.
    double toDouble() const;
    QString toString() const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }

    // Divided by 10^n, exactly (for "rate x 0.01").
    Decimal shiftedRight(int n) const;
    // Rounded to `decimals` places, an exact half going to the even neighbour.
    Decimal roundedHalfEven(int decimals) const;
    // Rounded to `decimals` places, an exact half going away from zero (display).
    Decimal roundedHalfUp(int decimals) const;
    // Rounded to a whole number, half to even (the rounding of quantities).
    long long roundedToWhole() const;

    bool isZero() const { return m_units == 0; }
    std::strong_ordering operator<=>(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

private:
    constexpr Decimal(__int128 units, int scale) : m_units(units), m_scale(scale) {}
    Decimal normalized() const;

    __int128 m_units = 0;
    int m_scale = 0;
};

inline Decimal dec(double value) { return Decimal::fromDouble(value); }

// The VAT of one order line (and of a stock price): x = net x (rate x 0.01); the whole
// part of x is kept and its fraction is rounded to three decimal places, an exact half
// going to the even digit. So 12.3456 gives 12.346, and a net of 0.125 at 20 % gives 0.025.
//
// The rule is applied to the exact decimal product, not to the double one: in double,
// 0.0625 x 0.2 comes out a hair above 0.0125 and would round up to 0.013, although the
// amount is an exact half and the rule sends it to the even 0.012. Rounding the fraction
// and rounding x itself give the same result (the whole part adds an even number of
// thousandths), so the decimal code rounds x.
Decimal lineVat(const Decimal& net, const Decimal& ratePercent);
double calcLineVat(double net, double ratePercent);

// net x (rate x 0.01) without rounding, as the running estimate stores it: the double
// nearest to the exact product.
double unroundedVat(double net, double ratePercent);

// Money as the user sees it: the locale's currency format with two decimals, the decimal
// amount rounded half away from zero (119.995 shows as £120.00, as it would on a till).
// An amount that shows as zero never shows as "-£0.00".
QString currencyText(double amount);

}  // namespace orders
