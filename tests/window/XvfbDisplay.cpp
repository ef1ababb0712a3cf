#include "window/XvfbDisplay.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace td::testing {
namespace {

std::string unavailableReason;

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool XvfbInstalled() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Registered before main so every window test binary gets a display without its own main().
const ::testing::Environment* const registered = [] {
    // Mesa keeps allocations in its own globals; if glvnd unloads the driver before exit, the
    // leak checker no longer sees them referenced and reports them. Pin the driver instead.
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    // Owned by gtest, which tears it down (stopping any server it started) after the last test.
    return ::testing::AddGlobalTestEnvironment(new XvfbDisplay());
}();

}  // namespace

const std::string& XvfbDisplay::UnavailableReason() {
    return unavailableReason;
}

void XvfbDisplay::SetUp() {
    if (HasDisplay()) return;
    if (!XvfbInstalled()) {
        unavailableReason = "no DISPLAY and no Xvfb installed (apt-get install xvfb)";
        return;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        unavailableReason = "no DISPLAY, and a pipe for Xvfb could not be made";
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipeFds[1]);
        // -displayfd lets the server pick a free display number and tell us once it accepts clients.
        // -noreset: by default the server resets when its last client leaves, and a window opened
        // by the next test during that reset fails to connect.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        unavailableReason = "no DISPLAY, and Xvfb could not be started";
        return;
    }
    serverPid_ = pid;
    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    char buffer[32];
    while (poll(&readable, 1, 10000) > 0) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
        if (number.find('\n') != std::string::npos) break;
    }
    close(pipeFds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        TearDown();
        unavailableReason = "no DISPLAY, and the Xvfb started for the tests did not come up";
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

void XvfbDisplay::TearDown() {
    if (serverPid_ <= 0) return;
    kill(serverPid_, SIGTERM);
    waitpid(serverPid_, nullptr, 0);
    serverPid_ = -1;
}

}  // namespace td::testing
