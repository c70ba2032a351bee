#pragma once
// A local HTTP server for the tests of loading from addresses: tests/support/
// http_test_server.py serving a folder on 127.0.0.1 at a free port, ended with the object.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class HttpTestServer {
 public:
  explicit HttpTestServer(const std::string& Folder) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl("/usr/bin/python3", "python3", TOLVANE_HTTP_TEST_SERVER, Folder.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (FILE* out = ::fdopen(fds[0], "r")) {
      if (std::fscanf(out, "%d", &port_) != 1) port_ = 0;
      std::fclose(out);
    } else {
      ::close(fds[0]);
    }
  }
  ~HttpTestServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // 0 when the server did not start.
  int Port() const { return port_; }
  std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(port_) + Path; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};
