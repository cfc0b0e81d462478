/*
 * Leads through a short chain of pages kept in m_page: intro, then review, then either the store
 * page or feedback, loading and finished or failed. mainPressed() picks the next page and calls
 * rebuild(), which has buildPage() make the content and refreshBottom() set the buttons. Reaching
 * the loading page starts send(), and the answer or the end of the wait settles which page
 * follows. The chosen response and the two text fields belong to the dialog, not to a page, and so
 * carry over from one page to the next.
 */
#include "screens/dialogs/review_dialog.h"

#include "screens/dialogs/survey_page_parts.h"
#include "services/analytics/retention_analytics.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/clock/timer_set.h"
#include "services/shell/dialog_services.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/dialogs/address_dialog.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"
#include "widgets/survey/survey_radio_option.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kSidePadding = SurveyPageParts::kSidePadding;
const QColor kStarGreen{1, 135, 95};

StyledLabel* label(const QString& text, Theme::TextStyle style, QWidget* parent,
                   Qt::Alignment alignment = Qt::AlignHCenter, const QColor& color = Theme::darkText)
{
    auto* label = new StyledLabel(style, parent);
    label->setText(text);
    label->setColor(color);
    label->setAlignment(alignment);
    // A label grows no taller than its text needs, which leaves the spare height to the stretches
    // and the movie.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return label;
}

// Made without a parent; the constructor hands the field to the dialog straight away.
QPlainTextEdit* feedbackField(const QString& name)
{
    auto* field = new QPlainTextEdit();
    field->setObjectName(name);
    field->setMinimumHeight(128);
    field->setFont(Theme::font(Theme::TextStyle::bodyLarge));
    field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid #C9C9C9; "
                                        "border-radius: 10px; padding: 8px; color: #464646; }"));
    return field;
}

// The animated picture of the negative review page, its corners rounded,
// filling the height it gets.
class RoundedMovie : public QWidget
{
public:
    RoundedMovie(const QString& assetPath, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("reviewMovie"));
        m_movie = new QMovie(appContext().assetsPath + QLatin1Char('/') + assetPath, QByteArray(), this);
        // Each new frame asks for a repaint, and paintEvent() fetches the current frame itself.
        // The movie is a child of this widget and ends with it.
        connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
        m_movie->start();
        setMinimumHeight(120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QMovie* movie() const { return m_movie; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap frame = m_movie->currentPixmap();
        // Nothing is drawn while there is no decoded frame, which is also the case when the file
        // can't be read.
        if (frame.isNull())
        {
            return;
        }
        // Fits the frame inside the widget and centres it: a 400 × 200 frame in a 300 × 300 widget
        // becomes 300 × 150 and starts 75 from the top.
        QSizeF size = frame.size();
        size.scale(this->size(), Qt::KeepAspectRatio);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                            size.height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The clip follows the picture's own rectangle, not the widget's, so the corners are round
        // even where the picture leaves space beside it.
        QPainterPath clip;
        clip.addRoundedRect(target, 16, 16);
        painter.setClipPath(clip);
        painter.drawPixmap(target, frame, frame.rect());
    }

private:
    QMovie* m_movie;
};

// The page's ground: a press beside the fields takes the focus from them.
class FocusClearingPage : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Looked up before setFocus(), after which focusWidget() would give the page itself and
        // the field would no longer be found.
        if (QWidget* focused = focusWidget())
        {
            focused->clearFocus();
        }
        setFocus();
        QWidget::mousePressEvent(event);
    }
};
} // namespace

// m_timers and m_openedAt take the clock from m_services, as the parameter has been moved from by
// then; m_services has to be declared before both. The opening time is kept for finish().
ReviewDialog::ReviewDialog(DialogServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)),
      m_timers(std::make_unique<TimerSet>(clockOrSystem(m_services.clock))),
      m_openedAt(clockOrSystem(m_services.clock).now())
{
    setObjectName(QStringLiteral("ReviewDialog"));
    setMinimumSize(320, 560);
    RetentionAnalytics::surveyExperiencePresented(appContext().analytics());
    for (bool on : {false, true})
    {
        assetPixmap(SurveyRadioOption::imageAsset(on), devicePixelRatioF());
    }
    m_issue = feedbackField(QStringLiteral("reviewIssueField"));
    m_improvements = feedbackField(QStringLiteral("reviewImprovementsField"));
    m_issue->setParent(this);
    m_improvements->setParent(this);
    // Hidden until the feedback page takes them in; visible children outside a layout would lie
    // over the dialog's top left corner.
    m_issue->hide();
    m_improvements->hide();
    // Whether the feedback can be submitted depends on both texts, so each edit in either field
    // sets the bottom buttons again.
    connect(m_issue, &QPlainTextEdit::textChanged, this, &ReviewDialog::refreshBottom);
    connect(m_improvements, &QPlainTextEdit::textChanged, this, &ReviewDialog::refreshBottom);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_backBar =
        SurveyPageParts::backBar(this, QStringLiteral("reviewBackButton"), [this] { handleBackRequest(); });
    column->addWidget(m_backBar);
    m_scroll = SurveyPageParts::pageArea(this, QStringLiteral("reviewContent"));
    column->addWidget(m_scroll, 1);
    m_bottom = SurveyPageParts::addBottom(column, this);
    // Comes last because it uses the back bar, the scroll area, the bottom part and both fields.
    rebuild();
}

ReviewDialog::~ReviewDialog() = default;

bool ReviewDialog::show(QWidget* context, DialogServices services)
{
    return KadenzoNavigator::showPopup(context, new ReviewDialog(std::move(services)));
}

// Marks the options in place instead of calling rebuild(), which would replace the option whose
// press led here. Each option carries its response as a property, so just the matching one ends up
// selected, and refreshBottom() then enables "Continue".
void ReviewDialog::chooseResponse(ReviewResponse response)
{
    m_response = response;
    for (auto* option : findChildren<SurveyRadioOption*>())
    {
        option->setSelected(option->property("response").toInt() == int(response));
    }
    refreshBottom();
}

void ReviewDialog::rebuild()
{
    // The fields outlive the page that shows them.
    for (QPlainTextEdit* field : {m_issue, m_improvements})
    {
        // A widget is deleted along with its parent, so the fields go back to the dialog before
        // their page is replaced. This keeps the typed text when the user goes back and returns.
        field->hide();
        field->setParent(this);
    }
    m_backBar->setVisible(m_page == ReviewScreenState::feedback);
    auto* content = new FocusClearingPage();
    content->setObjectName(QStringLiteral("reviewPage"));
    content->setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(content);
    // The feedback page has the back bar above it and needs no top margin; the others get 32.
    column->setContentsMargins(kSidePadding, m_page == ReviewScreenState::feedback ? 0 : 32, kSidePadding,
                               16);
    column->setSpacing(16);
    buildPage(content, column);
    placeTransparentBody(m_scroll, content);
    m_bottom->setVisible(m_page != ReviewScreenState::loading);
    refreshBottom();
    // Sending starts once the loading page stands, because its outcome leads back into rebuild()
    // with another page.
    if (m_page == ReviewScreenState::loading)
    {
        send();
    }
}

// Cases that end in `break` get a stretch at the bottom that pushes their content to the top. The
// negative review page and the loading page return instead, as they share out the height
// themselves.
void ReviewDialog::buildPage(QWidget* page, QVBoxLayout* column)
{
    switch (m_page)
    {
    case ReviewScreenState::intro:
    {
        column->addWidget(label(QStringLiteral("Enjoying Your Drumming Experience?"),
                                Theme::TextStyle::headlineSmall, page));
        column->addWidget(
            label(QStringLiteral("Your feedback helps us improve the app and continue bringing great "
                                 "features to you. How would you rate your experience so far?"),
                  Theme::TextStyle::bodyLarge, page, Qt::AlignHCenter, Theme::text));
        const std::pair<QString, ReviewResponse> options[] = {
            {QStringLiteral("I'm Loving It 👍"), ReviewResponse::positive},
            {QStringLiteral("I Have Feedback 👎"), ReviewResponse::negative},
        };
        for (const auto& [text, response] : options)
        {
            // An empty m_response equals neither value, so no option is marked at first.
            auto* option = new SurveyRadioOption(
                text, m_response == response, [this, response = response] { chooseResponse(response); },
                page);
            // chooseResponse() finds the option to mark by this property.
            option->setProperty("response", int(response));
            column->addWidget(option);
        }
        break;
    }
    case ReviewScreenState::review:
        if (m_response == ReviewResponse::positive)
        {
            column->addWidget(
                label(QStringLiteral("Thank You for Your Support"), Theme::TextStyle::headlineSmall, page));
            column->addWidget(
                label(QStringLiteral("We're thrilled that you're loving the app. Could you take a "
                                     "moment to share your experience with others by leaving us a "
                                     "review? It helps other drummers find and enjoy the app too."),
                      Theme::TextStyle::bodyLarge, page, Qt::AlignHCenter, Theme::text));
            auto* stars = new QLabel(page);
            stars->setObjectName(QStringLiteral("reviewStars"));
            stars->setPixmap(tintedAssetPixmap(QStringLiteral("assets/images/general/review-stars.png"),
                                               devicePixelRatioF(), kStarGreen));
            // The fixed size with scaled contents keeps the stars at 230 × 37 whatever pixel size
            // the tinted picture has on this screen.
            stars->setFixedSize(230, 37);
            stars->setScaledContents(true);
            column->addWidget(stars, 0, Qt::AlignHCenter);
            break;
        }
        column->addWidget(label(QStringLiteral("We're sorry you're not loving it."),
                                Theme::TextStyle::titleLarge, page, Qt::AlignLeft));
        column->addWidget(label(QStringLiteral("We want to make sure you have the best drumming experience "
                                               "possible. Could you tell us what's not working for you? Your "
                                               "feedback helps us improve."),
                                Theme::TextStyle::bodyLarge, page, Qt::AlignLeft, Theme::text));
        // The stretch of 1 gives the movie all the spare height; a closing stretch of the same
        // weight would take half of it.
        column->addWidget(new RoundedMovie(QStringLiteral("assets/images/general/brasko-smash.gif"), page),
                          1);
        return;
    case ReviewScreenState::feedback:
        column->addWidget(
            label(QStringLiteral("We're here to help."), Theme::TextStyle::titleLarge, page, Qt::AlignLeft));
        column->addWidget(
            label(QStringLiteral("Please let us know what could be better. Our team is committed "
                                 "to improving your experience."),
                  Theme::TextStyle::bodyLarge, page, Qt::AlignLeft, Theme::text));
        column->addWidget(
            label(QStringLiteral("Describe the issue:"), Theme::TextStyle::titleSmall, page, Qt::AlignLeft));
        // setParent() hides a widget even if it was visible, so show() has to follow it. The same
        // goes for the second field below.
        m_issue->setParent(page);
        m_issue->show();
        column->addWidget(m_issue);
        column->addWidget(
            label(QStringLiteral("How can we improve?"), Theme::TextStyle::titleSmall, page, Qt::AlignLeft));
        m_improvements->setParent(page);
        m_improvements->show();
        column->addWidget(m_improvements);
        break;
    case ReviewScreenState::loading:
        // Equal stretches above and below keep the indicator and its label in the middle.
        column->addStretch(1);
        column->addWidget(new KadenzoProgressIndicator(40, std::nullopt, page), 0, Qt::AlignHCenter);
        column->addWidget(label(QStringLiteral("Loading"), Theme::TextStyle::titleMedium, page));
        column->addStretch(1);
        return;
    case ReviewScreenState::finished:
    case ReviewScreenState::failed:
    {
        // Both outcomes share the layout and differ in the emoji and the texts.
        const bool finished = m_page == ReviewScreenState::finished;
        auto* emoji = new QLabel(page);
        emoji->setTextFormat(Qt::PlainText);
        emoji->setText(finished ? QStringLiteral("🙏") : QStringLiteral("⚠"));
        emoji->setObjectName(QStringLiteral("reviewEmoji"));
        QFont font = Theme::font(Theme::TextStyle::bodyLarge);
        font.setPixelSize(128);
        emoji->setFont(font);
        emoji->setAlignment(Qt::AlignHCenter);
        column->addWidget(emoji);
        if (finished)
        {
            column->addWidget(label(QStringLiteral("Thanks for Your Feedback"),
                                    Theme::TextStyle::headlineSmall, page, Qt::AlignHCenter,
                                    Theme::accentBlue));
            column->addWidget(
                label(QStringLiteral("We'll review your suggestions and get back to you shortly."),
                      Theme::TextStyle::bodyLarge, page, Qt::AlignHCenter, Theme::text));
        }
        else
        {
            column->addWidget(label(QStringLiteral("Something went wrong, please contact customer support."),
                                    Theme::TextStyle::titleLarge, page));
        }
        break;
    }
    }
    column->addStretch(1);
}

// Sets the buttons for the current page without touching its content, so it can run on every
// keystroke. Intro and review return early with their "No Thanks"; feedback and the two end pages
// go on to the last line, which clears it. The loading page needs nothing, since rebuild() hides
// the bottom part there.
void ReviewDialog::refreshBottom()
{
    switch (m_page)
    {
    case ReviewScreenState::intro:
        m_bottom->setPrimary(QStringLiteral("Continue"), m_response.has_value(), [this] { mainPressed(); });
        m_bottom->setText(QStringLiteral("No Thanks"), [this] { noThanksPressed(); });
        return;
    case ReviewScreenState::review:
        m_bottom->setPrimary(m_response == ReviewResponse::positive
                                 ? QStringLiteral("Leave a Review on the Google Play")
                                 : QStringLiteral("Send Feedback"),
                             true, [this] { mainPressed(); });
        m_bottom->setText(QStringLiteral("No Thanks"), [this] { noThanksPressed(); });
        return;
    case ReviewScreenState::feedback:
        // One filled field is enough. The text isn't trimmed, so a single space already counts.
        m_bottom->setPrimary(QStringLiteral("Submit Feedback"),
                             !m_issue->toPlainText().isEmpty() || !m_improvements->toPlainText().isEmpty(),
                             [this] { mainPressed(); });
        break;
    case ReviewScreenState::loading:
        return;
    case ReviewScreenState::finished:
    case ReviewScreenState::failed:
        m_bottom->setPrimary(QStringLiteral("Done"), true, [this] { mainPressed(); });
        break;
    }
    m_bottom->setText({}, {});
}

// Pages that lead on set m_page and reach rebuild() at the end; paths that close the dialog, wait
// for the store or have nothing to do return before it.
void ReviewDialog::mainPressed()
{
    switch (m_page)
    {
    case ReviewScreenState::finished:
    case ReviewScreenState::failed:
        finish();
        return;
    case ReviewScreenState::review:
        if (m_response == ReviewResponse::positive)
        {
            // Further presses are ignored while the store page is being opened, so one request
            // runs at a time.
            if (m_openingStore)
            {
                return;
            }
            m_openingStore = true;
            QPointer<ReviewDialog> self(this);
            whenFinished(
                this, m_services.openStoreReview(),
                [self](const std::optional<QUrl>& unopened)
                {
                    if (self)
                    {
                        self->m_openingStore = false;
                        // The user may have closed the prompt with "No Thanks" during the wait; it
                        // must not be reported as finished or closed a second time.
                        if (KadenzoDialog::isShown(self))
                        {
                            // Nothing opened the page: once the prompt has
                            // gone, its address is shown to copy.
                            QPointer<Navigator> navigator(Navigator::of(self));
                            // The navigator was looked up beforehand, since the dialog may no
                            // longer lead to it once it has closed.
                            self->finish();
                            if (unopened && navigator)
                            {
                                AddressDialog::show(navigator, *unopened);
                            }
                        }
                    }
                },
                [self](std::exception_ptr)
                {
                    // No store page: the dialog stays on this page.
                    if (self)
                    {
                        // Lets the user press the button again.
                        self->m_openingStore = false;
                    }
                });
            return;
        }
        m_page = ReviewScreenState::feedback;
        break;
    case ReviewScreenState::intro:
        // The same condition that enables "Continue", checked again so that no page is built
        // without a response.
        if (!m_response)
        {
            return;
        }
        // Reported on leaving the intro page, not on each choice: someone who switches from one
        // option to the other counts once, with the last choice.
        if (m_response == ReviewResponse::positive)
        {
            RetentionAnalytics::surveyPositiveExperience(appContext().analytics());
        }
        else
        {
            RetentionAnalytics::surveyNegativeExperience(appContext().analytics());
        }
        m_page = ReviewScreenState::review;
        break;
    case ReviewScreenState::feedback:
        // Mirrors the button's condition, so send() has at least one text to pass on.
        if (m_issue->toPlainText().isEmpty() && m_improvements->toPlainText().isEmpty())
        {
            return;
        }
        m_page = ReviewScreenState::loading;
        break;
    case ReviewScreenState::loading:
        return;
    }
    rebuild();
}

// Only intro and review offer this button, and each reports its own event. The dialog then closes
// without finish(), so no duration is reported.
void ReviewDialog::noThanksPressed()
{
    if (m_page == ReviewScreenState::intro)
    {
        RetentionAnalytics::surveyExperienceDismissed(appContext().analytics());
    }
    else if (m_page == ReviewScreenState::review)
    {
        RetentionAnalytics::surveySkipReviewTapped(appContext().analytics());
    }
    else
    {
        return;
    }
    close();
}

void ReviewDialog::finish()
{
    // Reports whole seconds since the dialog was made: opened at 10:00:00 and done at 10:01:30
    // gives 90.
    RetentionAnalytics::surveyExperienceFinished(
        int(m_openedAt.secsTo(clockOrSystem(m_services.clock).now())), appContext().analytics());
    close();
}

bool ReviewDialog::handleBackRequest()
{
    // Leads from the feedback page back to the review page; never closes.
    if (m_page == ReviewScreenState::feedback)
    {
        // m_response is still negative, so the review page comes back with its request for
        // feedback and not with the store button.
        m_page = ReviewScreenState::review;
        rebuild();
    }
    return true;
}

// The answer and the timer race each other: both act only while the loading page shows, so the
// first one moves the page on and the other finds nothing to do. An answer after the wait leaves
// the failed page standing.
void ReviewDialog::send()
{
    // Feedback goes out at most once per dialog, even if the loading page were built again.
    if (m_sent)
    {
        return;
    }
    m_sent = true;
    // The texts are copied as UTF-8 before the request starts; a field left blank is sent as an
    // empty string.
    const nlohmann::ordered_json body{{"issue", m_issue->toPlainText().toStdString()},
                                      {"improvements", m_improvements->toPlainText().toStdString()}};
    QPointer<ReviewDialog> self(this);
    // Started before the request, so the wait also covers a request that never answers.
    m_timers->start(kWaitMs,
                    [self]
                    {
                        if (self && self->m_page == ReviewScreenState::loading)
                        {
                            self->m_page = ReviewScreenState::failed;
                            self->rebuild();
                        }
                    });
    auto settle = [self](ReviewScreenState page)
    {
        // Only an answer within the wait counts.
        if (self && self->m_page == ReviewScreenState::loading)
        {
            self->m_page = page;
            self->rebuild();
        }
    };
    // An exception leads to the same failed page as the end of the wait.
    whenFinished(
        this, m_services.sendFeedback(body), [settle] { settle(ReviewScreenState::finished); },
        [settle](std::exception_ptr) { settle(ReviewScreenState::failed); });
}

void ReviewDialog::close()
{
    SurveyPageParts::closePageOf(this);
}

} // namespace kadenzo
