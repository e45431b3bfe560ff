// The bar cut drawing with the description classes registered, for tests
// that run the host's commands over descriptions: each test leaves no
// selection and no running command behind.
#pragma once

#include "fuzz/TestDescription.h"
#include "tests/support/CutDrawing.h"

#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

namespace omrc::test {

class DescriptionCutTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerTestDescription();
    }
    void TearDown() override {
        hostSelectionSets().setCurrent({});
        hostVariables().set(L"CMDNAMES", std::wstring());
    }
};

} // namespace omrc::test
