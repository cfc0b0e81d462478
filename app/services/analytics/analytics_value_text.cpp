#include "services/analytics/analytics_value_text.h"

#include <QLocale>

#include <cmath>

namespace kadenzo
{

namespace
{
QString realText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A whole real keeps a decimal point, unless it is written with an
    // exponent or is not a number at all.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
    {
        text += QStringLiteral(".0");
    }
    return text;
}
} // namespace

QString analyticsValueText(const QVariant& value)
{
    switch (value.typeId())
    {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(value.toDouble());
    default:
        return QString();
    }
}

} // namespace kadenzo
