// The five text catalogues against their manifest, the English texts that are
// fixed word for word, and the texts given in the other languages.

#include "l10n/catalogue_check.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using kadenzo::CatalogueCheck;
using kadenzo::ManifestEntry;

namespace
{

// Loads the text catalogues from disk, as raw bytes or as parsed objects, and holds them against
// the manifest, a golden file and texts written out here. The fixture reads the manifest into
// m_check before each test. Tests then take argument lists from entry(), finished English texts
// from english() and raw texts of one language from catalogue(), which reads and parses its file
// again at each call. English has to stay first in this list, because
// TranslationsDifferFromEnglish drops the first element to get the translations.
const QStringList kLanguages = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es"),
                                QStringLiteral("ja"), QStringLiteral("pt")};

// Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void function. A
// file that cannot be opened therefore marks the test as failed, and the caller goes on with an
// empty byte array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The directory macro has to expand to a string literal, since it is joined with the file name at
// compile time. With "de" the path ends in /app_de.arb.
QByteArray catalogueText(const QString& language)
{
    return readFile(QStringLiteral(KADENZO_L10N_DIR "/app_%1.arb").arg(language));
}

// Text that is not valid JSON gives a null document and so an empty object. No parse error is
// reported here: a damaged catalogue shows up as empty texts in the comparisons that follow.
QJsonObject catalogue(const QString& language)
{
    return QJsonDocument::fromJson(catalogueText(language)).object();
}

class CatalogueTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test works on a manifest
    // that was not loaded.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_check.loadManifest(QStringLiteral(KADENZO_L10N_DIR "/manifest.json"), &error))
            << error.toStdString();
    }

    // Returns a reference, so it cannot stop the test on an unknown key. It records the failure
    // and hands out an empty entry, which has no placeholders and counts as a plain text. That
    // entry is static because the reference has to outlive the call.
    const ManifestEntry& entry(const char* key) const
    {
        const ManifestEntry* found = m_check.entry(QString::fromLatin1(key));
        EXPECT_NE(found, nullptr) << key;
        static const ManifestEntry none;
        return found ? *found : none;
    }

    // Looks the key up in the English catalogue and fills in the arguments through the same
    // format() that is under test. The parsed catalogue is static, so the file is read once, at
    // the first call. A key that is absent from it yields an empty text, which then fails the
    // caller's comparison.
    QString english(const char* key, const QVariantList& arguments = {}) const
    {
        static const QJsonObject texts = catalogue(QStringLiteral("en"));
        return CatalogueCheck::format(texts.value(QString::fromLatin1(key)).toString(), entry(key),
                                      arguments);
    }

    // The test framework builds a new fixture for each test, so each one starts from a freshly
    // loaded manifest.
    CatalogueCheck m_check;
};

TEST_F(CatalogueTest, ManifestHoldsEveryKeyOnceWithItsKind)
{
    struct Group
    {
        const char* name;
        int plain;
        int messages;
    };
    // The groups add up to the totals checked below: 287 + 215 + 438 = 940 plain texts and 36 + 13
    // + 10 = 59 messages, 999 entries together. Adding a text means raising its group's number
    // here as well as the totals.
    const Group groups[] = {{"play", 287, 36}, {"devices", 215, 13}, {"accounts", 438, 10}};

    QSet<QString> keys;
    int plain = 0;
    int messages = 0;
    int countries = 0;
    for (const ManifestEntry& e : m_check.entries())
    {
        // A set drops duplicates, so 999 entries together with 999 distinct keys mean that no key
        // is written twice.
        keys.insert(e.key);
        (e.isMessage() ? messages : plain) += 1;
        countries += e.country ? 1 : 0;
        for (const auto& placeholder : e.placeholders)
        {
            // Other tests here treat each kind that is not "int" as a text, so a third kind would
            // slip through them unnoticed if it were not caught here.
            EXPECT_TRUE(placeholder.type == QLatin1String("int") ||
                        placeholder.type == QLatin1String("String"))
                << e.key.toStdString();
        }
    }
    EXPECT_EQ(m_check.entries().size(), 999);
    EXPECT_EQ(keys.size(), 999);
    EXPECT_EQ(plain, 940);
    EXPECT_EQ(messages, 59);
    EXPECT_EQ(countries, 237);
    // Because the totals above are already fixed, matching counts in these three groups also leave
    // no room for an entry with another or a misspelt group.
    for (const Group& group : groups)
    {
        int groupPlain = 0;
        int groupMessages = 0;
        for (const ManifestEntry& e : m_check.entries())
        {
            if (e.group == QLatin1String(group.name))
            {
                (e.isMessage() ? groupMessages : groupPlain) += 1;
            }
        }
        EXPECT_EQ(groupPlain, group.plain) << group.name;
        EXPECT_EQ(groupMessages, group.messages) << group.name;
    }
    // Two keys that differ only by their ending, one flagged as a country name and one not. The
    // flag matters later: it exempts an entry from the check that translations differ from
    // English.
    EXPECT_TRUE(entry("chinaCountry").country);
    EXPECT_FALSE(entry("china").country);
}

TEST_F(CatalogueTest, ManifestGivesEachArgumentItsKind)
{
    struct Case
    {
        const char* key;
        QStringList types;
    };
    // The lists are compared in argument order, not as sets. courseChapterTitle and
    // courseChapterTitle2 take the same two kinds the other way round, so callers that mix them up
    // would pass a number where a text belongs.
    const Case cases[] = {
        {"followersCountTitle", {"String"}},
        {"followingCountTitle", {"String"}},
        {"hitsPlayed", {"String"}},
        {"temposTitle", {"String"}},
        {"clearCacheConfirmation", {"String"}},
        {"todayTitle", {"String"}},
        {"consentCheckBoxLabel", {"String"}},
        {"difficultyLockedTitle", {"String", "int"}},
        {"courseChapterTitle", {"String", "int"}},
        {"courseChapterTitle2", {"int", "String"}},
        {"hitSimultaneouslyTitle", {"String", "String", "String"}},
        {"durationTitle", {"int", "int"}},
        {"slash", {"int", "int"}},
        {"totalNotes", {"int"}},
        {"chapterLockedTitle", {"int"}},
        {"checkEmailBody1", {"int"}},
        {"characterLimitTitle", {"int"}},
        {"usernameTooLongFormState", {"int"}},
    };
    for (const Case& c : cases)
    {
        QStringList types;
        // entry() returns a reference to an object that outlives the loop, so iterating over its
        // member is valid. For an unknown key the list is empty and the comparison below fails as
        // well.
        for (const auto& placeholder : entry(c.key).placeholders)
        {
            types.append(placeholder.type);
        }
        EXPECT_EQ(types, c.types) << c.key;
    }
}

TEST_F(CatalogueTest, EveryCatalogueMatchesTheManifest)
{
    for (const QString& language : kLanguages)
    {
        // The raw bytes are passed, not a parsed object. The faults of one language are joined
        // into one message, and the loop goes on to the next language after a failure.
        const QStringList faults = m_check.check(language, catalogueText(language));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// A small broken catalogue must fail, naming the language and the key.
TEST_F(CatalogueTest, BrokenCataloguesFailNamingTheKey)
{
    struct Case
    {
        const char* what;
        const char* language;
        QByteArray from;
        QByteArray to;
        const char* fault;
    };
    // Each case turns a real catalogue into a broken one by a single replacement. The search texts
    // repeat the file's indentation and line breaks exactly, so reformatting a catalogue means
    // adapting them. The replacements keep the JSON valid: the missing key case, for example,
    // takes out the whole line with its comma.
    const Case cases[] = {
        {"missing key", "de", "  \"oopsTitle\": \"Hoppla\",\n", "", "de: missing key \"oopsTitle\""},
        {"extra key", "ja", "  \"oopsTitle\"", "  \"oopsTitel\": \"x\",\n  \"oopsTitle\"",
         "ja: extra key \"oopsTitel\""},
        {"message without its placeholder", "es", "Notas totales: {count}", "Notas totales",
         "es: message \"totalNotes\" lacks its placeholder {count}"},
        {"message with a foreign placeholder", "pt", "{count} dispositivos encontrados",
         "{count} {n} dispositivos", "pt: message \"devicesFoundTitle\" uses the unknown placeholder {n}"},
        {"plain text with a placeholder", "de", "\"Hoppla\"", "\"Hoppla {name}\"",
         "de: plain text \"oopsTitle\" carries the placeholder {name}"},
        {"integer placeholder declared as text", "en",
         "\"@totalNotes\": {\n    \"placeholders\": {\n      \"count\": {\n        \"type\": \"int\"",
         "\"@totalNotes\": {\n    \"placeholders\": {\n      \"count\": {\n        \"type\": \"String\"",
         "en: \"totalNotes\" declares (String count), the manifest (int count)"},
        {"arguments declared out of order", "en",
         "\"levelName\": {\n        \"type\": \"String\"\n      },\n      \"rods\": {\n        \"type\": "
         "\"int\"\n      }",
         "\"rods\": {\n        \"type\": \"int\"\n      },\n      \"levelName\": {\n        \"type\": "
         "\"String\"\n      }",
         "en: \"difficultyLockedTitle\" declares (int rods, String levelName), the manifest (String "
         "levelName, int rods)"},
        {"metadata outside English", "de", "  \"oopsTitle\"",
         "  \"@totalNotes\": {\"placeholders\": {\"count\": {\"type\": \"int\"}}},\n  \"oopsTitle\"",
         "de: \"@totalNotes\" belongs in the English catalogue only"},
    };
    for (const Case& c : cases)
    {
        const QString language = QString::fromLatin1(c.language);
        QByteArray text = catalogueText(language);
        // Replacing a text that does not occur changes nothing, and the case would then examine an
        // intact catalogue. This stops with the name of the case instead.
        ASSERT_TRUE(text.contains(c.from)) << c.what;
        text.replace(c.from, c.to);
        // The case with swapped declarations depends on the bytes: QJsonObject iterates by sorted
        // key, so levelName and rods would come out alike for both spellings.
        const QStringList faults = m_check.check(language, text);
        // The list has to contain the expected line as a whole, not as part of a longer one.
        // Further faults beside it are allowed.
        EXPECT_TRUE(faults.contains(QString::fromUtf8(c.fault)))
            << c.what << ": " << faults.join('\n').toStdString();
    }
}

// Every English text quoted word for word elsewhere equals the catalogue.
TEST_F(CatalogueTest, EnglishEqualsTheQuotedTexts)
{
    const QJsonObject golden =
        QJsonDocument::fromJson(readFile(QStringLiteral(KADENZO_L10N_TEST_DIR "/golden_en.json"))).object();
    const QJsonObject texts = catalogue(QStringLiteral("en"));
    // An unreadable golden file parses to an empty object, and the loop below would then compare
    // nothing and pass. The lower bound rules that out.
    EXPECT_GT(golden.size(), 700);
    for (auto it = golden.begin(); it != golden.end(); ++it)
    {
        // The comparison runs from the golden file to the catalogue. Keys that only the catalogue
        // has are not looked at here.
        EXPECT_EQ(texts.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    }
}

TEST_F(CatalogueTest, EnglishKeepsItsOddities)
{
    // The pieces below pin details that a well-meant correction would remove: curly quotes here,
    // straight quotes around "Resend code", a verb form, and blanks before line breaks. Only the
    // fragment is compared, so the rest of each text may change.
    EXPECT_TRUE(english("latencyDescription").contains(QStringLiteral("as \u201Clate\u201D even")));
    EXPECT_TRUE(english("usbAndAudioJack").contains(QStringLiteral("doesn't supports")));
    EXPECT_TRUE(english("cantFindItMessage").endsWith(QStringLiteral("click \"Resend code\" below.")));
    // The trailing blank is part of the text. An editor or script that trims the catalogue's
    // strings breaks this line.
    EXPECT_TRUE(english("permissionRequestDescription").endsWith(QStringLiteral("about our ")));
    EXPECT_TRUE(english("blockActionConfirmation").contains(QStringLiteral("content. \n\nThey won't")));
    EXPECT_TRUE(english("leaveMidiSetupDescription").contains(QStringLiteral("page? \n\nLeaving")));
    EXPECT_EQ(english("and"), QStringLiteral("and"));
}

TEST_F(CatalogueTest, EnglishMessagesJoinTheirPieces)
{
    struct Case
    {
        const char* key;
        QVariantList arguments;
        QString expected;
    };
    // The rows cover the edges of joining. The integer 1234 stays "1234", while the followers
    // title takes a text, so its "1,234" arrives already grouped. An empty argument leaves the
    // surrounding blanks in place: the third piece "" gives "kick\n simultaneously!", and an empty
    // kit name gives " Kit".
    const Case cases[] = {
        {"totalNotes", {250}, "Total notes: 250"},
        {"totalNotes", {1234}, "Total notes: 1234"},
        {"difficultyLockedTitle", {"Basic", 3}, "Earn at least 3 tension rods in Basic level to unlock."},
        {"hitSimultaneouslyTitle", {"snare", "kick", ""}, "Hit the snare and kick\n simultaneously!"},
        {"hitSimultaneouslyTitle", {"snare", "kick", "soft"}, "Hit the snare and kick\nsoft simultaneously!"},
        {"clearCacheConfirmation",
         {"12 MB"},
         "Are you sure you want to delete all stored songs (12 MB)? \nYou'll need to download them again to "
         "play them."},
        {"durationTitle", {2, 5}, "2h 5m"},
        {"volantixConnectedDescription", {2}, "2 sensors connected."},
        {"fallbackMultipleConnectedDevices", {3}, "3 devices connected"},
        {"kitNameTitle", {""}, " Kit"},
        {"usernameTooLongFormState", {20}, "Username can't be longer than 20 characters."},
        {"nameTooLongFormState", {50}, "Name can't be longer than 50 characters."},
        {"followersCountTitle", {"1,234"}, "1,234 Followers"},
        {"consentCheckBoxLabel", {"|"}, "By signing up, you're agreeing to our |."},
        {"courseChapterTitle2", {4, "Fills"}, "Chapter 4 - Fills"},
        {"checkEmailBody1", {6}, "Enter the 6-digit code sent to: "},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(english(c.key, c.arguments), c.expected) << c.key;
    }
}

// Integers are digits without grouping in every language; the texts must not
// bring their own separators around them.
TEST_F(CatalogueTest, IntegersStayUngroupedInEveryLanguage)
{
    for (const QString& language : kLanguages)
    {
        const QJsonObject texts = catalogue(language);
        for (const ManifestEntry& e : m_check.entries())
        {
            bool hasInteger = false;
            QVariantList arguments;
            for (const auto& placeholder : e.placeholders)
            {
                // Integers get 1234, the shortest kind of number that grouping would change, and
                // texts get an empty string, so digits in the result come from an integer argument
                // or from the catalogue text itself.
                hasInteger = hasInteger || placeholder.type == QLatin1String("int");
                arguments.append(placeholder.type == QLatin1String("int") ? QVariant(1234)
                                                                          : QVariant(QString()));
            }
            // Entries without an integer never receive 1234, so the check for it below would fail
            // on them for no reason.
            if (!hasInteger)
            {
                continue;
            }
            const QString text = CatalogueCheck::format(texts.value(e.key).toString(), e, arguments);
            EXPECT_TRUE(text.contains(QStringLiteral("1234")))
                << language.toStdString() << " " << e.key.toStdString();
            // Point, comma, blank and no-break space are the separators looked for. The escape
            // takes exactly four hexadecimal digits, so the last literal is a 1, the no-break
            // space and then 234.
            for (const char* grouped : {"1.234", "1,234", "1 234", "1\u00A0234"})
            {
                EXPECT_FALSE(text.contains(QString::fromUtf8(grouped)))
                    << language.toStdString() << " " << e.key.toStdString();
            }
        }
    }
}

TEST_F(CatalogueTest, TextsGivenInOtherLanguagesAreUsedAsGiven)
{
    struct Case
    {
        const char* key;
        const char* language;
        const char* text;
    };
    // The texts are held as UTF-8 and have to be converted with fromUtf8; a Latin-1 conversion
    // would garble "Inglés" and the Japanese names. Keys and language codes are plain ASCII, so
    // fromLatin1 serves for them.
    const Case cases[] = {
        {"cancelTitle", "de", "Abbrechen"},
        {"cancelTitle", "es", "Cancelar"},
        {"cancelTitle", "pt", "Cancelar"},
        {"deletionTechnicalButton2", "es", "Contacta con el servicio de soporte al cliente"},
        {"deletionTechnicalButton2", "pt", "Falar com o suporte"},
        {"english", "en", "English"},
        {"english", "de", "Englisch"},
        {"english", "es", "Inglés"},
        {"english", "ja", "英語"},
        {"english", "pt", "Inglês"},
        {"german", "en", "German"},
        {"german", "de", "Deutsch"},
        {"german", "es", "Alemán"},
        {"german", "ja", "ドイツ語"},
        {"german", "pt", "Alemão"},
        {"spanish", "en", "Spanish"},
        {"spanish", "de", "Spanisch"},
        {"spanish", "es", "Español"},
        {"spanish", "ja", "スペイン語"},
        {"spanish", "pt", "Espanhol"},
        {"japanese", "en", "Japanese"},
        {"japanese", "de", "Japanisch"},
        {"japanese", "es", "Japonés"},
        {"japanese", "ja", "日本語"},
        {"japanese", "pt", "Japonês"},
        {"portuguese", "en", "Portuguese"},
        {"portuguese", "de", "Portugiesisch"},
        {"portuguese", "es", "Portugués"},
        {"portuguese", "ja", "ポルトガル語"},
        {"portuguese", "pt", "Português"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(catalogue(QString::fromLatin1(c.language)).value(QString::fromLatin1(c.key)).toString(),
                  QString::fromUtf8(c.text))
            << c.key << " " << c.language;
    }
    for (const QString& language : kLanguages)
    {
        const QJsonObject texts = catalogue(language);
        // Two keys carry the same sentence. Whoever rewords one has to reword the other in the
        // same language.
        EXPECT_EQ(texts.value(QStringLiteral("profileOfflineError")),
                  texts.value(QStringLiteral("offlineProfileTitle")))
            << language.toStdString();
    }
}

// Outside the country names, a translation equal to its English text is an
// untranslated text unless it is a name, a unit or a word the language shares.
TEST_F(CatalogueTest, TranslationsDifferFromEnglish)
{
    // These are texts, not keys. An entry exempts each key whose translation reads exactly like
    // this, in all four translated languages. Messages are listed in their raw form with the
    // placeholders, because the texts are compared before any argument is filled in.
    const QSet<QString> shared = {
        QStringLiteral("BPM"),
        QStringLiteral("L"),
        QStringLiteral("R"),
        QStringLiteral("Ch."),
        QStringLiteral("Bridge"),
        QStringLiteral("Intro"),
        QStringLiteral("Outro"),
        QStringLiteral("Tutorial"),
        QStringLiteral("Tempo"),
        QStringLiteral("Volume"),
        QStringLiteral("Hi-Hat"),
        QStringLiteral("Stick"),
        QStringLiteral("Crash"),
        QStringLiteral("Ride"),
        QStringLiteral("Snare"),
        QStringLiteral("Name"),
        QStringLiteral("Version"),
        QStringLiteral("Tempo: {tempos}"),
        QStringLiteral("{first} / {second}"),
    };
    const QJsonObject englishTexts = catalogue(QStringLiteral("en"));
    // Skips English, which would equal itself throughout.
    for (const QString& language : kLanguages.mid(1))
    {
        const QJsonObject texts = catalogue(language);
        for (const ManifestEntry& e : m_check.entries())
        {
            const QString text = texts.value(e.key).toString();
            // The set is searched with the translation. If that translation differs from the
            // English text, skipping it loses nothing, because the comparison below would have
            // passed anyway.
            if (e.country || shared.contains(text))
            {
                continue;
            }
            EXPECT_NE(text, englishTexts.value(e.key).toString())
                << language.toStdString() << " " << e.key.toStdString();
        }
    }
}

} // namespace
