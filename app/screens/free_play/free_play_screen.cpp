#include "screens/free_play/free_play_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "screens/free_play/keyboard_drumming_hint.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/drum_kit/finger_drum_pad_desktop.h"
#include "widgets/navigation/screen_factory.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMetaProperty>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr int kBandHeight = 72;
constexpr int kTitleSide = 92;
constexpr int kConnectionButtonSize = 72;
constexpr int kConnectionButtonRight = 16;
// The least space between the title and the button's box, and between the
// title and the area's edges.
constexpr int kTitleClearance = 24;
// Under the band, above the button in its own row.
constexpr int kButtonRowGap = 4;
} // namespace

FreePlayScreen::FreePlayScreen(ModelRegistry& models, ScreenFactory& screens, std::function<void()> keepAwake,
                               QWidget* parent)
    : QWidget(parent), m_models(models), m_keepAwake(std::move(keepAwake))
{
    setObjectName(QStringLiteral("FreePlayScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    m_drumKit = models.get<DrumKitModel>();
    m_notes = models.get<NotesModel>();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(42);
    // The band: the title, centred, and the connection button at its right
    // end, both placed by layoutTopBar().
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("freePlayTitleBand"));
    m_band->setFixedHeight(kBandHeight);
    m_title = new QLabel(m_band);
    m_title->setTextFormat(Qt::PlainText); // the kit's name comes from the backend
    m_title->setObjectName(QStringLiteral("kitNameTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(Theme::font(Theme::TextStyle::headlineSmall, 2));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Theme::darkText);
    m_title->setPalette(titlePalette);
    m_band->installEventFilter(this);
    layout->addWidget(m_band);
    // The button's own row under the band, empty unless the area is too
    // narrow for the title beside the widened button.
    m_buttonRow = new QWidget(this);
    m_buttonRow->setObjectName(QStringLiteral("freePlayButtonRow"));
    m_buttonRow->setFixedHeight(0);
    layout->addWidget(m_buttonRow);

    m_connection = screens.createConnectionButton();
    if (!m_connection)
    {
        m_connection = new QWidget();
        m_connection->setObjectName(QStringLiteral("ConnectionButtonWidget"));
        m_connection->setFixedSize(kConnectionButtonSize, kConnectionButtonSize);
    }
    m_connection->setParent(m_band);
    m_connection->installEventFilter(this);
    // A button that widens says where its box lies: the title follows it.
    const int boxProperty = m_connection->metaObject()->indexOfProperty("boxRect");
    if (boxProperty >= 0)
    {
        const QMetaProperty property = m_connection->metaObject()->property(boxProperty);
        if (property.hasNotifySignal())
        {
            connect(m_connection, property.notifySignal(), this,
                    metaObject()->method(metaObject()->indexOfSlot("layoutTopBar()")));
        }
    }
    layout->addStretch(1);
    m_kitSlot = new QVBoxLayout();
    m_kitSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_kitSlot);
    layout->addStretch(2);

    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &FreePlayScreen::refreshTitle);
    }
    if (m_notes && m_keepAwake)
    {
        connect(m_notes, &StateModel::changed, this, [this] { m_keepAwake(); });
    }
    m_keyboardHint = new KeyboardDrummingHint(this, m_drumKit);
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
    layoutTopBar();
}

void FreePlayScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        refreshTitle();
    }
    QWidget::changeEvent(event);
}

void FreePlayScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeKit();
    layoutTopBar();
}

bool FreePlayScreen::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_connection || watched == m_band) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    {
        layoutTopBar();
    }
    return QWidget::eventFilter(watched, event);
}

QRect FreePlayScreen::connectionBox() const
{
    const QVariant box = m_connection->property("boxRect");
    const QRect inButton = box.canConvert<QRect>() ? box.toRect() : m_connection->rect();
    return inButton.translated(m_connection->pos());
}

void FreePlayScreen::layoutTopBar()
{
    if (!m_connection || !m_band || m_layingOut)
    {
        return;
    }
    m_layingOut = true;
    const int width = this->width();
    const QSize button = m_connection->size().isEmpty() ? m_connection->sizeHint() : m_connection->size();
    const int buttonLeft = width - kConnectionButtonRight - button.width();
    const QFontMetrics metrics(m_title->font());
    const int titleWidth = metrics.horizontalAdvance(m_title->text()) + 2;
    // The title is centred with 92 px on each side; a longer name wraps
    // onto a second line rather than being cut off.
    const int room = std::max(width - 2 * kTitleSide, 2 * kTitleClearance);
    const int shown = std::min(titleWidth, room);

    // The button keeps the band while the title fits beside it at its widest
    // (the whole widget); else it takes a row of its own under the band, so
    // that it never jumps between the two while it widens or shrinks.
    const bool inBand = buttonLeft - kTitleClearance - shown >= kTitleClearance;
    QWidget* host = inBand ? m_band : m_buttonRow;
    if (m_connection->parentWidget() != host)
    {
        m_connection->setParent(host);
        m_connection->show();
    }
    m_buttonRow->setFixedHeight(inBand ? 0 : button.height() + kButtonRowGap);
    m_connection->setGeometry(buttonLeft, inBand ? (kBandHeight - button.height()) / 2 : kButtonRowGap,
                              button.width(), button.height());
    m_connection->raise();

    // The title, centred between its side spaces; beside the button it moves
    // left of the button's box as far as it has to, following the box while
    // it widens or shrinks.
    int left = (width - shown) / 2;
    if (inBand)
    {
        const QRect box = connectionBox();
        left = std::min(left, box.left() - kTitleClearance - shown);
    }
    left = std::max(left, kTitleClearance);
    // QLabel::setWordWrap asks the band to lay out again even when nothing
    // changes, and the band's layout request brings us back here: set it only
    // when it changes, or the band lays out and repaints on every pass of the
    // event loop.
    const bool wrap = titleWidth > room;
    if (m_title->wordWrap() != wrap)
    {
        m_title->setWordWrap(wrap);
    }
    m_title->setGeometry(left, 0, shown, kBandHeight);
    m_layingOut = false;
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
