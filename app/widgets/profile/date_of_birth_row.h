#pragma once

#include "widgets/account/account_services.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class ElidedLabel;
class ProfileWidget;

// The profile's "Date of Birth" row: the stored date in the language's
// numeric form, or "-"; a tap opens the date picker on the stored date (or
// 1 January 1990), from 1 January 1900 to today, and hands the result
// (none when cancelled) to `picked`; `picker` shows it (unset: the calendar
// card in the canvas). UI thread.
class DateOfBirthRow : public QWidget
{
    Q_OBJECT
public:
    using Picked = std::function<void(std::optional<QDate>)>;

    DateOfBirthRow(Picked picked, DatePicker picker, QWidget* parent = nullptr);

    // Shows `stored` (the user's date of birth, read on its own calendar).
    void setStored(const std::optional<QDateTime>& stored);
    QString shownText() const;
    ProfileWidget* row() const { return m_row; }
    // Opens the picker as a tap does.
    void openPicker();

    // The row's text for a stored date in a language ("5/4/1990" in en).
    static QString text(const std::optional<QDateTime>& stored, const QString& languageCode);
    // The day sent to the server: that calendar day at 00:00 UTC.
    static QDateTime sentDate(QDate day);
    // The day the picker opens on.
    static QDate initialDate(const std::optional<QDateTime>& stored);

private:
    Picked m_picked;
    DatePicker m_picker;
    ProfileWidget* m_row;
    ElidedLabel* m_value;
    std::optional<QDateTime> m_stored;
};

} // namespace kadenzo
