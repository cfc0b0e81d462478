#pragma once

#include "models/database/chapter.h"

#include <QWidget>

namespace kadenzo
{

// The chapter's album art in the left pane: a square of side
// clamp(size, 120, 216) with rounded corners and a drop shadow. A fixed
// box around it overrules the clamp (the collapsed pane shows it at 94).
// UI thread.
class HighwayLeftCoverArt : public QWidget
{
    Q_OBJECT
public:
    HighwayLeftCoverArt(double size, const Chapter& chapter, QWidget* parent = nullptr);
    ~HighwayLeftCoverArt() override;

    static double sideFor(double size);
    // The same as made with `size`.
    void setSize(double size);
    double side() const { return m_side; }
    // Shared-element transitions find it by this tag.
    static constexpr const char* kHeroTag = "test";

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double m_side;
    QWidget* m_image;
};

} // namespace kadenzo
