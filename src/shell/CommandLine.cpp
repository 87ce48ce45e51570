/*
 * Joins argv into one command line and splits such a line back into arguments. The first token is
 * the program name: formCommandLine always quotes it, and ParseCommandLine skips it, quoted or
 * not, without storing or counting it. A token holding '=' is applied as an environment variable
 * rather than returned as an argument.
 */
#include "shell/CommandLine.h"

#include "platform/System.h"

#include <cstddef>

namespace orbiline {

namespace {

// Bytes 128 and above are separators too, as signed characters: an unquoted token ends there.
bool isSeparator(char c) { return static_cast<signed char>(c) <= 32; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// An empty argument is quoted, since otherwise it would leave no token at all. Control bytes,
// spaces and bytes of 128 and above all count as separators.
bool needsQuotes(const std::string& argument) {
    if (argument.empty()) return true;
    for (const char c : argument) {
        if (isSeparator(c)) return true;
    }
    return false;
}

void applyAssignment(const std::string& token) {
    const std::size_t equals = token.find('=');
    const std::string name = token.substr(0, equals);
    // A variable without a name cannot be set; the token is dropped like any assignment.
    if (name.empty()) return;
    // The name ends at the first '='. For "A=1=2", A is set to "1=2"; "=x" is dropped.
    platform::setEnvironmentVariable(name.c_str(), token.c_str() + equals + 1);
}

}  // namespace

std::string formCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        if (i > 0) line += ' ';
        if (i == 0 || needsQuotes(argument)) {
            line += '"' + argument + '"';
        } else {
            line += argument;
        }
    }
    return line;
}

int ParseCommandLine(const std::string& commandLine, int maximum, std::vector<std::string>& arguments) {
    const std::size_t end = commandLine.size();
    std::size_t at = 0;
    // A program name with an opening quote and no closing one makes the whole line yield 0
    // arguments.
    if (at < end && commandLine[at] == '"') {
        const std::size_t closing = commandLine.find('"', at + 1);
        if (closing == std::string::npos) return 0;
        at = closing + 1;
    } else {
        while (at < end && !isSeparator(commandLine[at])) ++at;
    }

    int count = 0;
    while (true) {
        while (at < end && isBlank(commandLine[at])) ++at;
        if (at >= end) return count;
        std::string token;
        if (commandLine[at] == '"') {
            const std::size_t closing = commandLine.find('"', at + 1);
            // A quote that is never closed takes the rest of the line as its token.
            const std::size_t stop = closing == std::string::npos ? end : closing;
            token = commandLine.substr(at + 1, stop - at - 1);
            at = closing == std::string::npos ? end : closing + 1;
        } else {
            const std::size_t start = at;
            while (at < end && !isSeparator(commandLine[at])) ++at;
            token = commandLine.substr(start, at - start);
            if (at < end) ++at;
        }
        // Quoted tokens are checked too: the quoted "A=b c" sets A to "b c".
        if (token.find('=') != std::string::npos) {
            applyAssignment(token);
            continue;
        }
        // Counting goes on past `maximum`, so the returned count may exceed the number of
        // arguments stored.
        if (count < maximum) arguments.push_back(token);
        ++count;
    }
}

}  // namespace orbiline
