// The transcript keeps its text in memory and copies each piece at once, as
// UTF-8, to the file attached.
#include "host/ed/Transcript.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TranscriptTest, FileGetsEachPieceAsUtf8AtOnce) {
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "transcript.txt";
    Transcript transcript;
    transcript.append(L"before\n");
    ASSERT_TRUE(transcript.attachFile(path.string()));
    transcript.append(L"\nKorvane: \u010desk\u00fd \u0159ez");
    EXPECT_EQ(readFile(path), "\nKorvane: \xc4\x8d"
                              "esk\xc3\xbd \xc5\x99"
                              "ez")
        << "not written at once, or not as UTF-8";
    transcript.clear();
    transcript.append(L"\n");
    transcript.detach();
    transcript.append(L"after");

    EXPECT_EQ(transcript.text(), L"\nafter");
    EXPECT_EQ(readFile(path), "\nKorvane: \xc4\x8d"
                              "esk\xc3\xbd \xc5\x99"
                              "ez\n");
    EXPECT_FALSE(transcript.attachFile((folder.path() / "missing" / "t.txt").string()));
}

// A program that only writes the transcript to its file keeps none of it in
// memory, however long its session: the file gets every piece.
TEST(TranscriptTest, TextNotKeptInMemoryGoesOnlyToTheFile) {
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "transcript.txt";
    Transcript transcript;
    ASSERT_TRUE(transcript.attachFile(path.string()));
    transcript.keepInMemory(false);
    for (int cycle = 0; cycle < 100; ++cycle)
        transcript.append(L"cadhost: unloaded Miradex.arx\n");
    EXPECT_TRUE(transcript.text().empty());
    EXPECT_EQ(transcript.text().capacity(), std::wstring().capacity());
    transcript.detach();
    std::string expected;
    for (int cycle = 0; cycle < 100; ++cycle)
        expected += "cadhost: unloaded Miradex.arx\n";
    EXPECT_EQ(readFile(path), expected);
}

} // namespace
