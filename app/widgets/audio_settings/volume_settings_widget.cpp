/*
 * Builds a titled strip for each channel and keeps the strips in step with the volume model. Input
 * on a strip goes straight to the model; the model's change signal then runs refresh(), which
 * writes the level, mute flag and icon back to the strips. The model is held by reference, so it
 * must outlive the panel's use of it.
 */
#include "widgets/audio_settings/volume_settings_widget.h"

#include "models/state/volume_model.h"
#include "widgets/audio_settings/volume_row_widget.h"
#include "widgets/page/widget_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

namespace kadenzo
{
namespace
{
constexpr double kVolumeTitlePixelSize = 13.0;
}

VolumeSettingsWidget::VolumeSettingsWidget(VolumeModel& model, bool highlightDrums, Resources resources,
                                           QWidget* parent)
    : QWidget(parent), m_model(model), m_resources(std::move(resources))
{
    setObjectName(QStringLiteral("volumeSettings"));
    // Has to come before the loop below, which calls the lookup for each title.
    if (!m_resources.text)
    {
        m_resources.text = &VolumeSettingsWidget::englishText;
    }
    const QImage thumb = m_resources.image
                             ? m_resources.image(QStringLiteral("assets/images/learn/slider-thumb.png"))
                             : QImage();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (VolumeType channel : kOrder)
    {
        auto* column = new QVBoxLayout();
        column->setSpacing(6);
        auto* row = new VolumeRowWidget(this);
        row->setObjectName(QStringLiteral("volumeRow%1").arg(volumeTypeIndex(channel)));
        row->setThumbImage(thumb);
        row->setLocale(m_resources.locale);
        row->setHighlighted(highlightDrums && channel == VolumeType::drums);
        // The channel is captured by value, so each strip keeps its own after the loop moves on.
        row->setOnLevelChanged([this, channel](double level) { m_model.updateVolume(channel, level); });
        row->setOnMuteChanged([this, channel](bool muted) { m_model.muteVolume(channel, muted); });

        auto* title = new QLabel(this);
        title->setTextFormat(Qt::PlainText);
        title->setText(m_resources.text(titleKey(channel)));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont font = title->font();
        font.setPixelSize(int(kVolumeTitlePixelSize));
        font.setWeight(QFont::Medium);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, widget_colors::stripText);
        title->setPalette(palette);

        column->addWidget(row, 0, Qt::AlignHCenter);
        column->addWidget(title);
        // One stretch before each column and one after the last make six equal gaps around five
        // columns. Columns 64 wide in a panel of 440 leave 120, so 20 for each gap.
        layout->addStretch(1);
        layout->addLayout(column);
        // Stored by enum value, not by panel order, so that row() and title() can index directly.
        // This needs the channel values to run from 0 to kVolumeTypeCount - 1.
        m_rows[std::size_t(channel)] = row;
        m_titles[std::size_t(channel)] = title;
    }
    layout->addStretch(1);

    connect(&m_model, &StateModel::changed, this, &VolumeSettingsWidget::refresh);
    // The signal only reports later changes, so the first values are pulled in here. This must
    // follow the loop, because refresh() uses every entry of m_rows.
    refresh();
}

QString VolumeSettingsWidget::iconPath(VolumeType channel, bool muted)
{
    QString name;
    switch (channel)
    {
    case VolumeType::vocalTrack:
        name = QStringLiteral("vocal-volume-button");
        break;
    case VolumeType::instrumentalTrack:
        name = QStringLiteral("instrumental-volume-button");
        break;
    case VolumeType::metronome:
        name = QStringLiteral("metronome-volume-button");
        break;
    // The drums and the guide share one picture and differ only in their titles.
    case VolumeType::drums:
    case VolumeType::drumsPlayback:
        name = QStringLiteral("drums-volume-button");
        break;
    }
    // A muted metronome gives "assets/images/learn/metronome-volume-button-muted.png".
    return QStringLiteral("assets/images/learn/") + name +
           (muted ? QStringLiteral("-muted.png") : QStringLiteral(".png"));
}

const char* VolumeSettingsWidget::titleKey(VolumeType channel)
{
    switch (channel)
    {
    case VolumeType::vocalTrack:
        return "vocalsTitle";
    case VolumeType::instrumentalTrack:
        return "instrumentsTitle";
    case VolumeType::metronome:
        return "metronomeTitle";
    case VolumeType::drums:
        return "drumsTitle";
    case VolumeType::drumsPlayback:
        return "guideTitle";
    }
    // Reached only for a value outside the enum; englishText() turns this empty key into an empty
    // title.
    return "";
}

// An unknown key comes back as its own text, so a missing entry shows up on screen instead of
// failing. The key must not be null, since it goes to strcmp.
QString VolumeSettingsWidget::englishText(const char* key)
{
    static const std::pair<const char*, const char*> kTexts[] = {
        {"vocalsTitle", "Vocals"},       {"instrumentsTitle", "Instruments"},
        {"metronomeTitle", "Metronome"}, {"drumsTitle", "Drums"},
        {"guideTitle", "Guide"},         {"volumeTitle", "Volume"},
        {"closeTitle", "Close"},
    };
    for (const auto& [k, text] : kTexts)
    {
        if (std::strcmp(k, key) == 0)
        {
            return QString::fromUtf8(text);
        }
    }
    return QString::fromUtf8(key);
}

// Updates all the strips whichever channel changed, and asks the image loader for each icon every
// time. A slider drag can run this often, so the loader should be quick for repeated paths.
// Without a loader the strips get null images.
void VolumeSettingsWidget::refresh()
{
    for (VolumeType channel : kOrder)
    {
        const bool muted = m_model.isMuted(channel);
        const QImage icon = m_resources.image ? m_resources.image(iconPath(channel, muted)) : QImage();
        row(channel)->setChannel(icon, m_model.level(channel), muted);
    }
}

} // namespace kadenzo
