#include "orders/Money.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace orders {

namespace {

using int128 = __int128;

// Decimals kept when a double is read; see fromDouble().
constexpr int kMaxScale = 18;
// The largest amount read from a double.
constexpr double kMaxAmount = 1e17;

// Entries 10^0 to 10^38; 10^38 still fits the signed 128-bit range, whose top is about 1.7 x
// 10^38.
constexpr std::array<int128, 39> makePowers()
{
    std::array<int128, 39> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<int128, 39> kPow10 = makePowers();

[[noreturn]] void overflow()
{
    throw std::overflow_error("An amount is too large for the order pricing");
}

int128 checkedMul(int128 a, int128 b)
{
    int128 r = 0;
    // The compiler builtin reports whether the exact product fits in 128 bits, so an overflow
    // throws instead of wrapping.
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

int128 checkedAdd(int128 a, int128 b)
{
    int128 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

int128 abs128(int128 v)
{
    return v < 0 ? -v : v;
}

// units / 10^shift rounded half to even, or half away from zero.
int128 divideRounded(int128 units, int shift, bool halfEven = true)
{
    if (shift <= 0)
        return units;
    // |units| < 1.7e38 < 0.5 x 10^39: nothing survives a larger shift.
    if (shift >= int(kPow10.size()))
        return 0;
    const int128 divisor = kPow10[size_t(shift)];
    int128 q = units / divisor;
    const int128 r = abs128(units % divisor);
    const int128 rest = divisor - r;  // compared with r instead of 2r, which could overflow
    // Half even on units 125, shift 1: q 12, r 5 and rest 5 tie, and q is even, so 12.5 gives 12;
    // half up gives 13. For -125, q is -12 (division truncates) and half up moves it to -13.
    if (r > rest || (r == rest && (!halfEven || (q % 2) != 0)))
        q += units < 0 ? -1 : 1;
    return q;
}

std::string unitsText(int128 units)
{
    if (units == 0)
        return "0";
    const bool negative = units < 0;
    std::string digits;
    while (units != 0) {
        const int d = int(units % 10);
        // The remainder of a negative number is negative in C++, so its sign is dropped per digit
        // and units itself is never negated.
        digits.insert(digits.begin(), char('0' + (d < 0 ? -d : d)));
        units /= 10;
    }
    if (negative)
        digits.insert(digits.begin(), '-');
    return digits;
}

}  // namespace

Decimal Decimal::fromInt(long long value)
{
    return Decimal(int128(value), 0);
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::domain_error("An amount is not a number");
    // Magnitudes of 1e17 and above throw before any parsing.
    if (std::fabs(value) >= kMaxAmount)
        overflow();
    if (value == 0)
        return {};
    // The shortest text that reads back as the same double, e.g. "0.1", "1.5e-07", "1e+16".
    char buf[64];
    // to_chars without a format gives the shortest round-trip form: "1.5e-07" gives digits 15 with
    // one fractional digit, then the exponent adds 7 to the scale, so 15 x 10^-8.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const std::string text(buf, res.ptr);

    int128 units = 0;
    int scale = 0;
    bool inFraction = false;
    bool negative = false;
    size_t i = 0;
    if (text[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        units = units * 10 + (text[i] - '0');  // at most 17 significant digits
        if (inFraction)
            ++scale;
    }
    if (i < text.size())
        scale -= std::stoi(text.substr(i + 1));
    if (scale < 0) {
        units = checkedMul(units, kPow10[size_t(-scale)]);
        scale = 0;
    }
    if (scale > kMaxScale) {
        // Only values below 10^-18 reach this: 1.2345e-20 has units 12345 at scale 24, and
        // dividing by 10^6 rounds it to 0.
        units = divideRounded(units, scale - kMaxScale);
        scale = kMaxScale;
    }
    return Decimal(negative ? -units : units, scale).normalized();
}

Decimal Decimal::normalized() const
{
    int128 u = m_units;
    int s = m_scale;
    // (1500, 3), that is 1.500, becomes (15, 1); a zero always ends at scale 0.
    while (s > 0 && u % 10 == 0) {
        u /= 10;
        --s;
    }
    return Decimal(u, u == 0 ? 0 : s);
}

double Decimal::toDouble() const
{
    // from_chars rounds correctly: the result is the double nearest to the exact decimal.
    const std::string text = unitsText(m_units) + "e-" + std::to_string(m_scale);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

QString Decimal::toString() const
{
    std::string digits = unitsText(abs128(m_units));
    if (m_scale > 0) {
        // Leading zeros make room for the point: units 5 at scale 3 becomes "0005", then "0.005".
        if (int(digits.size()) <= m_scale)
            digits.insert(0, size_t(m_scale - int(digits.size()) + 1), '0');
        digits.insert(digits.size() - size_t(m_scale), 1, '.');
    }
    return QString::fromStdString((m_units < 0 ? "-" : "") + digits);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    // Both sides are brought to the larger scale: 1.5 + 0.25 is 150 + 25 at scale 2, 1.75.
    const int scale = std::max(m_scale, other.m_scale);
    const int128 a = checkedMul(m_units, kPow10[size_t(scale - m_scale)]);
    const int128 b = checkedMul(other.m_units, kPow10[size_t(scale - other.m_scale)]);
    return Decimal(checkedAdd(a, b), scale).normalized();
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_units, m_scale);
}

Decimal Decimal::operator-(const Decimal& other) const
{
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal& other) const
{
    // Scales add: 0.125 x 20 is 125 x 20 = 2500 at scale 3, normalized to 2.5.
    return Decimal(checkedMul(m_units, other.m_units), m_scale + other.m_scale).normalized();
}

Decimal Decimal::shiftedRight(int n) const
{
    return Decimal(m_units, m_scale + n).normalized();
}

Decimal Decimal::roundedHalfEven(int decimals) const
{
    // A value with no more decimals than asked is returned unchanged.
    if (m_scale <= decimals)
        return *this;
    return Decimal(divideRounded(m_units, m_scale - decimals), decimals).normalized();
}

Decimal Decimal::roundedHalfUp(int decimals) const
{
    if (m_scale <= decimals)
        return *this;
    return Decimal(divideRounded(m_units, m_scale - decimals, false), decimals).normalized();
}

long long Decimal::roundedToWhole() const
{
    // Half to even at the whole number: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<long long>(divideRounded(m_units, m_scale));
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const
{
    // Comparing through the difference gives the right answer whatever the two scales are.
    const Decimal d = *this - other;
    return d.m_units <=> int128(0);
}

Decimal lineVat(const Decimal& net, const Decimal& ratePercent)
{
    // A net of 0.125 at 20 gives 2.5, shifted to 0.025, already three places, so rounding leaves
    // it.
    return (net * ratePercent).shiftedRight(2).roundedHalfEven(3);
}

double calcLineVat(double net, double ratePercent)
{
    return lineVat(dec(net), dec(ratePercent)).toDouble();
}

double unroundedVat(double net, double ratePercent)
{
    // Same product and shift as lineVat, with no rounding step.
    return (dec(net) * dec(ratePercent)).shiftedRight(2).toDouble();
}

QString currencyText(double amount)
{
    // Rounded half away from zero at two places: -2.345 gives -2.35.
    const Decimal pennies = dec(amount).roundedHalfUp(2);
    return QLocale().toCurrencyString(pennies.isZero() ? 0.0 : pennies.toDouble(), QString(), 2);
}

}  // namespace orders
