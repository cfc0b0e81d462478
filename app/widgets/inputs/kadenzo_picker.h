#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;

namespace kadenzo
{

// A drop-down chooser drawn in the app's own canvas: the chosen text on a
// full-width rounded field; a tap opens or closes a list of every item, each
// as wide as the field less 16, laid over the window under the field.
// Choosing an item closes the list and hands its text to `onSelected`; a
// press anywhere else or Escape closes it too. UI thread only.
class KadenzoPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFieldHeight = 44;
    static constexpr int kItemHeight = 40;
    static constexpr int kItemInset = 16; // items are this much narrower than the field
    static constexpr int kMaximumVisibleItems = 6;

    KadenzoPicker(const QStringList& items, const QString& selected,
                  std::function<void(const QString&)> onSelected, QWidget* parent = nullptr);
    ~KadenzoPicker() override;

    // The owner's rebuild.
    void setItems(const QStringList& items, const QString& selected);
    const QString& selectedText() const { return m_selected; }

    bool isOpen() const;
    void setOpen(bool open);
    // The list while open (a child of the window), else null.
    QListWidget* menu() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeMenu();
    // Whether `widget` is the viewport of a view that shows this picker's
    // window through a proxy, which hands each press on to the widget under it.
    bool carriesPressesHere(const QWidget* widget) const;

    QStringList m_items;
    QString m_selected;
    std::function<void(const QString&)> m_onSelected;
    QListWidget* m_menu = nullptr;
};

} // namespace kadenzo
