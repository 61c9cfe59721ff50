// A socket file that nobody listens on, as a run killed with -9 leaves it behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillet::test {

// Binds a socket at `path` and closes it without listening: the file stays, connecting fails.
inline void BindStaleSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    ASSERT_TRUE(bound) << path;
}

} // namespace quillet::test
