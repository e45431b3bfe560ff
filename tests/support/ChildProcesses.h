// Pieces of a test run in child processes of the test program (fork), a few
// at a time: a piece that crashes, or runs past its time limit, ends its
// child and not the test program, which sees how it ended. A child shares
// nothing with the test program after the fork, so a piece hands back what
// it found through files; its standard error goes to a file of its own, so
// that a crash's report does not flood the test's output.
//
// Each child is a worker that takes piece after piece, so that a table of
// many pieces pays for few forks: a fork copies the test program's memory
// map, and the child then copies each page it writes, which for a program
// under the address sanitizer costs more than a piece that opens a drawing.
// A piece must leave the child as it found it, or as the next piece can
// take it (a drawing opened replaces the one before).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace omrc::test {

/// How a piece ended.
struct ChildEnd {
    enum class How { exited, crashed, timedOut };
    How how = How::exited;
    /// The piece's result, or the signal that ended its child.
    int code = 0;
};

/// Runs `piece(i)` for each i below `count` in worker children, at most
/// `parallel` of them; a piece that runs `seconds` ends its worker. The
/// piece's standard error goes to `errorFile(i)`. Answers how each ended.
inline std::vector<ChildEnd>
runInChildren(size_t count, size_t parallel, unsigned seconds,
              const std::function<int(size_t)>& piece,
              const std::function<std::filesystem::path(size_t)>& errorFile) {
    struct Worker {
        pid_t pid = -1;
        int jobs = -1;
        int done = -1;
        std::optional<size_t> piece;
    };
    // A worker that died leaves a pipe that a write would end the test
    // program on: the write fails instead.
    struct sigaction ignore = {};
    struct sigaction before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    std::vector<ChildEnd> ends(count);
    std::vector<Worker> workers;
    const auto closeWorker = [](Worker& worker) {
        close(worker.jobs);
        close(worker.done);
        worker = Worker{};
    };
    const auto startWorker = [&]() -> std::optional<Worker> {
        int jobs[2];
        int done[2];
        if (pipe(jobs) != 0)
            return std::nullopt;
        if (pipe(done) != 0) {
            close(jobs[0]);
            close(jobs[1]);
            return std::nullopt;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        if (pid == 0) {
            for (const Worker& other : workers) {
                close(other.jobs);
                close(other.done);
            }
            close(jobs[1]);
            close(done[0]);
            std::uint64_t index = 0;
            while (read(jobs[0], &index, sizeof index) == sizeof index) {
                const int error =
                    ::open(errorFile(index).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (error >= 0) {
                    dup2(error, STDERR_FILENO);
                    close(error);
                }
                alarm(seconds);
                const auto status = static_cast<std::int64_t>(piece(index));
                alarm(0);
                std::fflush(nullptr);
                if (write(done[1], &status, sizeof status) != sizeof status)
                    break;
            }
            // Nothing of the test program's own ending runs here.
            _exit(0);
        }
        close(jobs[0]);
        close(done[1]);
        if (pid < 0) {
            close(jobs[1]);
            close(done[0]);
            return std::nullopt;
        }
        return Worker{pid, jobs[1], done[0], std::nullopt};
    };
    // A worker that dies ends its piece as it died.
    const auto ended = [&](Worker& worker) {
        int status = 0;
        waitpid(worker.pid, &status, 0);
        if (worker.piece) {
            ChildEnd& end = ends[*worker.piece];
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
                end = {ChildEnd::How::timedOut, SIGALRM};
            else
                end = {ChildEnd::How::crashed, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
        }
        closeWorker(worker);
    };

    size_t next = 0;
    size_t finished = 0;
    while (finished < count) {
        // Idle workers, and new ones up to `parallel`, take the next pieces.
        for (size_t w = 0; next < count && w < parallel; ++w) {
            if (w == workers.size())
                workers.emplace_back();
            Worker& worker = workers[w];
            if (worker.pid < 0) {
                const std::optional<Worker> started = startWorker();
                if (!started) {
                    ends[next++] = {ChildEnd::How::crashed, 0};
                    ++finished;
                    continue;
                }
                worker = *started;
            }
            if (worker.piece)
                continue;
            const auto index = static_cast<std::uint64_t>(next);
            if (write(worker.jobs, &index, sizeof index) != sizeof index) {
                ended(worker);
                continue;
            }
            worker.piece = next++;
        }
        std::vector<pollfd> watched;
        for (const Worker& worker : workers)
            if (worker.piece)
                watched.push_back({worker.done, POLLIN, 0});
        if (watched.empty())
            continue;
        if (poll(watched.data(), watched.size(), -1) < 0)
            continue;
        for (const pollfd& ready : watched) {
            if (ready.revents == 0)
                continue;
            for (Worker& worker : workers) {
                if (worker.done != ready.fd)
                    continue;
                std::int64_t status = 0;
                if (read(worker.done, &status, sizeof status) == sizeof status) {
                    ends[*worker.piece] = {ChildEnd::How::exited, static_cast<int>(status)};
                    worker.piece.reset();
                } else {
                    ended(worker);
                }
                ++finished;
            }
        }
    }
    // The workers end once their pipes close.
    for (Worker& worker : workers)
        if (worker.pid >= 0) {
            const pid_t pid = worker.pid;
            closeWorker(worker);
            waitpid(pid, nullptr, 0);
        }
    sigaction(SIGPIPE, &before, nullptr);
    return ends;
}

} // namespace omrc::test
