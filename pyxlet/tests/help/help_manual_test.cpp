// The manual as the build compiled it: it opens, and every link of every
// topic leads to a topic the viewer can show.
#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <set>

#include "help_test_support.hpp"
#include "pyxlet/help_compile.hpp"
#include "pyxlet/help/help_source.hpp"

namespace pyxlet {
namespace {

using testing::HelpSession;

std::string builtHelpFile() { return PYXLET_BUILT_HELP_FILE; }

std::string repeat(const std::string& key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

struct PageOfLinks {
  int page;  // 0-based
  std::vector<helpfmt::Link> links;
};

// The links of each page, as the viewer takes them (at most 25, in the
// shown width).
std::vector<PageOfLinks> pagesOf(const std::vector<std::string>& lines) {
  std::vector<PageOfLinks> pages;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % helpfmt::kPageLines == 0) pages.push_back({static_cast<int>(pages.size()), {}});
    for (const auto& link : helpfmt::findLinks(lines[i].substr(0, helpfmt::kLineWidth)))
      pages.back().links.push_back(link);
  }
  return pages;
}

class BuiltManualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options.fileName = builtHelpFile();
    ASSERT_EQ(source.open(options.fileName), HelpSource::OpenResult::Ok) << options.fileName;
  }
  std::vector<std::string> topic(const std::string& name) {
    std::vector<std::string> lines;
    EXPECT_EQ(source.loadTopic(name, lines), HelpSource::TopicResult::Ok) << name;
    return lines;
  }
  HelpOptions options;
  HelpSource source;
};

TEST_F(BuiltManualTest, OpensOnEveryStartTopic) {
  for (int start : {kHelpMenu1, kHelpMenu2, kHelpMain}) {
    SCOPED_TRACE("start topic " + std::to_string(start));
    HelpSession s("<Esc>");
    s.run(options, start);
    EXPECT_FALSE(s.end.lines.empty());
    EXPECT_EQ(s.end.history.size(), 1u);
    EXPECT_EQ(s.backend.bells(), 0);
  }
}

TEST_F(BuiltManualTest, InstallationLinkOnMainOpensInstalla) {
  const auto pages = pagesOf(topic("MAIN"));
  ASSERT_FALSE(pages.empty());
  const auto& links = pages[0].links;
  std::size_t k = 0;
  while (k < links.size() && links[k].text != "Installation") ++k;
  ASSERT_LT(k, links.size()) << "MAIN's first page has no <Installation> link";
  HelpSession s(repeat("<Tab>", static_cast<int>(k)) + "<Enter><Esc>");
  s.run(options);
  EXPECT_EQ(s.end.topic, "INSTALLA");
}

// A reader who stops at the foot of a page finds the way on there: every
// page but a topic's last offers MORE..., and the last page BACK....
TEST_F(BuiltManualTest, EveryPageLeadsOnOrBack) {
  std::vector<std::string> errors;
  const auto manual = helpfmt::readManual(PYXLET_MANUAL_DIR, errors);
  ASSERT_TRUE(errors.empty());
  for (const helpfmt::Topic& t : manual) {
    const auto pages = pagesOf(topic(t.name));
    for (const PageOfLinks& page : pages) {
      const bool last = page.page + 1 == static_cast<int>(pages.size());
      bool more = false, back = false;
      for (const helpfmt::Link& link : page.links) {
        more = more || link.isMore();
        back = back || link.isBack();
      }
      EXPECT_EQ(more, !last) << t.name << " page " << page.page + 1 << " of " << pages.size();
      EXPECT_TRUE(back) << t.name << " page " << page.page + 1 << " has no <BACK...>";
    }
  }
}

// Finds a key path from MAIN to every topic, then follows each link of each
// page of each topic in the viewer.
TEST_F(BuiltManualTest, EveryLinkOfEveryTopicLeadsToATopic) {
  std::map<std::string, std::string> pathTo = {{helpfmt::topicKey("MAIN"), ""}};
  std::queue<std::string> open;
  open.push(helpfmt::topicKey("MAIN"));
  int followed = 0;
  while (!open.empty()) {
    const std::string name = open.front();
    open.pop();
    const auto lines = topic(name);
    EXPECT_LE(lines.size(), static_cast<std::size_t>(helpfmt::kMaxTopicLines)) << name;
    for (const PageOfLinks& page : pagesOf(lines)) {
      EXPECT_LE(page.links.size(), static_cast<std::size_t>(helpfmt::kMaxLinksPerPage)) << name;
      for (std::size_t k = 0; k < page.links.size(); ++k) {
        const helpfmt::Link& link = page.links[k];
        const std::string keys = pathTo[name] + repeat("<PgDn>", page.page) +
                                 repeat("<Tab>", static_cast<int>(k)) + "<Enter>";
        SCOPED_TRACE(name + " page " + std::to_string(page.page + 1) + " link <" + link.text + ">");
        HelpSession s(keys + "<Esc>");
        ASSERT_NO_THROW(s.run(options));
        ++followed;
        EXPECT_FALSE(s.shown("Can't find item"));
        EXPECT_FALSE(s.shown("Wrong or damaged"));
        if (link.isMore()) {
          EXPECT_EQ(s.end.firstLine, (page.page + 1) * helpfmt::kPageLines + 1);
          continue;
        }
        if (link.isBack()) continue;
        EXPECT_EQ(s.end.topic, link.target());
        if (!pathTo.count(link.target())) {
          pathTo[link.target()] = keys;
          open.push(link.target());
        }
      }
    }
  }
  EXPECT_GT(followed, 0);
  // Every topic of the manual can be reached from MAIN.
  std::vector<std::string> errors;
  const auto manual = helpfmt::readManual(PYXLET_MANUAL_DIR, errors);
  EXPECT_TRUE(errors.empty());
  for (const helpfmt::Topic& t : manual)
    EXPECT_TRUE(pathTo.count(helpfmt::topicKey(t.name))) << t.name << " cannot be reached from MAIN";
}

}  // namespace
}  // namespace pyxlet
