/*
 * Checks the mail log from the text of one entry up to the file on disk. The first tests call the
 * formatting and settings functions directly; the later ones send a reply through mailLog() in a
 * scratch folder and compare the whole file, the result and the number of screens shown. An entry
 * is appended first and the log trimmed afterwards if it has grown past its maximum, so a failed
 * trim still leaves the entry in place. FaultyOps makes a chosen file call fail, which lets the
 * last tests go through each step of that order.
 */
#include "pyxlet/log/mail_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_fault_support.hpp"
#include "headless_session.hpp"

namespace pyxlet {
namespace {

using platform::test::FaultyOps;
using platform::test::readFile;
using platform::test::ScratchDir;
using platform::test::writeFile;
using Session = testing::HeadlessSession;

// A time of day in hundredths of a second since midnight, the unit the log functions take.
// 14:30:59 is 52259 seconds, so 5225900; a full day is 8640000 and fits easily in 32 bits.
constexpr int32_t at(int h, int m, int s) { return ((h * 60 + m) * 60 + s) * 100; }

// Spelled out here instead of being built from the constants under test, so that a change to those
// shows up. It is 142 bytes long, 61 for the titles and 81 for the rule, and the trim tests
// measure their logs from it.
const std::string kHeader =
    "Date        Time  Addressee            Section      Subject\r\n"
    "----------- ----- -------------------- ------------ ---------------------------\r\n";

TEST(MailLogEntry, HeaderLines) {
  EXPECT_EQ(std::string(kLogHeaderTitles) + "\r\n" + std::string(kLogHeaderRule) + "\r\n", kHeader);
  // The dashes give the column widths: date 11, time 5, addressee 20, section 12 and subject 27.
  // The last is just the width of the rule, as entries don't cut the subject.
  EXPECT_EQ(kLogHeaderRule, std::string(11, '-') + " " + std::string(5, '-') + " " +
                                std::string(20, '-') + " " + std::string(12, '-') + " " +
                                std::string(27, '-'));
}

// The addressee wins over the names unless it is empty or blank. First and last name are joined by
// one blank, which stays in front when there is only a last name. Addressee and section are padded
// or cut to their columns, while the subject goes in unchanged, trailing blanks included. The time
// is cut to the minute and not rounded: 23:59:59.99 is still 23:59.
TEST(MailLogEntry, Fields) {
  struct Row {
    const char* name;
    LogReply reply;
    platform::Date date;
    int32_t start;
    std::string line;
  } rows[] = {
      {"addressee All", {"All", "", "", "Walkies", "DOGS"}, {1998, 3, 5, 4}, at(14, 30, 59),
       "05-Mar-1998 14:30 All                  DOGS         Walkies"},
      {"names when ~TO is empty", {"", "Ann ", "Smith", "Re: cats", "CATS"}, {2026, 12, 31, 4},
       at(0, 0, 0), "31-Dec-2026 00:00 Ann Smith            CATS         Re: cats"},
      {"~TO of blanks counts as empty", {"   ", "Bo", "Li", "s", "X"}, {2026, 1, 9, 5},
       at(23, 59, 59) + 99, "09-Jan-2026 23:59 Bo Li                X            s"},
      {"first name only", {"", "Ann", "", "s", "X"}, {2026, 2, 1, 0}, at(8, 5, 0),
       "01-Feb-2026 08:05 Ann                  X            s"},
      {"last name only", {"", "", "Smith", "s", "X"}, {2026, 2, 1, 0}, at(8, 5, 0),
       "01-Feb-2026 08:05  Smith               X            s"},
      {"addressee cut to 20", {"Bartholomew Q. Fitzwilliam", "", "", "s", "X"}, {2026, 4, 1, 3},
       at(9, 0, 0), "01-Apr-2026 09:00 Bartholomew Q. Fitzw X            s"},
      {"section of 15 cut to 12", {"All", "", "", "s", "FIFTEENLETTERSX"}, {2026, 5, 1, 5},
       at(9, 0, 0), "01-May-2026 09:00 All                  FIFTEENLETTE s"},
      {"record 0 is Simple", {"All", "", "", "s", "Simple"}, {2026, 6, 1, 1}, at(9, 0, 0),
       "01-Jun-2026 09:00 All                  Simple       s"},
      {"subject unchanged, blanks and high bytes too", {"Jos\x82", "", "", "  Caf\x82 \xB0 long " + std::string(90, 's') + "  ", "X"},
       {2026, 7, 1, 3}, at(9, 0, 0),
       "01-Jul-2026 09:00 Jos\x82                 X              Caf\x82 \xB0 long " +
           std::string(90, 's') + "  "},
      {"empty subject", {"All", "", "", "", "X"}, {2026, 8, 1, 6}, at(9, 0, 0),
       "01-Aug-2026 09:00 All                  X            "},
      {"four-digit year", {"All", "", "", "s", "X"}, {999, 9, 1, 0}, at(9, 0, 0),
       "01-Sep-0999 09:00 All                  X            s"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(logEntryLine(r.reply, r.date, r.start), r.line);
  }
}

TEST(MailLogEntry, MonthNames) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    // Day 28 exists in every month, so the month is all that varies.
    EXPECT_EQ(logDateField({2000, m, 28, 0}), std::string("28-") + months[m - 1] + "-2000");
  }
}

// Only the three name fields decide. Blanks count as empty, one name is enough, and a subject
// without any name is still nothing to log.
TEST(MailLogEntry, NothingToLog) {
  struct Row {
    LogReply reply;
    bool nothing;
  } rows[] = {{{"", "", "", "subject", "X"}, true},  {{"  ", " ", "   ", "s", "X"}, true},
              {{"All", "", "", "", "X"}, false},     {{"", "Ann", "", "", "X"}, false},
              {{"", "", "Smith", "", "X"}, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reply.addressee + "/" + r.reply.firstName + "/" + r.reply.lastName);
    EXPECT_EQ(nothingToLog(r.reply), r.nothing);
  }
}

TEST(MailLogEntry, SettingsFromTheGeneralBlockAndTheSection) {
  GeneralSettings g;
  g.logFile = "MAIL.LOG";
  g.maxLogSizeKb = 10;
  g.minLogSizeKb = 5;
  Section s;
  s.log = true;
  // Three of the values come from the general block; whether to log at all comes from the section.
  const LogSettings l = logSettings(g, s);
  EXPECT_EQ(l.logFile, "MAIL.LOG");
  EXPECT_EQ(l.maxLogSizeKb, 10);
  EXPECT_EQ(l.minLogSizeKb, 5);
  EXPECT_TRUE(l.sectionLogs);
}

// One finished reply logged at 14:30 on 5 March 1998.
struct LogRun {
  // The clock stands at 16:00, an hour and a half after the start time that log() passes. An entry
  // that shows 14:30 has therefore taken its time from the reply and not from the clock.
  LogRun() : session("") { session.clock.set({1998, 3, 5, 4}, at(16, 0, 0)); }
  // The file calls go to the real system unless a test hands in its own set, as the failure tests
  // do.
  LogResult log(const LogSettings& settings, const LogReply& reply,
                platform::FileOps ops = platform::FileOps::system()) {
    return mailLog(session.ui, settings, reply, session.clock, at(14, 30, 0), std::move(ops));
  }
  Session session;
};

const LogReply kReply{"All", "", "", "Walkies", "DOGS"};
// With its line end the entry is 61 bytes, a size the trim tests subtract to reach an exact total.
const std::string kEntry = "05-Mar-1998 14:30 All                  DOGS         Walkies\r\n";

TEST(MailLog, NothingIsWrittenWithoutAddresseeLogFileOrLog) {
  ScratchDir dir;
  LogRun run;
  // The addressee and names are empty or blank, so the reply is turned down although the log file
  // and the section's switch are both set. The two calls after it have a proper reply but lack one
  // of those settings.
  EXPECT_EQ(run.log({"PYXLET.LOG", 0, 0, true}, {"", "", " ", "subject", "DOGS"}).outcome,
            LogOutcome::NothingToLog);
  EXPECT_EQ(run.log({"", 0, 0, true}, kReply).outcome, LogOutcome::NoLog);
  EXPECT_EQ(run.log({"PYXLET.LOG", 0, 0, false}, kReply).outcome, LogOutcome::NoLog);
  // Turning a reply down must not create an empty log or put anything on the screen.
  EXPECT_TRUE(dir.entries().empty());
  EXPECT_EQ(run.session.term.presents(), 0);
}

TEST(MailLog, ANewLogGetsTheHeaderOnce) {
  ScratchDir dir;
  LogRun run;
  const LogResult first = run.log({"PYXLET.LOG", 0, 0, true}, kReply);
  EXPECT_EQ(first.outcome, LogOutcome::Written);
  EXPECT_TRUE(first.entryWritten);
  EXPECT_FALSE(first.failed());
  EXPECT_EQ(readFile(dir.file("PYXLET.LOG")), kHeader + kEntry);
  // The name in lower case finds the file made in upper case, so the entry is added to it and no
  // second log appears beside it.
  EXPECT_EQ(run.log({"pyxlet.log", 0, 0, true}, kReply).outcome, LogOutcome::Written);
  EXPECT_EQ(readFile(dir.file("PYXLET.LOG")), kHeader + kEntry + kEntry);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"PYXLET.LOG"});
}

TEST(MailLog, AnEmptyLogGetsTheHeaderAndAnOldOneNone) {
  ScratchDir dir;
  LogRun run;
  // The files have lower-case names and the settings upper-case ones, so both must be found
  // whatever their case. The header depends on the size alone: zero bytes get it, while a log with
  // other text keeps its own first line.
  writeFile(dir.file("empty.log"), "");
  writeFile(dir.file("old.log"), "my own first line\r\n");
  run.log({"EMPTY.LOG", 0, 0, true}, kReply);
  run.log({"OLD.LOG", 0, 0, true}, kReply);
  EXPECT_EQ(readFile(dir.file("empty.log")), kHeader + kEntry);
  EXPECT_EQ(readFile(dir.file("old.log")), "my own first line\r\n" + kEntry);
}

// A log of header, lines of 100 bytes and one long last line, which the
// entry brings to exactly `total` bytes; the cut byte 5121 (MINLOGSIZEKB=5)
// falls `offset` bytes into line `cutLine`.
struct TrimLog {
  TrimLog(size_t offset, uint64_t total) {
    const size_t cutIndex = 5120;  // byte number 5121
    size_t pad = (cutIndex - kHeader.size() - offset) % 100;
    // The filler needs two bytes for its own CR LF; adding a whole line's length keeps the lines
    // in step.
    if (pad < 2) pad += 100;
    before = kHeader + std::string(pad - 2, 'p') + "\r\n";
    cutLine = (cutIndex - before.size() - offset) / 100;
    // Twenty lines from the cut line on, so that plenty of numbered lines remain to compare after
    // the trim.
    for (size_t k = 0; k < cutLine + 20; ++k) {
      std::string line = "line " + std::to_string(k);
      // 98 characters and CR LF make 100 bytes.
      line.resize(98, '.');
      lines.push_back(line + "\r\n");
      before += lines.back();
    }
    // The last line takes up whatever is missing. For offset 50 and a total of 10241, the 69 lines
    // end at byte 7070, and 10241 - 61 - 7070 leaves 3110 bytes including CR LF.
    const size_t tail = total - kEntry.size() - before.size();
    tailLine = std::string(tail - 2, 't') + "\r\n";
    before += tailLine;
  }
  // The header, the lines after the cut line, the tail line and the entry.
  std::string trimmed() const {
    std::string out = kHeader;
    // Starts one past the cut line: the line that holds the cut byte goes completely, even when
    // the cut falls on its first byte.
    for (size_t k = cutLine + 1; k < lines.size(); ++k) out += lines[k];
    return out + tailLine + kEntry;
  }
  std::string before;
  std::vector<std::string> lines;
  std::string tailLine;
  size_t cutLine = 0;
};

TEST(MailLog, TrimKeepsTheWholeLinesAfterTheCutByte) {
  struct Row {
    const char* name;
    size_t offset;  // of byte 5121 within its line of 100 bytes
  } rows[] = {{"inside a line", 50}, {"on the line's first byte", 0}, {"on its CR", 98}, {"on its LF", 99}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScratchDir dir;
    LogRun run;
    // The maximum of 10 KB is 10240 bytes, so one byte more is the smallest log that gets trimmed.
    const TrimLog log(r.offset, 10241);
    writeFile(dir.file("PYXLET.LOG"), log.before.substr(0, log.before.size()));
    const LogResult result = run.log({"PYXLET.LOG", 10, 5, true}, kReply);
    EXPECT_EQ(result.outcome, LogOutcome::Trimmed);
    EXPECT_TRUE(result.entryWritten);
    const std::string after = readFile(dir.file("PYXLET.LOG"));
    EXPECT_EQ(after, log.trimmed());
    EXPECT_EQ(after.substr(kHeader.size(), 10),
              ("line " + std::to_string(log.cutLine + 1) + "....").substr(0, 10));
    // The trim goes through a second file that is renamed over the log; none of it may be left
    // behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"PYXLET.LOG"});
    EXPECT_EQ(run.session.term.presents(), 0);
  }
}

TEST(MailLog, TrimFindsTheLineEndFarBeyondTheCutByte) {
  // MAXLOGSIZEKB=200, MINLOGSIZEKB=100: a log of 204801 bytes is cut at byte
  // 102401, which starts a line longer than the 64 KiB the log is read in.
  struct Row {
    const char* name;
    size_t lineLength;  // of the long line, from the cut byte to its CR
    std::string end;
  } rows[] = {{"CR LF split between two reads", 65535, "\r\n"},
              {"CR LF in the second read", 70000, "\r\n"},
              {"a lone CR at the end of the first read", 65535, "\r"},
              {"a lone LF", 65600, "\n"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScratchDir dir;
    LogRun run;
    // 200 KB is 204800 bytes, so the total is again one over the maximum, and 100 KB puts the cut
    // at index 102400.
    const size_t total = 204801, cutIndex = 102400;
    // Filled up to exactly 102400 bytes, so the long line starts on the cut byte itself.
    std::string log = kHeader + std::string(cutIndex - kHeader.size() - 2, 'a') + "\r\n";
    // With 65535 letters the CR is the last byte of the first 64 KiB and the LF the first of the
    // next. The pair must still count as one line end, and a lone CR or LF ends a line too.
    log += std::string(r.lineLength, 'L') + r.end;
    // 11 is the length of "kept line" with its CR LF, and the 2 is for the closing CR LF, so that
    // the entry lands on the exact total checked below.
    const std::string kept = "kept line\r\n" + std::string(total - log.size() - 11 - kEntry.size() - 2, 'k') + "\r\n";
    log += kept;
    ASSERT_EQ(log.size() + kEntry.size(), total);
    writeFile(dir.file("PYXLET.LOG"), log);
    EXPECT_EQ(run.log({"PYXLET.LOG", 200, 100, true}, kReply).outcome, LogOutcome::Trimmed);
    EXPECT_EQ(readFile(dir.file("PYXLET.LOG")), kHeader + kept + kEntry);
  }
}

TEST(MailLog, ALogOfExactlyTheMaximumIsNotTrimmed) {
  ScratchDir dir;
  LogRun run;
  const TrimLog log(50, 10240);
  writeFile(dir.file("PYXLET.LOG"), log.before);
  // The maximum itself is allowed: with the entry the log has exactly 10240 bytes and stays as it
  // is.
  EXPECT_EQ(run.log({"PYXLET.LOG", 10, 5, true}, kReply).outcome, LogOutcome::Written);
  EXPECT_EQ(readFile(dir.file("PYXLET.LOG")), log.before + kEntry);
}

TEST(MailLog, WrongMinimumSizesAreShownAfterEveryEntry) {
  struct Row {
    const char* name;
    int32_t minKb;
    std::vector<std::string> lines;
  } rows[] = {
      {"no minimum", 0,
       {"PYXLET.LOG bigger than Maximum Log Size", "However, no minimum size is defined...",
        "Please correct MinLogSizeKb= in PYXLET,INI"}},
      {"negative minimum", -3,
       {"PYXLET.LOG bigger than Maximum Log Size", "However, no minimum size is defined...",
        "Please correct MinLogSizeKb= in PYXLET,INI"}},
      {"minimum equal to the maximum", 10,
       {"PYXLET.LOG bigger than Maximum Log Size", "However, the minimum size has a wrong value.",
        "Please correct MinLogSizeKb= in PYXLET.INI"}},
      {"minimum above the maximum", 11,
       {"PYXLET.LOG bigger than Maximum Log Size", "However, the minimum size has a wrong value.",
        "Please correct MinLogSizeKb= in PYXLET.INI"}},
  };
  // A minimum that isn't between zero and the maximum can't be used for a trim. The entry is still
  // written, the box explains the setting, and the log stays over its limit, so the next entry
  // brings the box back.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScratchDir dir;
    LogRun run;
    // Two keys for the two entries, since each box waits for one.
    run.session.term.addScript("ab");
    const TrimLog log(50, 10241);
    writeFile(dir.file("PYXLET.LOG"), log.before);
    for (int entry = 1; entry <= 2; ++entry) {
      SCOPED_TRACE(entry);
      const LogResult result = run.log({"PYXLET.LOG", 10, r.minKb, true}, kReply);
      EXPECT_EQ(result.outcome, LogOutcome::SizeSettingsWrong);
      EXPECT_TRUE(result.entryWritten);
      // The longest line is 42 or 44 characters: the lines start at column 40 - w / 2.
      size_t w = 0;
      for (const std::string& l : r.lines) w = std::max(w, l.size());
      // Centres the block on its longest line: a width of 42 starts at column 19 and one of 44 at
      // column 18. The shorter lines start at the same column.
      const int col = 40 - static_cast<int>(w) / 2;
      const textui::Frame& f = run.session.term.lastFrame();
      for (size_t i = 0; i < r.lines.size(); ++i)
        EXPECT_EQ(f.textAt(12 + static_cast<int>(i), col, static_cast<int>(r.lines[i].size())), r.lines[i]);
      EXPECT_EQ(f.textAt(16, 32, 16), "Press any key...");
    }
    EXPECT_TRUE(run.session.term.scriptDone());  // one key for each box
    // Both entries are there and nothing was cut, although the log was over the maximum each time.
    EXPECT_EQ(readFile(dir.file("PYXLET.LOG")), log.before + kEntry + kEntry);
  }
}

// A failed write of the entry is cut back; when every write went out and only
// the close failed, the entry is in the log and the box says so instead of
// claiming the log was not written.
TEST(MailLog, AFailedAppendOrCloseIsReportedAsWhatHappened) {
  struct Row {
    const char* name;
    // The number of the file call that is to fail, and the error it reports. Appending an entry
    // takes two calls, the write and then the close.
    int failAt, err;
    bool entryWritten;
    std::string message, log;
  } rows[] = {
      {"the write fails", 1, ENOSPC, false,
       "The mail log could not be written:|PYXLET.LOG|No space left on device|"
       "Your reply is finished all the same.",
       kHeader + kEntry},
      {"only the close fails", 2, EIO, true,
       "The mail log entry was written, but closing the log failed:|PYXLET.LOG|"
       "Input/output error|Your reply is finished all the same.",
       kHeader + kEntry + kEntry},
  };
  for (const Row& row : rows) {
    ScratchDir dir;
    LogRun run;
    // The log already holds one entry, so a write that is cut back leaves one and a failed close
    // leaves two. The maximum of 0 below keeps trimming, and its own calls, out of this test.
    writeFile(dir.file("PYXLET.LOG"), kHeader + kEntry);
    const LogResult result = run.log({"PYXLET.LOG", 0, 0, true}, kReply, FaultyOps(row.failAt, row.err).ops());
    EXPECT_TRUE(result.failed()) << row.name;
    EXPECT_EQ(result.error, row.err) << row.name;
    EXPECT_EQ(result.entryWritten, row.entryWritten) << row.name;
    // The bars separate the lines of the message: what happened, the log's name, the system's
    // error text and a reassurance about the reply.
    EXPECT_EQ(result.failureMessage, row.message) << row.name;
    EXPECT_EQ(readFile(dir.file("PYXLET.LOG")), row.log) << row.name;
    EXPECT_EQ(run.session.term.presents(), 0) << row.name;  // the caller shows the failure
  }
}

TEST(MailLog, ALogThatCannotBeOpenedOrWrittenIsReported) {
  ScratchDir dir;
  LogRun run;
  // A missing folder is not created; the failed open is reported with the system's error.
  const LogResult missingDir = run.log({"NODIR/PYXLET.LOG", 0, 0, true}, kReply);
  EXPECT_TRUE(missingDir.failed());
  EXPECT_EQ(missingDir.error, ENOENT);
  EXPECT_TRUE(dir.entries().empty());
  // On Linux, /dev/full can be opened but answers every write with ENOSPC, which gives a real full
  // disk without FaultyOps.
  const LogResult full = run.log({"/dev/full", 0, 0, true}, kReply);
  EXPECT_TRUE(full.failed());
  EXPECT_EQ(full.error, ENOSPC);
}

TEST(MailLog, AFailureAtEveryCallOfATrimmingRunKeepsTheLogWhole) {
  ScratchDir dir;
  const TrimLog log(50, 10241);
  // Made without a failing call, so it lets everything through and only counts. That count sets
  // the range of the loop below.
  FaultyOps clean;
  {
    LogRun run;
    writeFile(dir.file("PYXLET.LOG"), log.before);
    ASSERT_EQ(run.log({"PYXLET.LOG", 10, 5, true}, kReply, clean.ops()).outcome, LogOutcome::Trimmed);
  }
  // The append's write and close, then the trim's write, fsync, close, rename.
  ASSERT_EQ(clean.calls(), 6);
  for (int failAt = 1; failAt <= clean.calls(); ++failAt) {
    SCOPED_TRACE(failAt);
    LogRun run;
    // Puts the untrimmed log back before each round, since the round before left its own entry in
    // it.
    writeFile(dir.file("PYXLET.LOG"), log.before);
    const LogResult result = run.log({"PYXLET.LOG", 10, 5, true}, kReply, FaultyOps(failAt, EIO).ops());
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.error, EIO);
    const std::string after = readFile(dir.file("PYXLET.LOG"));
    // Call 1 is the entry's write and call 2 its close; calls 3 to 6 belong to the trim. Up to the
    // rename the old log is untouched, so a failure there costs the trim and not the entry.
    if (failAt == 1) {
      EXPECT_EQ(after, log.before);  // the entry's write failed: cut back
      EXPECT_FALSE(result.entryWritten);
    } else if (failAt == 2) {
      EXPECT_EQ(after, log.before + kEntry);  // written, but its close reported a failure
      EXPECT_TRUE(result.entryWritten);
      EXPECT_NE(result.failureMessage.find("was written, but"), std::string::npos) << result.failureMessage;
    } else {
      EXPECT_EQ(after, log.before + kEntry);  // the entry stays, the old log is untrimmed
      EXPECT_TRUE(result.entryWritten);
      EXPECT_NE(result.failureMessage.find("could not be trimmed:|PYXLET.LOG|"), std::string::npos);
    }
    // The folder is shared by all rounds and only the log is rewritten, so a temporary file left
    // by a failed trim would show up here.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"PYXLET.LOG"});
  }
}

}  // namespace
}  // namespace pyxlet
