/*
 * Wraps one INI settings file in typed getters and setters. The constructor passes the path
 * through a helper that restricts the file to its owner, and from then on each call goes to the
 * one QSettings object. Values loaded from an INI file come back as text, so the getters for
 * numbers and flags parse text and answer an empty optional when the key is absent or its text
 * does not fit the type.
 */
#include "services/storage/preferences.h"

#include "services/storage/owner_only_file.h"

#include <QStandardPaths>

namespace kadenzo
{

namespace
{
// The settings file is written again by replacing it with a new file that
// takes the old one's mode, so a private file stays private.
const QString& privateFile(const QString& path)
{
    // Runs while the constructor's initialiser list is evaluated, so the mode is dealt with before
    // QSettings receives the path.
    makeOwnerOnlyFile(path);
    return path;
}
} // namespace

Preferences::Preferences(const QString& filePath) : m_settings(privateFile(filePath), QSettings::IniFormat) {}

QString Preferences::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/preferences.ini");
}

bool Preferences::contains(const QString& key) const
{
    return m_settings.contains(key);
}

std::optional<bool> Preferences::getBool(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    // A bool set in this run and one loaded from the file both become "true" or "false" here;
    // other text, such as "1", counts as no value.
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<int> Preferences::getInt(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    // "12" gives 12, while "1.5", "abc" or a number too large for int leaves `ok` false.
    const int number = value.toString().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<double> Preferences::getDouble(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> Preferences::getString(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void Preferences::setBool(const QString& key, bool value)
{
    m_settings.setValue(key, value);
}

void Preferences::setInt(const QString& key, int value)
{
    m_settings.setValue(key, value);
}

void Preferences::setDouble(const QString& key, double value)
{
    m_settings.setValue(key, value);
}

void Preferences::setString(const QString& key, const QString& value)
{
    m_settings.setValue(key, value);
}

void Preferences::remove(const QString& key)
{
    m_settings.remove(key);
}

void Preferences::clear()
{
    m_settings.clear();
}

} // namespace kadenzo
