#pragma once

#include "models/enums/volume_type.h"

#include <QImage>
#include <QLocale>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace kadenzo
{

class VolumeModel;
class VolumeRowWidget;

// The volume panel: five titled strips (metronome, drums, guide,
// instruments, vocals) spaced evenly, bound to the app's one VolumeModel and
// refreshed on each of its changes; optionally the drums strip is framed in
// orange. UI thread only.
class VolumeSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    // Where the panel gets its pictures (by asset path, "assets/images/...")
    // and texts (by key); the shell hands in its asset loader and text lookup.
    struct Resources
    {
        std::function<QImage(const QString& assetPath)> image;
        std::function<QString(const char* key)> text;
        QLocale locale;
    };

    VolumeSettingsWidget(VolumeModel& model, bool highlightDrums, Resources resources,
                         QWidget* parent = nullptr);

    // The strips in panel order.
    static constexpr std::array<VolumeType, kVolumeTypeCount> kOrder{
        VolumeType::metronome, VolumeType::drums, VolumeType::drumsPlayback, VolumeType::instrumentalTrack,
        VolumeType::vocalTrack};

    VolumeRowWidget* row(VolumeType channel) const { return m_rows[std::size_t(channel)]; }
    QLabel* title(VolumeType channel) const { return m_titles[std::size_t(channel)]; }

    // The strip's icon path ("-muted" before ".png" while muted) and title key.
    static QString iconPath(VolumeType channel, bool muted);
    static const char* titleKey(VolumeType channel);
    // The English texts of the panel's keys (until the text tables are there).
    static QString englishText(const char* key);

private:
    void refresh();

    VolumeModel& m_model;
    Resources m_resources;
    std::array<VolumeRowWidget*, kVolumeTypeCount> m_rows{};
    std::array<QLabel*, kVolumeTypeCount> m_titles{};
};

} // namespace kadenzo
