// browse-rss: opens a 1 GB file in the text browser (headless), jumps to its
// end and back, and reports the peak resident set size of the process, which
// must not grow with the file.
//
//   browse-rss [--lines] [--size-mb N] [--max-mb M]
//
// Without --lines the file is sparse (truncate: no disk space, one run of
// NULs without line feeds); with --lines it is N MB of generated text lines.
// Exit status 1 when the peak is above M MB (default: no limit) or the end
// of the file was not shown.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/clock.hpp"
#include "textui/browse.hpp"
#include "textui/headless.hpp"

namespace {

struct Options {
  bool lines = false;
  long sizeMb = 1024;
  long maxMb = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--lines") {
      o.lines = true;
    } else if ((a == "--size-mb" || a == "--max-mb") && i + 1 < argc) {
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (*end || v <= 0) return false;
      (a == "--size-mb" ? o.sizeMb : o.maxMb) = v;
    } else {
      return false;
    }
  }
  return true;
}

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string numberedLine(long n) {
  char line[96];
  std::snprintf(line, sizeof line, "Line %09ld of the generated file for the browser's memory test\r\n", n);
  return line;
}

// The last line of the file, which End must bring to the screen.
constexpr const char* kLastLine = "End of the test file";

void makeFile(const std::string& path, const Options& o) {
  const uint64_t size = static_cast<uint64_t>(o.sizeMb) << 20;
  std::ofstream out(path, std::ios::binary);
  if (o.lines) {
    std::string block;
    long n = 0;
    for (uint64_t written = 0; written < size; written += block.size()) {
      block.clear();
      while (block.size() < (1u << 20)) block += numberedLine(++n);
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  } else {
    out.seekp(static_cast<std::streamoff>(size));  // a hole: no disk space
  }
  out << "\r\n" << kLastLine << "\r\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: browse-rss [--lines] [--size-mb N] [--max-mb M]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "browse-rss-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    std::perror("browse-rss: mkdtemp");
    return 1;
  }
  const std::string file = dir + "/BIG.TXT";
  int status = 0;
  try {
    makeFile(file, o);
    const double before = peakRssMb();

    platform::FakeClock clock(platform::Date{2026, 12, 23, 3}, 0);
    textui::HeadlessBackend term(clock, "<End><Home><PgDn><End><PgUp><Home><Esc>");
    textui::Ui ui(term);
    const bool error =
        !textui::browse(ui, file, textui::BrowseView{{1, 1, 25, 80}, 0x07, 1, 0, 0, false});
    const double peak = peakRssMb();

    // The frame after the first End: the last row shows the file's last line.
    const std::string last = kLastLine;
    const bool endShown = term.frames().size() >= 2 &&
                          term.frames()[1].textAt(25, 1, static_cast<int>(last.size())) == last;
    std::printf("file: %ld MB, %s\n", o.sizeMb, o.lines ? "generated lines" : "sparse (no line feeds)");
    std::printf("browse: %s, end of file %s\n", error ? "could not open the file" : "End, Home, PgDn, End, PgUp, Home",
                endShown ? "shown" : "NOT shown");
    std::printf("peak RSS: %.1f MB (%.1f MB before the browser started)\n", peak, before);
    if (error || !endShown) status = 1;
    if (o.maxMb && peak > static_cast<double>(o.maxMb)) {
      std::printf("peak RSS above the limit of %ld MB\n", o.maxMb);
      status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "browse-rss: %s\n", e.what());
    status = 1;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
