// The text-table generator on small catalogues: what it emits, and the
// faults that fail the build.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// One catalogue is written for each of these; English is the template that the others are checked
// against.
const char* const kLanguages[] = {"de", "en", "es", "ja", "pt"};

// Runs the real generator as a process: the tests write catalogues into one folder, run it, then
// read the generated sources from the other folder or the messages it printed.
class TextGeneratorTest : public testing::Test
{
protected:
    // The file closes when the function returns, so the content is on disk before the generator
    // starts.
    void write(const char* language, const QByteArray& content)
    {
        QFile file(input.filePath(QStringLiteral("app_%1.arb").arg(QLatin1String(language))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Gives the same content to the four languages other than English, so a fault in it turns up
    // in each of them.
    void writeAll(const QByteArray& others)
    {
        for (const char* language : kLanguages)
        {
            if (QByteArray(language) != "en")
            {
                write(language, others);
            }
        }
    }
    // Returns the exit code and keeps what was printed as errors in the errors field, which each
    // run overwrites; read it before running again.
    int run()
    {
        QProcess process;
        process.start(QString::fromUtf8(KADENZO_GEN_L10N_PATH), {input.path(), output.path()});
        process.waitForFinished(20000);
        errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }
    QString generated(const char* name) const
    {
        QFile file(output.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir input;
    QTemporaryDir output;
    QString errors;
    // The text names count before name, but the placeholders declare name first. The generated
    // arguments must follow the declaration, which is neither the order in the text nor the
    // alphabetical one.
    const QByteArray english = R"({
  "@@locale": "en",
  "homeTitle": "Home",
  "totalNotes": "Total notes: {count} by {name}",
  "@totalNotes": {"placeholders": {"name": {"type": "String"}, "count": {"type": "int"}}}
})";
};

TEST_F(TextGeneratorTest, EmitsTextsAndMessagesWithArgumentsInTheTemplateOrder)
{
    write("en", english);
    // The JSON escapes stand for real quotes and a real line break. The generator has to escape
    // them again for a C++ literal, which is what the German check looks for.
    writeAll(R"({"homeTitle": "Start \"A\"\nB", "totalNotes": "{name}: {count}"})");
    ASSERT_EQ(run(), 0) << errors.toStdString();
    const QString header = generated("app_localizations.h");
    EXPECT_TRUE(header.contains(QStringLiteral("virtual QString homeTitle() const = 0;")));
    EXPECT_TRUE(header.contains(
        QStringLiteral("virtual QString totalNotes(const QString& name, int count) const = 0;")));
    const QString german = generated("app_localizations_de.cpp");
    EXPECT_TRUE(german.contains(QStringLiteral("class AppLocalizationsDe final")));
    EXPECT_TRUE(german.contains(QStringLiteral("u\"Start \\\"A\\\"\\nB\"")));
    EXPECT_TRUE(german.contains(QStringLiteral("QString::number(count)")));
    // Besides the method, the raw message is stored under its key with the marks unfilled.
    EXPECT_TRUE(german.contains(QStringLiteral("{u\"totalNotes\", u\"{name}: {count}\"}")));
    EXPECT_TRUE(generated("app_localizations.cpp").contains(QStringLiteral("lookupAppLocalizations")));
}

// Covers a keyword as a method name and as an argument name. Only the C++ names get the
// underscore; the catalogue goes on using the plain key and {new}.
TEST_F(TextGeneratorTest, AKeyThatIsACppKeywordGetsATrailingUnderscore)
{
    write("en", R"({"and": "and", "new": "{new} new", "@new": {"placeholders": {"new": {"type": "int"}}}})");
    writeAll(R"({"and": "und", "new": "{new} neu"})");
    ASSERT_EQ(run(), 0) << errors.toStdString();
    EXPECT_TRUE(
        generated("app_localizations.h").contains(QStringLiteral("virtual QString and_() const = 0;")));
    EXPECT_TRUE(generated("app_localizations.h")
                    .contains(QStringLiteral("virtual QString new_(int new_) const = 0;")));
}

TEST_F(TextGeneratorTest, FaultsFailWithOneLineEach)
{
    struct Case
    {
        const char* name;
        QByteArray others;
        const char* message;
    };
    // Each entry breaks one thing against the English template and is otherwise valid. The third
    // swaps {count} for {total}, so the key is there but its placeholders differ.
    const Case cases[] = {
        {"missing key", R"({"totalNotes": "{name} {count}"})", "\"homeTitle\" is missing"},
        {"extra key", R"({"homeTitle": "H", "totalNotes": "{name} {count}", "other": "x"})",
         "\"other\" is not in the template"},
        {"placeholder mismatch", R"({"homeTitle": "H", "totalNotes": "{name} {total}"})",
         "has the placeholders"},
        {"not a text", R"({"homeTitle": 3, "totalNotes": "{name} {count}"})", "is not a text"},
    };
    for (const Case& c : cases)
    {
        write("en", english);
        writeAll(c.others);
        EXPECT_EQ(run(), 1) << c.name;
        EXPECT_TRUE(errors.contains(QString::fromLatin1(c.message)))
            << c.name << ": " << errors.toStdString();
    }
    // Here the template itself is at fault: it uses {who} without declaring it. The other
    // languages use the same mark, so they add no mismatch of their own.
    write("en", R"({"homeTitle": "Home {who}"})");
    writeAll(R"({"homeTitle": "H {who}"})");
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("uses {who} but declares {}"))) << errors.toStdString();
}

} // namespace
