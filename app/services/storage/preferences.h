#pragma once

#include <QSettings>
#include <QString>

#include <optional>

namespace kadenzo
{

// The app's key-value preferences in its own settings file. Keys are the
// names the features use ("selectedDrumKit", "tried_connecting_in_onboarding",
// ...). Used on the UI thread only.
class Preferences
{
public:
    explicit Preferences(const QString& filePath);
    // The app's own file in its configuration folder.
    static QString defaultFilePath();

    bool contains(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<int> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, int value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void remove(const QString& key);
    // Removes every entry.
    void clear();

private:
    QSettings m_settings;
};

} // namespace kadenzo
