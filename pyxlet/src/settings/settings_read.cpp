/*
 * Loads the settings in two passes over the cache file: HeaderScan first makes sure the required
 * headers are there, then SettingsReader collects the values and validateSettings checks them.
 * readIni runs the steps in order and returns at the first that fails, leaving an error number or
 * messages in the result. Settings are filled in only after the header pass has raised nothing.
 */
#include "pyxlet/settings/settings_read.hpp"

#include <cerrno>

#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"
#include "pyxlet/settings/settings_validate.hpp"

namespace pyxlet {
namespace {

// Feeds every line of the file to `feed` until it returns false; a failure
// when the file could not be opened or read.
template <typename Feed>
platform::Status eachLine(const std::string& name, Feed&& feed) {
  auto reader = platform::LineReader::open(name);
  if (!reader) return reader.status();
  while (auto line = reader->next())
    if (!feed(*line)) return {};
  if (reader->failed()) return platform::Status::failure(reader->error());
  return {};
}

}  // namespace

// Returns false only at [END], which stops the scan and is not counted itself: [MAIN], [Work],
// [END] leaves headers at 2. A line that opens with "[" but has no "]" is passed over.
bool HeaderScan::feed(std::string_view line) {
  line = platform::trimLeft(line, platform::kSpaceOrTab);
  if (line.empty() || line.front() != '[' || line.find(']') == std::string_view::npos) return true;
  if (platform::startsWithNoCase(line, "[END]")) {
    end = true;
    return false;
  }
  if (platform::startsWithNoCase(line, "[MAIN]")) main = true;
  ++headers;
  return true;
}

// Gives at most one message; a missing [MAIN] is reported ahead of a missing [END].
std::vector<SettingsMessage> headerFailures(const HeaderScan& scan) {
  if (!scan.main) return {{std::string(settings_text::kNoMain), MessageEffect::Cancels}};
  if (!scan.end) return {{std::string(settings_text::kNoEnd), MessageEffect::Cancels}};
  return {};
}

// The directory is joined as it stands, so it must already end in its separator.
std::string iniFileName(std::string_view programDirectory) {
  return std::string(programDirectory) + "PYXLET.INI";
}

ReadIniResult readIni(const ReadIniInput& input, platform::ChangeMarker& marker,
                      const CacheNotice& notice, platform::FileOps ops) {
  ReadIniResult result;
  const std::string ini = iniFileName(input.programDirectory);
  if (!platform::isFile(ini)) {
    result.messages.push_back({std::string(settings_text::kMissingIni), MessageEffect::EndsProgram});
    return result;
  }

  CacheResult cache = refreshCache(ini, marker, notice, std::move(ops));
  result.cache = cache.status;
  if (cache.status == CacheStatus::Failed) {
    result.error = cache.error;
    return result;
  }
  // The rebuild has deleted the cache file in this case, so there is nothing to scan.
  if (cache.status == CacheStatus::NoEndLine) {
    result.messages.push_back({std::string(settings_text::kNoEnd), MessageEffect::Cancels});
    return result;
  }

  const std::string sys = cacheFileName(ini);
  HeaderScan scan;
  if (const platform::Status read = eachLine(sys, [&](std::string_view line) { return scan.feed(line); }); !read) {
    result.error = read.error();
    return result;
  }
  result.messages = headerFailures(scan);
  if (!result.messages.empty()) return result;

  ReadContext context;
  context.commandText = input.commandText;
  context.defaultTagFile = defaultTagFile(input.programDirectory);
  context.defaultCharset = input.defaultCharset;
  SettingsReader reader(context);
  if (const platform::Status read = eachLine(sys, [&](std::string_view line) { return reader.feed(line); }); !read) {
    result.error = read.error();
    return result;
  }
  result.settings = std::move(reader).finish();
  // The settings must be in the result already, because validation corrects them in place as well
  // as reporting.
  result.messages = validateSettings(result.settings, {input.programDirectory, input.commandText});
  return result;
}

}  // namespace pyxlet
