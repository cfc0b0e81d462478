#pragma once

#include "services/localization/text_lookup.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kadenzo
{

// The practice screens' appearances, in index order.
enum class AppearanceType
{
    light,
    dark,
};

// What an appearance looks like and is called (the title in the texts
// handed in). UI thread.
namespace AppearanceContent
{
// "Light" or "Dark" in the current language.
QString title(AppearanceType type, const TextLookup& texts);
// The appearance's background: 0xFFEFEFEF or opaque black.
QColor background(AppearanceType type);
// `colors` followed by the appearance's background.
QList<QColor> getColor(AppearanceType type, const QList<QColor>& colors);
} // namespace AppearanceContent

} // namespace kadenzo
