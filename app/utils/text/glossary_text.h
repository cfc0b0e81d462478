#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kadenzo
{

// A course or chapter text cut into the pieces the glossary view shows:
// the glossary's terms (each extended to the end of its word) between
// plain runs. Worked out without a display; any thread.
struct GlossarySegment
{
    enum class Kind
    {
        plain,
        term,   // `entry`: the index of its term in the given terms
        button, // one "[BUTTON]": `text` before it, `after` after it
    };
    Kind kind = Kind::plain;
    QString text;
    QString after;
    int entry = -1;
};

struct GlossaryText
{
    QString shown; // the given text with every backslash + "n" a line break
    QList<GlossarySegment> segments;
    bool collapsible = false;
};

// Longer than this many given characters (a backslash + "n" counting two),
// a text may be collapsed.
inline constexpr int kGlossaryCollapseLength = 300;
inline const QString kGlossaryButtonMarker = QStringLiteral("[BUTTON]");

// The order in which terms are searched: longest first, equal lengths in
// their given order.
QList<int> sortedGlossaryOrder(const QStringList& terms);

// Cuts `given` at the terms of `terms` (an entry's index in the segments
// is its index in `terms`). Case is ignored per code point with the
// simple mapping, so every position stays that of the shown text.
// Occurrences whose start lies inside the extended word of the one before
// join its term segment; every character is shown exactly once.
GlossaryText segmentGlossaryText(const QString& given, const QStringList& terms, bool collapsibleFlag);

// The text's lower case with the same length and positions.
QString glossaryLowerCase(const QString& text);

} // namespace kadenzo
