// The cancel script and the page that tells about it.
#include "pyxconf/cancel_script.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/information.hpp"

namespace pyxconf {

namespace {

constexpr std::array<std::string_view, 6> kExplanation{
    "I noticed that you have no cancel script 'c' in the Quorvel",
    "directory. I have put it in there now and I hope you don't mind",
    "me doing so. If you want to cancel a message while you are in",
    "the editor, then start a shell from it, type sh c + Enter and",
    "the message will be cancelled automatically when you leave",
    "the editor. Read the Help on how to make a Macro for this.",
};

}  // namespace

std::string cancelScriptText() {
  return "#!/bin/sh\n"
         "# Leaves the cancel semaphore: pyxlet cancels the reply when the editor ends.\n"
         "echo 'THIS BATCH FILE CREATES A CANCEL SEMAPHORE FILE' >PYXLET.CAN\n";
}

// True only when a new script was made and marked executable. False with error left untouched
// means an entry of that name already existed, which is no failure; false with a text in error
// means a step failed.
bool createCancelScript(const std::string& dir, std::string& error) {
  const std::string name = dir + std::string(kCancelScriptName);
  if (platform::fileExists(name) != platform::EntryKind::None) return false;
  // Created whole or not at all, and never over a file that appeared meanwhile.
  platform::AtomicWriter out(name, platform::FileOps::creating());
  // A failed write skips the commit, and either failure leaves its errno in the writer for the
  // message.
  if (!out.write(cancelScriptText()) || !out.commit()) {
    error = "Cannot create " + name + "|" + errnoText(out.error());
    return false;
  }
  if (::chmod(out.targetPath().c_str(), 0755) != 0) {
    error = "Cannot make " + name + " executable|" + errnoText(errno);
    return false;
  }
  return true;
}

void offerCancelScript(ConfState& state) {
  std::string error;
  // Three outcomes: a new script gets the explanation page, a failure gets only its notice, and a
  // script that was already there shows nothing.
  if (!createCancelScript(state.qvDir, error)) {
    if (!error.empty()) notice(state, error);
    return;
  }
  InformationPage page;
  // The box spans rows 4 to 15; the six explanation lines take rows 6 to 11, and the key prompt
  // stands at 13.
  page.boxes = {{4, 7, 15, 73}};
  for (size_t i = 0; i < kExplanation.size(); ++i)
    page.lines.push_back({6 + static_cast<int>(i), 9, std::string(kExplanation[i]), kBoxText});
  page.lines.push_back({13, 9, "Press any key to continue...", kBoxText});
  showInformation(state, page);
}

}  // namespace pyxconf
