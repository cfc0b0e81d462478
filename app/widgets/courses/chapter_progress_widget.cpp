/*
 * Shows how many rods and heads a course has earned and lets the user tap either counter. The
 * helper builds each counter from an icon, a dot and a label, and hands those parts back through
 * reference parameters. Everything on display is derived in refresh, from the course copy and two
 * flags in the preferences, so the constructor, setCourse and tapCounter all end up there after
 * changing state. Clicks are not handled by the counters: they travel up to this widget, which
 * decides by position which one was hit.
 */
#include "widgets/courses/chapter_progress_widget.h"

#include "app_localizations.h"
#include "services/storage/preferences.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

namespace
{
// A filled circle of fixed size, used both for the marker on an icon and for the separator between
// the counters. It lets mouse events through, so a click on it counts for what lies beneath.
class Dot : public QWidget
{
public:
    Dot(QColor colour, int size, QWidget* parent) : QWidget(parent), m_colour(colour)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(rect());
    }

private:
    QColor m_colour;
};

// One counter: the icon with its dot at the top right, a gap, the text.
QWidget* counter(const QString& asset, int iconWidth, int gap, QWidget*& icon, QWidget*& dot,
                 StyledLabel*& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    auto* iconBox = new QWidget(box);
    // The box is 4 pixels larger than the icon so the dot can stick out at the top right. For the
    // 25 pixel icon the box is 29 wide, the icon starts 4 down, and the 10 pixel dot sits at x 19,
    // ending exactly at 29.
    iconBox->setFixedSize(iconWidth + 4, iconWidth + 4);
    icon = new AssetImageView(asset, {iconWidth, iconWidth}, iconBox);
    icon->setGeometry(0, 4, iconWidth, iconWidth);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    dot = new Dot(Theme::tutorial, 10, iconBox);
    dot->move(iconWidth - 6, 0);
    row->addWidget(iconBox);
    text = new StyledLabel(Theme::TextStyle::bodyLarge, box);
    text->setTextStyle(Theme::TextStyle::bodyLarge, 2);
    text->setColor(Theme::darkText);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text);
    return box;
}
} // namespace

ChapterProgressWidget::ChapterProgressWidget(const Course& course, Preferences* preferences,
                                             std::function<void(bool, QWidget*)> onTap, QWidget* parent)
    : QWidget(parent), m_course(course), m_preferences(preferences), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("chapterProgress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_rodCounter = counter(QStringLiteral("assets/images/courses/tension-rod-bold.png"), 25, 6, m_rodIcon,
                           m_rodDot, m_rods, this);
    m_rodCounter->setObjectName(QStringLiteral("tensionRodKey"));
    m_headCounter = counter(QStringLiteral("assets/images/courses/drum-head-bold.png"), 27, 8, m_headIcon,
                            m_headDot, m_heads, this);
    m_headCounter->setObjectName(QStringLiteral("drumHeadKey"));
    row->addWidget(m_rodCounter);
    row->addWidget(new Dot(Theme::disabled, 4, this), 0, Qt::AlignVCenter);
    row->addWidget(m_headCounter);
    refresh();
}

void ChapterProgressWidget::setCourse(const Course& course)
{
    m_course = course;
    refresh();
}

bool ChapterProgressWidget::showsDot(bool tensionRods) const
{
    // isHidden reads the dot's own flag, whereas isVisible would also be false while a parent is
    // not shown yet.
    return !(tensionRods ? m_rodDot : m_headDot)->isHidden();
}

QString ChapterProgressWidget::rodsText() const
{
    return m_rods->text();
}

QString ChapterProgressWidget::headsText() const
{
    return m_heads->text();
}

void ChapterProgressWidget::refresh()
{
    // Both counters are empty without the store.
    const bool ready = m_preferences != nullptr;
    m_rodCounter->setVisible(ready);
    m_headCounter->setVisible(ready);
    if (!ready)
    {
        return;
    }
    // A flag that was never stored counts as false, so a new user sees both dots.
    m_rodDot->setVisible(!m_preferences->getBool(kRodsExplained).value_or(false));
    m_headDot->setVisible(!m_preferences->getBool(kHeadsExplained).value_or(false));
    const AppLocalizations& texts = localizations(this);
    // With 3 chapters the totals are 24 rods and 3 heads.
    m_rods->setText(texts.slash(int(m_course.earnedTensionRods), int(m_course.chapterCount * 8)));
    m_heads->setText(texts.slash(int(m_course.earnedDrumHeads), int(m_course.chapterCount)));
}

void ChapterProgressWidget::tapCounter(bool tensionRods)
{
    if (!m_preferences)
    {
        return;
    }
    // Stored before refresh, because refresh reads the flag back to hide the dot.
    m_preferences->setBool(tensionRods ? kRodsExplained : kHeadsExplained, true);
    refresh();
    if (m_onTap)
    {
        m_onTap(tensionRods, tensionRods ? m_rodIcon : m_headIcon);
    }
}

void ChapterProgressWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The event position and the counters' geometry are both in this widget's coordinates. A click
    // on the separator or in the spacing matches neither counter and does nothing.
    if (m_rodCounter->geometry().contains(at))
    {
        tapCounter(true);
    }
    else if (m_headCounter->geometry().contains(at))
    {
        tapCounter(false);
    }
}

} // namespace kadenzo
