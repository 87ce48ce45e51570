/*
 * Starts a program with posix_spawn, optionally sending its standard output and error to files,
 * and keeps a process descriptor to watch it. start() builds an argv whose first entry is the
 * program path and spawns the program with this process's environment. If the watch cannot be
 * opened, it kills and reaps the child. waitForEnd() waits on the watch within a time limit, reaps
 * the child with waitpid, and caches the result, so later calls return it without waiting. kill()
 * signals only while no end has been recorded.
 */
#include "platform/ChildProcess.h"

#include "platform/ProcessDescriptor.h"
#include "platform/SystemError.h"
#include "platform/Wait.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// The child is given this process's environment through environ.
extern char** environ;

namespace orbiline::platform {

namespace {

// Holds the spawn file actions for the length of start(); the child performs them before the
// program runs.
class SpawnFiles {
public:
    SpawnFiles() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnFiles() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnFiles(const SpawnFiles&) = delete;
    SpawnFiles& operator=(const SpawnFiles&) = delete;

    void redirect(int descriptor, const std::filesystem::path& file) {
        // An empty path leaves the descriptor as the child inherits it; otherwise the file is
        // truncated, or created with mode 0600.
        if (file.empty()) return;
        ::posix_spawn_file_actions_addopen(&actions_, descriptor, file.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

}  // namespace

ChildProcess ChildProcess::start(const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments, const Output& output) {
    SpawnFiles files;
    files.redirect(STDOUT_FILENO, output.standardOutput);
    files.redirect(STDERR_FILENO, output.standardError);
    // posix_spawn takes mutable char pointers, so the program name and argument copies must stay
    // alive until it returns.
    std::string programText = program.string();
    std::vector<char*> argv{programText.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = ::posix_spawn(&child, programText.c_str(), files.get(), nullptr,
                                    argv.data(), environ);
    // posix_spawn returns its error number instead of setting errno.
    if (error != 0) throw SystemError("cannot start " + programText, error);
    Descriptor watch = openProcessDescriptor(child);
    if (!watch.valid()) {
        // The error is built before kill and waitpid run, since they may change errno; the child
        // is killed and reaped so it is neither left running nor left as a zombie.
        const SystemError failure("cannot watch " + programText);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        throw failure;
    }
    return ChildProcess(static_cast<std::uint32_t>(child), std::move(watch));
}

std::optional<ProcessEnd> ChildProcess::waitForEnd(std::chrono::milliseconds limit) {
    // Once the child has been reaped, waitpid could not report it again, so the cached end is
    // returned.
    if (end_) return end_;
    if (!waitForAny(std::span<const WaitHandle>(std::array{WaitHandle{watch_.get()}}), limit))
        return std::nullopt;
    int status = 0;
    // The watch has signalled that the child ended, so this reaps it without a long wait; on
    // failure nothing is cached.
    if (::waitpid(static_cast<pid_t>(processId_), &status, 0) < 0) return std::nullopt;
    // An exit(3) gives {false, 3}; death by SIGKILL gives {true, 9}.
    end_ = WIFSIGNALED(status) ? ProcessEnd{true, WTERMSIG(status)}
                               : ProcessEnd{false, WEXITSTATUS(status)};
    return end_;
}

void ChildProcess::kill() {
    // After the end has been recorded, no signal is sent.
    if (!end_) signalProcess(watch_, SIGKILL);
}

}  // namespace orbiline::platform
