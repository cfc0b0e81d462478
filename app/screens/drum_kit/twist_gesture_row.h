#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoSwitch;
class StyledLabel;

// One twist gesture of the selected kit: title and description on the left,
// its switch on the right. Turning the switch reports the new value to the
// change action, unless the row is not enabled (the switch then keeps its
// value). The screen sets the value. UI thread.
class TwistGestureRow : public QWidget
{
    Q_OBJECT
public:
    TwistGestureRow(const QString& title, const QString& description, bool value,
                    std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const;
    void setRowEnabled(bool enabled) { m_enabled = enabled; }
    bool isRowEnabled() const { return m_enabled; }
    KadenzoSwitch* toggle() const { return m_switch; }
    StyledLabel* titleLabel() const { return m_title; }

private:
    StyledLabel* m_title;
    StyledLabel* m_description;
    KadenzoSwitch* m_switch;
    std::function<void(bool)> m_onChanged;
    bool m_enabled = true;
};

} // namespace kadenzo
