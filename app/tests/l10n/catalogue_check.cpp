/*
 * Compares a language's catalogue of texts with a manifest of keys and their placeholders, and
 * fills such texts with arguments. loadManifest() has to come first, because check() and entry()
 * work on the entries it stores. check() gathers its findings as readable lines and returns an
 * empty list when catalogue and manifest agree. Values are read through Qt's JSON classes, but the
 * order of declared placeholders comes from a small scan of the raw bytes, as QJsonObject sorts
 * its members by name.
 */
#include "l10n/catalogue_check.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace kadenzo
{

namespace
{

// Skips the four blank characters JSON allows between tokens. The result equals text.size() when
// nothing else follows, so callers check it before they read a character.
int skipBlanks(const QByteArray& text, int i)
{
    while (i < text.size() &&
           (text.at(i) == ' ' || text.at(i) == '\n' || text.at(i) == '\r' || text.at(i) == '\t'))
    {
        ++i;
    }
    return i;
}

// Index just past the JSON string that starts at `i` (its opening quote).
int skipString(const QByteArray& text, int i)
{
    ++i;
    while (i < text.size() && text.at(i) != '"')
    {
        // A backslash takes the next byte with it, so an escaped quote does not end the string.
        // For the six bytes "a\"b" the index goes 1, 2, 4, 5 and the result is 6. An unterminated
        // string gives an index past the end of the text.
        i += text.at(i) == '\\' ? 2 : 1;
    }
    return i + 1;
}

// Index of the "{" that opens the value of the member `"name":`, searched
// from `from` up to `end`; -1 when there is none or the value is no object.
int objectValueOf(const QByteArray& text, const QString& name, int from, int end)
{
    // The quotes belong to the search text, so a name matches only as a whole: "@a" is not found
    // inside "@ab".
    const QByteArray quoted = '"' + name.toUtf8() + '"';
    for (int at = text.indexOf(quoted, from); at >= 0 && at < end; at = text.indexOf(quoted, at + 1))
    {
        int i = skipBlanks(text, at + quoted.size());
        // The same quoted text can also be a value. No colon follows it then, and the search goes
        // on with the next match.
        if (i < text.size() && text.at(i) == ':')
        {
            i = skipBlanks(text, i + 1);
            return i < end && text.at(i) == '{' ? i : -1;
        }
    }
    return -1;
}

// Index of the "}" that closes the object opened at `start`.
int closingBrace(const QByteArray& text, int start)
{
    // Braces and brackets share one count. The opening at start makes it 1, and the character that
    // brings it back to 0 is the end; -1 means that the text ran out first.
    int depth = 0;
    for (int i = start; i < text.size(); ++i)
    {
        const char c = text.at(i);
        if (c == '"')
        {
            // Strings are jumped over whole, so the braces of a text such as "{name}" do not
            // count. The minus one makes up for the loop's own ++i.
            i = skipString(text, i) - 1;
        }
        else if (c == '{' || c == '[')
        {
            ++depth;
        }
        else if ((c == '}' || c == ']') && --depth == 0)
        {
            return i;
        }
    }
    return -1;
}

// The member names of the object opened at `start`, in written order.
QStringList memberNames(const QByteArray& text, int start)
{
    QStringList names;
    int depth = 0;
    // A string at depth 1 is a name only right after the opening brace or a comma; after a colon
    // it is a value. For {"a":"x","b":{"c":1}} the result is a, b: "x" comes while no name is
    // expected, and "c" lies at depth 2.
    bool expectName = false;
    for (int i = start; i < text.size(); ++i)
    {
        const char c = text.at(i);
        if (c == '"')
        {
            const int end = skipString(text, i);
            if (depth == 1 && expectName)
            {
                // end lies past the closing quote, so taking two off the length drops both quotes:
                // "ab" at 0 has end 4 and length 2.
                names.append(QString::fromUtf8(text.mid(i + 1, end - i - 2)));
                expectName = false;
            }
            i = end - 1;
        }
        else if (c == '{' || c == '[')
        {
            ++depth;
            expectName = depth == 1;
        }
        else if ((c == '}' || c == ']') && --depth == 0)
        {
            break;
        }
        else if (c == ',' && depth == 1)
        {
            expectName = true;
        }
    }
    return names;
}

// Gives type and name of each placeholder for the fault texts, such as (String name, int count),
// or () when there are none.
QString describe(const QVector<ManifestPlaceholder>& placeholders)
{
    QStringList parts;
    for (const ManifestPlaceholder& placeholder : placeholders)
    {
        parts.append(placeholder.type + QLatin1Char(' ') + placeholder.name);
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

// On failure error receives the reason, so it must not be null, and the entries loaded before stay
// in place because they are cleared only after the file has been read and parsed.
bool CatalogueCheck::loadManifest(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        *error = QStringLiteral("%1 cannot be read").arg(path);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
    {
        *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
        return false;
    }
    m_entries.clear();
    // Members that are absent or of another type read as empty values, not as errors, so a
    // document without "keys" loads as an empty manifest.
    for (const QJsonValue& value : document.object().value(QStringLiteral("keys")).toArray())
    {
        const QJsonObject object = value.toObject();
        ManifestEntry entry;
        entry.key = object.value(QStringLiteral("key")).toString();
        entry.group = object.value(QStringLiteral("group")).toString();
        entry.country = object.value(QStringLiteral("country")).toBool();
        // The written order is kept, since check() compares by position and format() takes its
        // arguments by it.
        for (const QJsonValue& placeholder : object.value(QStringLiteral("placeholders")).toArray())
        {
            entry.placeholders.append({placeholder.toObject().value(QStringLiteral("name")).toString(),
                                       placeholder.toObject().value(QStringLiteral("type")).toString()});
        }
        m_entries.append(entry);
    }
    return true;
}

// The pointer leads into m_entries and goes stale with the next loadManifest(). An unknown key
// gives nullptr.
const ManifestEntry* CatalogueCheck::entry(const QString& key) const
{
    for (const ManifestEntry& entry : m_entries)
    {
        if (entry.key == key)
        {
            return &entry;
        }
    }
    return nullptr;
}

QStringList CatalogueCheck::check(const QString& language, const QByteArray& arbText) const
{
    QStringList faults;
    QJsonParseError parseError;
    // A valid document whose root is not an object gives an empty object without a parse error, so
    // each manifest key is then reported as missing.
    const QJsonObject catalogue = QJsonDocument::fromJson(arbText, &parseError).object();
    if (parseError.error != QJsonParseError::NoError)
    {
        return {QStringLiteral("%1: not valid JSON (%2)").arg(language, parseError.errorString())};
    }
    if (catalogue.value(QStringLiteral("@@locale")).toString() != language)
    {
        faults.append(QStringLiteral("%1: \"@@locale\" is not \"%1\"").arg(language));
    }

    QSet<QString> known;
    for (const ManifestEntry& entry : m_entries)
    {
        // Entered before the checks that skip the rest of the round, so that a key with a wrong
        // value is not reported as extra as well.
        known.insert(entry.key);
        const QJsonValue value = catalogue.value(entry.key);
        if (value.isUndefined())
        {
            faults.append(QStringLiteral("%1: missing key \"%2\"").arg(language, entry.key));
            continue;
        }
        if (!value.isString())
        {
            faults.append(QStringLiteral("%1: \"%2\" is not a text").arg(language, entry.key));
            continue;
        }
        const QStringList used = placeholdersIn(value.toString());
        if (!entry.isMessage())
        {
            if (!used.isEmpty())
            {
                faults.append(QStringLiteral("%1: plain text \"%2\" carries the placeholder {%3}")
                                  .arg(language, entry.key, used.first()));
            }
        }
        else
        {
            // As a set, a placeholder used twice in a text counts once. The order of a QSet is not
            // fixed, so faults about several unknown placeholders may come in varying order.
            const QSet<QString> usedSet(used.begin(), used.end());
            QSet<QString> expected;
            for (const ManifestPlaceholder& placeholder : entry.placeholders)
            {
                expected.insert(placeholder.name);
                if (!usedSet.contains(placeholder.name))
                {
                    faults.append(QStringLiteral("%1: message \"%2\" lacks its placeholder {%3}")
                                      .arg(language, entry.key, placeholder.name));
                }
            }
            for (const QString& name : usedSet)
            {
                if (!expected.contains(name))
                {
                    faults.append(QStringLiteral("%1: message \"%2\" uses the unknown placeholder {%3}")
                                      .arg(language, entry.key, name));
                }
            }
        }

        const bool hasMetadata = catalogue.contains(QLatin1Char('@') + entry.key);
        // Only the English catalogue carries "@key" metadata. Other languages get a fault for
        // having it and skip the comparison of declarations.
        if (language != QLatin1String("en"))
        {
            if (hasMetadata)
            {
                faults.append(QStringLiteral("%1: \"@%2\" belongs in the English catalogue only")
                                  .arg(language, entry.key));
            }
            continue;
        }
        const QVector<ManifestPlaceholder> declared = declaredPlaceholders(arbText, entry.key);
        bool same = declared.size() == entry.placeholders.size();
        // A difference in size already makes same false, which keeps the index within both lists.
        // Names and types must then agree position by position.
        for (int i = 0; same && i < declared.size(); ++i)
        {
            same = declared.at(i).name == entry.placeholders.at(i).name &&
                   declared.at(i).type == entry.placeholders.at(i).type;
        }
        if (!same)
        {
            faults.append(QStringLiteral("%1: \"%2\" declares %3, the manifest %4")
                              .arg(language, entry.key, describe(declared), describe(entry.placeholders)));
        }
    }

    // The opposite direction: the loop above finds what the catalogue lacks, this one what it has
    // beyond the manifest.
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
    {
        QString key = it.key();
        if (key == QLatin1String("@@locale"))
        {
            continue;
        }
        const bool metadata = key.startsWith(QLatin1Char('@'));
        if (metadata)
        {
            // "@title" is looked up as "title", so metadata passes when its key is known. The
            // fault still shows the key as written, with its "@".
            key.remove(0, 1);
        }
        if (!known.contains(key))
        {
            faults.append(QStringLiteral("%1: extra key \"%2\"").arg(language, it.key()));
        }
    }
    return faults;
}

// Returns the names in text order, repeats included. Only a bare identifier between braces counts:
// {count} matches, { count } and {1} do not.
QStringList CatalogueCheck::placeholdersIn(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QStringList names;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
    {
        names.append(it.next().captured(1));
    }
    return names;
}

QVector<ManifestPlaceholder> CatalogueCheck::declaredPlaceholders(const QByteArray& arbText,
                                                                  const QString& key)
{
    QVector<ManifestPlaceholder> declared;
    const int metadata = objectValueOf(arbText, QLatin1Char('@') + key, 0, arbText.size());
    if (metadata < 0)
    {
        return declared;
    }
    const int metadataEnd = closingBrace(arbText, metadata);
    // The search stops at the end of this key's metadata, or the placeholders of a later key would
    // be taken for its own.
    const int placeholders = objectValueOf(arbText, QStringLiteral("placeholders"), metadata, metadataEnd);
    if (placeholders < 0)
    {
        return declared;
    }
    const int placeholdersEnd = closingBrace(arbText, placeholders);
    // The plus one takes in the closing brace, so the slice is a complete JSON object.
    const QJsonObject types =
        QJsonDocument::fromJson(arbText.mid(placeholders, placeholdersEnd - placeholders + 1)).object();
    // The names come from the bytes in written order, and the parsed object only supplies the type
    // of each. A missing type becomes an empty string.
    for (const QString& name : memberNames(arbText, placeholders))
    {
        declared.append({name, types.value(name).toObject().value(QStringLiteral("type")).toString()});
    }
    return declared;
}

// Arguments belong to placeholders by their position in the entry, not in the text. With "{name}:
// {count}", placeholders name and count, and the arguments Ann and 3, the first match sets copied
// to 6, the second adds ": " and 3, and the result is "Ann: 3".
QString CatalogueCheck::format(const QString& text, const ManifestEntry& entry, const QVariantList& arguments)
{
    // One pass over the text, so that an argument is never read as a placeholder itself.
    static const QRegularExpression pattern(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QString result;
    qsizetype copied = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
    {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        // A name the entry does not know matches nothing here and drops out of the result.
        for (int i = 0; i < entry.placeholders.size(); ++i)
        {
            if (entry.placeholders.at(i).name != match.captured(1))
            {
                continue;
            }
            // value(i) gives an invalid QVariant when there are too few arguments, which becomes 0
            // for an int and an empty text otherwise.
            const QVariant argument = arguments.value(i);
            result += entry.placeholders.at(i).type == QLatin1String("int")
                          ? QString::number(argument.toLongLong())
                          : argument.toString();
        }
    }
    // Adds what follows the last placeholder, or the whole text when there was none.
    return result + text.mid(copied);
}

} // namespace kadenzo
