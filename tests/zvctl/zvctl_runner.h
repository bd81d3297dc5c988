// Runs the built zvctl as a separate program and hands back its exit code and output, for the
// tests of the command-line client. On the host the program gets a temporary state folder of
// its own; under Wine it runs on the prefix's machine.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

struct ZvctlResult {
    int code = -1;
    std::string out;
    std::string err;

    // The standard output as JSON (a test failure and null when it is not).
    nlohmann::json Json() const {
        nlohmann::json value = nlohmann::json::parse(out, nullptr, false);
        EXPECT_FALSE(value.is_discarded()) << "not JSON: " << out;
        return value.is_discarded() ? nlohmann::json() : value;
    }
    // A failure is one line on stderr, starting with the program's name, and nothing on stdout.
    bool OneLineError() const {
        return out.empty() && err.rfind("zvctl: ", 0) == 0 && err.find('\n') == err.size() - 1;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ZvctlResult& result) {
    return out << "exit " << result.code << "\nstdout: " << result.out
               << "\nstderr: " << result.err;
}

// A machine on which a monitor made on its own finds the display (NT 4).
inline constexpr char kNt4Machine[] =
    R"({"platform": {"class": 2001}, "displays": [{"units": ["monitor"]}]})";

class ZvctlRunner {
public:
    ZvctlRunner() {
        scratch_ =
            std::filesystem::temp_directory_path() / ("zvctl-test-" + std::to_string(Id()) + "-" +
                                                      TestName() + "-" + std::to_string(Count()++));
        std::filesystem::remove_all(scratch_);
        std::filesystem::create_directories(scratch_);
    }
    ~ZvctlRunner() {
        std::error_code error;
        std::filesystem::remove_all(scratch_, error);
    }

    // A folder for this test's files; the state folder lies below it.
    const std::filesystem::path& Scratch() const { return scratch_; }
    std::filesystem::path StateDir() const { return scratch_ / "state"; }
    std::string Write(const std::string& name, const std::string& content) const {
        std::ofstream(scratch_ / name, std::ios::binary) << content;
        return (scratch_ / name).string();
    }

    // The monitor's resolution as `get monitor resolution --json` shows it; empty when it
    // shows none.
    std::string MonitorResolution() const {
        ZvctlResult result = Run({"get", "monitor", "resolution", "--json"});
        EXPECT_EQ(result.code, 0) << result;
        const nlohmann::json device = result.Json();
        return device.is_null() ? "" : device["settings"][0]["value"].get<std::string>();
    }

    // zvctl with the arguments (on the host after --state <the test's folder>), with the
    // environment changed as given.
    ZvctlResult Run(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment = {}) const {
        std::vector<std::string> all;
#ifndef _WIN32
        if (useState_) {
            all = {"--state", StateDir().string()};
        }
#endif
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Start(all, environment);
    }
    // Without --state: the program finds its state folder itself.
    void UseDefaultState() {
        useState_ = false;
    }
    // Later runs start in this folder (host only).
    void RunIn(const std::filesystem::path& folder) {
        workingDir_ = folder;
    }

    // Each command is refused as bad input (exit code 2, one line on stderr) and the state folder
    // is as it was before them.
    void ExpectBadInput(const std::vector<std::vector<std::string>>& commands) const {
        const auto before = StateSnapshot();
        for (const std::vector<std::string>& arguments : commands) {
            ZvctlResult result = Run(arguments);
            EXPECT_EQ(result.code, 2) << result;
            EXPECT_TRUE(result.OneLineError()) << result;
        }
        EXPECT_EQ(StateSnapshot(), before);
    }

    // Everything the state folder holds, file by file, so that a test can tell it unchanged.
    std::map<std::string, std::string> StateSnapshot() const {
        std::map<std::string, std::string> files;
        if (!std::filesystem::exists(StateDir())) {
            return files;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(StateDir())) {
            const std::string name =
                std::filesystem::relative(entry.path(), StateDir()).generic_string();
            if (entry.is_symlink()) {
                files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
            } else if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                files[name] = text.str();
            }
        }
        return files;
    }

private:
    // Runners of one test each get a folder of their own.
    static int& Count() {
        static int count = 0;
        return count;
    }
    static int Id() {
#ifdef _WIN32
        return static_cast<int>(GetCurrentProcessId());
#else
        return static_cast<int>(getpid());
#endif
    }
    static std::string TestName() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "none";
        for (char& c : name) {
            if (c == '/' || c == '\\') {
                c = '_';
            }
        }
        return name;
    }
    static std::string ReadAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        // The platform's text streams end lines with CR LF.
        std::string plain;
        for (size_t i = 0; i < content.size(); ++i) {
            if (!(content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')) {
                plain += content[i];
            }
        }
        return plain;
    }

    ZvctlResult Start(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment) const {
        const std::filesystem::path out = scratch_ / "stdout.txt", err = scratch_ / "stderr.txt";
        ZvctlResult result;
#ifdef _WIN32
        std::string line = "\"" + std::string(ZVCTL_PROGRAM) + "\"";
        for (const std::string& argument : arguments) {
            line += " \"" + argument + "\"";
        }
        for (const auto& [name, value] : environment) {
            SetEnvironmentVariableA(name.c_str(), value.c_str());
        }
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE outFile = CreateFileA(out.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, 0, nullptr);
        HANDLE errFile = CreateFileA(err.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = outFile;
        startup.hStdError = errFile;
        PROCESS_INFORMATION process{};
        if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process)) {
            WaitForSingleObject(process.hProcess, INFINITE);
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            result.code = static_cast<int>(code);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        CloseHandle(outFile);
        CloseHandle(errFile);
        for (const auto& entry : environment) {
            SetEnvironmentVariableA(entry.first.c_str(), nullptr);
        }
#else
        // What the test program has buffered must not be written again by the child.
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t child = fork();
        if (child == 0) {
            for (const auto& [name, value] : environment) {
                if (value.empty()) {
                    unsetenv(name.c_str());
                } else {
                    setenv(name.c_str(), value.c_str(), 1);
                }
            }
            if ((!workingDir_.empty() && chdir(workingDir_.c_str()) != 0) ||
                !freopen(out.c_str(), "wb", stdout) || !freopen(err.c_str(), "wb", stderr)) {
                _exit(126);
            }
            std::vector<char*> argv = {const_cast<char*>(ZVCTL_PROGRAM)};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(ZVCTL_PROGRAM, argv.data());
            _exit(127);
        }
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
            result.code = WEXITSTATUS(status);
        }
#endif
        result.out = ReadAll(out);
        result.err = ReadAll(err);
        return result;
    }

    std::filesystem::path scratch_;
    std::filesystem::path workingDir_;
    bool useState_ = true;
};
