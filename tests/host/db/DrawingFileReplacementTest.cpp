// A save replaces the file its name leads to and keeps what the user keeps
// at the name: a link stays a link, a file of several names keeps them, the
// permissions and owner stay, a file the user may not write is refused, and
// no temporary file is left behind on a failure, a termination signal or,
// by the next save, a kill.
#include "host/db/AcDbDatabase.h"
#include "host/db/DrawingFileIo.h"
#include "host/win/Utf8Text.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using omrc::test::DrawingForm;
using omrc::test::fileBytes;
namespace fs = std::filesystem;

/// The names in `folder`, sorted.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

/// A drawing saved once as "drawing" in a folder of its own, then changed,
/// so that a second save gives other bytes.
class DrawingFileReplacement : public testing::TestWithParam<DrawingForm> {
protected:
    void SetUp() override {
        old = omrc::test::saveDrawing(db, GetParam(), drawing);
        db.setIsolines(9);
    }

    Acad::ErrorStatus saveTo(const fs::path& path) {
        return omrc::test::trySaveDrawing(db, GetParam(), path);
    }

    AcDbDatabase db;
    TempFolder folder;
    const fs::path drawing = folder.path() / "drawing";
    std::vector<uint8_t> old;
};

struct KeptAtTheName {
    const char* name;
    /// Makes what the user keeps beside the drawing; answers the name the
    /// save is given.
    std::function<fs::path(const fs::path& drawing)> prepare;
    /// The folder's names after the save.
    std::set<std::string> names;
    /// Checks what the save kept, given the drawing's status before it.
    std::function<void(const fs::path& drawing, const struct stat& before)> check;
};

const KeptAtTheName kKeptAtTheName[] = {
    {"ALinkStaysALinkAndItsFileIsSaved",
     [](const fs::path& drawing) {
         fs::create_symlink("drawing", drawing.parent_path() / "link");
         return drawing.parent_path() / "link";
     },
     {"drawing", "link"},
     [](const fs::path& drawing, const struct stat& before) {
         EXPECT_TRUE(S_ISLNK(statusOf(drawing.parent_path() / "link").st_mode));
         EXPECT_EQ(statusOf(drawing).st_mode, before.st_mode);
     }},
    {"AChainOfLinksIsFollowedToTheFile",
     [](const fs::path& drawing) {
         fs::create_directory(drawing.parent_path() / "sub");
         fs::create_symlink("../drawing", drawing.parent_path() / "sub" / "first");
         fs::create_symlink(drawing.parent_path() / "sub" / "first",
                            drawing.parent_path() / "second");
         return drawing.parent_path() / "second";
     },
     {"drawing", "second", "sub"},
     [](const fs::path& drawing, const struct stat&) {
         EXPECT_TRUE(S_ISLNK(statusOf(drawing.parent_path() / "second").st_mode));
         EXPECT_TRUE(S_ISLNK(statusOf(drawing.parent_path() / "sub" / "first").st_mode));
     }},
    {"ALinkToNoFileMakesTheFileItNames",
     [](const fs::path& drawing) {
         fs::rename(drawing, drawing.parent_path() / "old");
         fs::create_symlink("drawing", drawing.parent_path() / "link");
         return drawing.parent_path() / "link";
     },
     {"drawing", "link", "old"},
     [](const fs::path& drawing, const struct stat&) {
         EXPECT_TRUE(S_ISLNK(statusOf(drawing.parent_path() / "link").st_mode));
         EXPECT_TRUE(S_ISREG(statusOf(drawing).st_mode));
     }},
    {"AFileOfTwoNamesKeepsBoth",
     [](const fs::path& drawing) {
         fs::create_hard_link(drawing, drawing.parent_path() / "other");
         return drawing;
     },
     {"drawing", "other"},
     [](const fs::path& drawing, const struct stat& before) {
         const struct stat after = statusOf(drawing);
         EXPECT_EQ(after.st_ino, before.st_ino);
         EXPECT_EQ(after.st_nlink, 2u);
         EXPECT_EQ(fileBytes(drawing.parent_path() / "other"), fileBytes(drawing));
     }},
    {"APrivateFileStaysPrivate",
     [](const fs::path& drawing) {
         fs::permissions(drawing, fs::perms::owner_read | fs::perms::owner_write);
         return drawing;
     },
     {"drawing"},
     [](const fs::path& drawing, const struct stat&) {
         EXPECT_EQ(statusOf(drawing).st_mode & 07777, 0600u);
     }},
    {"AFileSharedWithTheGroupStaysShared",
     [](const fs::path& drawing) {
         fs::permissions(drawing, fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::group_write);
         return drawing;
     },
     {"drawing"},
     [](const fs::path& drawing, const struct stat&) {
         EXPECT_EQ(statusOf(drawing).st_mode & 07777, 0660u);
     }},
};

TEST_P(DrawingFileReplacement, WhatTheUserKeepsAtTheNameStays) {
    for (const KeptAtTheName& each : kKeptAtTheName) {
        SCOPED_TRACE(each.name);
        TempFolder own;
        const fs::path file = own.path() / "drawing";
        omrc::test::writeFileBytes(file, old);
        const fs::path name = each.prepare(file);
        struct stat before {};
        if (fs::exists(file))
            before = statusOf(file);

        ASSERT_EQ(saveTo(name), Acad::eOk) << toUtf8(db.lastFileMessage());
        const std::vector<uint8_t> saved = fileBytes(file);
        EXPECT_NE(saved, old);
        EXPECT_EQ(fileBytes(name), saved);
        EXPECT_EQ(namesIn(own.path()), each.names) << "no temporary file is left";
        each.check(file, before);
    }
}

/// The user "nobody", for a test run by the superuser; null otherwise.
const passwd* ordinaryUserForRoot() {
    return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
}

/// Exit codes of the child that saves as an ordinary user.
constexpr int kRefusedWithItsReason = 0;
constexpr int kNotRefused = 1;
constexpr int kRefusedOtherwise = 2;
constexpr int kCannotBecomeTheUser = 77;

// The superuser may write any file, so the test gives up its rights, in a
// child process, for an ordinary user's, whose own file it then is.
TEST_P(DrawingFileReplacement, AFileTheUserMadeReadOnlyIsRefusedAndKept) {
    const passwd* user = ordinaryUserForRoot();
    if (::geteuid() == 0 && user == nullptr)
        GTEST_SKIP() << "run as root, and there is no user \"nobody\" to save as";
    if (user != nullptr) {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
        ASSERT_EQ(::chown(drawing.c_str(), user->pw_uid, user->pw_gid), 0);
    }
    ASSERT_EQ(::chmod(drawing.c_str(), 0444), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (user != nullptr && (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 ||
                                ::setuid(user->pw_uid) != 0))
            ::_exit(kCannotBecomeTheUser);
        const Acad::ErrorStatus es = saveTo(drawing);
        if (es == Acad::eOk)
            ::_exit(kNotRefused);
        const bool named = db.lastFileMessage().find(L"may not be written") != std::wstring::npos;
        ::_exit(es == Acad::eFileAccessErr && named ? kRefusedWithItsReason : kRefusedOtherwise);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotBecomeTheUser)
        GTEST_SKIP() << "run as root without the right to become the user \"nobody\"";
    EXPECT_EQ(WEXITSTATUS(status), kRefusedWithItsReason)
        << "1: saved over the file; 2: refused without naming why";
    EXPECT_EQ(fileBytes(drawing), old);
    EXPECT_EQ(statusOf(drawing).st_mode & 07777, 0444u);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"drawing"});
}

// A rename would put the drawing in the place of what stands at the name,
// as the superuser too.
TEST_P(DrawingFileReplacement, AFolderOrAPipeAtTheNameIsRefused) {
    fs::create_directory(folder.path() / "folder");
    ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    for (const char* name : {"folder", "pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(saveTo(folder.path() / name), Acad::eFileAccessErr);
        EXPECT_EQ(db.lastFileMessage(), L"not a regular file");
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"drawing", "folder", "pipe"}));
    }
    EXPECT_TRUE(fs::is_directory(folder.path() / "folder"));
    EXPECT_TRUE(fs::is_fifo(folder.path() / "pipe"));
}

TEST_P(DrawingFileReplacement, AFileOfAnotherOwnerKeepsItsOwner) {
    const passwd* user = ordinaryUserForRoot();
    if (user == nullptr)
        GTEST_SKIP() << "only the superuser may give a file to another owner";
    ASSERT_EQ(::chown(drawing.c_str(), user->pw_uid, user->pw_gid), 0);
    ASSERT_EQ(saveTo(drawing), Acad::eOk) << toUtf8(db.lastFileMessage());
    EXPECT_NE(fileBytes(drawing), old);
    EXPECT_EQ(statusOf(drawing).st_uid, user->pw_uid);
    EXPECT_EQ(statusOf(drawing).st_gid, user->pw_gid);
}

/// Starts a save of `drawing` in a child process that `signal` ends half-way;
/// the child's id, once it has ended so.
pid_t interruptedSave(const fs::path& drawing, int signal) {
    const pid_t child = ::fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        FileReplacement replacement(fromUtf8(drawing.string()).c_str());
        replacement.write(std::vector<Adesk::UInt8>(4096, 'x'));
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    return child;
}

// A killed save leaves its temporary file: the next save of the file
// removes it, but not one a save in progress holds.
TEST_P(DrawingFileReplacement, TheNextSaveRemovesTheTemporaryFileOfAKilledSave) {
    const pid_t child = interruptedSave(drawing, SIGKILL);
    const std::string left = "drawing." + std::to_string(child) + ".0.tmp";
    ASSERT_EQ(namesIn(folder.path()), (std::set<std::string>{"drawing", left}));
    // One that looks alike, held as a save in progress holds its own, and
    // others that only look alike.
    const std::set<std::string> kept = {"drawing.1.0.tmp", "drawing.1.tmp", "drawing.x.0.tmp",
                                        "other.1.0.tmp"};
    for (const std::string& name : kept)
        omrc::test::writeFileBytes(folder.path() / name, {1});
    const int held = ::open((folder.path() / "drawing.1.0.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_EQ(saveTo(drawing), Acad::eOk) << toUtf8(db.lastFileMessage());
    ::close(held);
    std::set<std::string> expected = kept;
    expected.insert("drawing");
    EXPECT_EQ(namesIn(folder.path()), expected);
}

// A termination signal during a save ends the process as it would, without
// the temporary file, and leaves the old file as it was.
TEST_P(DrawingFileReplacement, ATerminationSignalDuringASaveLeavesNoTemporaryFile) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        interruptedSave(drawing, signal);
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"drawing"});
        EXPECT_EQ(fileBytes(drawing), old);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DrawingFileReplacement,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

} // namespace
