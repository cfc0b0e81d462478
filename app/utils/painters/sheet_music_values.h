#pragma once

namespace kadenzo
{

// The length classes of written notes and rests, in whole-note units (a
// quarter is 0.25). Exact remainders where the notation asks for exact
// binary values, decimal rounding where it asks for tuplets. Pure.
namespace SheetMusicValues
{

// value × 10^places rounded half away from zero, divided by 10^places.
double doublePrecision(int places, double value);
// The floating-point remainder a − b·trunc(a/b).
double mod(double a, double b);
// 0.99 < n·d < 1.01.
bool approx(double d, double n);

// One or more flag levels: eighths, eighth triplets, dotted eighths and shorter.
bool isFlagValue(double d);
bool isSixteenthLevel(double d);
bool isThirtySecondLevel(double d);
bool isTripletValue(double d);
// 0.375, 0.1875 or 0.09375 exactly.
bool isDottedValue(double d);
// k/24 with k divisible neither by 2 nor by 3.
bool isSextupletValue(double d);

} // namespace SheetMusicValues
} // namespace kadenzo
