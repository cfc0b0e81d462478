#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// One entry of an action sheet: an icon and its blue text, dimmed while
// pressed; a release over the row runs its action. UI thread.
class SheetActionRow : public QWidget
{
public:
    static constexpr int kHeight = 52;

    SheetActionRow(const QString& icon, const QString& text, std::function<void()> action, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    std::function<void()> m_action;
    bool m_down = false;
};

} // namespace kadenzo
