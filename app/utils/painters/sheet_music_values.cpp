/*
 * Sorts written note lengths into flag, dotted and tuplet classes. Binary lengths are tested by
 * exact remainder or equality, tuplet lengths by rounding a multiple, because 1/12 or 1/24 has no
 * exact binary form.
 */
#include "utils/painters/sheet_music_values.h"

#include <cmath>

namespace kadenzo::SheetMusicValues
{

double doublePrecision(int places, double value)
{
    static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    const double scale = places >= 0 && places <= 4 ? kScale[places] : std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

double mod(double a, double b)
{
    return std::fmod(a, b);
}

bool approx(double d, double n)
{
    const double v = n * d;
    return v > 0.99 && v < 1.01;
}

bool isFlagValue(double d)
{
    // The 0.1875 test admits the dotted eighth, which 0.125 alone would reject. A length of 0
    // gives NaN remainders, so it fails here.
    return mod(0.125, d) == 0.0 || mod(0.1875, d) == 0.0 || doublePrecision(4, 12.0 * d) == 1.0 ||
           doublePrecision(4, 24.0 * d) == 1.0;
}

bool isSixteenthLevel(double d)
{
    return mod(0.0625, d) == 0.0 || mod(0.09375, d) == 0.0 || doublePrecision(4, 24.0 * d) == 1.0;
}

bool isThirtySecondLevel(double d)
{
    return mod(0.03125, d) == 0.0 || doublePrecision(4, 48.0 * d) == 1.0;
}

bool isTripletValue(double d)
{
    return doublePrecision(2, 6.0 * d) == 1.0 || doublePrecision(2, 12.0 * d) == 1.0 ||
           doublePrecision(2, 24.0 * d) == 1.0 || doublePrecision(2, 48.0 * d) == 1.0;
}

bool isDottedValue(double d)
{
    return d == 0.375 || d == 0.1875 || d == 0.09375;
}

bool isSextupletValue(double d)
{
    const auto whole = [d](double n) { return mod(doublePrecision(3, n * d), 1.0) < 0.01; };
    // 1/24 gives 1, 0.333 and 0.5, so it passes; 1/12 fails because 12 × 1/12 is whole.
    return whole(24.0) && !whole(8.0) && !whole(12.0);
}

} // namespace kadenzo::SheetMusicValues
