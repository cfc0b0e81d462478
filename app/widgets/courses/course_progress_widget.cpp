/*
 * Builds the progress row in the constructor: the chapter count, then for each counter a dot, an
 * icon and an "earned / total" label, with a stretch at both ends to keep the group centred. The
 * widget keeps pointers to its labels, and counterTexts() and chapterText() read the shown text
 * back from them instead of working it out again.
 */
#include "widgets/courses/course_progress_widget.h"

#include "app_localizations.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kadenzo
{

namespace
{
// The small grey dot between the parts.
class SeparatorDot : public QWidget
{
public:
    // paintEvent() fills the whole rect with an ellipse, so this fixed square size is what makes
    // the dot round.
    explicit SeparatorDot(QWidget* parent) : QWidget(parent) { setFixedSize(4, 4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::disabled);
        painter.drawEllipse(rect());
    }
};

StyledLabel* partLabel(const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(Theme::TextStyle::bodyMedium, parent);
    label->setTextStyle(Theme::TextStyle::bodyMedium, 1);
    label->setColor(Theme::darkText);
    label->setText(text);
    return label;
}
} // namespace

CourseProgressWidget::CourseProgressWidget(const Course& course, QWidget* parent)
    : QWidget(parent), m_course(course)
{
    setObjectName(QStringLiteral("courseProgress"));
    // The texts are looked up once here, so the labels keep the language the row was built with.
    const AppLocalizations& texts = localizations(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    row->addStretch(1);
    m_chapters = partLabel(chapterCountText(course, this), this);
    row->addWidget(m_chapters);
    // The rod and head totals grow with the chapters and the key total does not: a course of 5
    // chapters shows 5 * 8 = 40 rods, 5 heads and 3 keys.
    const struct
    {
        const char* asset;
        std::int64_t earned;
        std::int64_t total;
    } counters[] = {
        {"assets/images/courses/tension-rod.png", course.earnedTensionRods,
         course.chapterCount * kRodsPerChapter},
        {"assets/images/courses/drum-head.png", course.earnedDrumHeads, course.chapterCount},
        {"assets/images/courses/drum-key.png", course.earnedDrumKeys, kKeysPerCourse},
    };
    for (const auto& counter : counters)
    {
        row->addSpacing(2);
        row->addWidget(new SeparatorDot(this), 0, Qt::AlignVCenter);
        row->addSpacing(2);
        // The rod icon gets a narrower box, and it is recognised by its file name, so renaming
        // that asset would turn its box into 16 by 16.
        const QSize iconSize = QString::fromLatin1(counter.asset).contains(QStringLiteral("tension-rod"))
                                   ? QSize(10, 16)
                                   : QSize(16, 16);
        row->addWidget(new AssetImageView(QString::fromLatin1(counter.asset), iconSize, this), 0,
                       Qt::AlignVCenter);
        auto* label = partLabel(texts.slash(int(counter.earned), int(counter.total)), this);
        m_counters.append(label);
        row->addWidget(label);
    }
    row->addStretch(1);
}

QString CourseProgressWidget::chapterCountText(const Course& course, const QWidget* context)
{
    const AppLocalizations& texts = localizations(context);
    // Exactly 1 takes the singular text; 0 goes through the plural one with its number.
    return course.chapterCount == 1 ? texts.oneChapterTitle()
                                    : texts.multipleChapterTitle(int(course.chapterCount));
}

QStringList CourseProgressWidget::counterTexts() const
{
    QStringList texts;
    for (const StyledLabel* label : m_counters)
    {
        texts.append(label->text());
    }
    return texts;
}

QString CourseProgressWidget::chapterText() const
{
    return m_chapters->text();
}

} // namespace kadenzo
