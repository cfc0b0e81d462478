/*
 * Shows a stored birth date and runs the picker for a new one. The row does not take over a picked
 * day by itself: it hands the day to the callback, and the text changes only when setStored() is
 * called. The stored value serves both the text and the day the picker opens on.
 */
#include "widgets/profile/date_of_birth_row.h"

#include "app_localizations.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "utils/text/app_locale.h"
#include "utils/text/date_format.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/profile_widget.h"
#include "widgets/profile/date_picker_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

DateOfBirthRow::DateOfBirthRow(Picked picked, DatePicker picker, QWidget* parent)
    : QWidget(parent), m_picked(std::move(picked)), m_picker(std::move(picker))
{
    setObjectName(QStringLiteral("dateOfBirthRow"));
    // Without loaded localizations the title falls back to English.
    const AppLocalizations* texts = appContext().localizations();
    m_value = new ElidedLabel(Theme::TextStyle::bodyLarge);
    m_value->setObjectName(QStringLiteral("dateOfBirthValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_row = new ProfileWidget(texts ? texts->dateOfBirthTitle() : QStringLiteral("Date of Birth"), m_value,
                              false);
    auto* tap = new TapArea(
        m_row, [this] { openPicker(); }, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tap);
    // Comes last because it writes into m_value; it gives a new row its "-".
    setStored(std::nullopt);
}

void DateOfBirthRow::setStored(const std::optional<QDateTime>& stored)
{
    m_stored = stored;
    m_value->setText(text(stored, languageCodeOf(appContext().locale())));
}

QString DateOfBirthRow::shownText() const
{
    return m_value->text();
}

void DateOfBirthRow::openPicker()
{
    // The picker may still be open when the row is destroyed. The guarded pointer is then null and
    // the result is dropped.
    QPointer<DateOfBirthRow> self(this);
    auto picked = [self](std::optional<QDate> day)
    {
        if (self && self->m_picked)
        {
            self->m_picked(day);
        }
    };
    const QDate initial = initialDate(m_stored);
    const QDate first(1900, 1, 1);
    // An injected picker gets the same arguments as the built-in dialog and, like it, returns
    // false when it could not open.
    const bool shown = m_picker ? m_picker(this, initial, first, QDate::currentDate(), picked)
                                : DatePickerDialog::open(this, initial, first, QDate::currentDate(), picked);
    if (!shown)
    {
        qWarning("The date picker has no navigator to open in");
    }
}

QString DateOfBirthRow::text(const std::optional<QDateTime>& stored, const QString& languageCode)
{
    // A missing date and an invalid one look the same to the user.
    if (!stored || !stored->isValid())
    {
        return QStringLiteral("-");
    }
    // The stored day's own calendar fields, never moved into the local zone.
    return formatDateSkeleton(stored->date(), QStringLiteral("yMd"), languageCode);
}

QDateTime DateOfBirthRow::sentDate(QDate day)
{
    // Midnight in UTC keeps the day intact: 4 May 1990 becomes 1990-05-04 00:00 UTC, while local
    // midnight in a zone ahead of UTC would still be 3 May there.
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

QDate DateOfBirthRow::initialDate(const std::optional<QDateTime>& stored)
{
    return stored && stored->isValid() ? stored->date() : QDate(1990, 1, 1);
}

} // namespace kadenzo
