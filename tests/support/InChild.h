#pragma once
// Running part of a test in a child process, for what must not touch the test's own process:
// a file size limit, another user, a call that might hang. The child hands back the text Work
// returns; gtest's assertions do not reach the parent from there, so Work reports through
// that text.

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

// HangGuardSeconds, when not 0, ends a child that hangs instead of the whole test run; it is
// a guard, not a measure: a child ended by it is told as "[the child died]".
inline std::string InChild(const std::function<std::string()>& Work, unsigned HangGuardSeconds = 0) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(HangGuardSeconds);
    std::string told;
    try {
      told = Work();
    } catch (const std::exception& e) {
      told = std::string("escaped: ") + e.what();
    }
    for (std::size_t at = 0; at < told.size();) {
      const ssize_t n = ::write(fds[1], told.data() + at, told.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) told += " [the child died]";
  return told;
}

// Becomes the user Uid with the group Gid and the further Groups, in a child: root may do
// anything to files, so what a user may not do is tried as another. False when it cannot.
inline bool BecomeUser(uid_t Uid, gid_t Gid, const std::vector<gid_t>& Groups = {}) {
  return ::setgroups(Groups.size(), Groups.data()) == 0 && ::setgid(Gid) == 0 && ::setuid(Uid) == 0;
}
