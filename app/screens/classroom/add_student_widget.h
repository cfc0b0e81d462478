#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// The classroom grid's last tile: a raised white circle, 80 × 80, with the
// add image; a tap runs `onTap`. UI thread.
class AddStudentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AddStudentWidget(std::function<void()> onTap, QWidget* parent = nullptr);

    static constexpr int kSize = 80;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    QImage m_image;
    bool m_down = false;
};

} // namespace kadenzo
