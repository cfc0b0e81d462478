/*
 * Builds a scrolling page about one chapter: a header with cover art and song facts, then a white
 * sheet with the chapter's title and its description. The content is laid out once in the
 * constructor and not rebuilt. What changes later is the backdrop, a white area beneath the
 * transparent scroll area that layoutBackdrop resizes whenever the list scrolls or the body
 * changes size. The body's size changes arrive through an event filter, because the body is a
 * plain widget.
 */
#include "screens/courses/chapter_info_screen.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/highway/cover_art_image.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kArtSide = 120;
constexpr int kSheetRadius = 20;

// The white sheet with rounded top corners.
class InfoSheet : public QWidget
{
public:
    explicit InfoSheet(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The shape is 20 taller than the widget, so its lower rounded corners are cut off. In a
        // sheet 300 high they would lie between 280 and 320, where the curve starts only at 300,
        // and the foot stays square.
        path.addRoundedRect(QRectF(0, 0, width(), height() + kSheetRadius), kSheetRadius, kSheetRadius);
        painter.fillPath(path, Qt::white);
    }
};

// The chapter title in its light grey box.
class TitleBox : public QWidget
{
public:
    explicit TitleBox(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the default pen would draw an outline around the box.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::pageBackground);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// Fills its whole box with white; it is used as the backdrop behind the list.
class WhiteArea : public QWidget
{
public:
    explicit WhiteArea(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// `weightSteps` is passed on with the style: the tempo and time signature lines use 1, the other
// labels 0. The colour is the same for all of them.
StyledLabel* label(Theme::TextStyle style, int weightSteps, const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(style, parent);
    label->setTextStyle(style, weightSteps);
    label->setText(text);
    label->setColor(Theme::darkText);
    return label;
}
} // namespace

// `chapter` is moved into m_chapter, so the body must read m_chapter only. The tooltips and the
// glossary are likewise handed over to the tooltip widget and are not kept here.
ChapterInfoScreen::ChapterInfoScreen(Chapter chapter, int index, QWidget* context, QList<Tooltip> tooltips,
                                     TooltipWidget::Services glossary, QWidget* parent)
    : QWidget(parent), m_chapter(std::move(chapter)), m_index(index), m_context(context)
{
    setObjectName(QStringLiteral("ChapterInfoScreen"));
    const AppLocalizations& texts = localizations(this);
    m_body = new QWidget;
    // Created before the scroll area in the same parent, which stacks it underneath; created
    // later, it would cover the list.
    m_backdrop = new WhiteArea(m_body);
    m_backdrop->setObjectName(QStringLiteral("infoBackdrop"));
    // The list opens unscrolled, where the backdrop has no height.
    m_backdrop->hide();

    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);

    // The header: album art and the song's facts beside it.
    auto* header = new QWidget(content);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 24);
    headerRow->setSpacing(16);
    auto* art = new CoverArtImage(m_chapter, header);
    art->setObjectName(QStringLiteral("chapterAlbumArt"));
    art->setFixedSize(kArtSide, kArtSide);
    // Aligned to the top, so the art keeps its place when long facts make the header taller than
    // 120.
    headerRow->addWidget(art, 0, Qt::AlignTop);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(4);
    facts->addWidget(label(Theme::TextStyle::headlineSmall, 0, m_chapter.songTitle, header));
    facts->addWidget(label(Theme::TextStyle::bodyLarge, 0, m_chapter.artist, header));
    auto* divider = new QFrame(header);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::divider.name()));
    facts->addSpacing(4);
    facts->addWidget(divider);
    facts->addSpacing(4);
    // The unit is added before the text is localised: "90" is passed on as "90 BPM".
    m_tempo = label(Theme::TextStyle::bodyMedium, 1,
                    texts.temposTitle(m_chapter.bpms + QStringLiteral(" BPM")), header);
    m_tempo->setObjectName(QStringLiteral("chapterTempo"));
    facts->addWidget(m_tempo);
    m_timeSignatures =
        label(Theme::TextStyle::bodyMedium, 1, texts.timeSignaturesTitle(m_chapter.timeSignatures), header);
    m_timeSignatures->setObjectName(QStringLiteral("chapterTimeSignatures"));
    facts->addWidget(m_timeSignatures);
    facts->addStretch(1);
    // The art is fixed at 120, so the stretch gives the facts the rest of the width.
    headerRow->addLayout(facts, 1);
    list->addWidget(header);

    // The sheet: what the learner will learn.
    m_sheet = new InfoSheet(content);
    m_sheet->setObjectName(QStringLiteral("infoSheet"));
    auto* sheet = new QVBoxLayout(m_sheet);
    sheet->setContentsMargins(16, 24, 16, 24);
    sheet->setSpacing(16);
    // Each of the sheet's labels takes the sheet or the title box as parent, so they are destroyed
    // together with it.
    sheet->addWidget(label(Theme::TextStyle::titleMedium, 0, texts.whatYouWillLearn(), m_sheet));
    auto* titleBox = new TitleBox(m_sheet);
    auto* titleRow = new QVBoxLayout(titleBox);
    titleRow->setContentsMargins(16, 12, 16, 12);
    StyledLabel* chapterTitle = label(Theme::TextStyle::titleSmall, 0, m_chapter.title, titleBox);
    chapterTitle->setAlignment(Qt::AlignHCenter);
    titleRow->addWidget(chapterTitle);
    sheet->addWidget(titleBox);
    m_tooltip =
        new TooltipWidget(std::move(tooltips), m_chapter.description, false, std::move(glossary), m_sheet);
    sheet->addWidget(m_tooltip);
    // Extra height of the sheet collects below the description instead of spreading its rows
    // apart.
    sheet->addStretch(1);
    // The list is at least as tall as its viewport, and the sheet takes what
    // the header leaves: it reaches at least to the foot of the screen.
    list->addWidget(m_sheet, 1);
    m_scroll = transparentScrollArea(content, m_body);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_scroll);
    // Installed once m_scroll exists, because a resize leads to layoutBackdrop, which uses it
    // without a check.
    m_body->installEventFilter(this);

    // Covers scrolling; the event filter covers the other cause, a new size of the body.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ChapterInfoScreen::layoutBackdrop);

    PageScaffoldOptions options;
    options.title = title();
    options.leftStyle = TopBarStyle::close;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(m_body, options, this));
}

QString ChapterInfoScreen::title() const
{
    // The index counts from zero and the title from one, so index 0 gives chapter 1.
    return localizations(this).chapterNumberTitle(m_index + 1);
}

bool ChapterInfoScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
    {
        layoutBackdrop();
    }
    // The resize is only observed and goes on to the base class, so the body still lays itself
    // out.
    return QWidget::eventFilter(watched, event);
}

void ChapterInfoScreen::layoutBackdrop()
{
    // Behind the list at the foot: as high as the list is scrolled.
    const int offset = m_scroll->verticalScrollBar()->value();
    // With the body and the viewport both 700 high and an offset of 120 this is 120, so the
    // backdrop covers y 580 to 700. A viewport 2 lower than the body takes 2 off, giving 118. At
    // offset 0 it is 0.
    const int height = offset > 0 ? m_scroll->viewport()->height() - m_body->height() + offset : 0;
    m_backdrop->setVisible(height > 0);
    // The height can be negative when the viewport is lower than the body by more than the offset,
    // for example 698 - 700 + 1 = -1. It is then cut to 0, and the line above has already hidden
    // the backdrop.
    m_backdrop->setGeometry(0, m_body->height() - std::max(0, height), m_body->width(), std::max(0, height));
}

} // namespace kadenzo
