// The questions about the user: name, town, addresses, home page.
#include <array>
#include <string>

#include "pyxconf/questions.hpp"
#include "textui/ui.hpp"

namespace pyxconf {

namespace {

// Asks for the user's personal data one item after another and writes each answer to the new
// PYXLET.INI at once. A table drives the loop: each row holds the key, the prompt and an
// explanation that serves both as help on the screen and as remarks in the file. personalDefault()
// picks the suggestion from the old file or the host's values, and askQuestion() returns once the
// answer is accepted. The order of the rows is the order in the file.
struct Personal {
  const char* key;  // "YourName="
  const char* prompt;
  std::array<const char*, 3> explanation;  // the lower box, also the remarks
  // An empty answer is refused when this is set.
  bool required;
};

// personalDefault() selects its rule by position in this table, so inserting or moving a row means
// changing its case numbers as well.
constexpr std::array<Personal, 5> kPersonal{{
    {"YourName=", "Enter your FIDO name, please : ",
     {"Your name can be used in Tag Lines and Signature Files.",
      "Include @YOU in signature files to place your name automatically", "at the end of your messages."},
     true},
    {"YourTown=", "Enter the name of the town where you live : ",
     {"The name of your town can be used in Tag Lines and Signature",
      "Files. Include @YOURTOWN in signature files to place the name",
      "of your town, city and/or country at the end of your messages."},
     false},
    {"YourFido=", "Enter your FIDO address, please : ",
     {"Your FIDO address can be used in Signature Files and also in",
      "Tag Lines. Include @YOURFIDO in signature files to place your",
      "FIDO address(es) automatically at the end of your messages."},
     true},
    {"YourInternet=", "Enter your INTERNET address, please : ",
     {"Your INTERNET address can be used in Signature Files and also in",
      "Tag Lines. Include @YOURINTERNET in signature files to place the",
      "Internet address(es) automatically at the end of your messages."},
     false},
    {"YourHomePage=", "Enter your Home Page URL, please : ",
     {"Your INTERNET Home Page can be used in Signature Files and in",
      "Tag Lines. Include @YOURHOMEPAGE in signature files to place",
      "the URL automatically at the end of your messages."},
     false},
}};

std::string personalDefault(const Questionnaire& q, size_t index) {
  const HostValues& host = q.state.host;
  const std::string old = q.old.value(kPersonal[index].key);
  // For the name, the host's value wins over the old file, while for the addresses and the home
  // page an old value wins and the other source only fills a gap. The town has no second source,
  // so it may start empty.
  switch (index) {
    case 0: return !host.userName.empty() ? host.userName : old;
    case 2: return !old.empty() ? old : host.addresses;
    case 3: return !old.empty() ? old : host.replyAddress;
    case 4: return !old.empty() ? old : kHomePageDefault;
    default: return old;
  }
}

}  // namespace

void askPersonalData(Questionnaire& q) {
  for (size_t i = 0; i < kPersonal.size(); ++i) {
    const Personal& p = kPersonal[i];
    QuestionForm form;
    form.upper = {{6, 0, "The data you enter here is placed in the file :"}, {7, 0, q.state.iniPath}};
    form.lower.assign(p.explanation.begin(), p.explanation.end());
    form.prompt = {9, 0, p.prompt};
    // A refused empty answer becomes the next preset, so the field stays empty after the beep and
    // the default does not come back.
    const std::string value = askQuestion(q, form, personalDefault(q, i), [&](std::string& a) {
      if (!p.required || !a.empty()) return true;
      textui::beep(q.state.ui);
      return false;
    });
    q.write("");
    q.remarks(form.lower);
    q.write("%");
    // The key already ends in '=', so the answer is appended without a separator.
    q.write(std::string(p.key) + value);
  }
}

}  // namespace pyxconf
