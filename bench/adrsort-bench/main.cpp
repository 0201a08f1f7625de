// adrsort-bench: the address book sort over a large QV.ADR.
//
//   adrsort-bench generate DIR [--records N]  DIR/QV.ADR of N records (default 100000, fixed
//                                             seed, every byte the sort does not own random)
//                                             and DIR/KEYS.TXT, the same sort keys as text
//                                             lines (spaces as "_") for the peer tool
//   adrsort-bench sort DIR [--surname] [--no-fsync] [--window MiB]
//                                             sorts DIR/QV.ADR once; prints the status, the
//                                             time in ms and the peak resident set size;
//                                             --no-fsync (neither for the book nor for
//                                             the change marker's state file, and no
//                                             early write-back) shows what the disk
//                                             flush costs; --window
//                                             sets the sorted records held at a time
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/change_marker.hpp"
#include "pyxlet/address/address_book.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: adrsort-bench generate DIR [--records N] | sort DIR [--surname] [--no-fsync] [--window MiB]\n");
  return 2;
}

constexpr const char* kFirst[] = {"Joe", "Ann", "Mary", "Bob", "Nora", "Fred", "Lena", "Otto", "Ivy", "Sam"};
constexpr const char* kLast[] = {"Bloggs", "Baker", "Lee", "Zulu", "Smith", "Body", "Meyer", "Ng", "Olsen"};

int generate(const std::string& dir, long records) {
  std::FILE* book = std::fopen((dir + "/QV.ADR").c_str(), "wb");
  std::FILE* keys = std::fopen((dir + "/KEYS.TXT").c_str(), "wb");
  if (!book || !keys) return 1;
  std::mt19937 random(20261224);
  std::string record(pyxlet::adr::kRecordSize, '\0');
  for (long i = 0; i < records; ++i) {
    for (char& c : record) c = static_cast<char>(random() & 0xFF);
    std::string name = std::string(kFirst[random() % 10]) + " " + kLast[random() % 9] + " " +
                       std::to_string(random() % 1000);
    std::string field = name;
    field.resize(pyxlet::adr::kNameLength, '\0');
    record[0] = static_cast<char>(name.size());
    record.replace(pyxlet::adr::kNameOffset, pyxlet::adr::kNameLength, field);
    std::string address = "user" + std::to_string(i) + "@example.org";
    address.resize(pyxlet::adr::kInternetLength, '\0');
    record.replace(pyxlet::adr::kInternetOffset, pyxlet::adr::kInternetLength, address);
    if (std::fwrite(record.data(), 1, record.size(), book) != record.size()) return 1;
    std::string key = pyxlet::adrSortKey(record, false, static_cast<uint32_t>(i + 1), records > 99999 ? 6 : 5);
    for (char& c : key) c = c == ' ' ? '_' : c;
    key += '\n';
    if (std::fwrite(key.data(), 1, key.size(), keys) != key.size()) return 1;
  }
  return std::fclose(book) == 0 && std::fclose(keys) == 0 ? 0 : 1;
}

int sortOnce(const std::string& dir, bool surname, bool noFsync, long windowMiB) {
  if (::chdir(dir.c_str()) != 0) return 1;
  pyxlet::SortOptions options;
  if (noFsync) options.ops.fsync = options.ops.syncDirectory = options.ops.startWriteback = [](int) { return 0; };
  platform::ChangeMarker marker(dir + "/PYXLET.CHG", options.ops);
  options.onSurname = surname;
  options.marker = &marker;
  if (windowMiB > 0) options.windowBytes = static_cast<size_t>(windowMiB) << 20;
  const auto start = std::chrono::steady_clock::now();
  const pyxlet::SortResult r = pyxlet::sortAddress("QV.ADR", options);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const char* status[] = {"too small", "in order", "sorted", "failed"};
  std::printf("%s, %zu records, %.1f ms, peak RSS %ld KB\n", status[static_cast<int>(r.status)], r.records, ms,
              usage.ru_maxrss);
  return r.status == pyxlet::SortStatus::Failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1], dir = argv[2];
  if (mode == "generate") {
    long records = 100000;
    if (argc == 5 && std::strcmp(argv[3], "--records") == 0) records = std::strtol(argv[4], nullptr, 10);
    return generate(dir, records);
  }
  if (mode == "sort") {
    bool surname = false, noFsync = false;
    long windowMiB = 0;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--surname") == 0) surname = true;
      else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) windowMiB = std::strtol(argv[++i], nullptr, 10);
      else if (std::strcmp(argv[i], "--no-fsync") == 0) noFsync = true;
      else return usage();
    }
    return sortOnce(dir, surname, noFsync, windowMiB);
  }
  return usage();
}
