/*
 * Shows progress by stacking two copies of the same text: a dark one on the grey track and a white
 * one inside a coloured layer above it. That layer is a child widget only as wide as the finished
 * part, so Qt clips its text at the fill's edge. A state change or a resize recomputes the
 * positions of all three.
 */
#include "widgets/courses/song_loading_bar.h"

#include "utils/painters/progress_clipper.h"
#include "utils/styles/theme.h"
#include "widgets/page/tabular_figures_label.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
const QColor kLoadingTrack{0xE8, 0xE8, 0xE8};
// Half the height, 17, makes both ends full half circles.
constexpr double kLoadingRadius = SongLoadingBar::kHeight / 2.0;
} // namespace

// The coloured layer: as wide as the fill, its text placed as on the track
// so that the two line up.
class SongLoadingBar::FillLayer : public QWidget
{
public:
    explicit FillLayer(SongLoadingBar* bar) : QWidget(bar), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline uses the whole bar's size, not this layer's, so the rounded left end matches
        // the track and the right end rounds off only near completion.
        const QSizeF size = m_bar->size();
        QPainterPath track;
        track.addRoundedRect(QRectF(QPointF(0, 0), size), kLoadingRadius, kLoadingRadius);
        painter.fillPath(track.intersected(ProgressClipper(m_bar->fraction()).clip(size)),
                         m_bar->fillColor());
    }

private:
    SongLoadingBar* m_bar;
};

SongLoadingBar::SongLoadingBar(QWidget* parent) : QWidget(parent), m_color(Theme::accentBlue)
{
    setObjectName(QStringLiteral("songLoadingBar"));
    setFixedHeight(kHeight);
    const QFont font = Theme::font(Theme::TextStyle::labelLarge, 1);
    m_trackText = new TabularFiguresLabel(this);
    m_trackText->setObjectName(QStringLiteral("loadingTrackText"));
    m_trackText->setFont(font);
    m_trackText->setColor(Theme::darkText);
    // Created after the track text, so it is stacked above it and hides the dark letters it
    // covers.
    m_fill = new FillLayer(this);
    m_fill->setObjectName(QStringLiteral("loadingFill"));
    m_fillText = new TabularFiguresLabel(m_fill);
    m_fillText->setObjectName(QStringLiteral("loadingFillText"));
    m_fillText->setFont(font);
    m_fillText->setColor(Qt::white);
}

void SongLoadingBar::setState(const QString& text, const QColor& color, double fraction)
{
    m_color = color;
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    m_trackText->setText(text);
    m_fillText->setText(text);
    // Must follow both setText calls, because the centring depends on the new text's size.
    place();
    update();
    m_fill->update();
}

int SongLoadingBar::fillWidth() const
{
    // Rounded to the nearest pixel: 216 wide at 0.43 is 92.88, so 93.
    return int(std::lround(width() * m_fraction));
}

QString SongLoadingBar::trackText() const
{
    return m_trackText->text();
}

QString SongLoadingBar::fillText() const
{
    return m_fillText->text();
}

void SongLoadingBar::resizeEvent(QResizeEvent*)
{
    place();
}

void SongLoadingBar::place()
{
    const QSize text = m_trackText->sizeHint();
    const QRect centred(QPoint((width() - text.width()) / 2, (height() - text.height()) / 2), text);
    m_trackText->setGeometry(centred);
    // The same rectangle fits both labels because the fill layer starts at the bar's own origin.
    // Moving that origin would pull the two texts apart.
    m_fillText->setGeometry(centred);
    m_fill->setGeometry(0, 0, fillWidth(), height());
}

void SongLoadingBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), kLoadingRadius, kLoadingRadius);
    painter.fillPath(track, kLoadingTrack);
}

} // namespace kadenzo
