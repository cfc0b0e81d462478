#pragma once

#include <QWidget>

namespace kadenzo
{

class Clock;
class LocationEditWidget;

// The "Location" page: the location editor in the page frame with the back
// button. UI thread.
class LocationEditScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LocationEditScreen(Clock& clock, QWidget* parent = nullptr);
    explicit LocationEditScreen(QWidget* parent = nullptr);

    LocationEditWidget* editor() const { return m_editor; }

private:
    LocationEditWidget* m_editor;
};

} // namespace kadenzo
