/*
 * Suggests a corrected address when the domain typed after "@" is a near miss of a listed mail
 * provider. getSuggestion walks the list once: an exact match ends it with no suggestion, a swap
 * of two neighbours or a small edit distance picks a provider, and the first pick stays. The
 * bounded distance serves that walk, while levenshteinDistance computes the full value without a
 * limit.
 */
#include "utils/text/email_typo_checker.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kadenzo::EmailTypo
{

namespace
{
// The most widely used mail providers' domains, the most used first (the
// order decides between two close providers).
constexpr std::array<const char16_t*, 100> kProviderDomains{
    u"gmail.com",      u"yahoo.com",      u"hotmail.com",    u"outlook.com",    u"aol.com",
    u"icloud.com",     u"live.com",       u"msn.com",        u"me.com",         u"mac.com",
    u"googlemail.com", u"protonmail.com", u"proton.me",      u"gmx.com",        u"gmx.de",
    u"gmx.net",        u"gmx.at",         u"gmx.ch",         u"web.de",         u"t-online.de",
    u"freenet.de",     u"arcor.de",       u"posteo.de",      u"mail.de",        u"hotmail.de",
    u"outlook.de",     u"yahoo.de",       u"live.de",        u"hotmail.co.uk",  u"yahoo.co.uk",
    u"live.co.uk",     u"outlook.co.uk",  u"btinternet.com", u"sky.com",        u"virginmedia.com",
    u"ntlworld.com",   u"talktalk.net",   u"hotmail.fr",     u"yahoo.fr",       u"live.fr",
    u"outlook.fr",     u"orange.fr",      u"wanadoo.fr",     u"free.fr",        u"sfr.fr",
    u"laposte.net",    u"hotmail.es",     u"yahoo.es",       u"outlook.es",     u"telefonica.net",
    u"hotmail.it",     u"yahoo.it",       u"libero.it",      u"virgilio.it",    u"tiscali.it",
    u"alice.it",       u"hotmail.nl",     u"ziggo.nl",       u"kpnmail.nl",     u"planet.nl",
    u"telenet.be",     u"skynet.be",      u"bluewin.ch",     u"hotmail.com.br", u"yahoo.com.br",
    u"uol.com.br",     u"bol.com.br",     u"terra.com.br",   u"ig.com.br",      u"outlook.com.br",
    u"sapo.pt",        u"yahoo.co.jp",    u"docomo.ne.jp",   u"ezweb.ne.jp",    u"softbank.ne.jp",
    u"hotmail.co.jp",  u"outlook.jp",     u"yahoo.com.mx",   u"hotmail.com.mx", u"prodigy.net.mx",
    u"yahoo.com.ar",   u"hotmail.com.ar", u"yahoo.ca",       u"hotmail.ca",     u"rogers.com",
    u"shaw.ca",        u"sympatico.ca",   u"comcast.net",    u"verizon.net",    u"att.net",
    u"sbcglobal.net",  u"cox.net",        u"charter.net",    u"earthlink.net",  u"ymail.com",
    u"rocketmail.com", u"mail.com",       u"zoho.com",       u"yandex.ru",      u"mail.ru",
};
// An array with fewer initialisers than its size is filled up with null pointers at the end, so
// checking the last slot is enough to catch a missing domain.
static_assert(kProviderDomains.back() != nullptr, "every provider slot holds a domain");

QStringView entry(std::size_t index)
{
    return QStringView(kProviderDomains[index]);
}

// The edit distance when it is at most `limit`, else limit + 1: the same
// rows as the full table, two at a time, given up once a whole row is past
// the limit (its cells never shrink further down).
int distanceUpTo(QStringView a, QStringView b, int limit)
{
    QVarLengthArray<int, 64> previous(b.size() + 1);
    QVarLengthArray<int, 64> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
    {
        // Row 0: turning an empty text into the first j characters of b takes j insertions.
        previous[j] = static_cast<int>(j);
    }
    for (qsizetype i = 1; i <= a.size(); ++i)
    {
        current[0] = static_cast<int>(i);
        int rowLeast = current[0];
        for (qsizetype j = 1; j <= b.size(); ++j)
        {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            rowLeast = std::min(rowLeast, current[j]);
        }
        // Each cell of the next row is built from this row's cells, or from its left neighbour, by
        // adding 0 or 1, so no later row can have a smaller minimum.
        if (rowLeast > limit)
        {
            return limit + 1;
        }
        // After the swap the finished row is in `previous`, which is why the result is read from
        // there. An empty `a` skips the loop and leaves row 0.
        std::swap(previous, current);
    }
    return std::min(previous[b.size()], limit + 1);
}
} // namespace

QStringView providerDomain(int index)
{
    return entry(static_cast<std::size_t>(index));
}

int providerDomainCount()
{
    return static_cast<int>(kProviderDomains.size());
}

// Cell (i, j) holds the distance between the first i characters of a and the first j of b, so the
// last cell is the answer. A swap of neighbours counts 2: "gmial" to "gmail" is two substitutions.
int levenshteinDistance(QStringView a, QStringView b)
{
    const qsizetype rows = a.size() + 1;
    const qsizetype columns = b.size() + 1;
    // The full table, in one buffer that stays on the stack for the short
    // texts this is called with.
    QVarLengthArray<int, 32 * 32> table(rows * columns);
    // The table is stored row by row, so a row step is `columns` entries.
    const auto cell = [&](qsizetype i, qsizetype j) -> int& { return table[i * columns + j]; };
    for (qsizetype i = 0; i < rows; ++i)
    {
        cell(i, 0) = static_cast<int>(i);
    }
    for (qsizetype j = 0; j < columns; ++j)
    {
        cell(0, j) = static_cast<int>(j);
    }
    for (qsizetype i = 1; i < rows; ++i)
    {
        for (qsizetype j = 1; j < columns; ++j)
        {
            const int substitution = cell(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1);
            cell(i, j) = std::min({cell(i - 1, j) + 1, cell(i, j - 1) + 1, substitution});
        }
    }
    return cell(rows - 1, columns - 1);
}

bool isTransposition(QStringView a, QStringView b)
{
    if (a.size() != b.size() || a.size() < 2)
    {
        return false;
    }
    std::array<qsizetype, 2> differing{};
    int count = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i])
        {
            // A third difference rules out a single swap, and returning here also keeps the index
            // within the two slots.
            if (count == 2)
            {
                return false;
            }
            differing[static_cast<std::size_t>(count++)] = i;
        }
    }
    // For "gmial" and "gmail" the differing positions are 2 and 3: they are neighbours, and each
    // text has at one what the other has at the other. Equal texts fail on the count.
    return count == 2 && differing[1] == differing[0] + 1 && a[differing[0]] == b[differing[1]] &&
           a[differing[1]] == b[differing[0]];
}

std::optional<QString> getSuggestion(const QString& email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at < 0 || email.indexOf(QLatin1Char('@'), at + 1) >= 0)
    {
        return std::nullopt;
    }
    const QStringView local = QStringView(email).left(at);
    // Only the domain is lowered, to match the lower-case list; the local part keeps its typed
    // case.
    const QString domain = email.mid(at + 1).toLower();
    if (domain.size() < 3)
    {
        return std::nullopt;
    }
    std::optional<QStringView> chosen;
    for (std::size_t i = 0; i < kProviderDomains.size(); ++i)
    {
        const QStringView provider = entry(i);
        if (domain == provider)
        {
            // A provider's own domain is never corrected, whatever came before.
            return std::nullopt;
        }
        // Lengths more than 2 apart already mean a distance above 2. Once a provider is chosen the
        // loop goes on only for the equality test above: "mail.com" first picks "gmail.com" at
        // distance 1, then meets its own entry and gets no suggestion.
        if (chosen || std::abs(domain.size() - provider.size()) > 2)
        {
            continue;
        }
        // Tested before the distance because a swap counts 2 there: "oal.com" would be too far
        // from the 7-character "aol.com" by the rule below.
        if (isTransposition(domain, provider))
        {
            chosen = provider;
            continue;
        }
        const int distance = distanceUpTo(provider, domain, 2);
        // Two edits are accepted only for providers of 8 characters or more; in a shorter domain
        // they would change too large a part of it.
        if (distance == 1 || (distance <= 2 && provider.size() >= 8))
        {
            chosen = provider;
        }
    }
    if (!chosen)
    {
        return std::nullopt;
    }
    return local.toString() + QLatin1Char('@') + chosen->toString();
}

} // namespace kadenzo::EmailTypo
