#pragma once

#include <QWidget>

namespace kadenzo
{

// An orange speech bubble with its pointer up, near its left or right end,
// holding a white centred text (small title style). The note highway's own
// bubble takes its place once the highway brings it. UI thread.
class TutorialBubble : public QWidget
{
    Q_OBJECT
public:
    enum class Pointer
    {
        left,
        right,
    };

    TutorialBubble(const QString& text, int width, Pointer pointer, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    Pointer pointer() const { return m_pointer; }

    static constexpr int kPointerHeight = 10;
    static constexpr int kPointerInset = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Pointer m_pointer;
};

} // namespace kadenzo
