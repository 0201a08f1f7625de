#include "harvelt/terminal_console.hpp"

namespace harvelt {

namespace {

textui::LineBackend::Options backendOptions(bool utf8, int inFd, int outFd) {
  textui::LineBackend::Options o;
  o.utf8 = utf8;
  o.inFd = inFd;
  o.outFd = outFd;
  o.interruptKeys = true;  // Ctrl+C ends the harvest, as it always did
  return o;
}

}  // namespace

TerminalConsole::TerminalConsole(bool utf8, int inFd, int outFd) : backend_(backendOptions(utf8, inFd, outFd)) {}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::endLine() {
  model_.endLine();
  flush();
}

void TerminalConsole::carriageReturn() {
  model_.carriageReturn();
  flush();
}

void TerminalConsole::backspace() {
  model_.backspace();
  flush();
}

void TerminalConsole::keep(const textui::InputEvent& event) {
  if (event.kind == textui::InputEvent::Kind::Key && event.code != 0) keys_.push_back(event.code);
}

// What has been typed; an escape sequence or character cut between reads
// waits briefly for the rest, else counts as typed.
void TerminalConsole::takeWaitingKeys() {
  while (auto event = backend_.poll(0)) keep(*event);
  while (backend_.inputHeld()) {
    auto event = backend_.poll(textui::TerminalInput::kEscapeMs);
    if (!event) break;
    keep(*event);
  }
}

bool TerminalConsole::keyWaiting() {
  flush();
  if (keys_.empty()) takeWaitingKeys();
  return !keys_.empty();
}

int TerminalConsole::readKey() {
  flush();
  while (keys_.empty()) {
    if (!backend_.keyboard()) return 0;
    if (auto event = backend_.poll(-1)) keep(*event);
    flush();
  }
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalConsole::flushKeys() {
  flush();
  backend_.dropInput();
  keys_.clear();
}

}  // namespace harvelt
