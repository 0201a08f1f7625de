// reform-bench gen FILE MEGABYTES [PARAGRAPH_LINES]
//   writes a quoted message of shark teeth from several quoters (fixed seed),
//   LF line ends; PARAGRAPH_LINES fixes the lines per paragraph (else 2-40).
// reform-bench wrap IN OUT [MARGIN [careful]]
//   classifies and re-wraps IN at MARGIN (72) into OUT, LF line ends; the
//   word "careful" after the margin takes the careful style.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lines.hpp"
#include "pyxlet/reform/reform_classify.hpp"
#include "pyxlet/reform/reform_patterns.hpp"
#include "pyxlet/reform/reform_wrap.hpp"

namespace {

using namespace pyxlet::reform;

class FileWriter : public LineWriter {
 public:
  explicit FileWriter(std::FILE* f) : f_(f) {}
  void write(std::string_view text, bool lineEnd) override {
    std::fwrite(text.data(), 1, text.size(), f_);
    if (lineEnd) std::fputc('\n', f_);
  }
  void restart() override {  // a paragraph was too big: the file starts again
    std::fflush(f_);
    if (::ftruncate(::fileno(f_), 0) != 0) std::perror("ftruncate");
    std::rewind(f_);
  }

 private:
  std::FILE* f_;
};

int generate(const char* name, double megabytes, int paragraphLines) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) return 1;
  std::mt19937 rng(52);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const char* const quoters[] = {"JB> ", "AS> ", "Ann> ", "KW> ", "> ", "JB>> "};
  const auto target = static_cast<size_t>(megabytes * 1024 * 1024);
  size_t written = 0;
  std::string line, word;
  while (written < target) {
    const char* q = quoters[pick(6)];
    const int lines = paragraphLines > 0 ? paragraphLines : 2 + pick(39);
    // Wrapped once at 79, then quoted and wrapped again: long, short, long...
    for (int i = 0; i < lines; ++i) {
      const int width = (i % 2 == 0) ? 70 + pick(9) : 5 + pick(20);
      line = q;
      while (static_cast<int>(line.size()) < width) {
        word.clear();
        for (int n = 1 + pick(9); n > 0; --n) word += static_cast<char>('a' + pick(26));
        line += word;
        line += ' ';
      }
      line.back() = '\n';
      std::fwrite(line.data(), 1, line.size(), f);
      written += line.size();
    }
    std::fputc('\n', f);
    ++written;
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

int wrap(const char* in, const char* outName, int margin, ReformStyle style) {
  auto reader = platform::LineReader::open(in);
  if (!reader) return 1;
  MessageInfo info;
  info.rightMargin = margin;
  info.style = style;
  LineClassifier classifier(builtInKeepPatterns(), info);
  struct stat st {};
  if (::stat(in, &st) == 0) classifier.reserve(static_cast<size_t>(st.st_size), 0);
  std::string line;
  while (reader->next(line)) classifier.add(line);
  Classified c = classifier.finish();
  markBoxes(c.lines);
  std::FILE* out = std::fopen(outName, "wb");
  if (!out) return 1;
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  FileWriter w(out);
  WrapOptions o;
  o.rightMargin = margin;
  o.style = style;
  rewrapMessage(c.lines, o, w);
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "gen" && argc >= 4) return generate(argv[2], std::atof(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);
  const ReformStyle style =
      argc > 5 && std::string_view(argv[5]) == "careful" ? ReformStyle::Careful : ReformStyle::Documented;
  if (mode == "wrap" && argc >= 4) return wrap(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 72, style);
  std::fprintf(stderr, "usage: reform-bench gen FILE MEGABYTES [PARAGRAPH_LINES]\n"
                       "       reform-bench wrap IN OUT [MARGIN [careful]]\n");
  return 2;
}
