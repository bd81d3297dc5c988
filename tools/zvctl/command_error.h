// A command that cannot be carried out: the one-line message zvctl prints on stderr and the exit
// code it ends with. A command throws it before it changes anything where it can (bad input), or
// after the system refused a request (the state is then not saved).
#pragma once

#include <stdexcept>
#include <string>

class CommandError : public std::runtime_error {
public:
    // Exit codes.
    static constexpr int kFailed = 1;      // the system refused or failed the request
    static constexpr int kBadInput = 2;    // arguments, names, texts or files that do not do
    static constexpr int kUnavailable = 3; // the library or platform does not offer it

    CommandError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

    static CommandError BadInput(const std::string& message) { return {kBadInput, message}; }
    static CommandError Failed(const std::string& message) { return {kFailed, message}; }
    static CommandError Unavailable(const std::string& message) { return {kUnavailable, message}; }

private:
    int code_;
};
