#pragma once

#include <QScrollArea>

#include <functional>

class QVBoxLayout;

namespace kadenzo
{

// The scrolling column of the social pages: it reports each time its
// position reaches the end, also when the wheel pushes past an end it is
// already at (a list shorter than the view can always be scrolled). UI
// thread.
class SocialScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit SocialScrollArea(std::function<void()> onEnd, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    // Scrolls to the end, reporting it as a user's scroll would.
    void scrollToEnd();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    std::function<void()> m_onEnd;
    QVBoxLayout* m_column;
};

} // namespace kadenzo
