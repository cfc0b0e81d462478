/*
 * Supplies the title and colours of an appearance; only dark is tested for, so a value other than
 * dark gets the light variant.
 */
#include "models/enums/appearance_type.h"

#include "services/localization/text_lookup.h"

namespace kadenzo::AppearanceContent
{

QString title(AppearanceType type, const TextLookup& texts)
{
    return textOf(texts,
                  type == AppearanceType::dark ? QStringLiteral("darkTitle") : QStringLiteral("lightTitle"));
}

QColor background(AppearanceType type)
{
    return type == AppearanceType::dark ? QColor::fromRgba(0xFF000000) : QColor::fromRgba(0xFFEFEFEF);
}

QList<QColor> getColor(AppearanceType type, const QList<QColor>& colors)
{
    // Works on a copy, so the caller's list stays unchanged; two colours give three stops, the
    // background last.
    QList<QColor> stops = colors;
    stops.append(background(type));
    return stops;
}

} // namespace kadenzo::AppearanceContent
