#pragma once
// A terminal made of two pipes, for the tests of a backend or console that
// paints on a file descriptor: the test types into one, and reads back what
// was painted on the other.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace textui::testing {

class PipeTerminal {
 public:
  PipeTerminal() {
    ok_ = ::pipe(keys_) == 0 && ::pipe(screen_) == 0 && ::fcntl(screen_[0], F_SETFL, O_NONBLOCK) == 0;
  }
  ~PipeTerminal() {
    for (int fd : {keys_[0], keys_[1], screen_[0], screen_[1]})
      if (fd >= 0) ::close(fd);
  }
  PipeTerminal(const PipeTerminal&) = delete;
  PipeTerminal& operator=(const PipeTerminal&) = delete;

  bool ok() const { return ok_; }
  int keyboard() const { return keys_[0]; }  // for the code under test
  int screen() const { return screen_[1]; }
  bool type(std::string_view bytes) {
    return ::write(keys_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // End of input, as when the terminal goes away.
  void closeKeyboard() {
    ::close(keys_[1]);
    keys_[1] = -1;
  }
  // What was painted since the last call.
  std::string painted() {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(screen_[0], buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
    return all;
  }

 private:
  bool ok_ = false;
  int keys_[2] = {-1, -1};
  int screen_[2] = {-1, -1};
};

}  // namespace textui::testing
