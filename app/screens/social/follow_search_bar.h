#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QVariantAnimation;

namespace kadenzo
{

class KadenzoButton;
class PressableText;

// The search control over the right of the friends page's top bar: a
// 32-wide search button that, once opened, widens over 300 ms to the bar's
// width less 16 (leaving room for "Cancel" on its right) and then holds the
// search field with its clear icon. The owner places the bar over the top
// bar and is told of presses and text changes. UI thread.
class FollowSearchBar : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> search;
        std::function<void()> cancel;
        std::function<void(const QString& text)> textChanged;
    };

    FollowSearchBar(Callbacks callbacks, QWidget* parent = nullptr);

    // Widens (or narrows back) the button, animated.
    void setSearching(bool searching);
    // Shows the field and "Cancel" (the button is disabled meanwhile).
    void setFieldVisible(bool visible);
    // The room the bar fills: the top bar's width.
    void setBarWidth(int width);

    QLineEdit* field() const { return m_field; }
    KadenzoButton* searchButton() const { return m_button; }
    PressableText* cancelButton() const { return m_cancel; }
    QWidget* clearButton() const { return m_clear; }
    QVariantAnimation* animation() const { return m_animation; }
    double buttonWidth() const { return m_buttonWidth; }
    bool cancelShowsLabel() const;

    static constexpr int kNarrowWidth = 32;
    static constexpr int kAnimationMs = 300;
    static constexpr int kMinimumCancelRoom = 100;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int cancelRoom() const;
    double targetWidth(bool searching) const;
    void place();

    Callbacks m_callbacks;
    KadenzoButton* m_button;
    QWidget* m_icon;
    QLineEdit* m_field;
    QWidget* m_clear;
    PressableText* m_cancel;
    QVariantAnimation* m_animation;
    int m_barWidth = 0;
    double m_buttonWidth = kNarrowWidth;
    bool m_searching = false;
    bool m_fieldVisible = false;
};

} // namespace kadenzo
