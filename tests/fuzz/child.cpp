// SPDX-License-Identifier: MIT
// child.cpp - fork, two pipes, poll, and reading the child's end.
#include "child.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace zelvik::fuzz {

namespace {

// A pipe may take only part of the data: if 4096 of 10000 bytes go out, the loop continues with
// the remaining 5904. An interrupted write is repeated; on other errors the rest is dropped
// without a report.
void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Only complete lines are moved out. From "S a\nV b" the line "S a" is taken and "V b" stays in
// `pending` until a later read brings its newline.
void SplitLines(std::string& pending, std::vector<std::string>& lines)
{
    std::size_t start = 0;
    for (std::size_t newline; (newline = pending.find('\n', start)) != std::string::npos; start = newline + 1)
        lines.push_back(pending.substr(start, newline - start));
    pending.erase(0, start);
}

}  // namespace

// The parent splits on newlines and takes the text from index 2, after the tag and the space, so
// `text` should hold no newline itself.
void ChildChannel::Send(char tag, const std::string& text)
{
    std::string line(1, tag);
    line += ' ';
    line += text;
    line += '\n';
    WriteAll(fd_, line.data(), line.size());
}

// Runs `body` in a forked process and turns its reports, error output and exit status into one
// outcome. Both pipes are drained to their end before the child is waited for, and the verdict is
// formed last.
ChildOutcome RunInChild(const std::function<int(ChildChannel&)>& body, bool echoErrors, unsigned timeoutSeconds)
{
    int report[2], errors[2];
    if (::pipe(report) != 0 || ::pipe(errors) != 0) throw std::runtime_error("pipe failed");
    // Buffered output would otherwise be copied by the fork and could be written by both
    // processes.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // The child keeps only the write ends, with its standard error sent into the second pipe. The
    // alarm ends a `body` that runs too long, through SIGALRM.
    if (pid == 0) {
        ::close(report[0]);
        ::close(errors[0]);
        ::dup2(errors[1], 2);
        ::close(errors[1]);
        ::alarm(timeoutSeconds);
        // Stays in place if `body` throws, since the assignment below is then never reached.
        int code = kExitException;
        ChildChannel channel(report[1]);
        try {
            code = body(channel);
        } catch (const std::exception& error) {
            channel.Send('X', error.what());
        } catch (...) {
            channel.Send('X', "an exception of unknown type");
        }
        // The child must end here; returning would run the caller's code a second time.
        std::exit(code);
    }
    ::close(report[1]);
    ::close(errors[1]);

    ChildOutcome outcome;
    std::string reportText, errorText, pendingReport;
    pollfd fds[2] = {{report[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    int open = 2;
    char buffer[8192];
    // Both pipes are watched together: a child blocked on one full pipe while the parent waited on
    // the other would never finish. The loop ends when each has reached end of file or failed.
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (pollfd& p : fds) {
            // A hang-up is answered with a read, not a close, so data still in the pipe is
            // collected first.
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = ::read(p.fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(p.fd);
                // poll skips negative descriptors, so the closed pipe keeps its slot without being
                // reported again.
                p.fd = -1;
                --open;
                continue;
            }
            if (&p == &fds[0]) {
                pendingReport.append(buffer, static_cast<std::size_t>(got));
                std::vector<std::string> lines;
                SplitLines(pendingReport, lines);
                for (std::string& line : lines) {
                    // The size test keeps substr(2) in range; "S open" becomes the step "open",
                    // and a bare "S " an empty step.
                    if (line.size() >= 2 && line[0] == 'S') outcome.steps.push_back(line.substr(2));
                    else outcome.lines.push_back(std::move(line));
                }
            } else {
                if (echoErrors) WriteAll(2, buffer, static_cast<std::size_t>(got));
                // The limit is tested before appending, so the text can exceed 1 MiB by up to 8191
                // bytes. Later output is still read, which keeps the child from blocking.
                if (errorText.size() < (1u << 20)) errorText.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    for (const std::string& line : outcome.lines) {
        if (line.size() < 2) continue;
        const std::string text = line.substr(2);
        if (line[0] == 'V') {
            // "V size\t3 != 4" gives the failure "size" and the detail "3 != 4"; with no tab the
            // whole text is the failure. A later V or X line replaces an earlier one.
            const std::size_t tab = text.find('\t');
            outcome.failure = text.substr(0, tab);
            outcome.detail = tab == std::string::npos ? "" : text.substr(tab + 1);
        } else if (line[0] == 'X') {
            outcome.failure = "an exception escaped the host";
            outcome.detail = text;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.passed = true;
        return outcome;
    }
    // The reported reason is used only if the exit status agrees with it. With no reason received,
    // the checks below name the failure from the error output or the status.
    if (WIFEXITED(status) && (WEXITSTATUS(status) == kExitViolation || WEXITSTATUS(status) == kExitException) &&
        !outcome.failure.empty())
        return outcome;
    // A crash: a sanitizer names it in its SUMMARY line, a signal by itself.
    const std::size_t summary = errorText.rfind("SUMMARY: ");
    if (summary != std::string::npos) {
        // 9 is the length of "SUMMARY: ". If no newline follows, the count becomes very large and
        // substr stops at the end of the text.
        outcome.failure = errorText.substr(summary + 9, errorText.find('\n', summary) - summary - 9);
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        outcome.failure = "no end within " + std::to_string(timeoutSeconds) + " s";
    } else if (WIFSIGNALED(status)) {
        outcome.failure = std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                          strsignal(WTERMSIG(status)) + ")";
    } else {
        outcome.failure = "exit status " + std::to_string(WEXITSTATUS(status));
    }
    // Keeps the last 4000 bytes, where a crash is usually described: for 5000 bytes the copy
    // starts at 1000.
    const std::size_t tail = errorText.size() > 4000 ? errorText.size() - 4000 : 0;
    outcome.detail = errorText.substr(tail);
    return outcome;
}

}  // namespace zelvik::fuzz
