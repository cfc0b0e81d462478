/*
 * Builds the searchable panel and reports the picked entry as a position in the full list. Typing
 * in the search field runs the filter, which hides the buttons whose entry does not match and has
 * the column stack the rest again. A tap goes through choose(), which calls the selection action
 * first and then closes the panel, so a caller's closing action runs with the selection already
 * made. The entries and their buttons share one index, which the filter relies on. A done flag
 * lets the panel close just once and ignores later taps.
 */
#include "widgets/profile/dialog_list_widget.h"

#include "app_localizations.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// Hides the keyboard's focus when the list is dragged.
class DragUnfocus : public QObject
{
public:
    using QObject::QObject;

protected:
    // Focus goes on a drag or a wheel turn. By Qt's default a widget without mouse tracking gets
    // move events only while a button is held, so plain hovering does not end typing. The event is
    // passed on rather than consumed, so the list still scrolls.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Wheel)
        {
            if (QWidget* focused = QApplication::focusWidget())
            {
                focused->clearFocus();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
// An entry's button: its text never changes, so its size is measured once
// (shaping the flags is the costly part of a layout of the list).
class ListEntry : public PressableText
{
public:
    // The font has to be set before the measuring, as the cached size is never taken again: a
    // later change of font or text would leave the old size in use.
    ListEntry(const QString& text, const QFont& font, QWidget* parent) : PressableText(text, parent)
    {
        setFont(font);
        m_size = PressableText::sizeHint();
    }
    QSize sizeHint() const override { return m_size; }
    // A minimum width of 0 lets a row be narrower than its text, so a long name cannot force the
    // column wider than the panel.
    QSize minimumSizeHint() const override { return QSize(0, m_size.height()); }

private:
    QSize m_size;
};
// The column of entries: the shown ones one under another, 44 high, laid
// out by hand (a box layout would measure all of them on every query).
class EntryColumn : public QWidget
{
public:
    static constexpr int kRowHeight = 44;
    static constexpr int kBottomGap = 16;

    using QWidget::QWidget;

    // Stacks the entries that are not hidden and fixes the column's height to match, so it must
    // run after each change of what is hidden. With three of five entries shown they sit at 0, 44
    // and 88, and the height is 3 * 44 + 16 = 148. With none shown only the gap of 16 is left.
    void place()
    {
        int y = 0;
        for (QWidget* child : m_entries)
        {
            // isHidden() asks about the entry's own flag. isVisible() would be false for all of
            // them while the column itself is hidden, which is how filter() calls this.
            if (!child->isHidden())
            {
                child->setGeometry(0, y, width(), kRowHeight);
                y += kRowHeight;
            }
        }
        setFixedHeight(y + kBottomGap);
    }
    void add(QWidget* entry) { m_entries.push_back(entry); }

protected:
    // A new width moves no row, so only the sizes are set here. Hidden entries keep their old
    // width until place() shows them again.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget* child : m_entries)
        {
            if (!child->isHidden())
            {
                child->resize(width(), kRowHeight);
            }
        }
    }

private:
    // Plain pointers in list order; the entries belong to the column as its child widgets.
    std::vector<QWidget*> m_entries;
};
} // namespace

// The short forms are tested the other way round: the query has to be part of "usa", not the
// entry. So "us" and "usa" both find "United States", though its name contains neither, while
// "usab" does not. The country's name is looked for in the entry as written, so its capitals
// matter.
bool dialogListMatches(const QString& entry, const QString& searchText)
{
    const QString query = searchText.trimmed().toLower();
    if (entry.contains(QLatin1String("United States")) && QStringLiteral("usa").contains(query))
    {
        return true;
    }
    if (entry.contains(QLatin1String("United Kingdom")) && QStringLiteral("uk").contains(query))
    {
        return true;
    }
    return entry.toLower().contains(query);
}

DialogListWidget::DialogListWidget(QStringList entries, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), m_entries(std::move(entries)), m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("dialogListWidget"));
    const AppLocalizations* texts = appContext().localizations();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(texts ? texts->searchTitle() : QStringLiteral("Search"));
    m_search->setFont(Theme::font(Theme::TextStyle::bodyLarge));
    m_search->setMinimumHeight(40);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 10px; padding: 0 12px; "
                                           "background: #EFEFEF; color: #464646; }"));
    top->addWidget(m_search, 1);
    m_close = new PressableText(texts ? texts->closeTitle() : QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFont(Theme::font(Theme::TextStyle::titleSmall));
    m_close->setColor(Theme::accentBlue);
    m_close->setAction([this] { closePanel(); });
    top->addWidget(m_close);
    column->addLayout(top);

    auto* list = new EntryColumn;
    m_buttons.reserve(size_t(m_entries.size()));
    const QFont font = Theme::font(Theme::TextStyle::bodyLarge);
    for (const QString& entry : std::as_const(m_entries))
    {
        auto* button = new ListEntry(entry, font, list);
        button->setColor(Theme::darkText);
        button->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        button->setAccessibleName(entry);
        // The tap carries the entry's text, not its position, so two entries with equal text both
        // report the first one's index.
        button->setAction([this, entry] { choose(entry); });
        list->add(button);
        m_buttons.push_back(button);
    }
    list->place();
    // The panel's white shows through.
    m_scroll = transparentScrollArea(list, this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->viewport()->installEventFilter(new DragUnfocus(this));
    column->addWidget(m_scroll, 1);

    // Connected last, because filter() uses the scroll area and the buttons, which have to exist
    // by then.
    connect(m_search, &QLineEdit::textChanged, this, &DialogListWidget::filter);
    m_search->setFocus();
}

bool DialogListWidget::open(QWidget* context, const QStringList& entries, std::function<void(int)> onSelect,
                            std::function<void()> closed)
{
    Navigator* navigator = appContext().applicationKey ? appContext().applicationKey.data() : nullptr;
    // The application's navigator is used if it holds the context or if there is no context;
    // otherwise the one found from the context itself is taken.
    if (!navigator || (context && !navigator->isAncestorOf(context)))
    {
        navigator = Navigator::of(context);
    }
    if (!navigator)
    {
        return false;
    }
    auto* panel = new DialogListWidget(entries, std::move(onSelect));
    DialogOptions options;
    options.leftPanel = true;
    navigator->showDialog(panel, options, std::move(closed), {TransitionKind::fade, 150, false});
    panel->m_search->setFocus();
    return true;
}

QStringList DialogListWidget::shownEntries() const
{
    QStringList shown;
    for (const PressableText* button : m_buttons)
    {
        if (!button->isHidden())
        {
            shown.append(button->text());
        }
    }
    return shown;
}

void DialogListWidget::setQuery(const QString& text)
{
    m_search->setText(text);
}

void DialogListWidget::filter(const QString& text)
{
    // Each entry shown in a visible list would lay the list out again; the
    // list is placed once and shows again with its new entries.
    auto* list = static_cast<EntryColumn*>(m_scroll->widget());
    list->hide();
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        m_buttons[i]->setHidden(!dialogListMatches(m_entries[qsizetype(i)], text));
    }
    list->place();
    list->show();
    // The old scroll position belonged to another set of rows, so the first match is brought into
    // view.
    m_scroll->verticalScrollBar()->setValue(0);
}

void DialogListWidget::choose(const QString& entry)
{
    if (m_done)
    {
        return;
    }
    // A text that is not in the list gives -1: no selection is reported, but the panel still
    // closes.
    const int index = int(m_entries.indexOf(entry));
    if (index >= 0 && m_onSelect)
    {
        m_onSelect(index);
    }
    closePanel();
}

void DialogListWidget::closePanel()
{
    if (m_done)
    {
        return;
    }
    // Set before the pop, so that a call arriving while the panel closes returns early and cannot
    // pop a second page.
    m_done = true;
    Navigator* navigator = Navigator::of(this);
    // pop() takes the top page, so it is called only while that is this panel; otherwise another
    // page would go.
    if (navigator && navigator->currentPage() == this)
    {
        navigator->pop();
    }
}

QSize DialogListWidget::sizeHint() const
{
    return QSize(kWidth, 600);
}

void DialogListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape starts 20 to the left of the widget, as wide as the corner radius, so the left
    // corners fall outside and are cut off. Only the right ones look rounded, and the left edge
    // sits flush.
    path.addRoundedRect(QRectF(rect()).adjusted(-20, 0, 0, 0), 20, 20);
    painter.fillPath(path, Qt::white);
}

} // namespace kadenzo
