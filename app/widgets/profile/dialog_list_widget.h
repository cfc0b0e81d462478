#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QScrollArea;

namespace kadenzo
{

class PressableText;

// Whether a list entry matches a search text: the text trimmed and
// lower-cased is part of the entry's lower-case text; an entry naming
// "United States" also matches any part of "usa", one naming "United
// Kingdom" any part of "uk". An empty query matches everything.
bool dialogListMatches(const QString& entry, const QString& searchText);

// The searchable list panel: a search field that takes the focus, "Close",
// and one text button per matching entry in list order, scrolling. A tap
// hands the selection action the position of the first entry of the full
// list with the tapped text and closes the panel; "Close" closes it without
// a choice. The buttons are made once and shown or hidden per query.
// UI thread.
class DialogListWidget : public QWidget
{
    Q_OBJECT
public:
    DialogListWidget(QStringList entries, std::function<void(int)> onSelect, QWidget* parent = nullptr);

    // Shows a panel at the left edge of the navigator that holds `context`,
    // as high as it; `closed` runs once it has gone, chosen or not. False
    // (and nothing shown) without a navigator.
    static bool show(QWidget* context, const QStringList& entries, std::function<void(int)> onSelect,
                     std::function<void()> closed);

    QLineEdit* searchField() const { return m_search; }
    PressableText* closeButton() const { return m_close; }
    // The entries' buttons, in list order, shown or not.
    const std::vector<PressableText*>& entryButtons() const { return m_buttons; }
    // The texts of the buttons shown now.
    QStringList shownEntries() const;
    // Taps the shown entry with this text (as a click does).
    void choose(const QString& entry);
    void setQuery(const QString& text);

    QSize sizeHint() const override;
    static constexpr int kWidth = 375;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void filter(const QString& text);
    void closePanel();

    QStringList m_entries;
    std::function<void(int)> m_onSelect;
    QLineEdit* m_search;
    PressableText* m_close;
    QScrollArea* m_scroll;
    std::vector<PressableText*> m_buttons;
    bool m_done = false;
};

} // namespace kadenzo
