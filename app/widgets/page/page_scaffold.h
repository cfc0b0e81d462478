#pragma once

#include "widgets/page/top_bar_style.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class PressableText;
class TopBarIconButton;
class StyledLabel;

// The fields of a page frame, as the screen gives them.
struct PageScaffoldOptions
{
    std::optional<QString> title;
    // Without a close control: show the back control when the page can be popped.
    bool implyBackButton = true;
    bool showTopBar = true;
    QColor backgroundColor = QColor(0xEF, 0xEF, 0xEF);
    // Set: the leading control is a close icon (the value does not change it).
    std::optional<TopBarStyle> leftStyle;
    std::optional<QString> leftTitle;
    std::function<void()> onLeftPressed;
    std::optional<TopBarStyle> rightStyle;
    std::optional<QString> rightTitle;
    // A custom view in place of the right text item; the scaffold takes it.
    QWidget* rightWidget = nullptr;
    std::function<void()> onRightPressed;
    std::optional<double> rightWidth;
    // Desktop windows have no on-screen keyboard: kept for the screens' sake.
    bool resizeForInsets = true;
};

// The frame of a screen or full-window dialog: an optional top bar (close
// or back control on the left, the title, then a left text item and a right
// box on the right) over the body, on the background colour. Stateless: a
// screen builds it with its body and callbacks. UI thread.
class PageScaffold : public QWidget
{
    Q_OBJECT
public:
    explicit PageScaffold(QWidget* body, PageScaffoldOptions options = {}, QWidget* parent = nullptr);

    const PageScaffoldOptions& options() const { return m_options; }
    QWidget* body() const { return m_body; }
    // The top bar (null without one) and its parts (null when absent).
    QWidget* topBar() const { return m_topBar; }
    TopBarIconButton* leadingControl() const { return m_leading; }
    StyledLabel* titleLabel() const { return m_title; }
    // The left item's 8-pixel padding box, and the item in it (null without a left title).
    QWidget* leftItemBox() const { return m_leftBox; }
    PressableText* leftItem() const { return m_leftItem; }
    // The right box and its text item (null when it holds a right widget).
    QWidget* rightBox() const { return m_rightBox; }
    PressableText* rightItem() const { return m_rightItem; }

    // One text item of the top bar: the style's text, else the title; null
    // when both are absent.
    static PressableText* topBarItem(std::optional<TopBarStyle> style, const std::optional<QString>& title,
                                     std::function<void()> action, QWidget* parent = nullptr);

    static constexpr int kTopBarHeight = 56;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildTopBar();
    void popPage();

    PageScaffoldOptions m_options;
    QWidget* m_body;
    QWidget* m_topBar = nullptr;
    TopBarIconButton* m_leading = nullptr;
    StyledLabel* m_title = nullptr;
    QWidget* m_leftBox = nullptr;
    PressableText* m_leftItem = nullptr;
    QWidget* m_rightBox = nullptr;
    PressableText* m_rightItem = nullptr;
};

// The top bar's close or back icon: 48 × 48, dims while pressed. UI thread.
class TopBarIconButton : public QWidget
{
    Q_OBJECT
public:
    enum class Icon
    {
        close,
        back,
    };
    TopBarIconButton(Icon icon, std::function<void()> action, QWidget* parent = nullptr);
    Icon icon() const { return m_icon; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Icon m_icon;
    std::function<void()> m_action;
    bool m_down = false;
};

} // namespace kadenzo
