#pragma once

// Checks the ARB text catalogues of app/l10n against their manifest
// (app/l10n/manifest.json): which keys exist, which of them are messages and
// which arguments, in which order and of which kind, each message takes.
// Used from the test thread only; holds no shared state.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace kadenzo
{

struct ManifestPlaceholder
{
    QString name;
    QString type; // "int" or "String"
};

struct ManifestEntry
{
    QString key;
    QString group;
    bool country = false;
    QVector<ManifestPlaceholder> placeholders; // in argument order; empty for a plain text

    bool isMessage() const { return !placeholders.isEmpty(); }
};

class CatalogueCheck
{
public:
    // Reads the manifest; false with `error` set when it cannot be read.
    bool loadManifest(const QString& path, QString* error);

    const QVector<ManifestEntry>& entries() const { return m_entries; }
    const ManifestEntry* entry(const QString& key) const;

    // Every fault of one catalogue, one line each, naming the language and
    // the key: missing and extra keys, placeholders of a message that differ
    // from the manifest, a plain text with a placeholder, and (English only,
    // the one catalogue that carries metadata) placeholder declarations that
    // differ in name, order or kind.
    QStringList check(const QString& language, const QByteArray& arbText) const;

    // The {name} placeholders used in `text`, in order of appearance.
    static QStringList placeholdersIn(const QString& text);

    // The placeholders that `"@key"` declares in `arbText`, in written order.
    static QVector<ManifestPlaceholder> declaredPlaceholders(const QByteArray& arbText, const QString& key);

    // Joins a message the way the text tables do: an integer in plain digits
    // without grouping, a text as it is.
    static QString format(const QString& text, const ManifestEntry& entry, const QVariantList& arguments);

private:
    QVector<ManifestEntry> m_entries;
};

} // namespace kadenzo
