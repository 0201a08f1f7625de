/*
 * Carries out the tag line step for one message. It gathers the macro values, the clock and a
 * random source, wraps the signature, the tag file choice and the manager in callbacks, and hands
 * them all to tagLine in one job. The callbacks work on shared locals, so what one of them
 * changes, such as the tag file in use, is there for the next. Errors come back as numbers, and
 * any but zero goes to runtimeError.
 */
#include "pyxlet/tags/tag_manager_run.hpp"

#include "pyxlet/text/greeting.hpp"
#include "pyxlet/text/macros.hpp"
#include "pyxlet/text/signature.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_line.hpp"
#include "pyxlet/tags/tag_manager.hpp"
#include "pyxlet/tags/tag_sort.hpp"
#include "textui/boxes.hpp"
#include "textui/dir_box.hpp"

namespace pyxlet {
namespace {

void say(RunState& state, std::string_view text) {
  textui::message(state.ui, text, textui::MessageMode::pressAnyKey(), true);
}

}  // namespace

void tagLineStep(RunState& state) {
  platform::Clock& clock = state.ui.term.clock();
  // One generator, seeded once, serves both the greeting choice and the manager's hooks.
  platform::Random random = platform::Random::seedFromTime(clock);
  const MacroValues values = runMacroValues(state);
  ExpandContext macros{values, clock, state.dates, state.section().longDates};
  // Kept outside the signature callback so that it lasts from one call to the next.
  GreetingState greeting;
  const std::string startTime = macroTime(state.startTime);
  const GeneralSettings& general = state.settings.general;

  // The signature as the section stands when it is written: the manager's
  // signature choice may have changed it for the run.
  auto signature = [&] {
    Section& section = state.section();
    SignatureContext context{values, clock.today(), startTime, general.realTime24, state.dates, section.longDates};
    SignatureJob job{.signatureOn = section.signature,
                     .steal = state.steal,
                     .sigFile = section.sigFile,
                     .datesFile = section.datesFile,
                     .programDirectory = state.programDirectory,
                     .macros = context,
                     .highAsciiAllowed = section.highAscii,
                     .highBit = general.highBit,
                     .lineEnd = "\r\n",
                     .chooseGreeting =
                         [&](const std::string& file, std::string& text) {
                           chooseGreeting(state.ui, file, text, greeting, random, macros, &state.trace);
                         },
                     .message = [&](std::string_view text) { say(state, text); },
                     .trace = &state.trace};
    if (const int error = appendSignature(job, state.messageFile())) runtimeError(state, error);
  };

  // The job gets its address and the manager callback reads and replaces it, so a tag file changed
  // inside the manager stays in use afterwards.
  std::string tagFileInUse;
  TagManagerMemory memory;
  TagManagerHooks hooks;
  hooks.random = &random;
  hooks.sortTagFile = [](RunState& s, const std::string& tagFile) {
    TagSortOptions options;
    options.trace = &s.trace;
    sortTagFile(s.ui, tagFile, s.programDirectory, options);
  };

  // The job holds addresses of locals and callbacks that capture them by reference, so it must not
  // outlive this function.
  TagLineJob job;
  job.steal = state.steal;
  job.addTagLine = state.section().addTagLine;
  job.autoTag = state.section().autoTag;
  job.noTail = state.message.noTail;
  job.tagFileSetting = state.section().tagFile;
  job.programDirectory = state.programDirectory;
  job.messageFile = state.messageFile();
  job.clock = &clock;
  job.macros = &macros;
  job.tagFileInUse = &tagFileInUse;
  job.signature = signature;
  job.message = [&](std::string_view text) { say(state, text); };
  job.chooseTagFile = [&]() -> std::optional<std::string> {
    std::string name = textui::showDir(state.ui, "*.TAG", 2, 21, 24, state.programDirectory);
    // An empty name means that nothing was chosen; the caller gets no value rather than a file
    // name of no length.
    if (name.empty()) return std::nullopt;
    return name;
  };
  job.manager = [&](const std::vector<TagEntry>& page) {
    TagManagerStart start;
    start.tagFile = tagFileInUse;
    start.page = page;
    // The first page is read again only to learn whether the file goes on after it and where that
    // rest starts. If so, the given page counts as a random one; if not, or if the read fails,
    // start keeps its defaults.
    if (auto first = readFirstPage(tagFileInUse); first && first->more) {
      start.restStart = first->restPosition;
      start.randomPage = true;
    }
    const TagManagerChoice choice = runTagManager(state, start, memory, hooks);
    tagFileInUse = choice.tagFile;
    // Written before the chosen tag line, which is appended below and so ends up after the
    // signature in the message. It comes after the manager has run, because the section's
    // signature may have been changed there.
    signature();
    if (choice.tagLine) {
      const std::string bytes =
          chosenTagLineText(*choice.tagLine, macros, state.section().highAscii, general.highBit);
      if (const int error = appendToMessage(state.messageFile(), bytes)) runtimeError(state, error);
    }
    textui::setColour(state.ui, textui::Colours{7, 0});
  };
  job.trace = &state.trace;
  if (const int error = tagLine(job)) runtimeError(state, error);
}

}  // namespace pyxlet
