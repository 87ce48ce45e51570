// Prints the editor's debug output: every text sent to "DebugPrint" while it runs.

#include "platform/DebugOutput.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Status for a receiver that cannot listen or for a failed write to standard output; status 2 is
// kept for a bad command line.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

constexpr const char* usageText =
    "Usage: orbiline-debugprint [--help]\n"
    "\n"
    "Receives the diagnostic texts that Orbiline and its plug-in channel send to their debug\n"
    "output (\"DebugPrint\") and prints each on standard output as it comes, ending it with a\n"
    "line break when it has none. While no viewer runs, Orbiline shows those texts in message\n"
    "boxes instead. The texts arrive at the socket DebugPrint in Orbiline's runtime folder\n"
    "($XDG_RUNTIME_DIR/orbiline, or /tmp/orbiline-<uid>); only one viewer can listen at a time.\n"
    "Ctrl+C (SIGINT) or SIGTERM stops it.\n"
    "\n"
    "Exit status: 0 when stopped, 1 when it cannot listen or print, 2 for a wrong command line.\n";

// Adds a line break only when the text lacks a final one, so an empty text prints as a blank line.
// Flushes after each text so a reader at the other end of a pipe sees it at once. Returns false if
// the write, the break or the flush fails.
bool print(const std::string& text) {
    const bool ended = !text.empty() && text.back() == '\n';
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           (ended || std::fputc('\n', stdout) != EOF) && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view argument = argv[1];
        // Only a single --help or -h prints the usage; the same flag beside another argument is
        // rejected.
        if (argc == 2 && (argument == "--help" || argument == "-h")) {
            std::fputs(usageText, stdout);
            return 0;
        }
        std::fprintf(stderr, "orbiline-debugprint: unknown argument '%s'\n\n%s", argv[1], usageText);
        return exitUsage;
    }
    try {
        orbiline::platform::DebugReceiver receiver;
        // The path goes to standard error so that standard output carries only received texts.
        std::fprintf(stderr, "orbiline-debugprint: listening at %s\n", receiver.path().c_str());
        // The loop, and the program with status 0, ends once receive yields no value.
        while (const std::optional<std::string> text = receiver.receive()) {
            if (!print(*text)) {
                std::perror("orbiline-debugprint: standard output");
                return exitFailure;
            }
        }
        return 0;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "orbiline-debugprint: %s\n", error.what());
        return exitFailure;
    }
}
