/*
 * Keeps the picker's state in three values: whether the box is open, which manufacturer is chosen
 * and the sorted catalogue. Every change to one of them is followed by rebuild(), which throws the
 * box's widgets away and makes new ones. Taps come back through headerTapped() and rowTapped(),
 * and listedRows() works out from the three values what the open box lists. The catalogue arrives
 * asynchronously, so the page starts with an empty one. Since no header outlives a rebuild, the
 * arrow's turn has to be started on the new header afterwards.
 */
#include "screens/onboarding/ekit/electronic_kit_search_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/sensors_model.h"
#include "screens/onboarding/onboarding_page.h"
#include "screens/onboarding/onboarding_picture.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(presetSearchLog, "kadenzo.preset_search")

const QString kDisclosureAsset = QStringLiteral("assets/images/general/disclosure-icon.png");
const QString kClearAsset = QStringLiteral("assets/images/general/clear-text-button.png");

// The blank keeps a manufacturer ahead of longer names that begin with it: "Ab z1" sorts before
// "Abc a1" because a blank is less than "c", while without it "Abz1" would come after "Abca1".
QString sortKey(const DeviceName& name)
{
    return name.manufacturerName + QLatin1Char(' ') + name.deviceName;
}

// The picker's header: the chosen manufacturer (or the grey prompt) and,
// on the right, the disclosure arrow that turns as the box opens, or the
// clear button once a manufacturer is chosen.
class PickerHeader : public QAbstractButton
{
public:
    // The arrow starts at rest in the given state, at 90 degrees when closed and 270 when open.
    // Only turnTo() makes it move.
    PickerHeader(QString text, bool prompt, bool clear, bool expanded, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_text(std::move(text)), m_prompt(prompt), m_clear(clear),
          m_angle(expanded ? 270.0 : 90.0)
    {
        setObjectName(QStringLiteral("pickerHeader"));
        // QAbstractButton has no size hint of its own, so the layout depends on this height to
        // give the header any room.
        setFixedHeight(ElectronicKitSearchScreen::kHeaderHeight);
        setCursor(Qt::PointingHandCursor);
    }

    // Turns the arrow from the other state's angle to this one's over 300 ms.
    void turnTo(bool expanded)
    {
        // The header was built for the new state and already rests at its final angle, so it is
        // first put back to the old one. Opening runs from 90 to 270 degrees, passing 180 after
        // 150 ms; closing runs the other way.
        m_angle = expanded ? 90.0 : 270.0;
        auto* turn = new QVariantAnimation(this);
        turn->setDuration(ElectronicKitSearchScreen::kTurnMs);
        turn->setStartValue(m_angle);
        turn->setEndValue(expanded ? 270.0 : 90.0);
        connect(turn, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value)
                {
                    m_angle = value.toDouble();
                    update();
                });
        // The animation deletes itself at the end. As a child of the header it also goes with it
        // when a rebuild comes in the middle of a turn, so the lambda never outlives the header it
        // paints.
        turn->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setFont(Theme::font(Theme::TextStyle::bodyLarge));
        painter.setPen(m_prompt ? Theme::disabled : Theme::darkText);
        // The right margin of 48 keeps the text off the icon. The clear picture, 20 wide and
        // centred 24 from the edge, covers 14 to 34, which leaves a gap of 14.
        const QRect textRect = rect().adjusted(16, 0, -48, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_text, Qt::ElideRight, textRect.width()));
        const QPointF centre(width() - 24, height() / 2.0);
        if (m_clear)
        {
            const QPixmap clear = assetPixmap(kClearAsset, devicePixelRatioF());
            const QSizeF size(20, 20);
            painter.drawPixmap(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), clear,
                               QRectF(clear.rect()));
            // The clear picture is never turned, so it is finished before the painter is moved and
            // rotated for the arrow.
            return;
        }
        const QPixmap arrow = assetPixmap(kDisclosureAsset, devicePixelRatioF());
        // Moving the origin to the arrow's centre before rotating makes the arrow spin in place;
        // its 7 × 12 rectangle is therefore given around (0, 0).
        painter.translate(centre);
        painter.rotate(m_angle);
        painter.drawPixmap(QRectF(-3.5, -6, 7, 12), arrow, QRectF(arrow.rect()));
    }

private:
    QString m_text;
    bool m_prompt;
    bool m_clear;
    double m_angle;
};

// One entry of the open picker: its text across the full width.
class PickerRow : public QAbstractButton
{
public:
    explicit PickerRow(const QString& text, QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setText(text);
        setObjectName(QStringLiteral("pickerRow"));
        setFixedHeight(44);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The highlight depends on the mouse position at paint time, which is why entering and
        // leaving must each ask for a repaint.
        if (isDown() || underMouse())
        {
            painter.fillRect(rect(), Theme::pageBackground);
        }
        painter.setFont(Theme::font(Theme::TextStyle::bodyLarge));
        painter.setPen(Theme::darkText);
        const QRect textRect = rect().adjusted(16, 0, -16, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    }
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

// The picker's box: a white rounded box with a light border.
class PickerBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::divider, 1));
        painter.setBrush(Qt::white);
        // A pen one pixel wide is centred on its path, so the inset of half a pixel puts the
        // border on whole pixels and keeps it inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};
} // namespace

ElectronicKitSearchScreen::ElectronicKitSearchScreen(ModelRegistry& models, Selected onSelected,
                                                     QWidget* parent)
    : QWidget(parent), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("ElectronicKitSearchScreen"));
    const AppLocalizations& texts = AppLocalization::instance();

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 48, 24, 24);
    column->setSpacing(24);
    auto* title = new StyledLabel(Theme::TextStyle::headlineSmall);
    title->setObjectName(QStringLiteral("title"));
    title->setText(texts.findYourDrumModule());
    title->setColor(Theme::darkText);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* box = new PickerBox();
    box->setObjectName(QStringLiteral("picker"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    m_list = box;
    m_listLayout = boxLayout;
    column->addWidget(box);
    column->addStretch(1);

    OnboardingSheetOptions sheet;
    sheet.header =
        new OnboardingPicture(QStringLiteral("assets/images/onboarding/onboarding-electronic-kit.png"),
                              OnboardingPicture::Fit::contain);
    sheet.body = body;
    sheet.tallBody = true;
    PageScaffoldOptions options;
    options.title = QString();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(new OnboardingSheetWidget(sheet), options));
    // Shows the closed box with its prompt before the catalogue is there. If the user opens it
    // early, it has no entries until the read ends.
    rebuild();

    OnboardingAnalytics::searchEKitTapped(appContext().analytics());
    // Without a sensors model nothing is read and the list stays empty, as it does when the read
    // fails, which is only logged.
    if (auto* sensors = models.get<SensorsModel>())
    {
        whenFinished(
            this, sensors->presetNames(),
            [this](std::vector<DeviceName> presets)
            {
                // Sorting once here is enough, because manufacturers() and models() keep the order
                // they are given. The rebuild also fills a box that was opened in the meantime.
                m_presets = sorted(std::move(presets));
                rebuild();
            },
            [](std::exception_ptr)
            { qCWarning(presetSearchLog) << "the preset catalogue could not be read"; });
    }
}

std::vector<DeviceName> ElectronicKitSearchScreen::sorted(std::vector<DeviceName> presets)
{
    // A stable sort leaves presets with equal keys in the order in which the catalogue gave them.
    std::stable_sort(presets.begin(), presets.end(),
                     [](const DeviceName& a, const DeviceName& b) { return sortKey(a) < sortKey(b); });
    return presets;
}

QStringList ElectronicKitSearchScreen::manufacturers(const std::vector<DeviceName>& presets)
{
    QStringList names;
    for (const DeviceName& preset : presets)
    {
        // The check looks through all the names so far, so repeats need not stand next to each
        // other and the result is right for unsorted input too.
        if (!names.contains(preset.manufacturerName))
        {
            names << preset.manufacturerName;
        }
    }
    return names;
}

QStringList ElectronicKitSearchScreen::models(const std::vector<DeviceName>& presets,
                                              const QString& manufacturer)
{
    QStringList names;
    for (const DeviceName& preset : presets)
    {
        if (preset.manufacturerName == manufacturer && !names.contains(preset.deviceName))
        {
            names << preset.deviceName;
        }
    }
    return names;
}

QStringList ElectronicKitSearchScreen::listedRows() const
{
    if (!m_expanded)
    {
        return {};
    }
    // With the presets A a1, A a2 and B b1, the open box lists "A" and "B"; once "A" is chosen it
    // lists "a1" and "a2".
    return m_manufacturer ? models(m_presets, *m_manufacturer) : manufacturers(m_presets);
}

// The header does two jobs. With a manufacturer chosen, a tap clears it and leaves the box open,
// which leads back to the list of manufacturers; otherwise a tap opens or closes the box.
void ElectronicKitSearchScreen::headerTapped()
{
    if (m_manufacturer)
    {
        m_manufacturer.reset();
        rebuild();
        return;
    }
    m_expanded = !m_expanded;
    rebuild();
    // This must follow rebuild(), which has just replaced the header. The cast holds because
    // rebuild() is the only place that sets m_header, and it puts a PickerHeader there.
    static_cast<PickerHeader*>(m_header)->turnTo(m_expanded);
}

// Whether `text` is a manufacturer or a model depends only on m_manufacturer: the first tap fills
// it and shows the models, the second completes the choice.
void ElectronicKitSearchScreen::rowTapped(const QString& text)
{
    if (!m_manufacturer)
    {
        m_manufacturer = text;
        rebuild();
        return;
    }
    DeviceName chosen;
    chosen.manufacturerName = *m_manufacturer;
    chosen.deviceName = text;
    chosen.userDefined = false;
    // The choice is handed over and counted before the page is popped, because nothing of the page
    // may be relied on after that. Outside a navigator the page stays open.
    if (m_onSelected)
    {
        m_onSelected(chosen);
    }
    OnboardingAnalytics::searchEKitChanged(appContext().analytics());
    if (Navigator* navigator = Navigator::of(this))
    {
        navigator->pop();
    }
}

void ElectronicKitSearchScreen::rebuild()
{
    const AppLocalizations& texts = AppLocalization::instance();
    while (QLayoutItem* item = m_listLayout->takeAt(0))
    {
        if (QWidget* widget = item->widget())
        {
            // The tapped row or header is still in its own press.
            widget->hide();
            // The old widget leaves the box at once, so only the new ones remain among its
            // children. Freeing it waits for the event loop, because the click that led here may
            // still be running inside it.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() passes the item to the caller, and deleting it does not delete the widget it
        // held.
        delete item;
    }
    // Without a manufacturer the header shows the grey prompt and the arrow; with one it shows the
    // name in dark text and the clear button.
    auto* header = new PickerHeader(m_manufacturer.value_or(texts.selectYourDrumModule()), !m_manufacturer,
                                    m_manufacturer.has_value(), m_expanded);
    connect(header, &QAbstractButton::clicked, this, [this] { headerTapped(); });
    m_header = header;
    m_listLayout->addWidget(header);
    if (!m_expanded)
    {
        return;
    }
    auto* divider = new QWidget();
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1").arg(Theme::divider.name()));
    m_listLayout->addWidget(divider);
    for (const QString& text : listedRows())
    {
        auto* row = new PickerRow(text);
        // The text is captured by copy, since the list it comes from is gone when the loop ends
        // and the click comes later.
        connect(row, &QAbstractButton::clicked, this, [this, text] { rowTapped(text); });
        m_listLayout->addWidget(row);
    }
}

} // namespace kadenzo
