/*
 * Finds the key characters for a keyboard identifier by scanning a constant table, with a QWERTY
 * row as the fallback.
 */
#include "models/classes/finger_drumming_keyboard.h"

#include <initializer_list>

namespace kadenzo::FingerDrummingKeyboard
{

namespace
{
// Identifiers that share the same 16 characters share one row. They are written in decimal: 61480
// is 0xF000 plus 40.
struct Row
{
    std::initializer_list<int> ids;
    const char16_t* keys;
};

const Row kRows[] = {
    {{1025, 61480, 61481}, u"5678قفغعبلاتذدزر"},
    {{1026, 61610}, u"5678ишщкожгтъэфх"},
    {{1029, 1031, 1038, 1051, 2055, 4108, 61458}, u"5678rtzufghjcvbn"},
    {{1036}, u"(-è_rtyufghjcvbn"},
    {{1049, 1058, 61448, 61608}, u"5678кенгапросмит"},
    {{1059}, u"5678кенгапросміт"},
    {{1071, 61604}, u"5678ртѕуфгхјцвбн"},
    {{2060, 2067}, u"(§è!rtyufghjcvbn"},
    {{3098}, u"5678ртзуфгхјцвбн"},
    {{61442}, u"5678pyfguidhjkxb"},
    {{61460}, u"5678ıodraütkvcçz"},
    {{61466}, u"fmljyursdthegvwn"},
    {{61467}, u"jlmf.orsaehtx,in"},
    {{61479}, u"įšųūrtyufghjcvbn"},
    {{61491}, u"5678ртыуфгчйцвбн"},
    {{61603, 61615}, u"5678ртъуфгхйцжбн"},
};
} // namespace

QString convertWindowsKeyboard(int keyboardId)
{
    for (const Row& row : kRows)
    {
        // The first match wins, so an identifier belongs in one row only.
        for (int id : row.ids)
        {
            if (id == keyboardId)
            {
                // Reads up to the terminating zero, so the row's length decides the number of
                // keys.
                return QString::fromUtf16(row.keys);
            }
        }
    }
    return QStringLiteral("5678rtyufghjcvbn");
}

} // namespace kadenzo::FingerDrummingKeyboard
