#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// The picture of one audio set-up on a light rounded card: framed in blue
// when it is the chosen set-up, raised by a shadow when it can be tapped,
// and with the "Recommended" badge at its top right when asked. UI thread
// only.
class AudioSettingImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kRadius = 20.0;

    // `key` is the set-up's ("audio-setup-1"); `onTap` may be empty (then no
    // shadow, no tap); `badgeText` is the localised "Recommended".
    AudioSettingImage(const QString& key, const QImage& picture, std::function<void()> onTap, bool selected,
                      bool recommended, const QString& badgeText, QWidget* parent = nullptr);

    // The asset path of a set-up's picture.
    static QString picturePath(const QString& key);

    bool isSelected() const { return m_selected; }
    bool isRecommended() const { return m_recommended; }
    const QString& key() const { return m_key; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF cardRect() const;

    QString m_key;
    QImage m_picture;
    std::function<void()> m_onTap;
    bool m_selected;
    bool m_recommended;
    QString m_badgeText;
};

} // namespace kadenzo
