#pragma once

#include <QSize>
#include <QWidget>

#include <optional>

namespace kadenzo
{

// The transparent box of a modal bottom sheet that is narrower than the
// window: its content stands centred on the window's bottom edge, either
// exactly `exactSize` or `width` wide and as high as the content asks.
// The box takes the full width (the dialog route's bottom sheets do) and
// lets nothing through beside the content. UI thread.
class BottomSheetFrame : public QWidget
{
    Q_OBJECT
public:
    BottomSheetFrame(QWidget* content, std::optional<QSize> exactSize, int width = kWidth,
                     QWidget* parent = nullptr);

    // Opens `content` as a modal bottom sheet on the navigator holding
    // `context`; the sheet closes by popping it (KadenzoDialog::close on
    // the content). False, and `content` deleted, when no navigator holds
    // `context`.
    static bool show(QWidget* context, QWidget* content, std::optional<QSize> exactSize, int width = kWidth);

    QWidget* content() const { return m_content; }
    QSize sizeHint() const override;

    static constexpr int kWidth = 375;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSize contentSize() const;

    QWidget* m_content;
    std::optional<QSize> m_exactSize;
    int m_width;
};

} // namespace kadenzo
