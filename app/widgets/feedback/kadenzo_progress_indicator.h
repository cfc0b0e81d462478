#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace kadenzo
{

// The app's indeterminate circular spinner: a turning arc in a square of
// `size` × `size`, centred in the space it is given, drawn in `color` or
// the colour scheme's primary (#007FD5). The dark variant (for dark boxes)
// adds a faint light track under the arc. It animates only while shown.
// UI thread.
class KadenzoProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit KadenzoProgressIndicator(double size, std::optional<QColor> color = std::nullopt,
                                      QWidget* parent = nullptr);

    double indicatorSize() const { return m_size; }
    void setIndicatorSize(double size);
    // The colour it draws in (the given one, else the scheme's primary).
    QColor color() const;
    void setColor(std::optional<QColor> color);
    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    bool isSpinning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_size;
    std::optional<QColor> m_color;
    bool m_dark = false;
    QVariantAnimation* m_animation;
};

} // namespace kadenzo
