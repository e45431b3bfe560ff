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

// A line of the host's own starts a line even after a message that puts its
// line break first and ends without one, so that a reader of the
// transcript finds it at the start of its line.
TEST(TranscriptTest, ALineOfItsOwnStartsAfterAMessageLeftOpen) {
    Transcript transcript;
    transcript.appendLine(L"cadhost: new drawing");
    transcript.append(L"\nError: expected group code 340");
    transcript.appendLine(L"cadhost: lost object 72");
    transcript.append(L"Command: ");
    transcript.append(L"\n");
    transcript.appendLine(L"cadhost: drawing closed");
    EXPECT_EQ(transcript.text(), L"cadhost: new drawing\n\nError: expected group code 340\n"
                                 L"cadhost: lost object 72\nCommand: \ncadhost: drawing closed\n");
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
