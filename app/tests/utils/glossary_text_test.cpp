// Course and chapter texts cut at their glossary terms.
#include "utils/text/glossary_text.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The segments written compactly: plain text as it stands, a term as
// "[text|term]", a button block as "{before|after}".
QString describe(const GlossaryText& text, const QStringList& terms)
{
    QString out;
    for (const GlossarySegment& segment : text.segments)
    {
        switch (segment.kind)
        {
        case GlossarySegment::Kind::plain:
            out += segment.text;
            break;
        case GlossarySegment::Kind::term:
            // `entry` is an index into the term list in the order the caller gave it, so `terms`
            // has to be the same list that was passed to segmentGlossaryText.
            out +=
                QLatin1Char('[') + segment.text + QLatin1Char('|') + terms[segment.entry] + QLatin1Char(']');
            break;
        case GlossarySegment::Kind::button:
            // The marker itself is in neither part: `text` is what stood before it and `after`
            // what followed.
            out += QLatin1Char('{') + segment.text + QLatin1Char('|') + segment.after + QLatin1Char('}');
            break;
        }
    }
    return out;
}

TEST(GlossaryTextTest, TermsAreMarkedOnceEachExtendedToTheEndOfTheirWord)
{
    // "Drum" is listed before "Bass Drum", yet "bass drum" is marked as the longer term, so the
    // list order does not decide. A term may be marked more than once in a text: "drumstick,
    // drums" gives two marks for Drum. Where two terms run together, as in "tomdrum" and
    // "drumtom", there is one mark, and it bears the longer term.
    const QStringList terms{QStringLiteral("Drum"), QStringLiteral("Bass Drum"), QStringLiteral("tom"),
                            QStringLiteral("Hi-Hat")};
    struct Case
    {
        const char* given;
        const char* expected;
    };
    const Case cases[] = {
        {"The bass drum and the drum.", "The [bass drum|Bass Drum] and the [drum|Drum]."},
        {"BASS DRUM or Drum", "[BASS DRUM|Bass Drum] or [Drum|Drum]"},
        {"Two toms, one hi-hat!", "Two [toms|tom], one [hi-hat|Hi-Hat]!"},
        {"drum", "[drum|Drum]"},
        {"drum at start", "[drum|Drum] at start"},
        {"at the end drum", "at the end [drum|Drum]"},
        {"drumstick, drums", "[drumstick|Drum], [drums|Drum]"},
        {"No terms here.", "No terms here."},
        {"", ""},
        // A line break ends a word: the next line's word stays plain.
        {"a tom\\nnext", "a [tom|tom]\nnext"},
        // An occurrence inside the extended word of the one before joins it.
        {"tomdrum, drumtom", "[tomdrum|Drum], [drumtom|Drum]"},
        // Upper-case I with dot lower-cases to one code unit here: spans stay put.
        {"\u0130 drum \u0130 tom", "\u0130 [drum|Drum] \u0130 [tom|tom]"},
    };
    for (const Case& c : cases)
    {
        const QString given = QString::fromUtf8(c.given);
        SCOPED_TRACE(c.given);
        // The last argument is the flag that allows collapsing; it plays no part in the segments
        // checked here.
        const GlossaryText text = segmentGlossaryText(given, terms, false);
        EXPECT_EQ(describe(text, terms), QString::fromUtf8(c.expected));
        QString joined;
        for (const GlossarySegment& segment : text.segments)
        {
            // The segments in order have to give back the shown text, with no character lost or
            // doubled. The comparison is with `shown` and not with the given text because a
            // backslash and "n" become one line break: "a tom\\nnext" has 11 characters given and
            // 10 shown.
            joined += segment.text + segment.after;
        }
        EXPECT_EQ(joined, text.shown);
    }
}

TEST(GlossaryTextTest, LowerCaseKeepsEveryPosition)
{
    // Two characters that upset positions: a full lower-casing turns U+0130 into two code units,
    // and U+1D400 takes two units as a surrogate pair. "Drum" starts at index 12 and has to start
    // there in the lower-cased text too.
    const QString text = QStringLiteral("\u0130STANBUL \U0001D400 Drum");
    const QString lower = glossaryLowerCase(text);
    // The next check uses an index found in `text` on `lower`, which means something only while
    // both have the same length.
    ASSERT_EQ(lower.size(), text.size());
    EXPECT_EQ(lower.mid(text.indexOf(QLatin1String("Drum"))), QStringLiteral("drum"));
}

TEST(GlossaryTextTest, OnlyOneButtonMarkerInAPlainRunMakesTheBlock)
{
    const QStringList terms{QStringLiteral("snare")};
    EXPECT_EQ(describe(segmentGlossaryText(QStringLiteral("Look: [BUTTON] then play."), terms, false), terms),
              QStringLiteral("{Look: | then play.}"));
    // Two markers in one plain run make no block, and both stay in the text as written.
    EXPECT_EQ(describe(segmentGlossaryText(QStringLiteral("A [BUTTON] B [BUTTON] C"), terms, false), terms),
              QStringLiteral("A [BUTTON] B [BUTTON] C"));
    // The term cuts the text into two plain runs with one marker each, so there are two blocks.
    // The space before the second marker is kept as that block's text.
    EXPECT_EQ(
        describe(segmentGlossaryText(QStringLiteral("[BUTTON] the snare [BUTTON]"), terms, false), terms),
        QStringLiteral("{| the }[snare|snare]{ |}"));
}

TEST(GlossaryTextTest, CollapsingCountsTheGivenCharacters)
{
    struct Case
    {
        QString given;
        // Only permits collapsing: 301 characters with the flag unset are not collapsible, and
        // neither are 300 with it set.
        bool flag;
        bool collapsible;
    };
    // Chosen so that the given and the shown length fall on different sides of the limit. With
    // "\\nz" added there are 301 characters given but 300 shown, and the text still counts as
    // collapsible. The last row is far over the limit with 408, but its button marker rules
    // collapsing out.
    const QString line = QStringLiteral("x").repeated(298);
    const Case cases[] = {
        {QStringLiteral("y").repeated(300), true, false},
        {QStringLiteral("y").repeated(301), true, true},
        {QStringLiteral("y").repeated(301), false, false},
        // 298 + backslash + "n" given: 300, shown as 299.
        {line + QStringLiteral("\\n"), true, false},
        {line + QStringLiteral("\\nz"), true, true},
        {QStringLiteral("[BUTTON]") + QStringLiteral("y").repeated(400), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given.size());
        EXPECT_EQ(segmentGlossaryText(c.given, {}, c.flag).collapsible, c.collapsible);
    }
}

TEST(GlossaryTextTest, EqualLengthsKeepTheirGivenOrder)
{
    // The result lists indices, longest text first: "abc" is at 1, then "ab" at 0 and "cd" at 2.
    // The last two tie at two characters, so the sort has to be stable to keep 0 before 2.
    EXPECT_EQ(sortedGlossaryOrder({QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("cd")}),
              (QList<int>{1, 0, 2}));
}

} // namespace
} // namespace kadenzo::test
