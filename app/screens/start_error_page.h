#pragma once

#include <QWidget>

namespace kadenzo
{

// Shown in place of the app when start-up failed: the generic issue text.
// The program keeps running so the user can read it and quit.
class StartErrorPage : public QWidget
{
    Q_OBJECT
public:
    explicit StartErrorPage(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class StyledLabel* m_text;
};

} // namespace kadenzo
