#pragma once

#include "widgets/navigation/back_request_handler.h"

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

struct AccountServices;
class KadenzoPicker;
class KadenzoProgressIndicator;
class LanguageModel;
class PageScaffold;
class StyledLabel;

// The language page: the five languages in a drop-down, named in the app's
// current language, showing the language the app shows. A new choice is
// stored, relabels the app, goes into the authenticated client's
// "language" header and reloads what the server delivers in it (the
// signed-in user's data, or the guest's courses and tooltips) under
// "Loading …". While that runs the page cannot be left. A failed reload is
// not reported here. UI thread.
class LanguagesScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    // The language is sent and the data reloaded through `account`.
    LanguagesScreen(LanguageModel& language, const AccountServices& account, QWidget* parent = nullptr);

    // Runs the choice of the language named `name`.
    void chooseLanguage(const QString& name);

    bool isLoading() const { return m_loading; }
    // The name the picker shows.
    QString shownName() const;
    KadenzoPicker* picker() const { return m_picker; }
    PageScaffold* scaffold() const { return m_scaffold; }
    StyledLabel* loadingLabel() const { return m_loadingText; }

    bool handleBackRequest() override { return m_loading; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void setLoading(bool loading);
    void rebuild();

    QPointer<LanguageModel> m_language;
    const AccountServices& m_account;
    PageScaffold* m_scaffold;
    StyledLabel* m_description;
    KadenzoPicker* m_picker;
    KadenzoProgressIndicator* m_spinner;
    StyledLabel* m_loadingText;
    bool m_loading = false;
    bool m_backWasShown = false;
};

} // namespace kadenzo
