/*
 * Turns manual source text into topics and checks them for what would fail in the viewer.
 * readManual picks the source form: a directory gives one topic per text file, while a single file
 * goes through splitManual. Either way a topic's text passes through sourceLines, which normalises
 * line ends and tabs, and then layoutPages, which replaces page breaks with padding. Faults are
 * appended to a list and the work goes on, so one run can report many. checkTopics is a separate
 * step that needs the laid-out lines, because it derives pages from line positions.
 */
#include "pyxlet/help_compile.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/directory.hpp"
#include "platform/text.hpp"

namespace pyxlet::helpfmt {
namespace {

namespace fs = std::filesystem;

std::string where(std::string_view topic, std::size_t line) {
  return "topic " + std::string(topic) + ", line " + std::to_string(line) + ": ";
}

// The column is measured on the output, so earlier tabs count at their expanded width: "ab", a tab
// and "c" give six blanks and put "c" at index 8. A tab already on a stop adds eight blanks.
std::string expandTabs(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') out.append(8 - out.size() % 8, ' ');
    else out.push_back(c);
  }
  return out;
}

// Binary mode keeps CR and LF as stored and leaves line ends to splitLines. An empty file counts
// as read and gives empty text.
bool readFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

// The signature record comes first in the index, so a topic of that name
// could never be found.
bool validName(std::string_view name) {
  if (name.empty() || name.size() > kNameSize || topicKey(name) == kSignature) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c > ' ' && c < 127 && c != '<' && c != '>';
  });
}

}  // namespace

std::vector<std::string> sourceLines(std::string_view name, std::string_view text,
                                     std::vector<std::string>& errors) {
  std::vector<std::string> lines;
  for (std::string_view raw : splitLines(text, true)) {
    const std::size_t number = lines.size() + 1;
    for (char c : raw) {
      const auto b = static_cast<unsigned char>(c);
      if ((b < ' ' && c != '\t') || b >= 127) {
        errors.push_back(where(name, number) + "character " + std::to_string(b) +
                         " is not plain printable ASCII");
        // One message per line is enough; the line is still kept below, so the numbers of later
        // lines stay right.
        break;
      }
    }
    lines.push_back(expandTabs(raw));
  }
  return lines;
}

std::vector<std::string> layoutPages(std::string_view name, const std::vector<std::string>& lines,
                                     std::vector<std::string>& errors) {
  std::vector<std::string> out;
  std::size_t blockLines = 0;  // lines since the topic start or the last break
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Blanks after the mark are invisible in an editor: they must not turn it into text.
    if (platform::trimRight(lines[i]) != kPageBreak) {
      out.push_back(lines[i]);
      ++blockLines;
      continue;
    }
    if (blockLines > static_cast<std::size_t>(kPageLines))
      errors.push_back(where(name, i + 1) + "the page ended here holds " +
                       std::to_string(blockLines) + " lines, a page shows " +
                       std::to_string(kPageLines));
    const std::size_t used = out.size() % kPageLines;
    if (used != 0) out.resize(out.size() + (kPageLines - used));
    blockLines = 0;
  }
  return out;
}

std::vector<Topic> splitManual(std::string_view text, std::vector<std::string>& errors) {
  std::vector<Topic> topics;
  std::string body;
  std::string name;
  bool started = false;
  // Closes the topic collected so far. It has to run before name is replaced, and once more after
  // the loop, because no header follows the last topic.
  auto finish = [&] {
    if (started) topics.push_back({name, layoutPages(name, sourceLines(name, body, errors), errors)});
    body.clear();
  };
  std::size_t number = 0;
  for (std::string_view raw : splitLines(text, true)) {
    ++number;
    if (raw.substr(0, kTopicHeader.size()) == kTopicHeader) {
      finish();
      std::string_view rest = raw.substr(kTopicHeader.size());
      while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
      name = platform::upperAscii(rest);
      started = true;
      continue;
    }
    if (!started && !platform::isBlank(raw, platform::kSpaceOrTab)) {
      errors.push_back("line " + std::to_string(number) + ": text before the first " +
                       std::string(kTopicHeader) + "header");
    }
    if (started) {
      // Line ends are rebuilt as LF and the header line is left out, so line numbers in a topic's
      // messages count from the line after its header.
      body.append(raw);
      body.push_back('\n');
    }
  }
  finish();
  return topics;
}

std::vector<Topic> readManual(const std::string& path, std::vector<std::string>& errors) {
  std::vector<Topic> topics;
  std::error_code ec;
  // With an error code passed, a path that does not exist just yields false; it then takes the
  // file branch and is reported there as unreadable.
  if (fs::is_directory(path, ec)) {
    const int failed = platform::forEachEntry(path, platform::DotNames::Included, [&](const platform::DirEntry& entry) {
      const fs::path file = fs::path(path) / entry.name();
      if (!platform::equalNoCase(file.extension().string(), ".TXT") || entry.type() != platform::EntryKind::File) return;
      const std::string name = platform::upperAscii(file.stem().string());
      std::string text;
      if (!readFile(file, text)) {
        errors.push_back(file.string() + ": cannot be read");
        return;
      }
      topics.push_back({name, layoutPages(name, sourceLines(name, text, errors), errors)});
    });
    if (failed) errors.push_back(path + ": " + std::generic_category().message(failed));
  } else {
    std::string text;
    if (!readFile(path, text)) {
      errors.push_back(path + ": cannot be read");
      return topics;
    }
    topics = splitManual(text, errors);
  }
  // Makes the result independent of the order in which entries or headers were met. Repeated names
  // are all kept, which lets checkTopics report them.
  std::sort(topics.begin(), topics.end(),
            [](const Topic& a, const Topic& b) { return a.name < b.name; });
  return topics;
}

std::vector<std::string> checkTopics(const std::vector<Topic>& topics) {
  std::vector<std::string> errors;
  std::set<std::string> keys;
  for (const Topic& t : topics) {
    // All keys are collected before any link is looked at, so a link may lead to a topic further
    // on. A topic with a bad name gets no key, and links to it are reported as well.
    if (!validName(t.name))
      errors.push_back("topic \"" + t.name + "\": a name is 1 to 8 characters, no blanks or < >, not " +
                       std::string(kSignature));
    else if (!keys.insert(topicKey(t.name)).second)
      errors.push_back("topic " + t.name + ": defined twice");
  }
  for (std::string_view start : kStartTopics)
    if (!keys.count(topicKey(start)))
      errors.push_back("topic " + std::string(start) + " is missing; the viewer opens on it");

  for (const Topic& t : topics) {
    if (t.lines.size() > static_cast<std::size_t>(kMaxTopicLines))
      errors.push_back("topic " + t.name + ": " + std::to_string(t.lines.size()) +
                       " lines, more than " + std::to_string(kMaxTopicLines));
    int pageLinks = 0;
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
      const std::string& line = t.lines[i];
      if (i % kPageLines == 0) pageLinks = 0;
      if (line.size() > static_cast<std::size_t>(kLineWidth))
        errors.push_back(where(t.name, i + 1) + std::to_string(line.size()) +
                         " characters wide, the window shows " + std::to_string(kLineWidth));
      // Only the first 69 columns are scanned, so a link whose ">" lies beyond them is not counted
      // or checked.
      for (const Link& link : findLinks(line.substr(0, kLineWidth))) {
        // Testing for equality gives one message per page: with 30 links, only the 26th is
        // reported.
        if (++pageLinks == kMaxLinksPerPage + 1)
          errors.push_back(where(t.name, i + 1) + "link <" + link.text + "> is the " +
                           std::to_string(kMaxLinksPerPage + 1) + "th on page " +
                           std::to_string(i / kPageLines + 1) + ", at most " +
                           std::to_string(kMaxLinksPerPage) + " fit");
        // These two take up a place on the page, hence the count above, but name no topic to look
        // up.
        if (link.isMore() || link.isBack()) continue;
        if (!keys.count(link.target()))
          errors.push_back(where(t.name, i + 1) + "link <" + link.text + "> leads to topic " +
                           std::string(platform::trimRight(link.target())) + ", which does not exist");
      }
    }
  }
  return errors;
}

}  // namespace pyxlet::helpfmt
