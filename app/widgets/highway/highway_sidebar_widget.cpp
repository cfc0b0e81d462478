/*
 * Shows the collapsed pane as a fixed column and swaps its bottom button with the transport's
 * state. Clicks go to the shared playback model, whose change signal leads back to rebuild(), so
 * the buttons do not switch themselves. Escape is taken in two steps: event() claims it before
 * shortcuts see it, and keyPressEvent() then consumes the key press.
 */
#include "widgets/highway/highway_sidebar_widget.h"

#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/highway/highway_left_cover_art.h"
#include "widgets/page/asset_image.h"
#include "widgets/play_along/pause_button.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace kadenzo
{
namespace
{
constexpr int kCover = 94;
constexpr int kBigButton = 94;
} // namespace

HighwaySidebarWidget::HighwaySidebarWidget(const SessionModels& session, const Chapter& chapter,
                                           QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("highwaySidebarWidget"));
    setFixedWidth(kWidth);
    // Lets the column take the keyboard focus, by tab or click, so that key presses can reach it.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_open = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::image, QString(), this);
    m_open->setObjectName(QStringLiteral("sidebarOpenButton"));
    auto* openImage = new ImageButton();
    // The image only decorates the button: clicks pass through it to the button, which carries the
    // action.
    openImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    openImage->setImage(assetPixmap(QStringLiteral("assets/images/highway/sidebar-open.png"), 3.0).toImage());
    m_open->setChild(openImage);
    m_open->setOnPressed([this]() { m_session.playback->toggleSidebar(); });
    column->addWidget(m_open, 0, Qt::AlignLeft);

    // The 94 box overrules the cover's own clamp.
    auto* coverBox = new QWidget(this);
    coverBox->setFixedSize(kCover, kCover);
    auto* cover = new HighwayLeftCoverArt(kCover, chapter, coverBox);
    // Must follow the construction, which clamps 94 to 120 and fixes the widget at 136. With 94
    // set here, the cover's shadow band leaves 78 for the art itself.
    cover->setFixedSize(kCover, kCover);
    column->addWidget(coverBox, 0, Qt::AlignLeft);
    // Pushes the play and pause buttons to the column's bottom.
    column->addStretch(1);

    auto* play = new ImageButton(this);
    play->setObjectName(QStringLiteral("sidebarPlayButton"));
    play->setProperty("heroTag", QStringLiteral("play"));
    play->setImage(assetPixmap(QStringLiteral("assets/images/learn/play-button.png"), 3.0).toImage());
    play->setFixedSize(kBigButton, kBigButton);
    // The position is read at the click, so playing starts from where the song stands then, not
    // from where it stood when the column was built.
    connect(play, &ImageButton::clicked, this,
            [this]()
            { m_session.playback->playPressed(m_session.playAlong, m_session.duration->position()); });
    m_play = play;
    m_pause = new PauseButton(m_session, true, true, this);
    m_pause->setProperty("heroTag", QStringLiteral("pause"));
    // Both buttons stay in the column; a hidden widget takes no room in a layout, so the one shown
    // always stands at the bottom.
    column->addWidget(m_play, 0, Qt::AlignLeft);
    column->addWidget(m_pause, 0, Qt::AlignLeft);

    connect(m_session.playback, &StateModel::changed, this, &HighwaySidebarWidget::rebuild);
    connect(m_session.playAlong, &StateModel::changed, this, &HighwaySidebarWidget::rebuild);
    rebuild();
}

HighwaySidebarWidget::~HighwaySidebarWidget() = default;

// Any state other than paused shows the pause button, so exactly one of the two is set visible.
void HighwaySidebarWidget::rebuild()
{
    const bool paused = m_session.playback->state() == PlaybackType::paused;
    m_play->setVisible(paused);
    m_pause->setVisible(!paused);
}

bool HighwaySidebarWidget::event(QEvent* event)
{
    // Escape reaches the page before any shortcut that would pop it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    {
        // Accepting the override makes Qt deliver Escape as an ordinary key press instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HighwaySidebarWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        // An accepted key press does not travel on to the parent widgets; other keys take the
        // default path below.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kadenzo
