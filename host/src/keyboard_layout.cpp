/*
 * Finds the language identifier for the session's keyboard by searching two constant tables.
 * Current asks the XKB environment variables first, then the input locale, and falls back to a
 * fixed identifier. Both lookups return 0 for "not found", which works because no table row has 0
 * as its identifier, and Current relies on this to move from one source to the next.
 */
#include "keyboard_layout.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace kadenzo::host
{

namespace
{

// One row serves both lookups: the XKB name for one, language and territory for the other. Names
// must be lower case, since the searched name is lowered before it is compared.
struct LayoutEntry
{
    const char* xkbLayout;
    QLocale::Language language;
    QLocale::Territory territory;
    int languageId;
};

// Layout variants whose keys differ from their layout's: the identifier of
// the keyboard that types the same keys.
struct VariantEntry
{
    const char* xkbLayout;
    const char* xkbVariant;
    int id;
};

// Searched before kLayouts, whose rows ignore the variant: "us" with "dvorak" gives 61442 here,
// but would give 1033 there.
const VariantEntry kVariants[] = {
    {"us", "dvorak", 61442}, {"us", "dvorak-l", 61466},          {"us", "dvorak-r", 61467},
    {"tr", "f", 61460},      {"ru", "phonetic_YAZHERTY", 61491}, {"bg", "phonetic", 61603},
};

// The first entry of a language is its default when only the language is known.
const LayoutEntry kLayouts[] = {
    {"us", QLocale::English, QLocale::UnitedStates, 1033},
    {"gb", QLocale::English, QLocale::UnitedKingdom, 2057},
    {"ie", QLocale::English, QLocale::Ireland, 6153},
    {"au", QLocale::English, QLocale::Australia, 3081},
    {"de", QLocale::German, QLocale::Germany, 1031},
    // The Austrian keymap is QWERTZ like the German one.
    {"at", QLocale::German, QLocale::Austria, 1031},
    {"ch", QLocale::German, QLocale::Switzerland, 2055},
    {"fr", QLocale::French, QLocale::France, 1036},
    {"be", QLocale::French, QLocale::Belgium, 2060},
    {"ca", QLocale::French, QLocale::Canada, 3084},
    {"es", QLocale::Spanish, QLocale::Spain, 3082},
    {"latam", QLocale::Spanish, QLocale::Mexico, 2058},
    {"pt", QLocale::Portuguese, QLocale::Portugal, 2070},
    {"br", QLocale::Portuguese, QLocale::Brazil, 1046},
    {"it", QLocale::Italian, QLocale::Italy, 1040},
    {"nl", QLocale::Dutch, QLocale::Netherlands, 1043},
    {"jp", QLocale::Japanese, QLocale::Japan, 1041},
    {"kr", QLocale::Korean, QLocale::SouthKorea, 1042},
    {"cn", QLocale::Chinese, QLocale::China, 2052},
    {"se", QLocale::Swedish, QLocale::Sweden, 1053},
    {"no", QLocale::NorwegianBokmal, QLocale::Norway, 1044},
    {"dk", QLocale::Danish, QLocale::Denmark, 1030},
    {"fi", QLocale::Finnish, QLocale::Finland, 1035},
    {"pl", QLocale::Polish, QLocale::Poland, 1045},
    {"cz", QLocale::Czech, QLocale::CzechRepublic, 1029},
    {"sk", QLocale::Slovak, QLocale::Slovakia, 1051},
    {"hu", QLocale::Hungarian, QLocale::Hungary, 1038},
    {"ru", QLocale::Russian, QLocale::Russia, 1049},
    {"ua", QLocale::Ukrainian, QLocale::Ukraine, 1058},
    {"tr", QLocale::Turkish, QLocale::Turkey, 1055},
    {"gr", QLocale::Greek, QLocale::Greece, 1032},
    {"lt", QLocale::Lithuanian, QLocale::Lithuania, 61479},
    {"bg", QLocale::Bulgarian, QLocale::Bulgaria, 1026},
    {"by", QLocale::Belarusian, QLocale::Belarus, 1059},
    {"mk", QLocale::Macedonian, QLocale::Macedonia, 1071},
    {"rs", QLocale::Serbian, QLocale::Serbia, 3098},
};

} // namespace

int KeyboardLayout::LanguageIdForXkbLayout(const QString& layout, const QString& variant)
{
    // Only the text before the first comma counts, even when it is empty: ",de" finds nothing and
    // gives 0.
    const QString group = layout.section(QLatin1Char(','), 0, 0).trimmed();
    // Cuts off a bracketed variant and a ":" suffix, so "US(dvorak)" and "us:2" both become "us".
    QString first = group.section(QLatin1Char('('), 0, 0).section(QLatin1Char(':'), 0, 0).toLower();
    // "layout(variant)", else the first of the separate variant list.
    QString firstVariant = group.section(QLatin1Char('('), 1, 1).section(QLatin1Char(')'), 0, 0).trimmed();
    if (firstVariant.isEmpty())
    {
        // The separate list is used only when the layout has no variant in brackets, so
        // "us(dvorak)" wins over whatever the list says.
        firstVariant = variant.section(QLatin1Char(','), 0, 0).trimmed();
    }
    for (const VariantEntry& entry : kVariants)
    {
        // The variant is compared with its case kept, as one table entry contains capitals.
        if (first == QLatin1String(entry.xkbLayout) && firstVariant == QLatin1String(entry.xkbVariant))
        {
            return entry.id;
        }
    }
    // A variant that is not in kVariants is dropped rather than treated as unknown:
    // "de(nodeadkeys)" ends at the "de" row with 1031.
    for (const LayoutEntry& entry : kLayouts)
    {
        if (first == QLatin1String(entry.xkbLayout))
        {
            return entry.languageId;
        }
    }
    return 0;
}

int KeyboardLayout::LanguageIdForLocale(const QLocale& locale)
{
    // The exact pair must be tried over the whole table first. In a single pass that accepted the
    // language alone, Austrian, Swiss and German locales would all stop at the "de" row, and 2055
    // could never be returned for Switzerland.
    for (const LayoutEntry& entry : kLayouts)
    {
        if (entry.language == locale.language() && entry.territory == locale.territory())
        {
            return entry.languageId;
        }
    }
    // Here the row order decides. French in Switzerland has no row of its own, so it takes the
    // first French one, 1036; likewise English in Canada gives 1033.
    for (const LayoutEntry& entry : kLayouts)
    {
        if (entry.language == locale.language())
        {
            return entry.languageId;
        }
    }
    return 0;
}

int KeyboardLayout::Current()
{
    // Unset variables read as empty text, which matches no row and gives 0. A layout name missing
    // from the table has the same effect, so the locale is asked in both cases.
    const int fromXkb = LanguageIdForXkbLayout(qEnvironmentVariable("XKB_DEFAULT_LAYOUT"),
                                               qEnvironmentVariable("XKB_DEFAULT_VARIANT"));
    if (fromXkb != 0)
    {
        return fromXkb;
    }
    // Without an input method object, the system locale stands in for it.
    const QLocale locale =
        QGuiApplication::inputMethod() ? QGuiApplication::inputMethod()->locale() : QLocale::system();
    const int fromLocale = LanguageIdForLocale(locale);
    return fromLocale != 0 ? fromLocale : 1033;
}

} // namespace kadenzo::host
