// A change made as one command's undo group, then undone and redone: the
// state read back must be the one before the change, then the one after.
#pragma once

#include "host/db/AcDbDatabase.h"
#include "host/db/UndoRecorder.h"

#include <gtest/gtest.h>

namespace omrc::test {

/// Runs `change` as the undo group `name` of `db`, then undoes and redoes it
/// twice: each undo must bring back `stateOf()` as it was before the change,
/// each redo as it was after, and the change must show in it.
template <class StateOf, class Change>
void expectUndoAndRedoExact(AcDbDatabase* db, const ACHAR* name, StateOf stateOf, Change change) {
    UndoRecorder& recorder = UndoRecorder::instance();
    const auto before = stateOf();
    recorder.beginGroup(db, name);
    change();
    recorder.endGroup();
    const auto after = stateOf();
    ASSERT_NE(before, after);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(recorder.undo(db, 1).skippedObjects, 0);
        EXPECT_EQ(stateOf(), before) << "undo " << round;
        EXPECT_EQ(recorder.redo(db).skippedObjects, 0);
        EXPECT_EQ(stateOf(), after) << "redo " << round;
    }
}

} // namespace omrc::test
