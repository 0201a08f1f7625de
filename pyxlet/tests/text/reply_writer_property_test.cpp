// The reply line writer against a plain transcription of its rules, on
// generated runs of lines: template tokens with and without their values,
// quoted text, "@HELLO=" whose file is missing, high bytes, forwarded blocks,
// rule lines, empty lines and the QUOTE- separator.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/text.hpp"
#include "pyxlet/text/high_ascii.hpp"
#include "pyxlet/text/reply_writer.hpp"

namespace pyxlet {
namespace {

// Random runs of lines go both to ReplyLineWriter and to PlainWriter, a slow and literal version
// of the same rules, and the two must agree on each line and on the messages of each run. Both
// keep state from line to line, such as an open forwarded block or a preceding empty line, so they
// must see the same lines in the same order and start afresh together. A difference means that one
// of the two departs from the rules, and the failure text names the run, the line number and the
// line.
void trim(std::string& s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// The token is overwritten, not cut out, so the text behind it keeps its distance from the text
// before it. The range must lie inside the line; callers pass positions that a search has just
// returned.
void blank(std::string& s, size_t at, size_t n) {
  for (size_t i = at; i < at + n; ++i) s[i] = ' ';
}

// A line without ">" has no quoted part. A token before the first ">" still counts, as in "~FAnn
// AS> x".
bool afterFirstGt(const std::string& line, size_t at) {
  const size_t gt = line.find('>');
  return gt != std::string::npos && at > gt;
}

// The writer's rules, step by step, with its run-long state.
struct PlainWriter {
  const TemplateValues& values;
  bool reformat;
  int margin;
  std::vector<std::string>& messages;
  // Counts each line handed in, including those that are not written, since the comma rule goes by
  // calls.
  int calls = 0;
  // None of these is reset during a run. Tokens work until a forwarded block begins, and again
  // once both of its rule lines have been seen.
  bool forwarded = false, rule1 = false, rule2 = false, previousEmpty = false;

  // Values get the same transliteration as the line, so a name with \x82 is looked for with "e'"
  // in that place.
  std::string inLine(const std::string& v) const { return transliterateHighAscii(v, ""); }

  // Returns false when the tokens have emptied a line that had text. A line that was empty from
  // the start returns true and may still be written.
  bool tokens(std::string& line) {
    const bool hadText = !line.empty();
    auto emptied = [&] { return hadText && line.empty(); };
    if (values.internetAddress) {
      // With an address, these tokens are removed wherever they stand, quoted text included,
      // unlike the steps further down. Trimming can shift the line, so each search begins again at
      // the front; every round removes one token, which ends the loop.
      const std::string address = inLine(*values.internetAddress);
      for (const std::string& token : {"~TO" + address, "~F" + address})
        for (size_t at; (at = line.find(token)) != std::string::npos;) blank(line, at, token.size()), trim(line);
      for (size_t at; (at = line.find("~L")) != std::string::npos;) blank(line, at, 2), trim(line);
      // The text after "~S" goes with it: "Re ~SHello there" leaves "Re".
      for (size_t at; (at = line.find("~S")) != std::string::npos;) {
        blank(line, at, 2);
        line = line.substr(0, at + 2);
        trim(line);
      }
      // Just the first address left in the line becomes the addressee. An empty address is
      // excluded because a search for it would match at 0.
      if (const size_t at = line.find(address); at != std::string::npos && !address.empty())
        line = line.substr(0, at) + inLine(values.addressee) + line.substr(at + address.size());
      if (emptied()) return false;
    }
    for (const std::string& token : {"~TO" + inLine(values.addressee), "~F" + inLine(values.firstName),
                                    "~L" + inLine(values.lastName), "~S" + inLine(values.subject)}) {
      // One search per token is enough for the quote test: if the first occurrence lies after the
      // ">", so do the later ones.
      const size_t at = line.find(token);
      if (at == std::string::npos || afterFirstGt(line, at)) continue;
      blank(line, at, token.size());
      trim(line);
      if (emptied()) return false;
    }
    if (const size_t at = line.find("~TAG"); at != std::string::npos && !afterFirstGt(line, at)) {
      // Starts behind the four characters of "~TAG", so its own "~" does not end it. "~TAGX~F"
      // loses five characters and leaves "~F".
      size_t end = at + 4;
      while (end < line.size() && line[end] != ' ' && line[end] != '~' && line[end] != '@') ++end;
      blank(line, at, end - at);
      trim(line);
      if (emptied()) return false;
    }
    // The search runs on an upper-case copy, and the position found is then used in the line
    // itself.
    if (const size_t q = platform::upperAscii(line).find("@HELLO="); q != std::string::npos && !afterFirstGt(line, q)) {
      std::string name = line.substr(q + 7);
      trim(name);
      // The order is blank, then comma, then colon, not whichever comes first: "a,b c" is cut at
      // the blank and gives "a,b".
      size_t cut = name.find(' ');
      if (cut == std::string::npos) cut = name.find(',');
      if (cut == std::string::npos) cut = name.find(':');
      name = name.substr(0, cut);
      trim(name);
      // Three characters of extension are kept: "HELLO.TEXT" has its dot at 5 and is cut to 9
      // characters, "HELLO.TEX".
      if (const size_t dot = name.find('.'); dot != std::string::npos && name.size() > dot + 4) name.resize(dot + 4);
      messages.push_back("Sorry, can't find greeting file :|/nowhere/" + name);  // the file is never there
    }
    return !emptied();
  }

  std::optional<std::string> write(std::string line) {
    ++calls;
    if (line.rfind("* Forwarded", 0) == 0) forwarded = true;
    // The first rule line sets rule1 and the next one rule2. Text after the 30 signs does not
    // matter.
    if (forwarded && line.size() >= 30 && line.substr(0, 30) == std::string(30, '=')) (rule1 ? rule2 : rule1) = true;
    line = transliterateHighAscii(line, "");
    if (calls <= 2)
      if (const size_t at = line.find(" ,", 1); at != std::string::npos) line.erase(at, 1);
    // A line dropped here leaves previousEmpty as it was, so empty lines on either side of a
    // template line still count as two in a row.
    if ((!forwarded || (rule1 && rule2)) && !tokens(line)) return std::nullopt;
    if (!reformat) return line;
    // The cut line is exactly as long as the margin: at 72, 66 characters stay and "QUOTE-" adds
    // 6.
    if (static_cast<int>(line.size()) > margin && line.find(std::string(50, '-') + "QUOTE-") != std::string::npos)
      line = line.substr(0, static_cast<size_t>(margin - 6)) + "QUOTE-";
    if (line.empty() && previousEmpty) return std::nullopt;
    previousEmpty = line.empty();
    return line;
  }
};

// Values appear both raw and transliterated, since both spellings must match once the line is
// converted. Bare "~L" and "~S" matter in runs with an address.
std::string piece(platform::Random& r) {
  const char* pieces[] = {"~TOAnn Sm\x82th", "~TOAnn Sme'th", "~FAnn", "~LSmith", "~SCaf\x82", "~SCafe'", "~TAGENGLISH",
                          "~TAGX~F", "~TAG@x", "~TO", "~L", "~S", "ann@example.org", "~TOann@example.org",
                          "~Fann@example.org", "@HELLO=HELLO.TEXT", "@hello= greet:x", "@HELLO=", "> ", " AS> ",
                          "Hello", " ,", " ", "  ", "\xc9\xcd\xbb", "\xdb", "~", "@", "x"};
  return pieces[r.below(std::size(pieces))];
}

std::string generatedLine(platform::Random& r) {
  switch (r.below(12)) {
    case 0: return "";
    case 1: return "* Forwarded by Joe";
    case 2: return std::string(30 + r.below(3), '=') + (r.below(2) ? "" : "x");
    case 3: return "Hello , Ann" + std::string(r.below(2), ' ');
    // Gives 56 to 114 characters against margins of 40 to 79, so lines fall on both sides of the
    // length test.
    case 4: return std::string(r.below(30), 'a') + std::string(50, '-') + "QUOTE-" + std::string(r.below(30), '-');
    default: {
      std::string line;
      for (uint32_t i = r.below(8); i > 0; --i) line += piece(r);
      return line;
    }
  }
}

TEST(ReplyLineWriterProperty, GeneratedRunsAsThePlainRulesHaveThem) {
  platform::Random random(1996);
  MacroValues macroValues;
  platform::FakeClock clock({2026, 1, 5, 1}, 0);
  DateRun dates;
  ExpandContext macros{macroValues, clock, dates};
  for (int run = 0; run < 600; ++run) {
    TemplateValues values{"Ann Sm\x82th", "Ann", "Smith", "Caf\x82", std::nullopt};
    // About one run in three has an address and so takes the extra token steps.
    if (random.below(3) == 0) values.internetAddress = "ann@example.org";
    const bool reformat = random.below(2) == 0;
    const int margin = 40 + static_cast<int>(random.below(40));
    std::vector<std::string> fastMessages, plainMessages;
    // The chooser is left empty because no greeting file is to be found under "/nowhere/", which
    // PlainWriter takes for granted.
    ReplyWriterContext context{values, reformat, margin, false, "", "/nowhere/", macros, {}, {}, nullptr};
    context.message = [&](std::string_view t) { fastMessages.emplace_back(t); };
    ReplyLineWriter writer;
    PlainWriter plain{values, reformat, margin, plainMessages};
    for (int i = 0; i < 40; ++i) {
      const std::string line = generatedLine(random);
      // The writer changes its argument, so it gets a copy and the plain rules get the line as
      // generated.
      std::string inPlace = line;
      const bool kept = writer.processInPlace(inPlace, context);
      const std::optional<std::string> expected = plain.write(line);
      ASSERT_EQ(kept ? std::optional<std::string>(inPlace) : std::nullopt, expected)
          << "run " << run << ", line " << i << " \"" << line << "\"";
    }
    ASSERT_EQ(fastMessages, plainMessages) << "run " << run;
  }
}

}  // namespace
}  // namespace pyxlet
