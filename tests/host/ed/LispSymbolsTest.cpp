// AutoLISP symbols: bound to copies, read back as new chains, unbound by nil.
#include "host/ed/LispSymbols.h"

#include "host/db/ResultBuffers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Binds symbols with acedPutSym and looks them up again through read(), which reduces the returned
// chain to the type and text of its first buffer. The bindings live outside the fixture object, so
// TearDown clears them to keep one test's symbols out of the next.
class LispSymbols : public ::testing::Test {
protected:
    void TearDown() override { clearLispSymbols(); }

    /// The first buffer's type of the symbol's value, and its text when it
    /// holds one.
    static std::pair<int, std::wstring> read(const ACHAR* name) {
        resbuf* value = nullptr;
        EXPECT_EQ(acedGetSym(name, &value), RTNORM);
        if (value == nullptr)
            return {0, L""};
        // The text is copied into a wstring here because acutRelRb below frees the chain that owns
        // it.
        std::pair<int, std::wstring> result{value->restype, L""};
        if (value->restype == RTSTR)
            result.second = value->resval.rstring;
        acutRelRb(value);
        return result;
    }
};

TEST_F(LispSymbols, ABoundSymbolReadsAsACopyOfItsValueWhateverTheCaseOfItsName) {
    ACHAR text[] = L"on";
    resbuf value{};
    value.restype = RTSTR;
    value.resval.rstring = text;
    ASSERT_EQ(acedPutSym(L"PointsOnCut", &value), RTNORM);
    // Turns the caller's buffer into "xn" after binding; a symbol that only held the pointer would
    // now read that.
    text[0] = L'x';
    EXPECT_EQ(read(L"POINTSONCUT"), (std::pair<int, std::wstring>{RTSTR, L"on"}))
        << "the symbol keeps its own copy";

    resbuf t{};
    t.restype = RTT;
    ASSERT_EQ(acedPutSym(L"POINTSONCUT", &t), RTNORM);
    EXPECT_EQ(read(L"pointsoncut").first, RTT);
}

TEST_F(LispSymbols, NilOrNoValueUnbindsAndAnUnboundSymbolIsNil) {
    EXPECT_EQ(read(L"NEVERSET").first, RTNIL);
    resbuf t{};
    t.restype = RTT;
    resbuf nil{};
    nil.restype = RTNIL;
    struct Case {
        const char* name;
        resbuf* value;
    };
    for (const Case& c : {Case{"nil", &nil}, Case{"no value", nullptr}}) {
        SCOPED_TRACE(c.name);
        // Bound afresh in each round, so the RTNIL read afterwards can only come from the second
        // acedPutSym and not from the previous case.
        ASSERT_EQ(acedPutSym(L"POINTSONCUT", &t), RTNORM);
        ASSERT_EQ(acedPutSym(L"POINTSONCUT", c.value), RTNORM);
        EXPECT_EQ(read(L"POINTSONCUT").first, RTNIL);
    }
}

TEST_F(LispSymbols, RefusesAMissingNameOrOutput) {
    resbuf* value = nullptr;
    EXPECT_EQ(acedGetSym(nullptr, &value), RTERROR);
    EXPECT_EQ(acedGetSym(L"", &value), RTERROR);
    EXPECT_EQ(acedGetSym(L"A", nullptr), RTERROR);
    resbuf t{};
    t.restype = RTT;
    EXPECT_EQ(acedPutSym(L"", &t), RTERROR);
    // Both refused lookups that were given this pointer left it null, so there is no chain to
    // release.
    EXPECT_EQ(value, nullptr);
}

} // namespace
