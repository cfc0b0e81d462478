#pragma once

#include <QWidget>

namespace kadenzo
{

struct AccountServices;
class Clock;
class LocationEditWidget;

// The "Location" page: the location editor in the page frame with the back
// button. UI thread.
class LocationEditScreen : public QWidget
{
    Q_OBJECT
public:
    LocationEditScreen(const AccountServices& account, Clock& clock, QWidget* parent = nullptr);
    explicit LocationEditScreen(const AccountServices& account, QWidget* parent = nullptr);

    LocationEditWidget* editor() const { return m_editor; }

private:
    LocationEditWidget* m_editor;
};

} // namespace kadenzo
