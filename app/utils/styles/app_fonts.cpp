/*
 * Registers the font files of one folder with Qt, which makes them usable by family name across
 * the application. The text family is reported to the caller, while a missing music font is only
 * logged.
 */
#include "utils/styles/app_fonts.h"

#include <QDebug>
#include <QDir>
#include <QFontDatabase>

namespace kadenzo
{

QString loadAppFonts(const QString& folder)
{
    QString family;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("WorkSans_*.ttf")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
    {
        const int id = QFontDatabase::addApplicationFont(QDir(folder).filePath(file));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // The first file in name order that loads decides the family; later files are still
        // registered. A file that fails has a negative id and is passed over.
        if (id >= 0 && !families.isEmpty() && family.isEmpty())
        {
            family = families.first();
        }
    }
    // The sheet music's time-signature digits.
    if (QFontDatabase::addApplicationFont(QDir(folder).filePath(QStringLiteral("MScoreBC.otf"))) < 0)
    {
        qWarning().noquote() << QStringLiteral("No MScoreBC font in %1").arg(folder);
    }
    if (family.isEmpty())
    {
        qWarning().noquote()
            << QStringLiteral("No Work Sans font in %1; the system font is used").arg(folder);
        return QString();
    }
    return family;
}

} // namespace kadenzo
