// The appearance and language models and their contents, headless.
#include "account/account_test_support.h"
#include "models/enums/language_type.h"
#include "models/state/appearance_model.h"
#include "models/state/language_model.h"
#include "services/storage/preferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Gives each test its own preferences file in a temporary folder that is removed with the fixture,
// so nothing stored by one test reaches another.
class AppearanceModelTest : public ::testing::Test
{
protected:
    QString file() const { return m_dir.filePath(QStringLiteral("prefs.ini")); }
    // Must stay declared before m_preferences, whose initializer calls file() and so needs the
    // folder. Members are initialized in the order of their declaration.
    QTemporaryDir m_dir;
    Preferences m_preferences{file()};
};

// Reduces colours to 8-bit ARGB values, alpha first. Comparing QColor objects directly also
// compares how each was specified, so two that look the same could count as different.
QList<QRgb> rgba(const QList<QColor>& colors)
{
    QList<QRgb> values;
    for (const QColor& color : colors)
    {
        values.append(color.rgba());
    }
    return values;
}

TEST_F(AppearanceModelTest, WithNothingStoredTheModelIsLightWithTheLightNeutralPair)
{
    AppearanceModel model(m_preferences);
    EXPECT_EQ(model.type(), AppearanceType::light);
    EXPECT_EQ(model.colorIndex(), 0);
    EXPECT_EQ(rgba(model.getSelectedColors()), (QList<QRgb>{0xFFEBEBEB, 0xFFEBEBEB}));
    EXPECT_EQ(rgba(model.tintStops()), (QList<QRgb>{0xFFEBEBEB, 0xFFEBEBEB, 0xFFEFEFEF}));
    // Passing a type asks for that type's colours even though the model itself is light.
    EXPECT_EQ(rgba(model.getSelectedColors(AppearanceType::dark)), (QList<QRgb>{0xFF464646, 0xFF464646}));
}

// The tint is the selected colours followed by the ground of the mode, 0xFFEFEFEF for light and
// 0xFF000000 for dark. Item 5 in dark mode therefore gives 0xFFFF9900, then black. Item 0 gives a
// pair of equal greys where the other valid items give one colour.
TEST_F(AppearanceModelTest, StoredColoursChooseAPaletteEntryOrTheNeutralPair)
{
    struct Case
    {
        bool dark;
        int item;
        QList<QRgb> selected;
        QList<QRgb> tint;
    };
    const Case cases[] = {
        {false, 1, {0xFF7B00CC}, {0xFF7B00CC, 0xFFEFEFEF}},
        {true, 5, {0xFFFF9900}, {0xFFFF9900, 0xFF000000}},
        {false, 12, {0xFFFF1644}, {0xFFFF1644, 0xFFEFEFEF}},
        {true, 0, {0xFF464646, 0xFF464646}, {0xFF464646, 0xFF464646, 0xFF000000}},
        // Out of range: kept as stored, drawn as colour 0.
        {false, 13, {0xFFEBEBEB, 0xFFEBEBEB}, {0xFFEBEBEB, 0xFFEBEBEB, 0xFFEFEFEF}},
        {true, -1, {0xFF464646, 0xFF464646}, {0xFF464646, 0xFF464646, 0xFF000000}},
    };
    for (const Case& c : cases)
    {
        // Stored before the model is built, because a new model takes its values from the
        // preferences.
        m_preferences.setBool(QStringLiteral("appearance-dark-mode"), c.dark);
        m_preferences.setInt(QStringLiteral("appearance-item"), c.item);
        AppearanceModel model(m_preferences);
        EXPECT_EQ(model.isDark(), c.dark) << c.item;
        EXPECT_EQ(model.colorIndex(), c.item);
        EXPECT_EQ(rgba(model.getSelectedColors()), c.selected) << c.item;
        EXPECT_EQ(rgba(model.tintStops()), c.tint) << c.item;
    }
}

// Repeating a value is not skipped: it notifies and writes like a change.
TEST_F(AppearanceModelTest, EveryUpdateNotifiesAndWritesEvenWhenUnchangedAndSurvivesARestart)
{
    {
        AppearanceModel model(m_preferences);
        QSignalSpy changes(&model, &StateModel::changed);
        model.updateType(AppearanceType::dark);
        model.updateColor(5);
        model.updateColor(5);
        EXPECT_EQ(changes.count(), 3);
        // With the key gone, only a real write can bring it back. The repeated 5 has to restore
        // it, although the model already holds that value.
        m_preferences.remove(QStringLiteral("appearance-item"));
        model.updateColor(5);
        EXPECT_EQ(changes.count(), 4);
        EXPECT_EQ(m_preferences.getInt(QStringLiteral("appearance-item")), 5);
        EXPECT_EQ(m_preferences.getBool(QStringLiteral("appearance-dark-mode")), true);
    }
    // A second Preferences on the same file plays the restart; the first model is gone by then.
    Preferences reopened(file());
    AppearanceModel restarted(reopened);
    QSignalSpy changes(&restarted, &StateModel::changed);
    // Runs the event loop once, so that a late notification would be counted too. Loading stored
    // values must not look like a change.
    QTest::qWait(0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(restarted.type(), AppearanceType::dark);
    EXPECT_EQ(restarted.colorIndex(), 5);
}

TEST(AppearanceContentTest, TitlesAndBackgrounds)
{
    TextTable german(QLocale::German);
    EXPECT_EQ(AppearanceContent::title(AppearanceType::light, german.lookup()), QStringLiteral("Hell"));
    // getColor() puts the ground of the given type behind the colours passed in, here black for
    // dark.
    EXPECT_EQ(rgba(AppearanceContent::getColor(AppearanceType::dark, {QColor::fromRgba(0xFF00D900)})),
              (QList<QRgb>{0xFF00D900, 0xFF000000}));
}

// A language is named in the language of the interface, not in its own: German reads "German" in
// English, and English reads "Englisch" in German.
TEST(LanguageContentTest, NamesFollowTheUiLanguageAndCodesMatchExactly)
{
    struct Case
    {
        QLocale::Language ui;
        LanguageType language;
        const char* name;
    };
    const Case cases[] = {
        {QLocale::German, LanguageType::english, "Englisch"},
        {QLocale::English, LanguageType::german, "German"},
        {QLocale::Spanish, LanguageType::japanese, "Japonés"},
        {QLocale::Japanese, LanguageType::portuguese, "ポルトガル語"},
        {QLocale::Portuguese, LanguageType::portuguese, "Português"},
    };
    for (const Case& c : cases)
    {
        TextTable table(c.ui);
        // The names contain characters outside ASCII, so the bytes are decoded as UTF-8.
        EXPECT_EQ(LanguageContent::name(c.language, table.lookup()), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(LanguageContent::getLanguage(QStringLiteral("ja")), LanguageType::japanese);
    // Codes are case-sensitive, and an unknown one gives no language instead of a default.
    EXPECT_EQ(LanguageContent::getLanguage(QStringLiteral("JA")), std::nullopt);
    EXPECT_EQ(LanguageContent::getLanguage(QStringLiteral("fr")), std::nullopt);
    TextTable english;
    // French is not among the supported languages, so its bare code is shown in place of a name.
    EXPECT_EQ(LanguageContent::displayName(QLocale(QStringLiteral("fr")), english.lookup()),
              QStringLiteral("fr"));
}

} // namespace
} // namespace kadenzo::test
