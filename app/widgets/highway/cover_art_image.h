#pragma once

#include "models/database/chapter.h"

#include <QWidget>

namespace kadenzo
{

// A chapter's album art, filling the widget with rounded corners. Until the
// media cache serves the pictures it shows a plain tile. UI thread.
class CoverArtImage : public QWidget
{
    Q_OBJECT
public:
    explicit CoverArtImage(const Chapter& chapter, QWidget* parent = nullptr);
    ~CoverArtImage() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Chapter m_chapter;
};

} // namespace kadenzo
