#pragma once

#include "widgets/buttons/tap_gesture.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

// A check item drawn as one row: the check image (24 x 24, on or off) and
// a blue label after it. A tap runs the action; the owner sets the state.
// Its size never changes with the state, so a toggle only repaints it.
// UI thread.
class CheckItemRow : public QWidget
{
    Q_OBJECT
public:
    CheckItemRow(const QString& label, QString onImage, QString offImage, std::function<void()> onTap,
                 QWidget* parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    QString label() const { return m_label; }
    // The image drawn now.
    QString imagePath() const { return m_checked ? m_onImage : m_offImage; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {kImageSize, sizeHint().height()}; }

    static constexpr int kImageSize = 24;
    static constexpr int kGap = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;

    QString m_label;
    QString m_onImage;
    QString m_offImage;
    bool m_checked = false;
    TapGesture m_tap;
    mutable QSize m_hint;
};

} // namespace kadenzo
