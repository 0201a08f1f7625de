/*
 * Builds filler text by drawing from fixed word pools with a small counter-based generator. The
 * builders share the caller's Rng by reference and each draw advances it, so an added, dropped or
 * moved draw changes the text that follows. paragraph() wraps what sentence() yields, while names
 * and tag lines are put together directly from their pools.
 */
#include "harvelt_demo/random_text.hpp"

#include <array>

#include "platform/text.hpp"

namespace harvelt_demo {

namespace {

// Words are picked by index modulo the pool size, so adding, removing or reordering entries
// changes the generated text even with the same seed.
constexpr auto kWords = std::to_array<std::string_view>({
    "the",     "modem",    "echo",    "mail",     "point",   "node",    "reply",   "message",
    "and",     "to",       "of",      "a",        "in",      "is",      "it",      "that",
    "for",     "you",      "was",     "on",       "with",    "as",      "have",    "be",
    "at",      "this",     "from",    "or",       "by",      "not",     "but",     "what",
    "all",     "were",     "when",    "we",       "there",   "can",     "an",      "your",
    "which",   "their",    "said",    "if",       "do",      "will",    "each",    "about",
    "how",     "up",       "out",     "them",     "then",    "she",     "many",    "some",
    "so",      "these",    "would",   "other",    "into",    "has",     "more",    "her",
    "two",     "like",     "him",     "see",      "time",    "could",   "no",      "make",
    "than",    "first",    "been",    "its",      "who",     "now",     "people",  "my",
    "disk",    "driver",   "sysop",   "nodelist", "packet",  "tosser",  "archive", "upload",
    "download", "terminal", "program", "keyboard", "printer", "memory",  "screen",  "weekend",
});

constexpr auto kFirstNames = std::to_array<std::string_view>({
    "Marta", "Dieter", "Lars", "Ingrid", "Tomas", "Amelie", "Ben", "Sofia",
    "Jan",   "Petra",  "Olaf", "Karin",  "Milan", "Elena",  "Rolf", "Nina"});

// An entry may hold a space and a lower-case particle, as "de Vries" does; initials() copes with
// both.
constexpr auto kLastNames = std::to_array<std::string_view>({
    "Kowalski", "Brandt", "Olsen",  "Haugen", "Novak",  "Laurent", "Achterberg", "Varga",
    "de Vries", "Lindqvist", "Moser", "Keller", "Horvat", "Ionescu", "Berg",      "Svoboda"});

// Tag lines are "<opening> <ending>"; 48 x 48 distinct texts.
constexpr auto kTagOpenings = std::to_array<std::string_view>({
    "Never trust a modem",       "My other computer",        "A sysop's work",
    "Old programmers",           "Backups",                  "The nodelist",
    "Real users",                "Every tosser",             "A floppy disk",
    "Error 404:",                "Windows",                  "The coffee",
    "Life",                      "A clean desk",             "My cat",
    "This tag line",             "The printer",              "Any key",
    "DOS",                       "The BBS",                  "The keyboard",
    "An echo",                   "Our moderator",            "2400 baud",
    "A bug",                     "The manual",               "My hard disk",
    "Netmail",                   "A good quote",             "The mouse",
    "Each packet",               "The power cord",           "Tomorrow",
    "A virus",                   "The sound card",           "Memory",
    "Tech support",              "The reboot",               "Upper memory",
    "A null modem",              "My point",                 "The phone bill",
    "Any compiler",              "Every archive",            "The screen saver",
    "Our uplink",                "The last poll",            "A tag line thief"});

// Any ending can follow any opening, and each brings its own full stop.
constexpr auto kTagEndings = std::to_array<std::string_view>({
    "is never where you left it.",       "works fine until you need it.",
    "runs on coffee and hope.",          "never die, they just lose memory.",
    "are for people who lose data.",     "is older than my cat.",
    "read the manual last.",             "dreams of a faster uplink.",
    "holds exactly one file too few.",   "tag line not found.",
    "needs a reboot to think about it.", "is the real operating system.",
    "is what happens between polls.",    "is a sign of a full hard disk.",
    "sleeps on the warm monitor.",       "was stolen fair and square.",
    "jams only on the last page.",       "is the one you did not press.",
    "is dead, long live DOS.",           "never sleeps, only the sysop does.",
    "has a key for everything but that.", "without quotes is just a rumour.",
    "has read every message twice.",     "is fast enough to read along.",
    "in the hand is worth two in the code.", "was in the other box.",
    "makes noises I do not like.",       "is slower than a snail with a map.",
    "says more than a long reply.",      "has left the building.",
    "carries a little piece of me.",     "is always too short.",
    "is another day of mail.",           "found nothing worth eating.",
    "beeps in three languages.",         "is the first thing to go.",
    "asked me to turn it off and on.",   "fixed nothing but felt good.",
    "is where the drivers live.",        "connects two lonely computers.",
    "answers all my questions.",         "is longer than the messages.",
    "compiles, therefore it is.",        "unpacks into another archive.",
    "is a picture of my desk.",          "is faster than the mailman.",
    "brought three hundred messages.",   "is reading this right now."});

}  // namespace

// The state is only a counter that grows by an odd constant, so it runs through all 2^64 values
// before it repeats. The mixing works on the copy z and is not fed back. Both the sum and the
// products rely on unsigned wrap-around.
uint64_t Rng::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Gives 5 to 16 words, since below(12) yields 0 to 11. The closing mark takes up to two draws:
// "..." in 5% of cases, then "?" in 10% of the rest (9.5% overall), otherwise a full stop.
std::string sentence(Rng& rng) {
  std::string s;
  uint32_t words = 5 + rng.below(12);
  for (uint32_t i = 0; i < words; ++i) {
    // The first word has no separator and costs no draw for one.
    if (i > 0) s += (rng.chance(6) ? ", " : " ");
    s += kWords[rng.below(kWords.size())];
  }
  // There are at least five words, so s[0] exists.
  s[0] = platform::upperAscii(s[0]);
  // Now and then a trailing "..." that is not a tag line mark.
  s += rng.chance(5) ? "..." : (rng.chance(10) ? "?" : ".");
  return s;
}

// Adds whole sentences until the size is reached, so the result can run past `bytes` by part of a
// sentence but is not cut in the middle of one. With 0 bytes it returns an empty string and draws
// nothing.
std::string paragraph(Rng& rng, size_t bytes) {
  std::string out;
  // Width of the current output line; zero only while that line is empty. It lives outside the
  // loop so that a new sentence continues on the line where the last one stopped.
  size_t column = 0;
  while (out.size() < bytes) {
    std::string s = sentence(rng);
    size_t start = 0;
    while (start < s.size()) {
      size_t end = s.find(' ', start);
      if (end == std::string::npos) end = s.size();
      size_t len = end - start;
      // The 1 is the joining space. At column 68 a 3-letter word fits (68 + 1 + 3 = 72), while a
      // 4-letter word makes 73 and wraps. The test for column > 0 keeps a word wider than the line
      // from producing an empty line first.
      if (column > 0 && column + 1 + len > 72) {
        // The line feed takes the place of the space, so no line ends in a blank.
        out += '\n';
        column = 0;
      } else if (column > 0) {
        out += ' ';
        ++column;
      }
      out.append(s, start, len);
      column += len;
      // Steps over the space; after the last word this is size() + 1, which ends the loop.
      start = end + 1;
    }
  }
  return out;
}

// 16 first and 16 last names give 256 combinations, so a large set repeats names.
std::string personName(Rng& rng) {
  return std::string(kFirstNames[rng.below(kFirstNames.size())]) + " " +
         std::string(kLastNames[rng.below(kLastNames.size())]);
}

// Takes the first character of each word if it is a capital from A to Z: "Jan de Vries" gives
// "JV". Repeated spaces do no harm, and a name without such a capital, or an empty one, gives
// "XX".
std::string initials(std::string_view name) {
  std::string out;
  bool atWordStart = true;
  for (char c : name) {
    if (c == ' ') {
      atWordStart = true;
    } else if (atWordStart) {
      if (c >= 'A' && c <= 'Z') out += c;
      // Cleared even when the first character was skipped, so a capital inside a word does not
      // count.
      atWordStart = false;
    }
  }
  return out.empty() ? "XX" : out;
}

// About 70% get "... " and the rest ".!. "; with both marks there are 2 x 48 x 48 = 4608 possible
// lines.
std::string tagLine(Rng& rng) {
  std::string mark = rng.chance(70) ? "... " : ".!. ";
  return mark + std::string(kTagOpenings[rng.below(kTagOpenings.size())]) + " " +
         std::string(kTagEndings[rng.below(kTagEndings.size())]);
}

}  // namespace harvelt_demo
