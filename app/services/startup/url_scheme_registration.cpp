/*
 * Makes the desktop open the program for its links by writing two files in the user's XDG folders.
 * registerUrlScheme first writes the desktop entry, with its Exec and Icon values escaped by their
 * own helpers, then merges one line into mimeapps.list. The entry comes first so that the list is
 * not pointed at a handler that could not be written.
 */
#include "services/startup/url_scheme_registration.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kadenzo
{

namespace
{
const QString kDesktopFile = QStringLiteral("kadenzo-url-handler.desktop");
const QString kMimeType = QStringLiteral("x-scheme-handler/kadenzo");
const QString kDefaultSection = QStringLiteral("[Default Applications]");
// Drawn at build time beside the program.
const QString kIconFile = QStringLiteral("kadenzo.png");

QString xdgFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // An unset, empty or relative variable falls back to the folder under the home directory.
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + fallback;
}

bool writeFile(const QString& path, const QByteArray& content, QString* error)
{
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The content goes to a temporary file that commit() renames over the target, so a failure at
    // any of the three steps leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    {
        if (error)
        {
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        }
        return false;
    }
    return true;
}

// mimeapps.list with our default line in [Default Applications]; every
// other line stays as it was.
QByteArray withDefaultLine(const QByteArray& existing)
{
    const QString line = kMimeType + QLatin1Char('=') + kDesktopFile;
    QStringList lines = QString::fromUtf8(existing).split(QLatin1Char('\n'));
    // A final newline makes split() return an empty last element. It is dropped here and the
    // newline added again on return, so repeated runs do not pile up blank lines. Empty input
    // becomes an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
    {
        lines.removeLast();
    }
    bool inDefaults = false;
    int sectionAt = -1;
    for (int i = 0; i < lines.size(); ++i)
    {
        const QString trimmed = lines.at(i).trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
        {
            // Every header sets this anew, so the same key under another section, such as [Added
            // Associations], is left alone.
            inDefaults = trimmed == kDefaultSection;
            if (inDefaults && sectionAt < 0)
            {
                sectionAt = i;
            }
        }
        else if (inDefaults && trimmed.section(QLatin1Char('='), 0, 0).trimmed() == kMimeType)
        {
            // Replaces the whole line, whichever handler it named, and stops at the first match.
            lines[i] = line;
            return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        }
    }
    if (sectionAt >= 0)
    {
        // Directly below the first matching header, so the line cannot land in a section that
        // follows.
        lines.insert(sectionAt + 1, line);
    }
    else
    {
        lines << kDefaultSection << line;
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}
} // namespace

QString desktopExecLine(const QString& executable)
{
    // Inside a quoted argument ", `, $ and \ take a backslash; then the
    // string escape of desktop entries doubles every backslash. A literal
    // % is written %%.
    QString quoted;
    for (const QChar c : executable)
    {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
        {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    // Runs after the loop so that the backslashes added there are doubled too: a$b becomes a\$b,
    // then a\\$b. A single backslash in the path ends up as four.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    // %u stays outside the quotes and is added after the % doubling, which would otherwise turn
    // this field code into a literal.
    return QLatin1Char('"') + quoted + QLatin1String("\" %u");
}

QString desktopIconLine(const QString& executable)
{
    // A string value of a desktop entry: backslashes and control
    // characters are escaped.
    const QString path = QFileInfo(executable).absolutePath() + QLatin1Char('/') + kIconFile;
    QString escaped;
    for (const QChar c : path)
    {
        switch (c.unicode())
        {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool registerUrlScheme(const QString& executable, QString* error)
{
    const QString dataHome = xdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    const QString configHome = xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));

    // The three-argument arg() replaces all markers in one pass, so a "%1" or "%2" inside the
    // executable's path is not taken for a marker.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Kadenzo\n"
                                         "Exec=%1\n"
                                         "Icon=%2\n"
                                         "MimeType=%3;\n"
                                         "NoDisplay=true\n")
                              .arg(desktopExecLine(executable), desktopIconLine(executable), kMimeType);
    if (!writeFile(dataHome + QStringLiteral("/applications/") + kDesktopFile, entry.toUtf8(), error))
    {
        return false;
    }

    const QString listPath = configHome + QStringLiteral("/mimeapps.list");
    QFile existing(listPath);
    // Stays empty when there is no list yet; withDefaultLine then returns just the section header
    // and our line.
    QByteArray content;
    if (existing.open(QIODevice::ReadOnly))
    {
        content = existing.readAll();
    }
    return writeFile(listPath, withDefaultLine(content), error);
}

} // namespace kadenzo
