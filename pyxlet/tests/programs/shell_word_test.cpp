// File names quoted for the shell reach the program as the same bytes.
#include "pyxlet/programs/shell_word.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pyxlet {
namespace {

// What /bin/sh hands to printf for the word.
std::string throughShell(const std::string& word) {
  std::string command = "printf '%s|' " + word;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return "(popen failed)";
  std::string out;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

TEST(ShellWord, PlainNamesStayAsTheyAre) {
  for (const char* name : {"QV.MSG", "QUORV.MSG", "/home/joe/mail/QV.MSG", "a-b_c+d,e:f=g@h%i"})
    EXPECT_EQ(shellWord(name), name);
}

TEST(ShellWord, EveryOtherNameReachesTheProgramAsOneWord) {
  const std::vector<std::string> names = {
      "MY REPLY.TXT", "it's", "$(touch INJECTED)", "`id`", "a;b|c&d", "*.MSG", "~joe",
      "line\nbreak", "tab\there", "\x82t\xe9", "'", "''", "-n", "",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(throughShell(shellWord(name)), name + "|");
  }
}

}  // namespace
}  // namespace pyxlet
