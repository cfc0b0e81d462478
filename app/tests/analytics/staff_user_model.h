#pragma once

#include "models/state/user_model.h"

namespace kadenzo::test
{

// A user model whose staff flag the test sets.
class StaffUserModel : public UserModel
{
public:
    explicit StaffUserModel(bool& staff) : m_staff(staff) {}
    bool isKadenzoAccount() const override { return m_staff; }

private:
    bool& m_staff;
};

} // namespace kadenzo::test
