#pragma once

#include "models/enums/drum_kit_item_type.h"
#include "models/play_along/session_models.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTransform>
#include <QWidget>

namespace kadenzo
{

class Clock;
class DrumKitModel;
class DynamicConsistencyMeterWidget;
class NotesModel;
class SensorsModel;

// The row of eight lane icons under the note highway, one per lane from
// left to right, each with its piece's live consistency meter while an
// input device is connected. Drawn at the session view's scale; rebuilt
// when the kit or the devices change. The meters follow `session` and, while
// the song does not play, `notes`; `clock` times them (none: the system's).
// UI thread.
class NoteHighwayDrumIcons : public QWidget
{
    Q_OBJECT
public:
    NoteHighwayDrumIcons(SensorsModel* sensors, DrumKitModel* drumKit, QWidget* parent = nullptr,
                         const SessionModels& session = {}, NotesModel* notes = nullptr,
                         Clock* clock = nullptr);
    ~NoteHighwayDrumIcons() override;

    // Logical pixels to view pixels.
    void setScale(double scale);

    struct Lane
    {
        DrumKitItemType piece;
        QString iconWord;
    };
    static const QList<Lane>& lanes();
    // "assets/images/highway/gradient-<word>.png"
    static QString iconAsset(int lane);

    QList<DynamicConsistencyMeterWidget*> meters() const { return m_meters; }

    static constexpr double kWidth = 375.0;
    static constexpr double kHeight = 44.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeMeters();
    QRectF cell(int lane) const;
    // Draws the icons from m_icons, made again when the painter's scale or
    // its place within a device pixel changed; false when the painter
    // rotates or shears.
    bool drawKept(QPainter& painter);

    // An icon as drawn in device pixels, and where it lies from the
    // painter's whole-pixel origin.
    struct KeptIcon
    {
        QImage image;
        QPoint offset;
        qint64 sourceKey = 0;
        QString asset;
    };

    SensorsModel* m_sensors;
    SessionModels m_session;
    NotesModel* m_notes;
    Clock* m_clock;
    double m_scale = 1.0;
    QList<DynamicConsistencyMeterWidget*> m_meters;
    QList<KeptIcon> m_icons;
    QTransform m_iconsTransform; // the painter's, less its whole pixels
    double m_iconsRatio = 0.0;
};

} // namespace kadenzo
