/*
 * Lays out a text whose glossary terms can be tapped, and optionally collapses it under a "Read
 * More" band. The constructor splits the text into segments, and build() turns them into rich text
 * blocks with buttons between them; a segment's index travels as the link target and comes back
 * through tapTerm. A tap on a term opens the player card, while a tap elsewhere bubbles up to this
 * widget and toggles the collapsed state. Height depends on width throughout, so place() runs
 * again after each resize and toggle. Samples are stopped before a card opens and after it closes,
 * as the card itself leaves playback running.
 */
#include "widgets/tooltip/tooltip_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sample_model.h"
#include "models/state/user_model.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/asset_image.h"
#include "widgets/tooltip/tooltip_player_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kadenzo
{
namespace
{

QString weightCss(QFont::Weight weight)
{
    // Qt 6 font weights use the same 100 to 900 scale as CSS, so the number can be passed on as it
    // is.
    return QStringLiteral("font-weight:%1;").arg(int(weight));
}

// One run of flowing text: plain pieces and tappable terms, laid out by a
// text document; a term is an anchor holding its segment's index.
class GlossaryTextBlock : public QWidget
{
public:
    GlossaryTextBlock(TooltipWidget* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("glossaryTextBlock"));
        // Without tracking, move events arrive only while a button is held, and the cursor would
        // not change on hovering over a term.
        setMouseTracking(true);
        // The default margin of a text document would indent the text against the other items in
        // the column.
        m_document.setDocumentMargin(0);
        m_document.setDefaultFont(Theme::font(Theme::TextStyle::bodyLarge));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void addPlain(const QString& text) { m_html += escaped(text); }

    void addTerm(const QString& text, int segment)
    {
        const QFont termFont = Theme::font(Theme::TextStyle::bodyLarge, 1);
        const QFont dotFont = Theme::font(Theme::TextStyle::bodyLarge, 5);
        // The index goes in first, then the other five values in a single call: a multi-argument
        // arg() does not rescan inserted text, so a term containing "%5" stays intact. The two
        // fonts contribute only their weights.
        m_html += QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:underline;%3\">%4</a>"
                                 "<span style=\"color:%5;%6\">\u25CF</span>")
                      .arg(segment)
                      .arg(Theme::text.name(), weightCss(QFont::Weight(termFont.weight())), escaped(text),
                           Theme::tutorial.name(), weightCss(QFont::Weight(dotFont.weight())));
    }

    bool isEmpty() const { return m_html.isEmpty(); }

    void finish()
    {
        // Only the opening tag passes through arg(), so percent signs in the collected text are
        // left alone. Pieces added after this call would not show.
        m_document.setHtml(QStringLiteral("<span style=\"color:%1\">").arg(Theme::text.name()) + m_html +
                           QStringLiteral("</span>"));
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        m_document.setTextWidth(width);
        return qCeil(m_document.size().height());
    }
    QSize sizeHint() const override
    {
        // Uses the current width once there is one; 320 stands in only while the width is zero.
        m_document.setTextWidth(width() > 0 ? width() : 320);
        return QSize(qCeil(m_document.idealWidth()), qCeil(m_document.size().height()));
    }

    // The term segment under `point`, or -1.
    int termAt(QPointF point) const
    {
        // Set to the painted width again, since a height query may have left the document wrapped
        // at another one and the hit test would miss.
        m_document.setTextWidth(width());
        const QString anchor = m_document.documentLayout()->anchorAt(point);
        bool ok = false;
        // A failed conversion also yields 0, which is a valid segment index, so `ok` has to tell
        // the two apart.
        const int segment = anchor.toInt(&ok);
        return ok ? segment : -1;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_document.setTextWidth(width());
        m_document.drawContents(&painter, QRectF(rect()));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        setCursor(termAt(event->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int segment = termAt(event->position());
        // A tap on a term ends here; otherwise it would also reach TooltipWidget and toggle the
        // collapsed state.
        if (segment >= 0 && event->button() == Qt::LeftButton)
        {
            m_owner->tapTerm(segment);
            return;
        }
        event->ignore(); // the text's own tap
    }

private:
    static QString escaped(const QString& text)
    {
        // Escaping comes first, or the inserted break tags would be escaped too and show up as
        // text.
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    }

    TooltipWidget* m_owner;
    QString m_html;
    // Mutable because const size queries and hit tests must set the text width, which lays the
    // document out again. For that reason each of them sets the width it needs before reading.
    mutable QTextDocument m_document;
};

// The band over a collapsed text: the page colour rising over its end and
// "Read More" with the disclosure arrow pointing down.
class ReadMoreBand : public QWidget
{
public:
    explicit ReadMoreBand(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("readMoreBand"));
        // Taps pass through the band to the text below, which then opens a term or toggles the
        // box.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_title = localizations(this).readMoreTitle();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fade(0, 0, 0, height());
        // Starts from the page colour at zero alpha, so the fade changes only in opacity and not
        // in hue.
        QColor clear = Theme::pageBackground;
        clear.setAlpha(0);
        fade.setColorAt(0, clear);
        fade.setColorAt(1, Theme::pageBackground);
        painter.fillRect(rect(), fade);

        const QFont font = Theme::font(Theme::TextStyle::titleSmall);
        const QFontMetrics metrics(font);
        const int textWidth = metrics.horizontalAdvance(m_title);
        constexpr int kGap = 6;
        constexpr QSize kIcon(12, 7); // the 7 x 12 arrow turned a quarter
        // Text, gap and arrow are centred as one group: a title 70 wide makes 70 + 6 + 12 = 88,
        // which starts at 106 in a width of 300.
        const int total = textWidth + kGap + kIcon.width();
        const int left = (width() - total) / 2;
        const int baseline = height() - metrics.descent();
        painter.setFont(font);
        painter.setPen(Theme::text);
        painter.drawText(left, baseline, m_title);
        const QPixmap icon = assetPixmap(QStringLiteral("assets/images/general/disclosure-icon.png"),
                                         std::max(devicePixelRatioF(), 2.0));
        painter.save();
        // Moves the origin to the arrow's centre first, so the quarter turn happens in place; the
        // 7 x 12 picture drawn around that origin then covers 12 x 7.
        painter.translate(left + textWidth + kGap + kIcon.width() / 2.0,
                          baseline - metrics.ascent() / 2.0 + 1);
        painter.rotate(90);
        painter.drawPixmap(QRectF(-3.5, -6, 7, 12), icon, QRectF(icon.rect()));
        painter.restore();
    }

private:
    QString m_title;
};

} // namespace

TooltipWidget::TooltipWidget(QList<Tooltip> glossary, const QString& text, bool collapsible,
                             Services services, QWidget* parent)
    : QWidget(parent), m_glossary(std::move(glossary)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("tooltipWidget"));
    QStringList terms;
    terms.reserve(m_glossary.size());
    // Keeps the glossary's order, because tapTerm uses a segment's `entry` as an index into
    // m_glossary.
    for (const Tooltip& entry : m_glossary)
    {
        terms.append(entry.text);
    }
    m_text = segmentGlossaryText(text, terms, collapsible);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    build();
}

void TooltipWidget::build()
{
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* block = new GlossaryTextBlock(this, m_content);
    // Closes the current block and opens the next. An empty block is deleted rather than added, so
    // it leaves no stray spacing of 8. `block` is captured by reference, so text added afterwards
    // goes into the new one.
    auto flush = [&]()
    {
        if (!block->isEmpty())
        {
            block->finish();
            column->addWidget(block);
        }
        else
        {
            delete block;
        }
        block = new GlossaryTextBlock(this, m_content);
    };
    for (int i = 0; i < m_text.segments.size(); ++i)
    {
        const GlossarySegment& segment = m_text.segments[i];
        switch (segment.kind)
        {
        case GlossarySegment::Kind::plain:
            block->addPlain(segment.text);
            break;
        case GlossarySegment::Kind::term:
            block->addTerm(segment.text, i);
            break;
        case GlossarySegment::Kind::button:
        {
            // The text before the button ends its block, the button gets a row of its own, and the
            // text after it begins a fresh block.
            block->addPlain(segment.text);
            flush();
            auto* button = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                             localizations(this).explainingDrumKitTitle(), m_content);
            button->setObjectName(QStringLiteral("drumKitOverviewButton"));
            connect(button, &KadenzoButton::pressed, this, &TooltipWidget::tapOverviewButton);
            column->addWidget(button, 0, Qt::AlignLeft);
            block->addPlain(segment.after);
            break;
        }
        }
    }
    flush();
    // The last flush leaves one unused block that is in no layout but still a child of m_content.
    delete block;
    column->addStretch(1);
    // A child of this widget and not of m_content, so it stays at the visible bottom edge while
    // the content extends below.
    m_band = new ReadMoreBand(this);
    place();
}

int TooltipWidget::heightForWidth(int width) const
{
    const int full = m_content->layout()->heightForWidth(width);
    // The collapsed height is only an upper limit: a shorter text keeps its own height.
    return isCollapsed() ? std::min(full, kCollapsedHeight) : full;
}

QSize TooltipWidget::sizeHint() const
{
    const int width = m_content->layout()->sizeHint().width();
    return QSize(width, heightForWidth(width));
}

void TooltipWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TooltipWidget::place()
{
    const int full = m_content->layout()->heightForWidth(width());
    // The content keeps its full height even while collapsed, so the blocks are cut off and not
    // squeezed.
    m_content->setGeometry(0, 0, width(), std::max(full, height()));
    m_band->setVisible(isCollapsed());
    m_band->setGeometry(0, height() - kBandHeight, width(), kBandHeight);
    m_band->raise();
    // The box is clipped to the collapsed height by this widget's own size.
}

void TooltipWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Receives the releases that the text blocks ignored; a text that is not collapsible does
    // nothing with them.
    if (event->button() != Qt::LeftButton || !m_text.collapsible)
    {
        return;
    }
    m_collapsed = !m_collapsed;
    // Tells the parent layout that the height hint has changed. place() follows directly, so the
    // band is right even if no resize comes.
    updateGeometry();
    place();
    update();
}

void TooltipWidget::stopSample()
{
    SampleModel* samples = appContext().models ? appContext().models->get<SampleModel>() : nullptr;
    // Acts only on a playing sample; one that is still loading is left as it is.
    if (!samples || !samples->playingId())
    {
        return;
    }
    if (KadenzoInteropSender* native = appContext().sender ? appContext().sender() : nullptr)
    {
        native->stopSong();
    }
    samples->endPlaying(true);
}

void TooltipWidget::tapTerm(int segment)
{
    if (segment < 0 || segment >= m_text.segments.size() ||
        m_text.segments[segment].kind != GlossarySegment::Kind::term)
    {
        return;
    }
    stopSample();
    const Tooltip entry = m_glossary[m_text.segments[segment].entry];
    QPointer<TooltipWidget> self(this);
    // Guarded, because this widget may be destroyed while the card is still open.
    auto closed = [self]()
    {
        if (self)
        {
            self->stopSample();
        }
    };
    // A false result means the card did not take over `closed`, so it is run here and both
    // outcomes end alike.
    if (!TooltipPlayerDialog::show(this, entry, clockOrSystem(m_services.clock), m_services.getTooltip,
                                   closed))
    {
        closed();
    }
}

void TooltipWidget::tapOverviewButton()
{
    ModelRegistry* models = appContext().models;
    DrumKitModel* kit = models ? models->get<DrumKitModel>() : nullptr;
    QPointer<TooltipWidget> self(this);
    // Runs after the kit has loaded or failed, so it holds guarded pointers to the widget and the
    // kit instead of raw ones.
    auto open = [self, kit = QPointer<DrumKitModel>(kit)]()
    {
        if (!self)
        {
            return;
        }
        // Remembers the state before switching finger drumming off, so closing the overview turns
        // it back on only if it was on before.
        const bool wasOn = kit && kit->fingerDrummingEnabled();
        if (wasOn)
        {
            kit->toggleFingerDrummingWithValue(false);
        }
        auto closed = [kit, wasOn]()
        {
            if (wasOn && kit)
            {
                kit->toggleFingerDrummingWithValue(true);
            }
        };
        // Prefers the application's widget as context and falls back to this one.
        QWidget* context = appContext().applicationKey
                               ? static_cast<QWidget*>(appContext().applicationKey.data())
                               : self.data();
        // A copy: the overview may take this widget's page away.
        if (const OverviewOpener opener = self->m_services.kitOverview)
        {
            opener(context, closed);
        }
        else
        {
            // With no opener there is nothing to wait for, so finger drumming is restored at once.
            closed();
        }
    };
    // Without a kit there is nothing to load and the overview opens directly. Past this check
    // `models` is not null either, since the kit came from it.
    if (!kit)
    {
        open();
        return;
    }
    // A kit that fails to load does not keep the overview shut.
    whenFinished(
        this,
        kit->loadSelectedDrumKit(0, models->get<UserModel>(), models->get<NotesModel>(),
                                 models->get<PositionModel>(), false),
        [open]() { open(); }, [open](std::exception_ptr) { open(); });
}

} // namespace kadenzo
