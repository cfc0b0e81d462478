#pragma once

#include "models/classes/chapter_loop.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// The guided path of a chapter level: a header with the number of completed
// loops, then one entry per loop, its checkbox joined to the next by a
// dashed line, and a card with the loop's name, a play image and its skill
// tags. Tapping a card reports its loop unless the path is disabled.
// UI thread.
class GuidedPathWidget : public QWidget
{
    Q_OBJECT
public:
    GuidedPathWidget(QList<ChapterLoop> loops, bool disabled,
                     std::function<void(const ChapterLoop&)> onLoopTapped, QWidget* parent = nullptr);

    const QList<ChapterLoop>& loops() const { return m_loops; }
    bool isDisabled() const { return m_disabled; }
    // The card of loop `index` (object name "guidedPathCard").
    QWidget* card(int index) const { return m_cards.value(index); }

    // The loop's name: its marker's name, a space and the velocity / 10.
    static QString loopName(const ChapterLoop& loop);

    static inline const QString kCheckedAsset = QStringLiteral("assets/images/learn/checkbox-checked.png");
    static inline const QString kUncheckedAsset =
        QStringLiteral("assets/images/learn/checkbox-unchecked.png");
    static inline const QString kPlayAsset = QStringLiteral("assets/images/learn/play-homework-button.png");

private:
    QList<ChapterLoop> m_loops;
    bool m_disabled;
    QList<QWidget*> m_cards;
};

} // namespace kadenzo
