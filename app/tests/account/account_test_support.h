#pragma once

#include "app_localizations.h"
#include "services/localization/text_lookup.h"

#include <QLocale>

#include <memory>

namespace kadenzo::test
{

// Texts looked up by key (as models do) read the table of `language` while
// this lives; then keys read as themselves again.
class TextTable
{
public:
    explicit TextTable(QLocale::Language language = QLocale::English)
        : m_table(lookupAppLocalizations(QLocale(language)))
    {
        const AppLocalizations* table = m_table.get();
        setTextLookup([table](const QString& key) { return table->templateText(key); });
    }
    ~TextTable() { setTextLookup({}); }
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

private:
    std::unique_ptr<AppLocalizations> m_table;
};

} // namespace kadenzo::test
