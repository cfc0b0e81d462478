/*
 * Lays out a leaderboard as a podium for the first three records and, below it, one or two columns
 * of rows for the rest. The widget's constructor splits the list and hands each part its own copy
 * of the records, so nothing points back into the list afterwards. Podium slots are built at once,
 * while a column fixes its full height first and creates rows only near the visible part of the
 * enclosing scroll area. Show, resize and scroll events all lead to the same row-building step,
 * which skips rows that exist. Slots and rows share one tap box that calls the profile callback.
 */
#include "widgets/courses/highscore_widget.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kadenzo
{

namespace
{
constexpr int kSlotWidth = 100;
constexpr int kBadge = 22;
// Distance from the picture's lower edge up to the badge's centre, not to the badge's own edge.
constexpr int kBadgeAboveBottom = 12;
// Top margin of the slots for places 2 and 3. Their 90 high pictures then end at 60 + 90 = 150,
// below the middle one, which ends at 120.
constexpr int kOuterSlotDrop = 60;

// `text` in at most two lines of `width`, the second cut with an ellipsis.
QString twoLines(const QString& text, const QFont& font, int width)
{
    // The layout is used only to find where the first line breaks. Everything after the break goes
    // into one elided line, so the result holds at most one inserted line break.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid())
    {
        layout.endLayout();
        return text;
    }
    // The width must be set before the line's length is read, because this call decides how many
    // characters the line takes.
    first.setLineWidth(width);
    const int firstEnd = first.textStart() + first.textLength();
    layout.endLayout();
    if (firstEnd >= text.size())
    {
        return text;
    }
    // The break usually falls after a space, so both parts are trimmed. Otherwise that space would
    // shift the centred text.
    const QString rest = QFontMetrics(font).elidedText(text.mid(firstEnd).trimmed(), Qt::ElideRight, width);
    return text.left(firstEnd).trimmed() + QLatin1Char('\n') + rest;
}

// A tappable area that runs its action on a release after a press.
class TappableBox : public QWidget
{
public:
    TappableBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap))
    {
        if (m_onTap)
        {
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Without an action the box never counts as pressed, and the base handler ignores the
        // press so that it travels on to the parent.
        m_down = m_onTap && event->button() == Qt::LeftButton;
        if (!m_down)
        {
            QWidget::mousePressEvent(event);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool wasDown = m_down;
        // Cleared before the action runs, so that no member has to be touched after it.
        m_down = false;
        // A press that is dragged off the box and released outside does nothing, which lets the
        // user back out of a tap.
        if (wasDown && rect().contains(event->position().toPoint()))
        {
            // The action may destroy this box, and m_onTap with it. Calling a local copy keeps the
            // running function and its captures alive until it returns.
            const std::function<void()> tap = m_onTap;
            tap();
        }
    }

private:
    std::function<void()> m_onTap;
    bool m_down = false;
};

// One list row on a white rounded card.
class HighscoreRow : public TappableBox
{
public:
    // Builds the row from left to right as place, picture, name and score. The learner's own
    // record differs only in the blue place and name and in the name's text style.
    HighscoreRow(const HighscoreEntryResponse& entry, std::function<void()> onTap, QWidget* parent)
        : TappableBox(std::move(onTap), parent)
    {
        setObjectName(QStringLiteral("highscoreRow"));
        const bool me = entry.profile.me;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 16, 0);
        row->setSpacing(12);
        auto* place = new ElidedLabel(Theme::TextStyle::titleSmall, 1, this);
        place->setObjectName(QStringLiteral("highscorePlace"));
        place->setText(QString::number(entry.densePosition));
        place->setColor(me ? Theme::accentBlue : Theme::text);
        place->setAlignment(Qt::AlignCenter);
        // The width is chosen for each row by itself, so names start 12 further right from place
        // 100 on: place 99 gets 24, place 100 gets 36.
        place->setFixedWidth(HighscoreColumn::placeWidth(entry.densePosition));
        row->addWidget(place);
        row->addWidget(new ProfilePictureWidget(entry.profile.profileThumbnailUrl, 20,
                                                QStringLiteral("highscore ") + entry.profile.username, true,
                                                std::nullopt, this));
        auto* name = me ? new ElidedLabel(Theme::TextStyle::titleSmall, 1, this)
                        : new ElidedLabel(Theme::TextStyle::bodyMedium, 1, this);
        name->setObjectName(QStringLiteral("highscoreName"));
        name->setText(entry.profile.name);
        name->setColor(me ? Theme::accentBlue : Theme::darkText);
        // The name alone stretches. It takes up the spare width and keeps the score at the right
        // edge.
        row->addWidget(name, 1);
        auto* score = new ElidedLabel(Theme::TextStyle::titleSmall, 1, this);
        score->setObjectName(QStringLiteral("highscoreScore"));
        score->setText(HighscoreText::score(entry.score));
        score->setColor(Theme::success);
        row->addWidget(score);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// The picture of a podium slot with its place badge over the lower edge.
class PodiumPicture : public QWidget
{
public:
    // A null `entry` gives a picture without a thumbnail address, so an unfilled place keeps the
    // same size on the podium.
    PodiumPicture(const HighscoreEntryResponse* entry, int place, bool middle, QWidget* parent)
        : QWidget(parent)
    {
        const int height = middle ? 120 : 90;
        const double radius = middle ? 50 : 35;
        setFixedSize(kSlotWidth, height);
        auto* picture = new ProfilePictureWidget(entry ? entry->profile.profileThumbnailUrl : std::nullopt,
                                                 radius, QStringLiteral("podium ") + QString::number(place),
                                                 false, std::nullopt, this);
        picture->move((kSlotWidth - picture->width()) / 2, 0);
        // Taps reach the slot.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

// Paints the place number on a blue disc. It ignores the mouse, so a tap on the number counts as a
// tap on the slot beneath.
class PodiumBadge : public QWidget
{
public:
    PodiumBadge(int place, QWidget* parent) : QWidget(parent), m_place(place)
    {
        setFixedSize(kBadge, kBadge);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accentBlue);
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Qt::white);
        painter.setFont(Theme::font(Theme::TextStyle::labelMedium, 2));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_place));
    }

private:
    int m_place;
};

// Builds one podium place as a column of picture, name and score. `entry` may be null, in which
// case the slot has no name, score or tap action. It is read only during this call, so a pointer
// into a temporary list is enough.
QWidget* buildPodiumSlot(const HighscoreEntryResponse* entry, int place, const OpenProfile& openProfile,
                         QWidget* parent)
{
    const bool middle = place == 1;
    std::function<void()> tap;
    if (entry && openProfile)
    {
        // The profile is copied into the action because `entry` points into a list that is gone by
        // the time the user taps.
        tap = [openProfile, profile = entry->profile] { openProfile(profile); };
    }
    auto* slot = new TappableBox(tap, parent);
    slot->setObjectName(QStringLiteral("podiumSlot%1").arg(place));
    slot->setFixedWidth(kSlotWidth);
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, middle ? 0 : kOuterSlotDrop, 0, 0);
    column->setSpacing(4);
    auto* picture = new PodiumPicture(entry, place, middle, slot);
    // Created after the profile picture inside the same parent, so it is stacked on top of it.
    auto* badge = new PodiumBadge(place, picture);
    badge->setObjectName(QStringLiteral("podiumBadge"));
    // Centres the badge at x = (100 - 22) / 2 = 39. In the 120 high middle picture y is 120 - 12 -
    // 11 = 97, in the 90 high outer ones 67.
    badge->move((kSlotWidth - kBadge) / 2, picture->height() - kBadgeAboveBottom - kBadge / 2);
    column->addWidget(picture);
    if (entry)
    {
        const Theme::TextStyle style = middle ? Theme::TextStyle::bodyLarge : Theme::TextStyle::bodyMedium;
        auto* name = new StyledLabel(style, slot);
        name->setObjectName(QStringLiteral("podiumName"));
        name->setTextStyle(style, 1);
        name->setAlignment(Qt::AlignHCenter);
        name->setColor(entry->profile.me ? Theme::accentBlue : Theme::text);
        // The text is measured with the same style and weight argument the label was given. If the
        // two differ, the computed break no longer fits the drawn width.
        name->setText(twoLines(entry->profile.name, Theme::font(style, 1), kSlotWidth));
        column->addWidget(name);
        auto* score = new StyledLabel(style, slot);
        score->setObjectName(QStringLiteral("podiumScore"));
        score->setTextStyle(style, 1);
        score->setAlignment(Qt::AlignHCenter);
        score->setColor(Theme::success);
        score->setText(HighscoreText::score(entry->score));
        column->addWidget(score);
    }
    column->addStretch(1);
    return slot;
}

// Three small grey dots between the two lists.
class HighscoreDots : public QWidget
{
public:
    explicit HighscoreDots(QWidget* parent) : QWidget(parent) { setFixedHeight(24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::disabled);
        for (int i = -1; i <= 1; ++i)
        {
            // The centres lie 12 apart around the middle: in a width of 200 at x = 88, 100 and
            // 112.
            painter.drawEllipse(QPointF(width() / 2.0 + i * 12, height() / 2.0), 3, 3);
        }
    }
};
} // namespace

QString HighscoreText::score(double score)
{
    // Converted to an integer first, since formatting the double directly would switch to an
    // exponent for large values: 1234567 would read 1.23457e+06. A score of 1234.5 gives "1235".
    return QString::number(static_cast<qint64>(std::round(score)));
}

QString HighscoreText::ownPlace(const QList<HighscoreEntryResponse>& highscores, const QString& username)
{
    for (const HighscoreEntryResponse& entry : highscores)
    {
        if (entry.profile.username == username)
        {
            // The first match decides, even when its place is below 1. Later records with the same
            // username are not looked at.
            return entry.densePosition < 1 ? QStringLiteral("-") : QString::number(entry.densePosition);
        }
    }
    return QStringLiteral("-");
}

// m_rows takes its size from the member m_entries, since the parameter has already been moved
// from. This relies on m_entries being declared before m_rows in the class.
HighscoreColumn::HighscoreColumn(QList<HighscoreEntryResponse> entries, OpenProfile openProfile,
                                 QWidget* parent)
    : QWidget(parent), m_entries(std::move(entries)), m_openProfile(std::move(openProfile)),
      m_rows(std::size_t(m_entries.size()), nullptr)
{
    setObjectName(QStringLiteral("highscoreColumn"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The full height is fixed while no row exists yet, so the scroll range is right from the
    // start and does not jump as rows appear.
    setFixedHeight(sizeHint().height());
}

int HighscoreColumn::builtRows() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](QWidget* row) { return row != nullptr; }));
}

QSize HighscoreColumn::sizeHint() const
{
    const int count = int(m_entries.size());
    // Spacing lies only between rows: 3 records need 3 * 56 + 2 * 8 = 184. The empty case is
    // separate because the formula would give -8.
    return QSize(200, count == 0 ? 0 : count * kRowHeight + (count - 1) * kSpacing);
}

void HighscoreColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The search waits for the first show, when the column sits in its final parents. Once found,
    // the scroll area is kept, so showing the column again does not connect the signal twice.
    if (!m_scroll)
    {
        for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        {
            if (auto* scroll = qobject_cast<QScrollArea*>(ancestor))
            {
                m_scroll = scroll;
                connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
                        &HighscoreColumn::buildVisibleRows);
                break;
            }
        }
    }
    buildVisibleRows();
}

void HighscoreColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rows are placed by hand without a layout, so existing ones must be given the new width here.
    // Rows built later read the current width themselves.
    for (QWidget* row : m_rows)
    {
        if (row)
        {
            row->resize(width(), kRowHeight);
        }
    }
    buildVisibleRows();
}

// Creates the missing rows in the visible range plus one screen on either side. Nothing here
// removes rows, so the set only grows and scrolling back costs nothing.
void HighscoreColumn::buildVisibleRows()
{
    if (!isVisible() || m_entries.isEmpty())
    {
        return;
    }
    QRect visible = rect();
    if (m_scroll)
    {
        QWidget* viewport = m_scroll->viewport();
        // The viewport's area in this column, one screen more below and above.
        const QRect shown(mapFrom(viewport, QPoint(0, 0)), viewport->size());
        visible = shown.adjusted(0, -shown.height(), 0, shown.height()).intersected(rect());
        // The column is still more than a screen away from the viewport. A later scroll step calls
        // this again.
        if (visible.isEmpty())
        {
            return;
        }
    }
    // Example with 100 records and a 600 high viewport whose top is at y = 1000 in the column: the
    // widened range is 400 to 2199, and with a pitch of 64 that gives rows 6 to 34.
    const int pitch = kRowHeight + kSpacing;
    const int first = std::max(0, visible.top() / pitch);
    const int last = std::min(int(m_entries.size()) - 1, visible.bottom() / pitch);
    for (int index = first; index <= last; ++index)
    {
        if (!m_rows[std::size_t(index)])
        {
            m_rows[std::size_t(index)] = buildRow(index);
        }
    }
}

QWidget* HighscoreColumn::buildRow(int index)
{
    const HighscoreEntryResponse& entry = m_entries[index];
    std::function<void()> tap;
    if (m_openProfile)
    {
        // Callback and profile are captured by value, so the action needs nothing from the column
        // when it runs.
        tap = [open = m_openProfile, profile = entry.profile] { open(profile); };
    }
    auto* row = new HighscoreRow(entry, tap, this);
    row->setGeometry(0, index * (kRowHeight + kSpacing), width(), kRowHeight);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    row->show();
    return row;
}

HighscoreWidget::HighscoreWidget(QList<HighscoreEntryResponse> highscores, OpenProfile openProfile,
                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("highscoreWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto* podium = new QWidget(this);
    podium->setObjectName(QStringLiteral("podium"));
    auto* places = new QHBoxLayout(podium);
    places->setContentsMargins(0, 0, 0, 0);
    places->addStretch(1);
    // Left to right order on screen. m_slots is still indexed by position - 1, so m_slots[0] is
    // the slot in the middle.
    for (const int position : {2, 1, 3})
    {
        const HighscoreEntryResponse* entry =
            highscores.size() >= position ? &highscores[position - 1] : nullptr;
        m_slots[position - 1] = buildPodiumSlot(entry, position, openProfile, podium);
        places->addWidget(m_slots[position - 1], 0, Qt::AlignTop);
        places->addStretch(1);
    }
    column->addWidget(podium);

    // The podium stays above this text, with three unfilled slots.
    if (highscores.isEmpty())
    {
        auto* empty = new StyledLabel(Theme::TextStyle::bodyLarge, this);
        empty->setObjectName(QStringLiteral("emptyLeaderboard"));
        empty->setAlignment(Qt::AlignHCenter);
        empty->setText(localizations(this).emptyLeaderboardDescription());
        m_empty = empty;
        column->addWidget(empty);
    }
    if (highscores.size() > 3)
    {
        // `mid` stops at the end of the list: 10 records give this column 7 rows, 20 records give
        // it 12 and leave 5 for the second column.
        m_first = new HighscoreColumn(highscores.mid(3, kFirstListEnd - 3), openProfile, this);
        column->addWidget(m_first);
    }
    if (highscores.size() > kFirstListEnd)
    {
        m_dots = new HighscoreDots(this);
        m_dots->setObjectName(QStringLiteral("highscoreDots"));
        column->addWidget(m_dots);
        m_second = new HighscoreColumn(highscores.mid(kFirstListEnd), openProfile, this);
        column->addWidget(m_second);
    }
    column->addStretch(1);
}

} // namespace kadenzo
