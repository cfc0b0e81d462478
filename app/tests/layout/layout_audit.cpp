/*
 * Walks the visible widgets inside a page and returns one line of text for each layout fault it
 * finds. LayoutAudit::check() picks the widgets and checkWidget() runs the checks on one of them:
 * cut text, a tiny scroll range, drawing outside the parent, touching the page's edge and
 * overlapping a sibling. The helpers above them sort widgets by class name and measure their text
 * and drawn boxes. A finding is dropped if an allowance covers it. The sizes are read as they are
 * at the call, so the page must be shown and laid out first.
 */
#include "layout_audit.h"

#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/marquee_widget.h"
#include "widgets/page/styled_label.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>

#include <cmath>

namespace kadenzo::test
{
namespace
{

// The classes a user presses, drags or types into.
const char* const kControls[] = {
    "QAbstractButton",
    "QLineEdit",
    "QAbstractSlider",
    "QComboBox",
    "QPlainTextEdit",
    "QTextEdit",
    "kadenzo::KadenzoButton",
    "kadenzo::LinkText",
    "kadenzo::PressableText",
    "kadenzo::VolantixFilterChip",
    "kadenzo::KadenzoPicker",
    "kadenzo::KadenzoSegmentedControl",
    "kadenzo::KadenzoSlider",
    "kadenzo::KadenzoStepSlider",
    "kadenzo::KadenzoSwitch",
    "kadenzo::KadenzoTextField",
    "kadenzo::TopBarIconButton",
    "kadenzo::SettingsButton",
};

// Like the other tables, this is matched with inherits(), so subclasses count too. The names must
// be the full meta-object names, namespace included; a renamed class would drop out of the checks
// without a build error.
const char* const kTexts[] = {"QLabel", "kadenzo::StyledLabel", "kadenzo::ElidedLabel",
                              "kadenzo::TabularFiguresLabel"};

// The controls with a body of their own on screen (a tap area's edge is not
// seen): these keep off the window's edge.
const char* const kBodiedControls[] = {
    "QLineEdit",
    "QComboBox",
    "QPlainTextEdit",
    "QTextEdit",
    "kadenzo::KadenzoButton",
    "kadenzo::VolantixFilterChip",
    "kadenzo::KadenzoPicker",
    "kadenzo::KadenzoSegmentedControl",
    "kadenzo::KadenzoSlider",
    "kadenzo::KadenzoStepSlider",
    "kadenzo::KadenzoSwitch",
    "kadenzo::KadenzoTextField",
    "kadenzo::SettingsButton",
};

// Views that draw a body of their own (the session's grade bar with its
// markers): kept off the window's edge and apart from their siblings as
// the controls are.
const char* const kPaintedBodies[] = {
    "kadenzo::TopScrubberWidget",
};

// Less scrolling than a line of small text.
constexpr int kLeastScrollRange = 12;

// Narrower than isControl(): a plain QPushButton is a control through QAbstractButton, but has no
// entry here and so skips the edge check.
bool isBodiedControl(const QWidget* widget)
{
    for (const char* name : kBodiedControls)
    {
        if (widget->inherits(name))
        {
            return true;
        }
    }
    return false;
}

bool isPaintedBody(const QWidget* widget)
{
    for (const char* name : kPaintedBodies)
    {
        if (widget->inherits(name))
        {
            return true;
        }
    }
    return false;
}

// Whether a scroll area shows only part of `widget` (the rest is scrolled away).
bool clippedByScrolling(const QWidget* widget, const QWidget* root)
{
    // Goes through every scroll area between the widget and the root, since an outer one may cut
    // off what an inner one shows whole.
    for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget())
    {
        // Scrolled content is a child of the area's viewport, and the viewport is a child of the
        // area. So `up` is a viewport when its parent is a scroll area that names it as such.
        const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
        if (area && area->viewport() == up)
        {
            const QRect inViewport(widget->mapTo(up, QPoint(0, 0)), widget->size());
            // One pixel outside is enough to count as clipped.
            if (!up->rect().contains(inViewport))
            {
                return true;
            }
        }
    }
    return false;
}

bool isControl(const QWidget* widget)
{
    for (const char* name : kControls)
    {
        if (widget->inherits(name))
        {
            return true;
        }
    }
    return false;
}

bool isText(const QWidget* widget)
{
    for (const char* name : kTexts)
    {
        if (widget->inherits(name))
        {
            return true;
        }
    }
    return false;
}

// A class without a branch here gives an empty string, which the callers take as no text.
// KadenzoButton is asked before QAbstractButton because its text is read through title().
QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
    {
        return label->text();
    }
    if (const auto* label = qobject_cast<const StyledLabel*>(widget))
    {
        return label->text();
    }
    if (const auto* label = qobject_cast<const ElidedLabel*>(widget))
    {
        return label->text();
    }
    if (const auto* button = qobject_cast<const KadenzoButton*>(widget))
    {
        return button->title();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
    {
        return button->text();
    }
    return {};
}

// Where the widget draws in its parent: a standard button's box, without
// the margin its shadows take.
QRect drawnGeometry(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const KadenzoButton*>(widget))
    {
        // boxRect() is in the button's own coordinates and is moved into the parent's, as
        // geometry() is. A box at (8,4) in a button at (20,30) comes out at (28,34).
        return button->boxRect().translated(widget->pos());
    }
    return widget->geometry();
}

// True for a direct child of a viewport, which may rightly be larger than its parent. Widgets
// deeper in the content are still held to their own parents.
bool scrolledContent(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// Looks at the ancestors up to the window, not at the widget itself, so a marquee is still checked
// as a widget of its own.
bool insideMarquee(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    {
        if (qobject_cast<const MarqueeWidget*>(up))
        {
            return true;
        }
    }
    return false;
}

// Finds the parts a control is built from, such as the line edit in a combo box. They are judged
// as one with the control, or its own text would be reported as overlapping.
bool insideControl(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget())
    {
        if (isControl(up))
        {
            return true;
        }
    }
    return false;
}

// Names the widget and up to three ancestors below the root, outermost first. The class name
// stands in where no object name is set.
QString path(const QWidget* widget, const QWidget* root)
{
    QStringList names;
    for (const QWidget* up = widget; up && up != root; up = up->parentWidget())
    {
        const QString name = up->objectName();
        names.prepend(name.isEmpty() ? QString::fromLatin1(up->metaObject()->className()) : name);
        if (names.size() == 4)
        {
            break;
        }
    }
    return names.join(QLatin1Char('/'));
}

QString quoted(const QString& text)
{
    // simplified() turns line breaks into spaces, which keeps a fault on one line. A text of 41
    // characters is cut to 39 and an ellipsis, 40 in all.
    QString shown = text.simplified();
    if (shown.size() > 40)
    {
        shown = shown.left(39) + QChar(0x2026);
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

QString size(const QSize& value)
{
    return QStringLiteral("%1x%2").arg(value.width()).arg(value.height());
}

// Why the text of `widget` does not show whole, or nothing.
QString cutText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
    {
        // A label that shows a pixmap has no text to measure.
        if (label->text().isEmpty() || !label->pixmap().isNull())
        {
            return {};
        }
        const QRect inside = label->contentsRect();
        if (label->wordWrap())
        {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
            {
                return QStringLiteral("needs %1 high, has %2").arg(needed).arg(label->height());
            }
            // Rich text is left out, as its tags would be measured as words.
            if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()))
            {
                for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+"))))
                {
                    // A wrapped QLabel breaks between words, so one word that is too wide is cut
                    // off even when the height is enough.
                    if (label->fontMetrics().horizontalAdvance(word) > inside.width())
                    {
                        return QStringLiteral("word %1 wider than %2").arg(quoted(word)).arg(inside.width());
                    }
                }
            }
            return {};
        }
        // Without wrapping the size hint is the room the whole text needs, margins included.
        const QSize needed = label->sizeHint();
        if (needed.width() > label->width() || needed.height() > label->height())
        {
            return QStringLiteral("needs %1, has %2").arg(size(needed), size(label->size()));
        }
        return {};
    }
    if (const auto* label = qobject_cast<const StyledLabel*>(widget))
    {
        if (label->text().isEmpty())
        {
            return {};
        }
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
        {
            return QStringLiteral("needs %1 high, has %2 at width %3")
                .arg(needed)
                .arg(label->height())
                .arg(label->width());
        }
        // A word wider than the label breaks inside (a line may end after
        // a hyphen that follows a longer first piece).
        static const QRegularExpression pieces(QStringLiteral("\\s+|(?<=\\w{3}-)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
        const QFontMetricsF metrics(label->font());
        // Japanese breaks between any two characters: only words of the
        // scripts that space their words count.
        static const QRegularExpression unspaced(
            QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
        // The hyphen rule matches an empty place, so the hyphen stays on the first piece:
        // "well-known" gives "well-" and "known". "e-mail" stays whole, with fewer than three word
        // characters before its hyphen.
        for (const QString& word : label->text().split(pieces, Qt::SkipEmptyParts))
        {
            // The half pixel absorbs fractional text widths: at a width of 100, 100.4 passes and
            // 100.6 is reported. One unspaced character excuses the whole piece, even if Latin
            // letters are joined to it.
            if (!word.contains(unspaced) && metrics.horizontalAdvance(word) > label->width() + 0.5)
            {
                return QStringLiteral("word %1 wider than %2").arg(quoted(word)).arg(label->width());
            }
        }
        return {};
    }
    if (const auto* label = qobject_cast<const ElidedLabel*>(widget))
    {
        // The label has already decided what fits, so any difference between the shown and the
        // full text means it was shortened.
        if (label->shownText() != label->text())
        {
            return QStringLiteral("elided to %1 at %2").arg(quoted(label->shownText()), size(label->size()));
        }
        return {};
    }
    if (const auto* button = qobject_cast<const KadenzoButton*>(widget))
    {
        const int room = button->titleRect().width();
        // The button elides a title more than 2 wider than its room.
        const double needed = QFontMetricsF(button->titleFont()).horizontalAdvance(button->title());
        // With a room of 100, a title of 101.8 passes and one of 102.3 is reported as needing 103.
        // A button with a child widget is skipped.
        if (!button->title().isEmpty() && !button->child() && needed > room + 2)
        {
            return QStringLiteral("needs %1 wide, has %2").arg(std::ceil(needed)).arg(room);
        }
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
    {
        // Reached by buttons other than KadenzoButton. Those without text, such as icon buttons,
        // are not measured.
        if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
        {
            return QStringLiteral("needs %1 wide, has %2")
                .arg(button->sizeHint().width())
                .arg(button->width());
        }
        return {};
    }
    return {};
}

} // namespace

LayoutAudit::LayoutAudit(QList<LayoutAllowance> allowances) : m_allowances(std::move(allowances)) {}

// An allowance applies to one kind of check, and to every page if its page is empty. The widget is
// matched by object name or by its exact class name; unlike in the tables above, a subclass is not
// covered by its base's name.
bool LayoutAudit::allowed(const QString& pageName, const QWidget* widget, const QString& check) const
{
    for (const LayoutAllowance& allowance : m_allowances)
    {
        if (allowance.check != check || (!allowance.page.isEmpty() && allowance.page != pageName))
        {
            continue;
        }
        if (widget->objectName() == allowance.widget ||
            QString::fromLatin1(widget->metaObject()->className()) == allowance.widget)
        {
            return true;
        }
    }
    return false;
}

// Returns the faults as lines that start with the page's name; an empty list means nothing was
// found.
QStringList LayoutAudit::check(QWidget* page, const QString& pageName) const
{
    QStringList faults;
    if (!page->isVisible())
    {
        // The children of a hidden page are not visible and would all be skipped, so without this
        // the empty result would look like a pass.
        faults << pageName + QStringLiteral(": the page is not shown");
        return faults;
    }
    for (QWidget* widget : page->findChildren<QWidget*>())
    {
        // Hidden and empty widgets take no room on screen, and a window of its own is not laid out
        // inside the page.
        if (widget->isVisible() && !widget->isWindow() && widget->width() > 0 && widget->height() > 0)
        {
            checkWidget(widget, page, pageName, faults);
        }
    }
    // Widgets alike in path, size and position, such as labels in the rows of a list, give the
    // same line, which is kept once.
    faults.removeDuplicates();
    return faults;
}

void LayoutAudit::checkWidget(QWidget* widget, QWidget* page, const QString& pageName,
                              QStringList& faults) const
{
    const QString where = path(widget, page);
    // Every finding of this method goes through here, so the check's name must be the one the
    // allowances use.
    const auto fault = [&](const QString& check, const QString& detail)
    {
        if (!allowed(pageName, widget, check))
        {
            faults << QStringLiteral("%1: %2 %3: %4").arg(pageName, check, where, detail);
        }
    };

    // Widgets in a marquee skip this check and the one for drawing outside the parent.
    if (!insideMarquee(widget))
    {
        const QString cut = cutText(widget);
        if (!cut.isEmpty())
        {
            fault(QStringLiteral("text"), quoted(textOf(widget)) + QLatin1Char(' ') + cut);
        }
    }

    // A bar for a few pixels of scrolling: the content only just misses its
    // box, which should hold it.
    if (const auto* bar = qobject_cast<const QScrollBar*>(widget))
    {
        const int range = bar->maximum() - bar->minimum();
        // Ranges of 1 to 11 are reported. 0 means there is nothing to scroll, and from 12 on the
        // scrolling is taken as meant.
        if (range > 0 && range < kLeastScrollRange)
        {
            fault(QStringLiteral("scroll"), QStringLiteral("a scroll bar for %1 pixels").arg(range));
        }
    }

    QWidget* parent = widget->parentWidget();
    if (parent && parent != page->parentWidget() && !scrolledContent(widget) && !insideMarquee(widget))
    {
        // Uses the drawn box, so a button's shadow margin may reach past the parent. Position and
        // sizes in the message are in the parent's coordinates.
        const QRect shown = drawnGeometry(widget);
        // An allowance on a parent that holds more than it shows on purpose
        // (a folded panel, a carousel's strip) covers its children.
        if (!parent->rect().contains(shown) && !allowed(pageName, parent, QStringLiteral("outside")))
        {
            fault(QStringLiteral("outside"), QStringLiteral("%1 at (%2,%3) in %4")
                                                 .arg(size(shown.size()))
                                                 .arg(shown.x())
                                                 .arg(shown.y())
                                                 .arg(size(parent->size())));
        }
    }

    // The edge and overlap checks below are for things a user reads or uses. Plain containers and
    // empty labels may touch the edge or lie over each other.
    const bool content =
        (isControl(widget) || isPaintedBody(widget) || (isText(widget) && !textOf(widget).isEmpty())) &&
        !insideControl(widget, page);
    if (!content)
    {
        return;
    }
    // A control that is partly scrolled away may well meet the edge, so it is left out.
    if ((isBodiedControl(widget) || isPaintedBody(widget)) && !clippedByScrolling(widget, page))
    {
        // Taking pos() off turns the drawn box's corner back into the widget's own coordinates,
        // which mapTo() expects. For anything but a KadenzoButton that corner is (0,0).
        const QRect inPage(widget->mapTo(page, drawnGeometry(widget).topLeft() - widget->pos()),
                           drawnGeometry(widget).size());
        // right() and bottom() are the last pixel inside, so one free pixel is asked for on each
        // side. In a page 400 wide, left 0 or right 399 is a fault, left 1 and right 398 are not.
        if (inPage.left() <= 0 || inPage.top() <= 0 || inPage.right() >= page->width() - 1 ||
            inPage.bottom() >= page->height() - 1)
        {
            fault(QStringLiteral("edge"), QStringLiteral("%1 at (%2,%3) in the %4 window")
                                              .arg(size(inPage.size()))
                                              .arg(inPage.x())
                                              .arg(inPage.y())
                                              .arg(size(page->size())));
        }
    }
    if (!parent)
    {
        return;
    }
    // Only widgets with the same parent are compared; overlaps between children of different
    // containers are not looked for.
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        // Each pair once: only siblings created after this one.
        if (sibling == widget || parent->children().indexOf(sibling) < parent->children().indexOf(widget))
        {
            continue;
        }
        if (!sibling->isVisible() || sibling->isWindow() || sibling->width() <= 0 || sibling->height() <= 0)
        {
            continue;
        }
        // The sibling must be content as well. Whether it lies inside a control need not be asked
        // again, since it has the same ancestors as `widget`.
        if (!isControl(sibling) && !isPaintedBody(sibling) &&
            !(isText(sibling) && !textOf(sibling).isEmpty()))
        {
            continue;
        }
        // Boxes that merely touch share no pixel and pass. An allowance on either of the two is
        // enough: the sibling's is asked here and the widget's in fault().
        const QRect common = drawnGeometry(widget).intersected(drawnGeometry(sibling));
        if (common.width() > 0 && common.height() > 0 &&
            !allowed(pageName, sibling, QStringLiteral("overlap")))
        {
            fault(QStringLiteral("overlap"),
                  QStringLiteral("with %1 over %2").arg(path(sibling, page), size(common.size())));
        }
    }
}

} // namespace kadenzo::test
