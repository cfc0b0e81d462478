#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kadenzo
{

class StyledLabel;

// The frame of the audio and volume settings pages: a top bar with a close
// control on the left (which pops the page, or runs `onClose`) and the title,
// over a scrolling column on the page background. The page's content goes
// into `column()`. UI thread only.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 56;
    static constexpr int kSideMargin = 20;

    explicit SettingsPage(const QString& title, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QPushButton* closeButton() const { return m_close; }
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }

    // A full-width button at the foot of the page, below the scrolling part.
    QPushButton* addBottomButton(const QString& text);

    // A heading and a paragraph in the pages' styles.
    static StyledLabel* heading(const QString& text, QWidget* parent);
    static StyledLabel* paragraph(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_outer;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QPushButton* m_close;
    std::function<void()> m_onClose;
};

} // namespace kadenzo
