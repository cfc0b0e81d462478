#pragma once

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCalendarWidget;

namespace kadenzo
{

class PressableText;

// The date picker: a calendar on a card in the canvas with Cancel and OK.
// OK hands back the selected day; Cancel, the back request (Escape) and a
// tap beside the card hand back none. UI thread.
class DatePickerDialog : public QWidget
{
    Q_OBJECT
public:
    using Result = std::function<void(std::optional<QDate>)>;

    // Shows the picker over the navigator that holds `context`, on `initial`
    // (kept between `first` and `last`). False (and nothing shown) without one.
    static bool open(QWidget* context, QDate initial, QDate first, QDate last, Result result);

    QCalendarWidget* calendar() const { return m_calendar; }
    PressableText* okButton() const { return m_ok; }
    PressableText* cancelButton() const { return m_cancel; }
    // The open picker's dialog over `context`'s navigator, or null.
    static DatePickerDialog* openOver(QWidget* context);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DatePickerDialog(QDate initial, QDate first, QDate last, QWidget* parent = nullptr);
    void finish(std::optional<QDate> date);

    QCalendarWidget* m_calendar;
    PressableText* m_ok;
    PressableText* m_cancel;
    // What the route's end hands back.
    std::shared_ptr<std::optional<QDate>> m_chosen;
};

} // namespace kadenzo
