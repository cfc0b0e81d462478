#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

// One device choice of the connect page: a square button with a thin
// light-grey border and corners of radius 20, its picture (80 × 80) above
// its title. UI thread.
class DeviceSelectionItem : public QWidget
{
    Q_OBJECT
public:
    DeviceSelectionItem(std::function<void()> onTap, const QString& image, const QString& title,
                        QWidget* parent = nullptr);

    QString title() const { return m_title; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {160, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    QString m_image;
    QString m_title;
    bool m_down = false;
};

} // namespace kadenzo
