/*
 * Draws the homework card of a student and leads from it to the homework page. The constructor
 * builds the fixed header and an empty container, and rebuild() fills that container from the
 * stored enrolment, again after each setEnrollment(). A tap goes through open(), which starts the
 * load, pushes the page and leaves a callback for its closing. That callback resets the shared
 * homework model first and then runs the owner's `onClosed`, after which the rows are built once
 * more.
 */
#include "screens/classroom/student_homework_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/homework_model.h"
#include "screens/classroom/homework_screen.h"
#include "services/async_helpers.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/classroom/homework_activity_widget.h"
#include "widgets/classroom/homework_assignment_widget.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/classroom/rounded_box.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The chevron turned a quarter turn: pointing down.
class TurnedChevron : public QWidget
{
public:
    explicit TurnedChevron(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage image =
            loadAssetImage(QString::fromLatin1(StudentHomeworkWidget::kChevron), devicePixelRatioF());
        if (image.isNull())
        {
            return;
        }
        // Size in logical units, since the image may hold more pixels than it covers: 40 pixels at
        // a ratio of 2 give 20.
        const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
        // The origin moves to the middle of the widget before the turn, and the image is drawn
        // centred on that origin. Without the shift it would swing round the top left corner and
        // out of view.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(90);
        painter.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), image);
    }
};
} // namespace

StudentHomeworkWidget::StudentHomeworkWidget(ModelRegistry& models, ScreenFactory& screens,
                                             CourseContent* content,
                                             DetailedStudentEnrollmentResponse enrollment,
                                             std::function<QFuture<void>()> onClosed, QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_content(content),
      m_enrollment(std::move(enrollment)), m_onClosed(std::move(onClosed))
{
    setObjectName(QStringLiteral("studentHomework"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* title = new StyledLabel(Theme::TextStyle::titleLarge, this);
    title->setText(QStringLiteral("Homework"));
    title->setColor(Theme::darkText);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(new TurnedChevron(this));
    column->addLayout(header);
    // rebuild() clears the direct children of this widget, so the header stays outside it. The
    // container and its layout must exist before the first rebuild() below.
    m_items = new QWidget(this);
    auto* items = new QVBoxLayout(m_items);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(10);
    column->addWidget(m_items);
    rebuild();
}

void StudentHomeworkWidget::setEnrollment(DetailedStudentEnrollmentResponse enrollment)
{
    m_enrollment = std::move(enrollment);
    rebuild();
}

void StudentHomeworkWidget::rebuild()
{
    // deleteLater() leaves the old rows alive until control is back in the event loop, so they are
    // hidden at once; a hidden widget takes no room in the layout beside the new rows. Direct
    // children are enough, as each box deletes what it contains. The layout is not a widget and
    // stays.
    for (QWidget* old : m_items->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        old->hide();
        old->deleteLater();
    }
    QLayout* items = m_items->layout();
    const auto& activity = m_enrollment.activeHomework;
    // A missing list and an empty one are treated alike: both give the single "no assignments"
    // box.
    if (!activity || activity->isEmpty())
    {
        auto* box = new RoundedBox(Qt::white, 10, m_items);
        auto* line = new QVBoxLayout(box);
        line->setContentsMargins(16, 20, 16, 20);
        auto* text = new StyledLabel(Theme::TextStyle::bodyLarge, box);
        text->setObjectName(QStringLiteral("noActivity"));
        text->setText(QStringLiteral("No assignments played in the last 7 days"));
        text->setAlignment(Qt::AlignCenter);
        text->setColor(Theme::text);
        line->addWidget(text);
        items->addWidget(box);
        return;
    }
    for (const HomeworkAssignmentActivityResponse& entry : *activity)
    {
        // Each box is a child of `m_items` from the start, which is how the next rebuild() finds
        // it.
        auto* box = new RoundedBox(Qt::white, 10, m_items);
        box->setObjectName(QStringLiteral("assignmentActivity"));
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(12, 12, 12, 8);
        lines->setSpacing(8);
        const HomeworkAssignmentResponse& assignment = entry.assignment;
        lines->addWidget(new HomeworkAssignmentWidget(
            HomeworkParts::coverArt(assignment.courseId, assignment.chapterId), assignment.songTitle,
            HomeworkParts::assignmentSubtitle(assignment), false, box));
        lines->addWidget(new HomeworkActivityWidget(entry, box));
        items->addWidget(box);
    }
}

void StudentHomeworkWidget::open()
{
    // `homework` is held as a plain pointer until the page closes, so the model has to outlive the
    // page.
    HomeworkModel* homework = m_models.get<HomeworkModel>();
    homework->fetchHomework(m_enrollment.id);
    QPointer<StudentHomeworkWidget> self(this);
    KadenzoNavigator::push(this, new HomeworkScreen(m_models, m_screens, m_content, m_enrollment.id), {},
                           [self, homework]
                           {
                               // The reset comes before the check on `self`, so the model is
                               // emptied even when this card was deleted while the page was open.
                               // Only the refresh depends on the card.
                               homework->reset();
                               if (!self || !self->m_onClosed)
                               {
                                   return;
                               }
                               // On success the rows are drawn from whatever enrolment is stored
                               // by then; a failure is swallowed and the present rows stay.
                               whenFinished(
                                   self, self->m_onClosed(), [self] { self->rebuild(); },
                                   [](std::exception_ptr) {});
                           });
}

void StudentHomeworkWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release inside the card counts as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        open();
    }
}

void StudentHomeworkWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), 20, 20);
}

} // namespace kadenzo
