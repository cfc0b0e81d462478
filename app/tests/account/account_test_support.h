#pragma once

#include "app_localizations.h"
#include "services/localization/text_lookup.h"
#include "utils/context/app_context.h"

#include <QLocale>

#include <memory>

namespace kadenzo::test
{

// The table of `language` and its texts by key, as the records take them.
class TextTable
{
public:
    explicit TextTable(QLocale::Language language = QLocale::English)
        : m_table(lookupAppLocalizations(QLocale(language)))
    {
    }
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

    TextLookup lookup() const
    {
        const AppLocalizations* table = m_table.get();
        return [table](const QString& key) { return table->templateText(key); };
    }

private:
    std::unique_ptr<AppLocalizations> m_table;
};

// The installed context shows the texts of `language` while this lives;
// then those of the locale it had.
class ContextLanguage
{
public:
    explicit ContextLanguage(QLocale::Language language) : m_before(appContext().locale())
    {
        appContext().setLocale(QLocale(language));
    }
    ~ContextLanguage() { appContext().setLocale(m_before); }
    ContextLanguage(const ContextLanguage&) = delete;
    ContextLanguage& operator=(const ContextLanguage&) = delete;

private:
    QLocale m_before;
};

} // namespace kadenzo::test
