// A test fixture with the editor in a known state: one open document with a
// fresh default drawing, which is the working database; no scripted answers,
// an empty transcript, the host variables, selection sets, last keyword and
// viewport as a fresh host has them. Everything is put back afterwards.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <gtest/gtest.h>

class AcApDocument;
class AcDbDatabase;
class AcDbEntity;

namespace omrc::test {

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    AcDbDatabase* db() const;

    /// Appends `entity` to model space and closes it; its id.
    AcDbObjectId appendToModelSpace(AcDbEntity* entity) const;

    AcApDocument* document = nullptr;
};

/// Puts the editor's process-wide state back as a fresh host has it.
void resetEditorState();

} // namespace omrc::test
