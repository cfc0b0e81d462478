#pragma once

#include "models/enums/appearance_type.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

// The highway colours of the appearance page: fourteen square cells, seven
// to a row, each with a round swatch. Cell 0 is "no colour" (white in the
// light appearance, black in the dark one), cells 1 to 6 are colours 1 to
// 6, cell 7 is empty and inert, cells 8 to 13 are colours 7 to 12. The
// chosen colour's swatch carries a small dot (grey on swatch 0, else
// white). A click on a swatch hands its colour on. UI thread.
class AppearanceColorGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 7;
    static constexpr int kCells = 14;

    AppearanceColorGrid(std::function<void(int choice)> onChoice, QWidget* parent = nullptr);

    void setState(AppearanceType type, int colorIndex);
    // The colour choice of a cell; none for the empty cell.
    static std::optional<int> choiceOf(int cell);
    QRectF cellRect(int cell) const;
    QColor swatchColor(int cell) const;
    // The cell whose swatch shows the mark; none when no choice matches.
    std::optional<int> markedCell() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(int)> m_onChoice;
    AppearanceType m_type = AppearanceType::light;
    int m_colorIndex = 0;
};

} // namespace kadenzo
