#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The assigned homework. Its state comes with the classroom.
class HomeworkModel : public StateModel
{
public:
    // Removes a reply of a homework note on the server and from the model;
    // callers do not wait for it. The classroom fills it in.
    virtual void removeReply(const QString& replyId) {}
};

} // namespace kadenzo
