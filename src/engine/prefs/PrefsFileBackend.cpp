/*
 * Loads and saves the preference values as one JSON object through POSIX file calls. Load checks
 * where the path leads, then the opened file, then the parsed contents, and returns an empty
 * object when one of them is refused. A refusal also sets keepUnreadableFile, which a later Save
 * consumes by moving the old file aside just before the finished temporary file takes its name.
 * ReportUnreadable and FailSave put the reasons in the log.
 */
#include "engine/prefs/PrefsFileBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/log/Log.h"

namespace td::engine {
namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// The suffix extends the file name itself instead of adding a path component: prefs.json becomes
// prefs.json.tmp. The result stays in the same folder, as rename cannot cross file systems.
std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// nlohmann prefixes its messages with an id in brackets that means nothing to the reader.
std::string WithoutExceptionId(const char* what) {
    const std::string text = what;
    const auto end = text.find("] ");
    // Cuts the id only where the text starts with it: "[json.exception.parse_error.101] parse
    // error" becomes "parse error". The 2 skips the bracket and the space.
    return (text.rfind("[json.exception", 0) == 0 && end != std::string::npos) ? text.substr(end + 2) : text;
}

// write may take fewer bytes than asked, so the loop resumes after those already written, and a
// call interrupted by a signal is repeated. On false, errno holds the reason, which Save copies
// before its next call.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// A rename is only durable once the folder that holds the name is flushed too.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The store is a file of the save folder: a link in its place may point anywhere, so the
// resolved paths decide. A file that does not exist yet leads nowhere.
bool LeadsOutsideItsFolder(const std::filesystem::path& file) {
    std::error_code failure;
    const std::filesystem::path resolved = std::filesystem::canonical(file, failure);
    if (failure) return false;  // missing, or unreadable: the open reports it
    const std::filesystem::path parent = file.parent_path().empty() ? "." : file.parent_path();
    const std::filesystem::path folder = std::filesystem::canonical(parent, failure);
    if (failure) return false;
    // Compares whole path components, not characters: folder /a/b is used up by /a/b/prefs.json,
    // which is inside, while /a/bc/prefs.json differs at b against bc and counts as outside.
    const auto [folderEnd, inside] =
        std::mismatch(folder.begin(), folder.end(), resolved.begin(), resolved.end());
    return folderEnd != folder.end();
}

}  // namespace

PrefsFileBackend::PrefsFileBackend(std::filesystem::path file) : file(std::move(file)) {}

std::string PrefsFileBackend::Describe() const {
    return file.string();
}

nlohmann::json PrefsFileBackend::Load() {
    // Each load judges the file afresh; a mark left from an earlier load would make the next save
    // move a readable file aside.
    keepUnreadableFile = false;
    if (file.empty()) return nlohmann::json::object();
    if (LeadsOutsideItsFolder(file)) {
        ReportUnreadable("a link that leads outside the save folder");
        return nlohmann::json::object();
    }
    // Not blocking: a FIFO in the file's place must not hang the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT) ReportUnreadable(ErrnoText(error));
        return nlohmann::json::object();
    }
    struct stat info {};
    std::string problem;
    // Asking the open descriptor rather than the path makes these checks apply to the very file
    // that is read below. The shift by 20 turns bytes into MiB: 4194304 gives 4.
    if (::fstat(fd, &info) != 0)
        problem = ErrnoText(errno);
    else if (!S_ISREG(info.st_mode))
        problem = "not a regular file";
    else if (info.st_size > kMaxFileBytes)
        problem = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    if (!problem.empty()) {
        ::close(fd);
        ReportUnreadable(problem);
        return nlohmann::json::object();
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t result = ::read(fd, buffer, sizeof buffer);
        if (result == 0) break;
        if (result < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            ReportUnreadable(ErrnoText(error));
            return nlohmann::json::object();
        }
        text.append(buffer, static_cast<std::size_t>(result));
        // Checked after each chunk, so text passes the limit by at most one buffer of 16384 bytes
        // before reading stops.
        if (text.size() > static_cast<std::size_t>(kMaxFileBytes)) {  // grew while being read
            ::close(fd);
            ReportUnreadable("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
            return nlohmann::json::object();
        }
    }
    ::close(fd);

    nlohmann::json values;
    try {
        values = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        ReportUnreadable(WithoutExceptionId(error.what()));
        return nlohmann::json::object();
    }
    if (!values.is_object()) {
        ReportUnreadable(std::string("expected a JSON object, found ") + values.type_name());
        return nlohmann::json::object();
    }
    return values;
}

bool PrefsFileBackend::Save(const nlohmann::json& values) {
    if (file.empty()) return FailSave("there is no folder to save in: set TD_DATA_HOME or HOME");
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return FailSave("cannot create " + folder.string() + ": " + error.message());
    }

    // Strings that are not valid UTF-8 are written with replacement characters instead of failing.
    const std::string text = values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::filesystem::path temporary = WithSuffix(file, ".tmp");
    // A fresh file, never one found under that name: a link left there would be written through.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
        return FailSave("cannot remove the old " + temporary.string() + ": " + ErrnoText(errno));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return FailSave("cannot create " + temporary.string() + ": " + ErrnoText(errno));
    // The data must reach the disk before the rename below, or a crash could leave the final name
    // on incomplete contents. errno is copied at once because close and unlink may overwrite it.
    bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return FailSave("cannot write " + temporary.string() + ": " + ErrnoText(error));
    }

    // Waits until the temporary file is complete, so a failed write leaves the unreadable file in
    // place and still marked for the next try. An earlier .corrupt file is replaced. ENOENT means
    // that the file is gone and nothing needs keeping.
    if (keepUnreadableFile) {
        const std::filesystem::path kept = WithSuffix(file, ".corrupt");
        if (::rename(file.c_str(), kept.c_str()) == 0) {
            Log::Info("PREFS: the unreadable " + file.string() + " is kept as " + kept.string());
        } else if (errno != ENOENT) {
            Log::Warning("PREFS: cannot keep the unreadable " + file.string() + " as " + kept.string() +
                         ": " + ErrnoText(errno) + "; it is replaced");
        }
        keepUnreadableFile = false;
    }

    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return FailSave("cannot replace " + file.string() + ": " + ErrnoText(error));
    }
    SyncFolder(folder);
    // A success re-arms the warning, so a later run of failures is reported once again.
    saveFailureReported = false;
    return true;
}

void PrefsFileBackend::ReportUnreadable(const std::string& reason) {
    keepUnreadableFile = true;
    Log::Warning("PREFS: cannot read saved values from " + file.string() + " (" + reason +
                 "); starting with none");
}

bool PrefsFileBackend::FailSave(const std::string& reason) {
    if (!saveFailureReported) {
        Log::Warning("PREFS: cannot save values (" + reason + "); changes are kept until the game closes");
        saveFailureReported = true;
    }
    return false;
}

}  // namespace td::engine
