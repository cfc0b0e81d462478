/*
 * Builds the left pane once and then places the body's children by hand. A change of the session
 * model goes through rebuild(), which renews the mode's name and lays out again; a change of the
 * transport, a resize or a layout request goes straight to layoutBody(). That method derives the
 * chapter block's size from the body's height and the section panel, and from it picks the centred
 * or the row arrangement.
 */
#include "widgets/highway/highway_left_widget.h"

#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/image_button.h"
#include "widgets/highway/highway_bottom_widget.h"
#include "widgets/highway/highway_left_cover_art.h"
#include "widgets/highway/highway_left_info_column.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{
namespace
{

constexpr int kPadding = 16;
constexpr int kModeBoxHeight = 36;

// The rounded box behind the mode's name.
class ModeBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::divider, 1.0));
        painter.setBrush(Theme::card);
        // Moved in by half the pen's width, so the 1 wide outline is not cut at the widget's edge;
        // a radius of half the height makes the ends round.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                                height() / 2.0);
    }
};

} // namespace

HighwayLeftWidget::HighwayLeftWidget(const SessionModels& session, ScreenFactory* screens, Scrubber scrubber,
                                     QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("highwayLeftWidget"));
    const PlayAlongModel* playAlong = m_session.playAlong;
    const AppLocalizations& texts = localizations(parent ? parent : this);
    m_body = new QWidget();
    m_body->setObjectName(QStringLiteral("highwayLeftBody"));
    m_body->installEventFilter(this);
    PageScaffoldOptions options;
    // The title is read once here; rebuild() refreshes only the mode's name.
    options.title =
        playAlong->mode() == PlayAlongMode::tutorial
            ? texts.gettingStartedTitle()
            : texts.courseChapterTitle2(int(playAlong->chapter().level), playAlong->difficulty().difficulty);
    options.implyBackButton = false;
    auto* close = new ImageButton();
    close->setObjectName(QStringLiteral("sidebarCloseButton"));
    close->setImage(assetPixmap(QStringLiteral("assets/images/highway/sidebar-close.png"), 3.0).toImage());
    options.rightWidget = close;
    connect(close, &ImageButton::clicked, this, [this]() { m_session.playback->toggleSidebar(); });
    m_scaffold = new PageScaffold(m_body, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    m_modeBox = new ModeBox(m_body);
    m_modeLabel = new StyledLabel(Theme::TextStyle::labelLarge, m_modeBox);
    m_modeLabel->setObjectName(QStringLiteral("modeLabel"));
    m_modeLabel->setTextStyle(Theme::TextStyle::labelLarge, 1);
    m_modeLabel->setAlignment(Qt::AlignCenter);
    m_modeLabel->setColor(Theme::darkText);
    HighwayBottomWidget::Services bottom;
    bottom.scrubber = std::move(scrubber);
    // Without a factory the function stays empty, which the bar takes as having no connection
    // screen. The lambda keeps the bare pointer, so the factory must outlive the bar's use of it.
    if (screens)
    {
        bottom.showConnectionScreen = [screens](QWidget* key, bool fromOnboarding)
        { return screens->showConnectionScreen(key, fromOnboarding); };
    }
    m_bottom = new HighwayBottomWidget(m_session, std::move(bottom), m_body);
    // The transport's changes need only a new layout, since the section panel's state enters the
    // block's size; the session's can also change the mode's name. The first rebuild() comes last
    // because it uses the label, the box and the bar made above.
    connect(m_session.playAlong, &StateModel::changed, this, &HighwayLeftWidget::rebuild);
    connect(m_session.playback, &StateModel::changed, this, &HighwayLeftWidget::layoutBody);
    rebuild();
}

HighwayLeftWidget::~HighwayLeftWidget() = default;

// The block gives way one for one as the body shrinks: a body of 880 gives 195, or 163 with the
// section panel open. The row starts at 120, so at a body of 805 or less, or 837 with the panel
// open. Low bodies give negative sizes, which sideFor() raises to 120.
double HighwayLeftWidget::chapterBlockSize(double bodyHeight, bool sectionPanelOpen)
{
    return bodyHeight + 215.0 - 900.0 - (sectionPanelOpen ? 32.0 : 0.0);
}

// A running guided practice takes precedence over the name of the session's own mode.
void HighwayLeftWidget::rebuild()
{
    const PlayAlongModel* playAlong = m_session.playAlong;
    const AppLocalizations& texts = localizations(this);
    const QString mode = playAlong->isGuidedPracticeRunning()
                             ? texts.guidedPracticeModeName()
                             : fullName(playAlong->mode(), appContext().texts());
    m_modeLabel->setText(mode.toUpper());
    layoutBody();
}

void HighwayLeftWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBody();
}

bool HighwayLeftWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The bottom bar asks for a new height as its controls open and close.
    if (watched == m_body && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    {
        layoutBody();
    }
    return QWidget::eventFilter(watched, event);
}

// Until a pass finds a body with some area, the cover and the details do not exist and their
// getters return null.
void HighwayLeftWidget::layoutBody()
{
    const int width = m_body->width();
    const int height = m_body->height();
    if (width <= 0 || height <= 0)
    {
        return;
    }
    const double s = chapterBlockSize(height, m_session.playback->isSectionPanelOpen());
    const bool row = s <= 120.0;
    // The chapter's block is made anew only for the other arrangement (the
    // session's chapter is its model's for good); within one the cover
    // takes the new size.
    if (row != m_row || !m_cover)
    {
        // Both are null on the first pass, where deleting does nothing. The test for a missing
        // cover is needed because m_row starts false, so a first centred pass would otherwise make
        // neither.
        delete m_cover;
        delete m_info;
        m_cover = new HighwayLeftCoverArt(s, m_session.playAlong->chapter(), m_body);
        m_info = new HighwayLeftInfoColumn(m_session.playAlong->chapter(),
                                           row ? Qt::AlignLeft : Qt::AlignHCenter, m_body);
        // Children added to a parent that is already visible stay hidden until they are shown.
        m_cover->show();
        m_info->show();
        m_row = row;
    }
    else if (HighwayLeftCoverArt::sideFor(s) != m_cover->side())
    {
        // The new fixed size can post another layout request to the body; in that pass the sides
        // match, so the layout settles instead of repeating.
        m_cover->setSize(s);
    }
    int y = kPadding;
    m_modeBox->setGeometry(kPadding, y, width - 2 * kPadding, kModeBoxHeight);
    const int labelWidth = m_modeBox->width() - 24;
    // Capped at the box's height so the centring below cannot give a negative top; a label 20 high
    // starts at 8.
    const int labelHeight = std::min(kModeBoxHeight, m_modeLabel->heightForWidth(labelWidth));
    m_modeLabel->setGeometry(12, (kModeBoxHeight - labelHeight) / 2, labelWidth, labelHeight);
    y += kModeBoxHeight + kPadding;
    const QSize cover = m_cover->size();
    if (!row)
    {
        // The cover's width includes its shadow band. With a side of 195 it is 211 wide and high,
        // so in a body 375 wide it starts at x 82, and the details follow at y 68 + 211 + 8 = 287.
        m_cover->move((width - cover.width()) / 2, y);
        y += cover.height() + 8;
        // Wrapped texts need a height that fits the width; a result of zero or less means there is
        // none, and the size hint serves instead.
        m_info->setGeometry(kPadding, y, width - 2 * kPadding,
                            m_info->heightForWidth(width - 2 * kPadding) > 0
                                ? m_info->heightForWidth(width - 2 * kPadding)
                                : m_info->sizeHint().height());
    }
    else
    {
        // Moved left by the cover's shadow band of 8, so the art itself starts at the padding of
        // 16. In a row the art is 120 wide and ends at 136, and the details start at 152, lowered
        // by 8 to level with the art's top.
        m_cover->move(kPadding - 8, y);
        const int left = kPadding + cover.width();
        m_info->setGeometry(left, y + 8, std::max(0, width - left - kPadding), m_info->sizeHint().height());
    }
    // The bar keeps the pane's padding: times, track and pause button stand
    // clear of the pane's edges as the rest of its content does.
    const int bottomHeight = std::max(m_bottom->sizeHint().height(), 0);
    // Pinned to the body's bottom edge whatever the height of the content above.
    m_bottom->setGeometry(kPadding, height - bottomHeight, std::max(0, width - 2 * kPadding), bottomHeight);
}

} // namespace kadenzo
