#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPainter;
class QRectF;

namespace kadenzo
{

class KadenzoButton;
class Navigator;
class StyledLabel;

// The parts of the cards that explain one thing in the tutorial's colour (a
// kit piece, a glossary entry): a white card with rounded top corners over
// an orange band, headed by its title beside a Done button, shown in a layer
// of its own over the navigator. UI thread.
namespace TutorialCard
{

// The card's heading: `title` and the thin tutorial Done button that closes
// the card's route.
struct Header
{
    QHBoxLayout* row;
    StyledLabel* title;
    KadenzoButton* done;
};
Header header(QWidget* card, const QString& title, const QString& titleName, const QString& doneName);

// Paints the white card in `card` and the band of `bandHeight` below it.
void paint(QPainter& painter, const QRectF& card, int bandHeight);

// The navigator `context` is, or the one that holds it (null when none).
Navigator* navigatorFor(QWidget* context);

// The card's route: transparent, of the navigator's size, the card where
// `place` puts it; a press beside the card closes the route.
class Layer : public QWidget
{
public:
    using Place = std::function<QRect(const QWidget& card, QSize layer)>;

    Layer(QWidget* card, QSize area, const QString& name, Place place);
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* m_card;
    Place m_place;
};

} // namespace TutorialCard

} // namespace kadenzo
