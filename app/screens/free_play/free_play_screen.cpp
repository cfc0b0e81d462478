#include "screens/free_play/free_play_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "services/app_hooks.h"
#include "services/wake_lock/wake_lock_handler.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/drum_kit/finger_drum_pad_desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr int kConnectionButtonSize = 72;
constexpr int kConnectionButtonRight = 16;
} // namespace

FreePlayScreen::FreePlayScreen(ModelRegistry& models, std::function<void()> keepAwake, QWidget* parent)
    : QWidget(parent), m_models(models), m_keepAwake(std::move(keepAwake))
{
    setObjectName(QStringLiteral("FreePlayScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    if (!m_keepAwake)
    {
        m_keepAwake = [] { WakeLockHandler::instance().updateWakeLock(); };
    }
    m_drumKit = models.get<DrumKitModel>();
    m_notes = models.get<NotesModel>();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(42);
    auto* band = new QWidget(this);
    band->setFixedHeight(72);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(92, 0, 0, 0);
    bandLayout->setSpacing(0);
    m_title = new QLabel(band);
    m_title->setTextFormat(Qt::PlainText); // the kit's name comes from the backend
    m_title->setObjectName(QStringLiteral("kitNameTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(Theme::font(Theme::TextStyle::headlineSmall, 2));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Theme::darkText);
    m_title->setPalette(titlePalette);
    bandLayout->addWidget(m_title, 1);
    // The device connection button, right-aligned; it grows to the left
    // while it shows its status text.
    // It lies over the band, so that the title keeps its place.
    m_band = band;
    m_connection = appHooks().createConnectionButton();
    if (!m_connection)
    {
        m_connection = new QWidget();
        m_connection->setObjectName(QStringLiteral("ConnectionButtonWidget"));
        m_connection->setFixedSize(kConnectionButtonSize, kConnectionButtonSize);
    }
    m_connection->setParent(band);
    m_connection->installEventFilter(this);
    band->installEventFilter(this);
    bandLayout->addSpacing(92);
    layout->addWidget(band);
    layout->addStretch(1);
    m_kitSlot = new QVBoxLayout();
    m_kitSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_kitSlot);
    layout->addStretch(2);

    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &FreePlayScreen::refreshTitle);
    }
    if (m_notes)
    {
        connect(m_notes, &StateModel::changed, this, [this] { m_keepAwake(); });
    }
    refreshTitle();
}

FreePlayScreen::~FreePlayScreen() = default;

double FreePlayScreen::kitScale(double windowWidth)
{
    return std::min(windowWidth - kLeftColumn, 750.0) / 455.0;
}

QString FreePlayScreen::title() const
{
    return m_title->text();
}

void FreePlayScreen::refreshTitle()
{
    const QString name = m_drumKit ? m_drumKit->selectedDrumKitTranslatedName() : QString();
    m_title->setText(localizations(this).kitNameTitle(name));
}

void FreePlayScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeKit();
    placeConnectionButton();
}

bool FreePlayScreen::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_connection || watched == m_band) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    {
        placeConnectionButton();
    }
    return QWidget::eventFilter(watched, event);
}

void FreePlayScreen::placeConnectionButton()
{
    if (!m_connection || !m_band)
    {
        return;
    }
    const QSize size = m_connection->size().isEmpty() ? m_connection->sizeHint() : m_connection->size();
    m_connection->setGeometry(m_band->width() - kConnectionButtonRight - size.width(),
                              (m_band->height() - size.height()) / 2, size.width(), size.height());
    m_connection->raise();
}

void FreePlayScreen::placeKit()
{
    // The screen fills the window beside the left column.
    const double windowWidth = width() + kLeftColumn;
    const double scale = kitScale(windowWidth);
    if (scale == m_scale)
    {
        if (m_kitView)
        {
            m_kitView->pads()->setWindowHeight(window()->height());
        }
        return;
    }
    m_scale = scale;
    delete m_kitView;
    m_kitView = nullptr;
    if (scale <= 0.0)
    {
        return; // too narrow a window for any kit
    }
    // The kit's horizontal offset follows the window it was first shown in.
    if (!m_firstWindowWidth)
    {
        m_firstWindowWidth = windowWidth;
    }
    m_kitView = new DrumKitLoadingWidget(m_models, scale, m_firstWindowWidth, this);
    m_kitView->pads()->setWindowHeight(window()->height());
    m_kitSlot->addWidget(m_kitView);
}

} // namespace kadenzo
