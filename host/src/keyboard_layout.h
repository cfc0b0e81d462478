// The keyboard layout as a Windows language identifier (1033 US English,
// 1031 German, ...), the number the app module picks its finger-drumming
// keys by. One table maps XKB layout names and input locales alike.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_KEYBOARD_LAYOUT_H
#define KADENZO_KEYBOARD_LAYOUT_H

#include <QLocale>
#include <QString>

namespace kadenzo::host
{

class KeyboardLayout
{
public:
    // "us", "de", "de(nodeadkeys)", "us,de" (the first group counts); 0 when
    // the layout is not in the table.
    // A variant, given in the layout ("us(dvorak)") or separately, picks the
    // identifier of the keyboard that types the same keys.
    static int LanguageIdForXkbLayout(const QString& layout, const QString& variant = QString());
    // By language and territory, else by language alone; 0 when unknown.
    static int LanguageIdForLocale(const QLocale& locale);
    // The layout of this session: the XKB layout it names
    // (XKB_DEFAULT_LAYOUT with XKB_DEFAULT_VARIANT), else the input method's locale, else 1033.
    static int Current();
};

} // namespace kadenzo::host

#endif
