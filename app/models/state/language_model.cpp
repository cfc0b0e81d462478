/*
 * Keeps the chosen locale in memory and its language code in the preferences. updateLocale writes
 * both, and restore reads the code back through supportedLocale, which limits it to the five
 * listed languages.
 */
#include "models/state/language_model.h"

#include "services/storage/preferences.h"

#include <QTimer>

namespace kadenzo
{

namespace
{
const QString kLanguageKey = QStringLiteral("language");
const QStringList kSupported = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es"),
                                QStringLiteral("ja"), QStringLiteral("pt")};
} // namespace

LanguageModel::LanguageModel(Preferences& preferences) : m_preferences(preferences)
{
    // The zero timer fires from the event loop, after the constructor has returned, so listeners
    // can connect before the notification. With `this` as context it does not fire once the model
    // is destroyed.
    QTimer::singleShot(0, this, [this] { restore(); });
}

std::optional<QString> LanguageModel::languageCode() const
{
    if (!m_locale)
    {
        return std::nullopt;
    }
    const QString name = m_locale->name();
    // "pt_BR" gives "pt". Without an underscore indexOf is -1, and left(-1) returns the whole
    // name.
    return name.left(name.indexOf(QLatin1Char('_')));
}

void LanguageModel::updateLocale(const std::optional<QLocale>& locale)
{
    m_locale = locale;
    notifyListeners();
    if (const auto code = languageCode())
    {
        m_preferences.setString(kLanguageKey, *code);
    }
    else
    {
        m_preferences.remove(kLanguageKey);
    }
}

std::optional<QLocale> LanguageModel::supportedLocale(const QString& code)
{
    // Compared in canonical form: QLocale maps deprecated codes.
    const QString name = QLocale(code).name();
    // An unknown code becomes the C locale, whose name "C" is not in the list, so the result is
    // none.
    const QString canonical = name.left(name.indexOf(QLatin1Char('_')));
    if (kSupported.contains(canonical))
    {
        return QLocale(canonical);
    }
    return std::nullopt;
}

void LanguageModel::restore()
{
    const std::optional<QString> stored = m_preferences.getString(kLanguageKey);
    if (!stored)
    {
        return;
    }
    m_locale = supportedLocale(*stored);
    notifyListeners();
}

} // namespace kadenzo
