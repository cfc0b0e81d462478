/*
 * Holds the appearance and the highway colour choice and turns them into colours for painting. The
 * constructor loads both values from the preferences; the update methods set the field, notify the
 * listeners and then write the preference, so a listener that reads the store during the
 * notification still finds the old value. The selected colours are worked out from the current
 * choice on each call, not cached.
 */
#include "models/state/appearance_model.h"

#include "services/storage/preferences.h"

#include <algorithm>

namespace kadenzo
{

namespace
{
const QString kDarkKey = QStringLiteral("appearance-dark-mode");
const QString kItemKey = QStringLiteral("appearance-item");
} // namespace

const std::array<QColor, AppearanceModel::kPaletteSize>& AppearanceModel::palette()
{
    static const std::array<QColor, kPaletteSize> colors = {
        QColor::fromRgba(0xFF7B00CC), QColor::fromRgba(0xFF007FD5), QColor::fromRgba(0xFF00D900),
        QColor::fromRgba(0xFFFFCE00), QColor::fromRgba(0xFFFF9900), QColor::fromRgba(0xFFDE83DE),
        QColor::fromRgba(0xFF7F7FDD), QColor::fromRgba(0xFF00D99F), QColor::fromRgba(0xFF2F8500),
        QColor::fromRgba(0xFF00807B), QColor::fromRgba(0xFFE58787), QColor::fromRgba(0xFFFF1644),
    };
    return colors;
}

QColor AppearanceModel::neutralColor(AppearanceType type)
{
    return type == AppearanceType::dark ? QColor::fromRgba(0xFF464646) : QColor::fromRgba(0xFFEBEBEB);
}

AppearanceModel::AppearanceModel(Preferences& preferences) : m_preferences(preferences)
{
    // The store is read already, so the values are there before any view
    // reads them.
    restore();
}

void AppearanceModel::updateType(AppearanceType type)
{
    m_type = type;
    notifyListeners();
    m_preferences.setBool(kDarkKey, type == AppearanceType::dark);
}

void AppearanceModel::updateColor(int index)
{
    m_colorIndex = index;
    notifyListeners();
    m_preferences.setInt(kItemKey, index);
}

QList<QColor> AppearanceModel::getSelectedColors(std::optional<AppearanceType> type) const
{
    // Choice 3 reads palette()[2]. Choice 0 and stored values out of range, such as 13 or -1, fall
    // through to the neutral pair instead of reading outside the array.
    if (m_colorIndex >= 1 && m_colorIndex <= kPaletteSize)
    {
        return {palette()[std::size_t(m_colorIndex - 1)]};
    }
    const QColor neutral = neutralColor(type.value_or(m_type));
    return {neutral, neutral};
}

QList<QColor> AppearanceModel::tintStops(std::optional<AppearanceType> type) const
{
    // The type is passed on, so that the neutral pair and the background belong to the same
    // appearance.
    QList<QColor> colors = getSelectedColors(type);
    std::reverse(colors.begin(), colors.end());
    return AppearanceContent::getColor(type.value_or(m_type), colors);
}

void AppearanceModel::restore()
{
    m_type = m_preferences.getBool(kDarkKey).value_or(false) ? AppearanceType::dark : AppearanceType::light;
    m_colorIndex = m_preferences.getInt(kItemKey).value_or(0);
}

} // namespace kadenzo
