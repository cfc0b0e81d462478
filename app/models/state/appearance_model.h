#pragma once

#include "models/enums/appearance_type.h"
#include "models/state/state_model.h"

#include <QColor>
#include <QList>

#include <array>
#include <optional>

namespace kadenzo
{

class Preferences;

// Light or dark appearance and the highway colour, kept in the preferences
// "appearance-dark-mode" and "appearance-item". Reads the stored values
// when it is made (light and colour 0 when none are stored), without
// notifying. Every update notifies, even when the value is unchanged, and
// writes its preference. UI thread.
class AppearanceModel : public StateModel
{
    Q_OBJECT
public:
    static constexpr int kPaletteSize = 12;
    // The highway palette, colour choices 1 to 12.
    static const std::array<QColor, kPaletteSize>& palette();
    // The neutral pair's colour of colour choice 0.
    static QColor neutralColor(AppearanceType type);

    explicit AppearanceModel(Preferences& preferences);

    AppearanceType type() const { return m_type; }
    bool isDark() const { return m_type == AppearanceType::dark; }
    // 0: no colour; 1 to 12: a palette colour; anything stored is kept as is.
    int colorIndex() const { return m_colorIndex; }

    void updateType(AppearanceType type);
    void updateColor(int index);

    // One palette colour for choices 1 to 12; else the neutral pair of
    // `type` (the model's own when none).
    QList<QColor> getSelectedColors(std::optional<AppearanceType> type = std::nullopt) const;
    // The stops of the highway tint, from the centre out: the selected
    // colours reversed, then the appearance's background.
    QList<QColor> tintStops(std::optional<AppearanceType> type = std::nullopt) const;

private:
    void restore();

    Preferences& m_preferences;
    AppearanceType m_type = AppearanceType::light;
    int m_colorIndex = 0;
};

} // namespace kadenzo
