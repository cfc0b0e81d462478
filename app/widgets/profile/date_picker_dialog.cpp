/*
 * Shows a calendar card as a navigator dialog and reports the chosen day once its route ends. The
 * choice travels through a shared optional: open() creates it empty, finish() fills it, and the
 * navigator's end callback passes it on. That way every manner of closing leads to the same
 * callback, and the value does not depend on the dialog still existing.
 */
#include "widgets/profile/date_picker_dialog.h"

#include "app_localizations.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/navigator.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <memory>

namespace kadenzo
{

DatePickerDialog::DatePickerDialog(QDate initial, QDate first, QDate last, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    const AppLocalizations* texts = appContext().localizations();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(8);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setLocale(appContext().locale());
    m_calendar->setDateRange(first, last);
    // Brings a day outside the range to its nearest end, so 1850 with a first day of 1 January
    // 1900 selects that first day. `first` must not be after `last`, as std::clamp requires.
    m_calendar->setSelectedDate(std::clamp(initial, first, last));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setFont(Theme::font(Theme::TextStyle::bodyMedium));
    column->addWidget(m_calendar, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new PressableText(texts ? texts->cancelTitle() : QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_ok = new PressableText(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    for (PressableText* button : {m_cancel, m_ok})
    {
        button->setFont(Theme::font(Theme::TextStyle::titleSmall));
        button->setColor(Theme::accentBlue);
        button->setMinimumSize(72, 40);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    // Cancel takes the same path as OK, just without a day, so both close the dialog in one place.
    m_cancel->setAction([this] { finish(std::nullopt); });
    m_ok->setAction([this] { finish(m_calendar->selectedDate()); });
    // QCalendarWidget sends activated() on a double click or the Enter key, so these accept a day
    // without the OK button.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) { finish(date); });
}

// Returns false when `context` has no navigator; `result` is then never called, so the caller has
// to handle that case.
bool DatePickerDialog::open(QWidget* context, QDate initial, QDate first, QDate last, Result result)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
    {
        return false;
    }
    auto* dialog = new DatePickerDialog(initial, first, last);
    // The route's end hands back what was chosen; Escape and the barrier choose nothing.
    auto chosen = std::make_shared<std::optional<QDate>>();
    // Set before the dialog is shown, so that finish() has somewhere to write from the start.
    dialog->m_chosen = chosen;
    navigator->showDialog(dialog, DialogOptions{}, [chosen, result] { result(*chosen); });
    // Gives the calendar the keyboard, so that the arrow keys move the selected day at once.
    dialog->m_calendar->setFocus();
    return true;
}

// Null when there is no navigator and also when its current page is some other widget.
DatePickerDialog* DatePickerDialog::openOver(QWidget* context)
{
    Navigator* navigator = Navigator::of(context);
    return navigator ? qobject_cast<DatePickerDialog*>(navigator->currentPage()) : nullptr;
}

// Stores the choice before popping, because ending the route is what reads it. m_chosen is null
// for a dialog that was not made by open(), and then no choice is kept.
void DatePickerDialog::finish(std::optional<QDate> date)
{
    if (m_chosen)
    {
        *m_chosen = date;
    }
    Navigator* navigator = Navigator::of(this);
    // Pops only while this dialog is the current page; a second call after it has closed, or one
    // with another page on top, would otherwise close the wrong page.
    if (navigator && navigator->currentPage() == this)
    {
        navigator->pop();
    }
}

QSize DatePickerDialog::sizeHint() const
{
    return QSize(340, 330);
}

void DatePickerDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(path, Qt::white);
}

} // namespace kadenzo
