#pragma once

#include "widgets/buttons/kadenzo_button_style.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoProgressIndicator;

// The app's one action button: a rounded box in a style's colours with the
// size's height and padding, showing a title, a title above a bottom row, a
// child of the caller's (icon buttons) or, while loading, the spinner.
//
// The widget keeps a margin around its box for the shadows (shadowMargin());
// only the box takes presses. Disabled, loading and pressed looks are drawn
// here (never through QWidget::setEnabled): disabled or loading buttons
// ignore presses, a pressed button dims its content. Space and Return press
// a focused button. The title is also its accessible name. UI thread.
class KadenzoButton : public QWidget
{
    Q_OBJECT
public:
    KadenzoButton(KadenzoButtonStyle style, KadenzoButtonSize size, const QString& title = {},
                  QWidget* parent = nullptr);

    void setButtonStyle(KadenzoButtonStyle style);
    KadenzoButtonStyle buttonStyle() const { return m_style; }
    void setButtonSize(KadenzoButtonSize size);
    KadenzoButtonSize buttonSize() const { return m_size; }
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // Shown under the title; the button takes it. Null removes it.
    void setBottomRow(QWidget* row);
    QWidget* bottomRow() const { return m_bottomRow; }
    // Shown instead of the title; the button takes it. Null removes it.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    void setOnPressed(std::function<void()> onPressed);
    void setLoading(bool loading);
    bool isLoading() const { return m_state.isLoading; }
    void setButtonEnabled(bool enabled);
    bool isButtonEnabled() const { return m_state.isEnabled; }
    void setHideShadows(bool hide);
    bool hidesShadows() const { return m_state.hideShadows; }

    KadenzoButtonLook look() const;
    // The box inside the shadow margin: what is drawn and pressed.
    QRect boxRect() const;
    // Where the title is drawn: the box less the size's padding, or, for a
    // title that needs more room, less a side padding shrunk down to 16.
    QRect titleRect() const;
    int shadowMargin() const;
    bool isDown() const { return m_down; }
    // The spinner, present while loading.
    KadenzoProgressIndicator* spinner() const { return m_spinner; }
    QFont titleFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void placeContent();
    void setDown(bool down);
    void activate();
    QSize boxSizeHint() const;
    QString fitted(const QString& text, int width) const;
    // The least side padding a long title leaves.
    static constexpr int kLeastTitlePadding = 16;

    KadenzoButtonStyle m_style;
    KadenzoButtonSize m_size;
    QString m_title;
    QPointer<QWidget> m_bottomRow;
    QPointer<QWidget> m_child;
    KadenzoProgressIndicator* m_spinner = nullptr;
    std::function<void()> m_onPressed;
    KadenzoButtonState m_state;
    bool m_down = false;
};

} // namespace kadenzo
