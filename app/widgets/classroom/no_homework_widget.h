#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// The homework tabs' empty state: a square card with "No active homework"
// or "No archived homework"; on the active tab, for a teacher, a hint and an
// "Add Homework" button. UI thread.
class NoHomeworkWidget : public QWidget
{
    Q_OBJECT
public:
    NoHomeworkWidget(std::function<void()> onAdd, bool archived, bool canAdd, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    KadenzoButton* addButton() const { return m_add; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {360, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    KadenzoButton* m_add = nullptr;
};

} // namespace kadenzo
