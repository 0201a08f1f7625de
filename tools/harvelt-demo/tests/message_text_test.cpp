/*
 * Chains the append calls once and compares the whole text, so both the order of the pieces and
 * their line endings are covered.
 */
#include "harvelt_demo/message_text.hpp"

#include <gtest/gtest.h>

namespace harvelt_demo {
namespace {

TEST(MessageText, EveryLineEndsInCarriageReturn) {
  MessageText t;
  t.kludge("MSGID: 2:480/23 1").quoted("MK", "one\ntwo").blank().lines("a\nb").line("... tag");
  t.tear("Quorvel 3.1").origin("Rusty Modem", "2:480/23");
  // The lone \r after the quote comes from blank(). The \x01 escape ends before the M, which is no
  // hex digit.
  EXPECT_EQ(t.text(),
            "\x01MSGID: 2:480/23 1\r MK> one\r MK> two\r\ra\rb\r... tag\r--- Quorvel 3.1\r"
            " * Origin: Rusty Modem (2:480/23)\r");
  EXPECT_EQ(t.text().find('\n'), std::string::npos);
}

}  // namespace
}  // namespace harvelt_demo
