/*
 * Shows one sensor's details and lets its name be edited while the page is open. The constructor
 * stacks two views, the details and a disconnected notice, and refresh() picks one after each
 * SensorsModel notification. An edit runs through nameEdited(), which limits the text, writes it
 * to the sensor and notifies the model, and that leads back to refresh() for the title. The sensor
 * is looked up by id at each step, so it may vanish and return meanwhile. The destructor compares
 * the name with the one found at opening to report a rename.
 */
#include "screens/connection/sensor_config_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "services/analytics/free_play_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/connection/device_activity_animations.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// A rounded white card.
class SensorCard : public QFrame
{
public:
    explicit SensorCard(QWidget* parent = nullptr) : QFrame(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

StyledLabel* label(const QString& text, Theme::TextStyle style, QWidget* parent)
{
    auto* result = new StyledLabel(style, parent);
    result->setText(text);
    result->setColor(Theme::darkText);
    return result;
}

// A card with a label at the leading side and a control over the rest.
QWidget* narrowRow(const QString& title, QWidget* control)
{
    auto* card = new SensorCard();
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    row->addWidget(label(title, Theme::TextStyle::titleSmall, card));
    // Stretch 1 gives the control the width the label leaves, so a right-aligned value ends at the
    // card's inner edge.
    row->addWidget(control, 1);
    return card;
}

// A label at the leading side and the value right-aligned.
QWidget* infoRow(const QString& title, StyledLabel* value)
{
    auto* line = new QWidget();
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 6, 0, 6);
    row->addWidget(label(title, Theme::TextStyle::bodyMedium, line));
    // The stretch absorbs the spare width and pushes the value to the trailing side.
    row->addStretch(1);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setColor(Theme::text);
    row->addWidget(value);
    return line;
}
} // namespace

SensorConfigScreen::SensorConfigScreen(ModelRegistry& models, const QString& sensorId, FrameTicker* ticker,
                                       Clock* clock, QWidget* parent)
    : QWidget(parent), m_sensors(models.get<SensorsModel>()), m_sensorId(sensorId)
{
    setObjectName(QStringLiteral("SensorConfigScreen"));
    const AppLocalizations& texts = AppLocalization::instance();
    if (Sensor* sensor = m_sensors ? m_sensors->getSensor(sensorId) : nullptr)
    {
        // A copy, so it stays usable after the model drops the sensor; nameEdited() writes through
        // it. It stays unset when the id is unknown at opening, and edits then reach no sensor.
        m_sensorAtOpening = *sensor;
        m_sensorName = sensor->displayName;
    }
    // Holds the last accepted text, which nameEdited() restores when it refuses input.
    m_lastText = m_sensorName;

    auto* body = new QWidget();
    m_stack = new QStackedLayout(body);

    auto* list = new QWidget();
    auto* centred = new QHBoxLayout(list);
    centred->setContentsMargins(0, 0, 0, 0);
    auto* cards = new QWidget(list);
    // On a wider page the surrounding layout centres the column instead of stretching it past this
    // width.
    cards->setMaximumWidth(kMaxContentWidth);
    centred->addWidget(cards);
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new NoteAnimationWidget(models.get<NotesModel>(), sensorId, ticker, clock, cards), 0,
                      Qt::AlignHCenter);

    m_nameField = new QLineEdit(m_sensorName);
    m_nameField->setObjectName(QStringLiteral("sensorNameField"));
    m_nameField->setPlaceholderText(texts.sensorNameTitle());
    m_nameField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_nameField->setFrame(false);
    m_nameField->setFont(Theme::font(Theme::TextStyle::bodyLarge));
    m_nameField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #464646; }"));
    // textEdited is emitted for user input but not for setText(), so nameEdited() can correct the
    // field without calling itself again.
    connect(m_nameField, &QLineEdit::textEdited, this, &SensorConfigScreen::nameEdited);
    column->addWidget(narrowRow(texts.sensorNameTitle(), m_nameField));

    m_battery = new StyledLabel(Theme::TextStyle::bodyLarge);
    m_battery->setObjectName(QStringLiteral("batteryValue"));
    m_battery->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_battery->setColor(Theme::text);
    column->addWidget(narrowRow(texts.batteryLevelTitle(), m_battery));

    auto* info = new SensorCard();
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(16, 12, 16, 12);
    infoColumn->setSpacing(0);
    infoColumn->addWidget(label(texts.moreInformationTitle(), Theme::TextStyle::titleSmall, info));
    auto* divider = new QFrame(info);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #C9C9C9;"));
    infoColumn->addSpacing(8);
    infoColumn->addWidget(divider);
    infoColumn->addSpacing(4);
    m_address = new StyledLabel(Theme::TextStyle::bodyMedium);
    m_address->setObjectName(QStringLiteral("addressValue"));
    m_firmware = new StyledLabel(Theme::TextStyle::bodyMedium);
    m_firmware->setObjectName(QStringLiteral("firmwareValue"));
    m_hardware = new StyledLabel(Theme::TextStyle::bodyMedium);
    m_hardware->setObjectName(QStringLiteral("hardwareValue"));
    infoColumn->addWidget(infoRow(texts.addressTitle(), m_address));
    infoColumn->addWidget(infoRow(texts.firmwareVersionTitle(), m_firmware));
    infoColumn->addWidget(infoRow(texts.hardwareVersionTitle(), m_hardware));
    column->addWidget(info);
    column->addStretch(1);
    QScrollArea* scroll = transparentScrollArea(list);
    scroll->setObjectName(QStringLiteral("sensorDetails"));
    // Added first, so it has index 0 and the notice below has index 1; refresh() and
    // showsDisconnected() rely on that order.
    m_stack->addWidget(scroll);

    auto* disconnected = new StyledLabel(Theme::TextStyle::bodyLarge);
    disconnected->setObjectName(QStringLiteral("sensorDisconnected"));
    disconnected->setText(texts.sensorDisconnectedTitle());
    disconnected->setColor(Theme::text);
    disconnected->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(disconnected);

    PageScaffoldOptions options;
    options.title = m_sensorName;
    m_scaffold = new PageScaffold(body, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this, &SensorConfigScreen::refresh);
    }
    // Must stay last, as it writes to the scaffold, the stack and the value labels created above.
    refresh();
}

SensorConfigScreen::~SensorConfigScreen()
{
    Sensor* sensor = m_sensors ? m_sensors->getSensor(m_sensorId) : nullptr;
    // m_sensorName is not changed after the constructor, so the comparison spans the whole visit:
    // a name edited from "Left" to "Right" and back to "Left" is not reported.
    if (!sensor || sensor->displayName != m_sensorName)
    {
        FreePlayAnalytics::sensorRenamed(appContext().analytics());
    }
}

int SensorConfigScreen::graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns -1 past the end. An "e" with a combining accent followed
    // by "a" is three UTF-16 units with boundaries at 2 and 3, so it counts as 2; empty text
    // counts as 0.
    while (finder.toNextBoundary() > 0)
    {
        ++count;
    }
    return count;
}

QString SensorConfigScreen::cutToGraphemes(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    // Moves one boundary per allowed grapheme, so the cut never splits a character made of several
    // units. "abc" with a limit of 2 stops at boundary 2 and gives "ab"; a text that runs out of
    // boundaries first is returned whole.
    for (int count = 0; count < limit; ++count)
    {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
        {
            return text;
        }
        end = int(next);
    }
    return text.left(end);
}

void SensorConfigScreen::nameEdited(const QString& edited)
{
    QString text = edited;
    if (graphemeCount(text) > kMaxNameLength)
    {
        // A field already full refuses the input; otherwise it is cut.
        if (graphemeCount(m_lastText) >= kMaxNameLength)
        {
            // Read before setText(), which moves the cursor to the end. Typing one character after
            // the fourth of a full 10-unit name gives a cursor of 5 and sizes of 11 and 10, so it
            // returns to 5 - 1 = 4.
            const int cursor =
                std::max(0, m_nameField->cursorPosition() - int(edited.size() - m_lastText.size()));
            text = m_lastText;
            m_nameField->setText(text);
            // The sizes count UTF-16 units while the limit counts graphemes, so the difference can
            // be negative; the minimum keeps the cursor inside the restored text.
            m_nameField->setCursorPosition(std::min(cursor, int(text.size())));
        }
        else
        {
            text = cutToGraphemes(text, kMaxNameLength);
            m_nameField->setText(text);
        }
    }
    // Stored after the limit is applied, so the next edit is compared with a text that was
    // accepted.
    m_lastText = text;
    if (m_sensorAtOpening)
    {
        m_sensorAtOpening->updateName(text);
        if (Sensor* current = m_sensors ? m_sensors->getSensor(m_sensorId) : nullptr)
        {
            // The model's entry is a separate object from the copy taken at opening, so it needs
            // its own write; title() and the destructor read this one.
            current->displayName = text;
        }
    }
    if (m_sensors)
    {
        // Sent after both writes, so refresh() shows the new name in the title. refresh() leaves
        // the name field alone, which keeps the cursor where the user is typing.
        m_sensors->notifyListeners();
    }
}

QString SensorConfigScreen::title() const
{
    Sensor* sensor = m_sensors ? m_sensors->getSensor(m_sensorId) : nullptr;
    // Once the sensor has gone, the title falls back to the name found at opening, not to the last
    // edit.
    return sensor ? sensor->displayName : m_sensorName;
}

bool SensorConfigScreen::showsDisconnected() const
{
    return m_stack->currentIndex() == 1;
}

void SensorConfigScreen::refresh()
{
    Sensor* sensor = m_sensors ? m_sensors->getSensor(m_sensorId) : nullptr;
    // Done before the early return, so the disconnected notice has a title as well.
    if (StyledLabel* titleLabel = m_scaffold->titleLabel())
    {
        titleLabel->setText(title());
    }
    m_stack->setCurrentIndex(sensor ? 0 : 1);
    // The value labels keep their last texts behind the notice and are filled again when the
    // sensor returns.
    if (!sensor)
    {
        return;
    }
    m_battery->setText(sensor->getBatteryString(appContext().locale()));
    m_address->setText(sensor->id);
    m_firmware->setText(sensor->firmware);
    m_hardware->setText(sensor->hardware);
}

} // namespace kadenzo
