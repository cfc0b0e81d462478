/*
 * Builds the tempo sheet and keeps its rows in step with the session model. The constructor lays
 * out the title bar, the text and the card, and creates one row per entry of kFactors. A click on
 * a row sends a tempo to the model and then runs refresh(), which also runs on each change of the
 * model and rewrites the texts and marks. The rows never check themselves, so refresh() is the one
 * place that decides which is marked.
 */
#include "widgets/play_along/settings/metronome_settings_widget.h"

#include "models/state/play_along_model.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/percent_format.h"
#include "widgets/buttons/flat_text_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/tabular_figures_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace kadenzo
{
namespace
{

constexpr double kSheetRadius = 16.0;
constexpr double kCardRadius = 12.0;
constexpr int kRowHeight = 56;
constexpr int kRadioSize = 24;
constexpr int kSideMargin = 20;

// One tempo row of the sheet: the radio mark and the text, the whole row
// clickable.
class TempoSheetRow : public QAbstractButton
{
public:
    // The base class supplies the click, pressed and checked states, while the label child shows
    // the text; paintEvent() adds only the radio mark and the pressed shade.
    explicit TempoSheetRow(QWidget* parent) : QAbstractButton(parent), m_label(new TabularFiguresLabel(this))
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kRowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Without this the label would take the clicks that land on the text, and the row would
        // not see them.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->setFont(Theme::font(Theme::TextStyle::titleMedium, -1));
        m_label->setColor(Theme::darkText);
    }

    void setRowText(const QString& text)
    {
        // The button's own text is never painted here; what shows is the label's copy, set next.
        setText(text);
        m_label->setText(text);
        // The label's height comes from its size hint, so it is placed again after each change of
        // text.
        placeLabel();
    }

    // The row keeps its own mark: a click only asks for the tempo.
    void nextCheckState() override {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QString path = isChecked() ? QStringLiteral("assets/images/account/radio-button-on.png")
                                         : QStringLiteral("assets/images/account/radio-button-off.png");
        const QPixmap radio = assetPixmap(path, devicePixelRatioF());
        // The mark is centred in the row's height: (56 - 24) / 2 leaves 16 above and below, the
        // same as the gap on its left.
        const QRect box(16, (height() - kRadioSize) / 2, kRadioSize, kRadioSize);
        if (!radio.isNull())
        {
            painter.drawPixmap(box, radio);
        }
        if (isDown())
        {
            // A faint black veil over the whole row, mark included, while it is held down.
            painter.fillRect(rect(), QColor(0, 0, 0, 10));
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractButton::resizeEvent(event);
        placeLabel();
    }

private:
    void placeLabel()
    {
        const QSize hint = m_label->sizeHint();
        // The text starts after the margin, the mark and a gap: 16 + 24 + 12 = 52. A row 320 wide
        // leaves 320 - 52 - 16 = 252 for the label; std::max keeps the width from going negative
        // in a very narrow row.
        const int left = 16 + kRadioSize + 12;
        m_label->setGeometry(left, (height() - hint.height()) / 2, std::max(0, width() - left - 16),
                             hint.height());
    }

    TabularFiguresLabel* m_label;
};

// The card behind the rows, with the dividers between them.
class TempoSheetCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
        painter.setPen(QPen(Theme::divider, 1.0));
        // Lines fall only between rows. Four rows make a height of 224, so they are drawn at 56,
        // 112 and 168; the next multiple equals the height and ends the loop, leaving the bottom
        // edge clear.
        for (int i = 1; i * kRowHeight < height(); ++i)
        {
            // The half pixel puts the 1-wide pen on the middle of a pixel row, so that
            // antialiasing does not spread it over two.
            const double y = i * kRowHeight + 0.5;
            painter.drawLine(QPointF(16.0, y), QPointF(width() - 16.0, y));
        }
    }
};

} // namespace

MetronomeSettingsWidget::MetronomeSettingsWidget(PlayAlongModel* playAlong, std::function<void()> onClose,
                                                 QWidget* parent)
    : QWidget(parent), m_playAlong(playAlong)
{
    setObjectName(QStringLiteral("metronomeSettingsWidget"));
    const AppLocalizations& texts = localizations(parent ? parent : this);

    auto* titleBar = new QWidget(this);
    titleBar->setFixedHeight(kTitleBarHeight);
    auto* bar = new QHBoxLayout(titleBar);
    bar->setContentsMargins(kSideMargin, 0, 8, 0);
    auto* title = new StyledLabel(Theme::TextStyle::titleLarge, titleBar);
    title->setObjectName(QStringLiteral("tempoTitle"));
    title->setColor(Theme::darkText);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(texts.tempo());
    m_close = createFlatTextButton(texts.closeTitle(), Theme::accentBlue, std::move(onClose), titleBar);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFont(Theme::font(Theme::TextStyle::labelLarge));
    bar->addWidget(title);
    bar->addStretch(1);
    bar->addWidget(m_close);

    m_body = new StyledLabel(Theme::TextStyle::bodyMedium, this);
    m_body->setObjectName(QStringLiteral("tempoBody"));
    m_body->setColor(Theme::text);
    m_body->setText(texts.tempoBody());

    auto* card = new TempoSheetCard(this);
    card->setObjectName(QStringLiteral("tempoCard"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The rows are stored in the order of kFactors, which refresh() relies on when it pairs them
    // by index.
    for (std::size_t i = 0; i < std::size(kFactors); ++i)
    {
        auto* row = new TempoSheetRow(card);
        row->setObjectName(QStringLiteral("tempoRow%1").arg(i));
        const double factor = kFactors[i];
        connect(row, &QAbstractButton::clicked, this,
                [this, factor]
                {
                    if (m_playAlong)
                    {
                        // The song's BPM is read at the time of the click, not when the row was
                        // built. For a song at 120, the 0.9 row asks for 108.
                        m_playAlong->changeBpmTempo(m_playAlong->getCurrentSongBpm(0.0) * factor);
                    }
                    // A click leaves the row's check state alone, so the marks are brought up to
                    // date here even if the model reports no change.
                    refresh();
                });
        rows->addWidget(row);
        m_rows.push_back(row);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 24);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    auto* content = new QVBoxLayout();
    content->setContentsMargins(kSideMargin, 4, kSideMargin, 0);
    content->setSpacing(16);
    content->addWidget(m_body);
    content->addWidget(card);
    layout->addLayout(content);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    if (m_playAlong)
    {
        connect(m_playAlong, &StateModel::changed, this, &MetronomeSettingsWidget::refresh);
    }
    // The rows have no text or mark until this first call, which is needed with or without a
    // model.
    refresh();
}

MetronomeSettingsWidget::~MetronomeSettingsWidget() = default;

MetronomeSettingsWidget* MetronomeSettingsWidget::sheet(PlayAlongModel* playAlong)
{
    // The close action has to exist before the widget it refers to. It therefore shares a holder
    // that is filled right after construction, and the QPointer inside turns null once the widget
    // is gone.
    auto self = std::make_shared<QPointer<QWidget>>();
    auto* widget = new MetronomeSettingsWidget(playAlong,
                                               [self]
                                               {
                                                   if (Navigator* navigator = Navigator::of(*self))
                                                   {
                                                       navigator->pop();
                                                   }
                                               });
    *self = widget;
    return widget;
}

// The product is rounded only for display, and in the same way as in isMarked(), so the number
// shown is the one that is compared.
QString MetronomeSettingsWidget::rowText(double factor, double songBpm, bool first)
{
    const AppLocalizations& texts = localizations(nullptr);
    QString text = formatPercent(factor, appContext().locale()) + QStringLiteral(" - ") +
                   QString::number(std::llround(songBpm * factor)) + QLatin1Char(' ') + texts.bpm();
    if (first)
    {
        text += QStringLiteral(" (") + texts.originalTitle() + QLatin1Char(')');
    }
    return text;
}

bool MetronomeSettingsWidget::isMarked(double factor, double songBpm, double userBpm)
{
    // Both sides are rounded first, so small fractions do not matter: with a song at 120, a user
    // tempo of 96.4 still marks the 0.8 row (96). A tempo of 100 matches none of 120, 108, 96 and
    // 84, and no row is marked.
    return std::llround(userBpm) == std::llround(songBpm * factor);
}

void MetronomeSettingsWidget::refresh()
{
    // Without a model the sheet falls back to 120 for both tempos, which marks the first row.
    const double song = m_playAlong ? m_playAlong->getCurrentSongBpm(0.0) : 120.0;
    const double user = m_playAlong ? m_playAlong->userTempo() : song;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        // The cast holds because the constructor puts nothing but TempoSheetRow objects into
        // m_rows.
        auto* row = static_cast<TempoSheetRow*>(m_rows[i]);
        row->setRowText(rowText(kFactors[i], song, i == 0));
        row->setChecked(isMarked(kFactors[i], song, user));
        row->update();
    }
}

void MetronomeSettingsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    const QRectF area = rect();
    const double r = kSheetRadius;
    sheet.moveTo(area.left(), area.bottom() + 1);
    sheet.lineTo(area.left(), area.top() + r);
    // Angles run counter-clockwise in Qt, so starting at 180 and sweeping -90 goes clockwise from
    // the left edge to the top. The second arc continues from the top to the right edge, while the
    // bottom corners stay square.
    sheet.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 180, -90);
    sheet.lineTo(area.right() + 1 - r, area.top());
    sheet.arcTo(QRectF(area.right() + 1 - 2 * r, area.top(), 2 * r, 2 * r), 90, -90);
    sheet.lineTo(area.right() + 1, area.bottom() + 1);
    sheet.closeSubpath();
    painter.fillPath(sheet, Theme::pageBackground);
}

} // namespace kadenzo
