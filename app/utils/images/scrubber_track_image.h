#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_highway_summary.h"
#include "models/enums/play_along/play_along_mode.h"
#include "utils/images/slider_track_shape.h"

#include <QColor>
#include <QFont>
#include <QList>

#include <optional>

namespace kadenzo
{

// The song scrubber's track. A plain groove with the played part in blue
// (green in practice) when there are no sections to show or outside
// practice; else one lettered segment per section over its share of the
// song, alternating darker and lighter greys, the played ones green. With a
// result it shows each section in the pass colour of its own marker's score
// with white letters. A letter turns white once the thumb passes the
// centre of its segment. Pure.
class ScrubberTrackImage : public SliderTrackShape
{
public:
    ScrubberTrackImage(QList<Midi> sections, QFont labelFont, QColor labelColor, PlayAlongMode mode,
                       std::optional<NoteHighwaySummary> summary, bool jazzLettering);

    QRectF preferredRect(const QSizeF& box, const SliderTrackTheme& theme,
                         const QPointF& offset = {}) const override;
    void paint(QPainter& painter, const QPointF& offset, const QSizeF& box, const SliderTrackTheme& theme,
               const QPointF& thumbCentre) const override;

    // Whether the track shows lettered sections rather than the plain groove.
    bool showsSections() const;
    // The letters of the sections, in list order.
    QStringList letters() const;

private:
    void paintPlain(QPainter& painter, const QRectF& rect, const QPointF& thumbCentre) const;
    void paintSections(QPainter& painter, const QRectF& rect, const QPointF& thumbCentre) const;

    QList<Midi> m_sections;
    QFont m_labelFont;
    QColor m_labelColor;
    PlayAlongMode m_mode;
    std::optional<NoteHighwaySummary> m_summary;
    bool m_jazzLettering;
};

} // namespace kadenzo
