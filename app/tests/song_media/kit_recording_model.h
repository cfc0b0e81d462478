#pragma once

#include "models/state/drum_kit_model.h"

#include <QFuture>

#include <gtest/gtest.h>

#include <vector>

namespace kadenzo::test
{

// A kit model that records the kits it is asked to select, without an
// animation, and selects nothing.
class KitRecordingModel : public DrumKitModel
{
public:
    QFuture<void> loadSelectedDrumKit(int index, UserModel*, NotesModel*, PositionModel*,
                                      bool animated) override
    {
        selected.push_back(index);
        EXPECT_FALSE(animated);
        return QtFuture::makeReadyFuture();
    }
    std::vector<int> selected;
};

} // namespace kadenzo::test
