#pragma once

#include "account/account_screen_fixture.h"
#include "models/responses/user_response.h"
#include "support/manual_clock.h"
#include "utils/context/app_context.h"
#include "widgets/profile/date_picker_dialog.h"
#include "widgets/profile/dialog_list_widget.h"

#include <nlohmann/json.hpp>

namespace kadenzo::test
{

// The profile pages on the account pages' navigator, against a loopback
// server that keeps the user: each PUT "/users/self" applies its keys and
// answers the user (held while `holding`, refused with 500 while
// `failing`). A verified user is stored; the pages' timers run on `clock`.
class ProfileFixture : public AccountScreenFixture
{
protected:
    ProfileFixture()
    {
        account.userApi = &userApi();
        userApi().setUserReadDelayMs(0);
        storeTokens(QStringLiteral("access-1"), 3600);
        m_server.Route("/users/self",
                       [this](const TestHttpServer::Request& request) { return serve(request); });
        storeUser({});
        navigator.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&navigator));
    }
    ~ProfileFixture() override { appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The stored user (and the server's) is the server's default with `extra`.
    void storeUser(const nlohmann::json& extra)
    {
        serverUser = userAnswer(extra);
        m_userModel.setUser(KadenzoTransformer::transformUser(UserResponse::fromJson(serverUser)));
    }
    TestHttpServer::Response serve(const TestHttpServer::Request& request)
    {
        if (request.method != "PUT")
        {
            return answer(200, QByteArray::fromStdString(serverUser.dump()));
        }
        if (failing)
        {
            return answer(500, errorBody("server-error", 500));
        }
        if (refusal)
        {
            return answer(409, errorBody(refusal, 409));
        }
        const nlohmann::json body = nlohmann::json::parse(request.body.toStdString());
        const std::pair<const char*, const char*> keys[] = {{"newName", "name"},
                                                            {"newUsername", "username"},
                                                            {"countryCode", "countryCode"},
                                                            {"regionCode", "regionCode"},
                                                            {"city", "city"},
                                                            {"dateOfBirth", "dateOfBirth"},
                                                            {"privateProfile", "hasPrivateProfile"}};
        for (const auto& [sent, stored] : keys)
        {
            if (!body.at(sent).is_null())
            {
                serverUser[stored] = body.at(sent);
            }
        }
        TestHttpServer::Response response = answer(200, QByteArray::fromStdString(serverUser.dump()));
        response.hold = holding;
        return response;
    }
    QList<nlohmann::json> puts() const
    {
        QList<nlohmann::json> sent;
        for (const auto& request : m_server.RequestsFor("/users/self"))
        {
            if (request.method == "PUT")
            {
                sent.append(nlohmann::json::parse(request.body.toStdString()));
            }
        }
        return sent;
    }
    int putCount() const { return int(puts().size()); }
    // The keys of a PUT in order, as sent.
    static QString keysOf(const nlohmann::json& body)
    {
        QStringList keys;
        for (const auto& item : body.items())
        {
            keys.append(QString::fromStdString(item.key()));
        }
        return keys.join(QLatin1Char(','));
    }
    // The top route's list panel (null when another route is on top).
    DialogListWidget* panel() const { return qobject_cast<DialogListWidget*>(navigator.currentPage()); }
    // Moves the clock on by `ms` in steps of 100 ms; after each step, waits
    // until `idle` holds (the answers of that step are in).
    void pass(int ms, const std::function<bool()>& idle)
    {
        for (int step = 0; step < ms; step += 100)
        {
            clock.advance(100);
            EXPECT_TRUE(eventually(idle));
        }
    }

    ManualClock clock;
    nlohmann::json serverUser;
    bool failing = false;
    bool holding = false;
    const char* refusal = nullptr;
};

} // namespace kadenzo::test
