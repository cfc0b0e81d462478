/*
 * Shows one survey page at a time and drives it from m_flow, which holds the current page and the
 * answers. A press of the main button goes through continuePressed() and advance(), which ask the
 * flow for its next page; rebuild() then makes new widgets for that page, or the popup closes when
 * there is none. Reaching the sending page makes rebuild() call send(), and the server's answer or
 * the end of the wait changes the flow and rebuilds once more. Page widgets are short-lived, so
 * whatever must outlast a page is written to the flow as the user enters it.
 */
#include "screens/dialogs/survey_dialog.h"

#include "screens/dialogs/connection_issues_dialog.h"
#include "screens/dialogs/survey_page_parts.h"
#include "services/analytics/retention_analytics.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/clock/timer_set.h"
#include "services/shell/dialog_services.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"
#include "widgets/survey/survey_checkbox_option.h"
#include "widgets/survey/survey_progress_widget.h"
#include "widgets/survey/survey_radio_option.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kSidePadding = SurveyPageParts::kSidePadding;

// The vertical policy is Maximum, so a label does not grow past its size hint and the spare height
// goes to the stretches that buildPage() adds.
StyledLabel* label(const QString& text, Theme::TextStyle style, QWidget* parent,
                   const QColor& color = Theme::darkText, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new StyledLabel(style, parent);
    label->setText(text);
    label->setColor(color);
    label->setAlignment(alignment);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return label;
}

QLabel* emoji(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // The style supplies the font family and weight; the pixel size set next replaces the style's
    // own size.
    QFont font = Theme::font(Theme::TextStyle::bodyLarge);
    font.setPixelSize(128);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setObjectName(QStringLiteral("surveyEmoji"));
    return label;
}
} // namespace

// `services` is moved into m_services, so the clock must be read from the member and not from the
// parameter. That relies on m_services being declared before m_timers. rebuild() comes last
// because it uses the back icon, the progress bar, the scroll area and the bottom buttons.
SurveyDialog::SurveyDialog(SurveyType type, DialogServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_flow(type),
      m_timers(std::make_unique<TimerSet>(clockOrSystem(m_services.clock)))
{
    setObjectName(QStringLiteral("SurveyDialog"));
    setMaximumSize(kMaximumWidth, kMaximumHeight);
    setMinimumSize(320, 560);
    // The option images are ready before the first question shows.
    for (bool on : {false, true})
    {
        assetPixmap(SurveyRadioOption::imageAsset(on), devicePixelRatioF());
        assetPixmap(SurveyCheckboxOption::imageAsset(on), devicePixelRatioF());
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The icon calls the same handler as a back request from outside, so both obey the same rules.
    // m_back receives the icon, which rebuild() shows and hides on its own.
    m_backBar = SurveyPageParts::backBar(
        this, QStringLiteral("surveyBackButton"), [this] { handleBackRequest(); }, &m_back);
    column->addWidget(m_backBar);

    auto* progressRow = new QHBoxLayout();
    progressRow->setContentsMargins(kSidePadding, 0, kSidePadding, 16);
    m_progress = new SurveyProgressWidget(this);
    progressRow->addWidget(m_progress);
    column->addLayout(progressRow);

    m_scroll = SurveyPageParts::pageArea(this, QStringLiteral("surveyContent"));
    // The only stretch in the column: the scroll area takes the spare height while the bar, the
    // progress row and the buttons keep theirs.
    column->addWidget(m_scroll, 1);

    m_bottom = SurveyPageParts::addBottom(column, this);
    rebuild();
}

// Defined here because the header only forward-declares TimerSet, and unique_ptr needs the
// complete type to delete it.
SurveyDialog::~SurveyDialog() = default;

bool SurveyDialog::show(QWidget* context, SurveyType type, DialogServices services)
{
    return KadenzoNavigator::showPopup(context, new SurveyDialog(type, std::move(services)), {},
                                       QSize(kMaximumWidth, kMaximumHeight));
}

// Call this after every change of the flow's page; nothing here watches the flow. It updates the
// parts that stay, replaces the scrolled page and may start the sending.
void SurveyDialog::rebuild()
{
    const SurveyScreenState page = m_flow.page();
    m_backBar->setVisible(true);
    // Only the icon is hidden. The bar stays visible with its fixed height, so the progress bar
    // and the page do not jump between pages.
    m_back->setVisible(page == SurveyScreenState::question || page == SurveyScreenState::feedback);
    m_progress->setProgress(m_flow.progressCurrent(), m_flow.progressTotal());
    // The field belongs to one question's widgets, so the pointer is cleared for every page and
    // set again only by buildQuestion() for a checkbox question.
    m_otherField = nullptr;

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("surveyPage"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kSidePadding, 8, kSidePadding, 16);
    column->setSpacing(16);
    buildPage(content, column);
    placeTransparentBody(m_scroll, content);
    // The scroll area is shared by all pages, so without this a new page could open at the
    // previous one's scroll position.
    m_scroll->verticalScrollBar()->setValue(0);
    m_bottom->setVisible(page != SurveyScreenState::sending);
    refreshBottom();
    // Comes last so that the loading page is in place before the request starts; the outcome calls
    // rebuild() again.
    if (page == SurveyScreenState::sending)
    {
        send();
    }
}

// Fills `column` for the current page. Pages that break out of the switch get a closing stretch,
// which keeps their content at the top.
void SurveyDialog::buildPage(QWidget* page, QVBoxLayout* column)
{
    switch (m_flow.page())
    {
    case SurveyScreenState::intro:
    {
        column->addWidget(
            label(QStringLiteral("Help Us Shape Kadenzo"), Theme::TextStyle::headlineSmall, page));
        const QString minutes =
            m_flow.type() == SurveyType::brief ? QStringLiteral("2 minutes") : QStringLiteral("5 minutes");
        column->addWidget(
            label(QStringLiteral("Your feedback helps us make Kadenzo better for drummers like you. "
                                 "The survey takes about %1 and every answer is read by our team.")
                      .arg(minutes),
                  Theme::TextStyle::bodyLarge, page, Theme::text));
        break;
    }
    case SurveyScreenState::question:
        buildQuestion(page, column);
        break;
    case SurveyScreenState::feedback:
    {
        column->addWidget(label(QStringLiteral("Anything else you'd like to share?"),
                                Theme::TextStyle::headlineSmall, page));
        column->addWidget(
            label(QStringLiteral("We'd love to hear any other thoughts or suggestions you have! "
                                 "Feel free to tell us what's on your mind."),
                  Theme::TextStyle::bodyLarge, page, Theme::text));
        auto* field = new QPlainTextEdit(page);
        field->setObjectName(QStringLiteral("surveyFeedbackField"));
        field->setPlaceholderText(QStringLiteral("(Optional)"));
        field->setMinimumHeight(128);
        field->setFont(Theme::font(Theme::TextStyle::bodyLarge));
        field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid #C9C9C9; "
                                            "border-radius: 10px; padding: 8px; color: #464646; }"));
        // Set before the signal is connected, so restoring the saved text does not count as an
        // edit.
        field->setPlainText(m_flow.feedbackText());
        // Each edit goes to the flow at once, because this field is gone when the page is replaced
        // and a return to the page refills it from there.
        connect(field, &QPlainTextEdit::textChanged, this,
                [this, field] { m_flow.setFeedbackText(field->toPlainText()); });
        column->addWidget(field);
        break;
    }
    case SurveyScreenState::sending:
    {
        column->addStretch(1);
        auto* spinner = new KadenzoProgressIndicator(40, std::nullopt, page);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        column->addWidget(label(QStringLiteral("Loading"), Theme::TextStyle::titleMedium, page, Theme::text,
                                Qt::AlignHCenter));
        column->addStretch(1);
        // Skips the closing stretch. The two equal stretches above centre the spinner; a third one
        // below would leave one third of the spare height above it and two thirds below.
        return;
    }
    case SurveyScreenState::finished:
        column->addWidget(emoji(QStringLiteral("🎉"), page));
        column->addWidget(label(QStringLiteral("Thanks for Your Feedback"), Theme::TextStyle::headlineSmall,
                                page, Theme::accentBlue, Qt::AlignHCenter));
        break;
    case SurveyScreenState::failed:
        column->addWidget(emoji(QStringLiteral("⚠"), page));
        column->addWidget(label(QStringLiteral("Something went wrong, please contact customer support."),
                                Theme::TextStyle::titleLarge, page, Theme::darkText, Qt::AlignHCenter));
        break;
    }
    column->addStretch(1);
}

// Builds the options from the flow's stored choices, so a question the user steps back to shows
// its earlier answers. The callbacks copy `option`, since the loop's reference does not outlive
// the build.
void SurveyDialog::buildQuestion(QWidget* page, QVBoxLayout* column)
{
    const SurveyQuestion& question = m_flow.currentQuestion();
    auto* title = label(question.question, Theme::TextStyle::headlineSmall, page);
    title->setObjectName(QStringLiteral("surveyQuestion"));
    column->addWidget(title);
    column->setSpacing(10);
    // The flow decides what is selected, and this copies its state to every option. When the radio
    // choice moves from A to B, the comparison turns false for A and true for B, so A is cleared
    // without knowing of B. The Continue button is refreshed too, as its enabled state depends on
    // the choices. Capturing `page` is sound because the options that hold this callback are its
    // children.
    auto refreshChoices = [this, page]
    {
        for (auto* option : page->findChildren<SurveyRadioOption*>())
        {
            option->setSelected(m_flow.radioChoice() == option->text());
        }
        for (auto* option : page->findChildren<SurveyCheckboxOption*>())
        {
            option->setSelected(m_flow.checkboxChoices().contains(option->text()));
        }
        refreshBottom();
    };
    for (const QString& option : question.answers)
    {
        if (question.type == QuestionType::radio)
        {
            column->addWidget(new SurveyRadioOption(
                option, m_flow.radioChoice() == option,
                [this, option, refreshChoices]
                {
                    m_flow.chooseRadio(option);
                    refreshChoices();
                },
                page));
        }
        else
        {
            column->addWidget(new SurveyCheckboxOption(
                option, m_flow.checkboxChoices().contains(option),
                [this, option, refreshChoices]
                {
                    m_flow.toggleCheckbox(option);
                    refreshChoices();
                },
                false, page));
        }
    }
    // Checkbox questions get one more option after the listed ones, with a text field of its own.
    // The flow keeps its tick under kOther and its text separately.
    if (question.type == QuestionType::checkbox)
    {
        auto* other = new SurveyCheckboxOption(
            SurveyFlow::kOther, m_flow.checkboxChoices().contains(SurveyFlow::kOther),
            [this, refreshChoices]
            {
                m_flow.toggleCheckbox(SurveyFlow::kOther);
                refreshChoices();
            },
            true, page);
        m_otherField = other->field();
        // Filled before the connection below, so restoring the text does not write it back to the
        // flow.
        m_otherField->setText(m_flow.otherText());
        connect(m_otherField->lineEdit(), &QLineEdit::textChanged, this,
                [this, refreshChoices](const QString& text)
                {
                    m_flow.setOtherText(text);
                    // Typing can change what the flow accepts, so the ticks and the Continue
                    // button are read from it again after each edit.
                    refreshChoices();
                });
        column->addWidget(other);
    }
}

// The intro returns early to keep its second button; the other visible pages reach the end, where
// the empty text and callback clear it. Sending returns too, since rebuild() hides the block.
void SurveyDialog::refreshBottom()
{
    switch (m_flow.page())
    {
    case SurveyScreenState::intro:
        m_bottom->setPrimary(QStringLiteral("Take the Survey"), true, [this] { continuePressed(); });
        m_bottom->setText(QStringLiteral("No Thanks"), [this] { close(); });
        return;
    case SurveyScreenState::question:
        m_bottom->setPrimary(QStringLiteral("Continue"), m_flow.canContinue(), [this] { continuePressed(); });
        break;
    case SurveyScreenState::feedback:
        m_bottom->setPrimary(QStringLiteral("Submit Feedback"), true, [this] { continuePressed(); });
        break;
    case SurveyScreenState::sending:
        return;
    case SurveyScreenState::finished:
    case SurveyScreenState::failed:
        m_bottom->setPrimary(QStringLiteral("Done"), true, [this] { continuePressed(); });
        break;
    }
    m_bottom->setText({}, {});
}

// Moves on only when the flow allows it. If the user chose trouble connecting, the connection
// issues dialog comes first and the survey advances when that dialog's callback runs.
void SurveyDialog::continuePressed()
{
    // m_offeringSupport blocks a second press while the support dialog is open; otherwise the
    // survey could advance twice for one answer.
    if (!m_flow.canContinue() || m_offeringSupport)
    {
        return;
    }
    if (m_flow.troubleConnectingChosen())
    {
        RetentionAnalytics::surveyConnectionIssuePresented(appContext().analytics());
        m_offeringSupport = true;
        // The callback may run after the survey is destroyed, so it holds a guarded pointer that
        // turns null.
        QPointer<SurveyDialog> self(this);
        const bool shown = KadenzoDialog::show(this, new ConnectionIssuesDialog(), {},
                                               [self]
                                               {
                                                   if (self)
                                                   {
                                                       self->m_offeringSupport = false;
                                                       self->advance();
                                                   }
                                               });
        // If the dialog did not open, the flag is cleared and the survey goes on here, so the user
        // is not stuck on the question.
        if (!shown)
        {
            m_offeringSupport = false;
            advance();
        }
        return;
    }
    advance();
}

void SurveyDialog::advance()
{
    if (!m_flow.next())
    {
        close();
        return;
    }
    rebuild();
}

// While the support dialog is open, or when the flow has no step back, the page stays as it is and
// the request still returns true.
bool SurveyDialog::handleBackRequest()
{
    // Steps back within the survey; never closes it.
    if (!m_offeringSupport && m_flow.back())
    {
        rebuild();
    }
    return true;
}

void SurveyDialog::send()
{
    // markSent() lets the answers go out once; a further rebuild of the sending page stops here.
    if (!m_flow.markSent())
    {
        return;
    }
    const nlohmann::ordered_json body = m_flow.requestBody();
    QPointer<SurveyDialog> self(this);
    // The wait starts before the request, so it covers the whole call. The page check keeps a
    // timer that fires after the answer from replacing the outcome already shown.
    m_timers->start(kWaitMs,
                    [self]
                    {
                        if (self && self->m_flow.page() == SurveyScreenState::sending)
                        {
                            self->m_flow.timedOut();
                            self->rebuild();
                        }
                    });
    // An answer, accepted or not, is passed to the flow and shown at once. An exception changes
    // nothing: if the call fails after 200 ms, the spinner stays until the timer fires at 5000 ms
    // and timedOut() sets the outcome.
    whenFinished(
        this, m_services.sendSurvey(body),
        [self](bool accepted)
        {
            if (self)
            {
                self->m_flow.postAnswered(accepted);
                self->rebuild();
            }
        },
        [](std::exception_ptr)
        {
            // The wait decides.
        });
}

// Hides QWidget::close(), so close() within this class pops the navigator's page instead of just
// closing the widget.
void SurveyDialog::close()
{
    SurveyPageParts::closePageOf(this);
}

} // namespace kadenzo
