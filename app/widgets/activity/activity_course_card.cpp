/*
 * Shows a course as a clickable card and hands that course to a callback. Mouse and keyboard both
 * end in press(), which is public, so other code can trigger the same action. The card keeps its
 * own copy of the course, so the callback receives a course that lives as long as the card does.
 */
#include "widgets/activity/activity_course_card.h"

#include "utils/styles/theme.h"
#include "widgets/activity/activity_white_box.h"
#include "widgets/page/styled_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kCourseCardPadding = 16;
constexpr int kCourseCardBand = 6;
} // namespace

ActivityCourseCard::ActivityCourseCard(const Course& course, std::function<void(const Course&)> open,
                                       QWidget* parent)
    : QWidget(parent), m_course(course), m_open(std::move(open)),
      m_title(new StyledLabel(Theme::TextStyle::titleMedium, this))
{
    setObjectName(QStringLiteral("activityCourseCard"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    // The left margin is 16 + 6 = 22, so the text keeps its full padding beside the accent band.
    layout->setContentsMargins(kCourseCardPadding + kCourseCardBand, kCourseCardPadding, kCourseCardPadding,
                               kCourseCardPadding);
    layout->setSpacing(6);
    m_title->setTextStyle(Theme::TextStyle::titleMedium, 1);
    m_title->setColor(Theme::darkText);
    m_title->setText(course.title);
    layout->addWidget(m_title);
    // The description stands in for an empty summary; when both are empty the card shows the title
    // alone.
    const QString text = !course.summary.isEmpty() ? course.summary : course.description;
    if (!text.isEmpty())
    {
        auto* summary = new StyledLabel(Theme::TextStyle::bodyMedium, this);
        summary->setText(text);
        layout->addWidget(summary);
    }
}

void ActivityCourseCard::press()
{
    // Calling an empty std::function would throw, so a card without a callback ignores the press.
    if (m_open)
    {
        m_open(m_course);
    }
}

void ActivityCourseCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), ActivityWhiteBox::kRadius, ActivityWhiteBox::kRadius);
    // The accent band on the leading edge marks it as something to open.
    painter.setBrush(Theme::accentBlue);
    // The same rounded shape is painted again, clipped to the leftmost 6 pixels, so the band
    // follows the card's rounded corners instead of filling them square.
    painter.setClipRect(QRect(0, 0, kCourseCardBand, height()));
    painter.drawRoundedRect(QRectF(rect()), ActivityWhiteBox::kRadius, ActivityWhiteBox::kRadius);
}

void ActivityCourseCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the card before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        press();
    }
}

void ActivityCourseCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
    {
        press();
        return;
    }
    // Other keys go to the base class, which ignores them so that they can reach the parent
    // widget.
    QWidget::keyPressEvent(event);
}

} // namespace kadenzo
