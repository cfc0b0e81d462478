#pragma once

#include <QWidget>

namespace kadenzo
{

class KadenzoButton;

// What the sensors' double presses do (the device state handles them):
// "Gesture Controls", "Double Press", four rows of input and effect with
// thin dividers between, and "Close", which pops the sheet. Only informs.
// UI thread.
class GestureControlSheet : public QWidget
{
    Q_OBJECT
public:
    explicit GestureControlSheet(QWidget* parent = nullptr);

    KadenzoButton* closeButton() const { return m_close; }
    static constexpr int kRowHeight = 48;

private:
    KadenzoButton* m_close;
};

} // namespace kadenzo
