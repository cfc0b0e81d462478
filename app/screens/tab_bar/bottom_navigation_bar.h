#pragma once

#include <QPixmap>
#include <QWidget>

#include <array>

namespace kadenzo
{

class ProfileTabImage;

// The shell's bottom bar: the four tabs with their images and labels, the
// selected one highlighted, under a 1-pixel #DBDBDB border. UI thread.
class BottomNavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit BottomNavigationBar(QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    // Loads the tab images (assets/images/tabs/) for `devicePixelRatio`.
    void loadImages(double devicePixelRatio);
    // The profile tab's image, placed over its tab; the bar takes it.
    void setProfileImage(ProfileTabImage* image);
    ProfileTabImage* profileImage() const { return m_profileImage; }
    // The area of tab `index`, for clicks and tests.
    QRect itemRect(int index) const;

    QSize sizeHint() const override;

signals:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeProfileImage();
    int contentTop() const;

    int m_selected = 0;
    ProfileTabImage* m_profileImage = nullptr;
    std::array<QPixmap, 3> m_images;
    std::array<QPixmap, 3> m_activeImages;
};

} // namespace kadenzo
