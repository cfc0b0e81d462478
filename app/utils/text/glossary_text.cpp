/*
 * Cuts a text into plain, term and button segments for a glossary. Terms are searched longest
 * first in a lower-cased copy, and each hit is blanked there so that shorter terms cannot claim
 * it. The hits are then sorted by position, widened to the end of their word, joined where they
 * overlap, and cut out of the shown text. This relies on the lowered copy having the same length
 * and positions as the shown text.
 */
#include "utils/text/glossary_text.h"

#include <algorithm>
#include <numeric>

namespace kadenzo
{
namespace
{

bool endsWord(QChar c)
{
    // A line break ends a word as the listed marks do: a term at the end of
    // a line does not take the next line's first word.
    switch (c.unicode())
    {
    case u' ':
    case u'.':
    case u'\x3002': // 。
    case u'\x30FB': // ・
    case u'\x3001': // 、
    case u',':
    case u'!':
    case u'\n':
        return true;
    default:
        return false;
    }
}

struct Occurrence
{
    qsizetype start;
    qsizetype end;
};

} // namespace

QString glossaryLowerCase(const QString& text)
{
    QString lower = text;
    QChar* data = lower.data();
    const qsizetype size = lower.size();
    for (qsizetype i = 0; i < size; ++i)
    {
        if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate())
        {
            const char32_t code = QChar::surrogateToUcs4(data[i], data[i + 1]);
            const char32_t mapped = QChar::toLower(code);
            // A mapping that would leave the surrogate range is dropped, since it would not fill
            // both units; the original pair stays.
            if (QChar::requiresSurrogates(mapped))
            {
                data[i] = QChar(QChar::highSurrogate(mapped));
                data[i + 1] = QChar(QChar::lowSurrogate(mapped));
            }
            ++i;
            continue;
        }
        const char32_t mapped = QChar::toLower(char32_t(data[i].unicode()));
        if (!QChar::requiresSurrogates(mapped))
        {
            data[i] = QChar(char16_t(mapped));
        }
    }
    return lower;
}

QList<int> sortedGlossaryOrder(const QStringList& terms)
{
    QList<int> order(terms.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&terms](int a, int b) { return terms[a].size() > terms[b].size(); });
    return order;
}

GlossaryText segmentGlossaryText(const QString& given, const QStringList& terms, bool collapsibleFlag)
{
    GlossaryText result;
    result.shown = given;
    result.shown.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    result.collapsible =
        collapsibleFlag && given.size() > kGlossaryCollapseLength && !given.contains(kGlossaryButtonMarker);

    const QList<int> order = sortedGlossaryOrder(terms);
    QStringList lowerTerms;
    lowerTerms.reserve(terms.size());
    for (const QString& term : terms)
    {
        lowerTerms.append(glossaryLowerCase(term));
    }

    QString working = glossaryLowerCase(result.shown);
    QList<Occurrence> occurrences;
    for (int index : order)
    {
        const QString& term = lowerTerms[index];
        // An empty term would match at each position, and the search below would never move
        // forward.
        if (term.isEmpty())
        {
            continue;
        }
        const qsizetype firstNew = occurrences.size();
        for (qsizetype at = working.indexOf(term); at >= 0; at = working.indexOf(term, at + term.size()))
        {
            occurrences.append({at, at + term.size()});
        }
        for (qsizetype i = firstNew; i < occurrences.size(); ++i)
        {
            // Overwriting with the same number of characters keeps the positions valid. After
            // "snare drum" is blanked, the term "drum" is not found again inside it.
            std::fill(working.begin() + occurrences[i].start, working.begin() + occurrences[i].end, u'-');
        }
    }
    // Hits were gathered term by term; the cutting below needs them in text order.
    std::sort(occurrences.begin(), occurrences.end(),
              [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });

    const QString& shown = result.shown;
    const qsizetype length = shown.size();
    auto plain = [&](qsizetype from, qsizetype to)
    {
        if (to <= from)
        {
            return;
        }
        const QString text = shown.mid(from, to - from);
        const QStringList parts = text.split(kGlossaryButtonMarker);
        // Exactly one marker gives two parts. With none or several, the run stays plain and any
        // markers remain in its text.
        if (parts.size() == 2)
        {
            result.segments.append({GlossarySegment::Kind::button, parts[0], parts[1], -1});
        }
        else
        {
            result.segments.append({GlossarySegment::Kind::plain, text, {}, -1});
        }
    };
    auto term = [&](qsizetype from, qsizetype to)
    {
        const QString text = shown.mid(from, to - from);
        const QString lower = glossaryLowerCase(text);
        // A widened or joined piece can hold several terms, so the entry is looked up again; the
        // longest term it contains wins.
        for (int index : order)
        {
            const QString& candidate = lowerTerms[index];
            if (!candidate.isEmpty() && candidate.size() <= lower.size() && lower.contains(candidate))
            {
                result.segments.append({GlossarySegment::Kind::term, text, {}, index});
                return;
            }
        }
        plain(from, to);
    };

    qsizetype cut = 0;
    for (qsizetype i = 0; i < occurrences.size();)
    {
        const qsizetype start = std::max(occurrences[i].start, cut);
        qsizetype end = occurrences[i].end;
        // Widens the hit to its whole word: "drum" found in "drums." gives "drums".
        while (end < length && !endsWord(shown[end]))
        {
            ++end;
        }
        // Later occurrences that begin inside this extended word join it.
        ++i;
        // With the terms "hi" and "hat", the text "hi-hat" has hits at 0 and 3. A hyphen does not
        // end a word, so the first hit widens to 6 and takes in the second.
        while (i < occurrences.size() && occurrences[i].start < end)
        {
            qsizetype joined = std::max(end, occurrences[i].end);
            while (joined < length && !endsWord(shown[joined]))
            {
                ++joined;
            }
            end = joined;
            ++i;
        }
        plain(cut, start);
        term(start, end);
        cut = end;
    }
    // The rest after the last term, or the whole text when there was no hit.
    plain(cut, length);
    return result;
}

} // namespace kadenzo
