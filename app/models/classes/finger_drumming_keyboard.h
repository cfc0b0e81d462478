#pragma once

#include <QString>

namespace kadenzo
{

namespace FingerDrummingKeyboard
{
// The 16 finger-drumming keys, one character per pad of the grid, for the
// keyboard identifier the host reports (the language id of a standard
// layout, 0xF000 plus a number for a layout variant). Unknown identifiers,
// 0 included, give "5678rtyufghjcvbn".
QString convertWindowsKeyboard(int keyboardId);
} // namespace FingerDrummingKeyboard

} // namespace kadenzo
