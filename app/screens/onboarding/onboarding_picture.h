#pragma once

#include <QColor>
#include <QWidget>

namespace kadenzo
{

// A picture of the guide (an asset), fitted into the widget: inside it
// (`contain`), covering it (`cover`) or at the widget's height (`fitHeight`),
// placed by `alignment`, over `background`. UI thread.
class OnboardingPicture : public QWidget
{
    Q_OBJECT
public:
    enum class Fit
    {
        contain,
        cover,
        fitHeight,
        scaleDown, // as large as it is, smaller when it does not fit
    };

    OnboardingPicture(const QString& assetPath, Fit fit, Qt::Alignment alignment = Qt::AlignCenter,
                      QColor background = Qt::transparent, QWidget* parent = nullptr);

    QString assetPath() const { return m_assetPath; }
    // Where the picture lands in `area` for a picture of `picture` size.
    static QRectF placement(QSizeF picture, QRectF area, Fit fit, Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_assetPath;
    Fit m_fit;
    Qt::Alignment m_alignment;
    QColor m_background;
};

} // namespace kadenzo
