#pragma once

#include "models/state/state_model.h"

#include <QLocale>

#include <optional>

namespace kadenzo
{

class Preferences;

// The interface language the user chose; none while the app follows the
// system. Kept in the preference "language" (the language code). UI thread.
class LanguageModel : public StateModel
{
public:
    // Restores the stored choice in a later task: a stored code sets the
    // locale (none when the code is not supported) and notifies; nothing
    // stored leaves it none without a notification.
    explicit LanguageModel(Preferences& preferences);

    const std::optional<QLocale>& locale() const { return m_locale; }
    // The chosen language code, or none.
    std::optional<QString> languageCode() const;

    // Sets the locale, notifies at once and stores the choice (none removes it).
    void updateLocale(const std::optional<QLocale>& locale);

    // The supported locale with the language `code`, or none.
    static std::optional<QLocale> supportedLocale(const QString& code);

private:
    void restore();

    Preferences& m_preferences;
    std::optional<QLocale> m_locale;
};

} // namespace kadenzo
