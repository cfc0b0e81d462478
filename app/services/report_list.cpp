/*
 * Splits the text in one pass, unescaping as it goes: "a\,b,c" gives "a,b" and "c".
 */
#include "services/report_list.h"

namespace kadenzo
{

QStringList splitReportList(const QString& text)
{
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size())
        {
            item.append(text[++i]);
        }
        else if (c == QLatin1Char(','))
        {
            items.append(item);
            item.clear();
        }
        else
        {
            item.append(c);
        }
    }
    // No comma closes the last item, so it is added here; an empty text thus gives one empty item.
    items.append(item);
    return items;
}

} // namespace kadenzo
