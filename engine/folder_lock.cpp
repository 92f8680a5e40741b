// The folder lock of engine/system.h: flock on the folder itself.
#include "engine/system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

FolderLock::FolderLock(const std::string& folder) {
#ifdef __EMSCRIPTEN__
    // One game per page, on one thread: there is nobody to lock out.
    (void)folder;
#else
    _fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_fd < 0) return;
    while (::flock(_fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(_fd);  // a file system without locks: go on unlocked
        _fd = -1;
        return;
    }
#endif
}

FolderLock::~FolderLock() {
    if (_fd >= 0) ::close(_fd);  // closing lets go of the lock
}

}  // namespace engine
