/*
 * Translates a run-time error number into the text that the fault report shows. errorText first
 * searches kTexts by halving, then looks through kReserved for numbers set aside without a text of
 * their own, and finally falls back on a general text, so it has an answer for every int. The
 * search is only right while the table is sorted, which is checked at compile time.
 */
#include "harvelt/error_texts.hpp"

#include <algorithm>
#include <iterator>

namespace harvelt {

namespace {

// 0-90 operating-system errors, 100-106 file layer, 150-162 devices,
// 200-209 arithmetic, memory and stack errors of the program itself.
constexpr ErrorText kTexts[] = {
    {0, "No error"},
    {1, "Invalid function"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {7, "Memory control blocks destroyed"},
    {8, "Insufficient memory"},
    {9, "Invalid memory block address"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
    {12, "Invalid file access code"},
    {13, "Invalid data"},
    {15, "Invalid drive"},
    {16, "Cannot to remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {19, "Disk write-protected"},
    {20, "Unkown unit"},
    {21, "Drive not ready"},
    {22, "Unkown command"},
    {23, "CRC error"},
    {24, "Bad request structure length"},
    {25, "Seek error"},
    {26, "Unknown media type"},
    {27, "Sector not found"},
    {28, "Out of paper"},
    {29, "Write fault"},
    {30, "Read fault"},
    {31, "General failure"},
    {32, "Sharing violation"},
    {33, "Lock violation"},
    {34, "Invalid disk change"},
    {35, "FCB unavailable"},
    {36, "Sharing buffer overflow"},
    {38, "Unable to complete file operation"},
    {50, "Network request not supported"},
    {51, "Remote computer not listening"},
    {52, "Duplicate name on network"},
    {53, "Network name not found"},
    {54, "Network busy"},
    {55, "Network adapter error (netwerk device no longer exists)"},
    {56, "Net BIOS command limit exceeded"},
    {57, "Network adapter error"},
    {58, "Incorrect network response"},
    {59, "Unexpected network error"},
    {60, "Incompatible remote adapter"},
    {61, "Print queue full"},
    {62, "Not enough space for print file"},
    {63, "Print file deleted"},
    {64, "Network name deleted"},
    {65, "Access denied"},
    {66, "Network device type incorrect"},
    {67, "Network name not found"},
    {68, "Network name limit exceeded"},
    {69, "Net BIOS session limit exceeded"},
    {70, "Temporarily paused"},
    {71, "Network request not accepted"},
    {72, "Print or disk redirection is paused"},
    {80, "File exists"},
    {82, "Cannot make directory entry"},
    {83, "Fail on INT 24"},
    {84, "Too many redirections"},
    {85, "Duplicate redirection"},
    {86, "Invalid password"},
    {87, "Invalid parameter"},
    {88, "Network data fault"},
    {89, "Function Not Supported by Network"},
    {90, "Required System Component not Installed"},
    {100, "Disk Read Error"},
    {101, "Disk Write Error"},
    {102, "File Not Assigned"},
    {103, "File Not Open"},
    {104, "File Not Open for Input"},
    {105, "File Not Open for Output"},
    {106, "Invalid Numeric Format"},
    {150, "Disk is Write-Protected"},
    {151, "Unknown Unit"},
    {152, "Drive Not Ready"},
    {153, "Unknown Command"},
    {154, "CRC error in Data"},
    {155, "Bad Drive Request Structure Length"},
    {156, "Disk Seek Error"},
    {157, "Unknown Media Type"},
    {158, "Sector Not Found"},
    {159, "Printer out of Paper"},
    {160, "Device Write Fault"},
    {161, "Device Read Fault"},
    {162, "Hardware Failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
};

// Both ends belong to the range. None of these numbers has an entry in kTexts, which is consulted
// first, so an entry added there would win over a range here. The gaps in kTexts above 90, such as
// 91 to 99, are not listed and give kUnknownError.
constexpr ErrorRange kReserved[] = {
    {14, 14}, {37, 37}, {39, 49}, {73, 79}, {81, 81},
};

// Compares each number with the one before it. The test is >= so that a duplicate fails as well as
// a number out of order: 5, 5 is refused just like 6, 5.
constexpr bool ascending() {
  for (size_t i = 1; i < std::size(kTexts); ++i)
    if (kTexts[i - 1].number >= kTexts[i].number) return false;
  return true;
}
// An entry put in the wrong place stops the build here instead of making some numbers impossible
// to find at run time.
static_assert(ascending(), "the lookup needs the numbers in ascending order");

}  // namespace

// The span points at the static table itself, so it stays valid for the whole run.
std::span<const ErrorText> errorTexts() { return kTexts; }
std::span<const ErrorRange> reservedErrorRanges() { return kReserved; }

std::string_view errorText(int number) {
  // Finds the first entry whose number is not below the one asked for: 45 lands on 50, and 300 on
  // the end.
  auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), number,
                             [](const ErrorText& e, int n) { return e.number < n; });
  // The end has to be ruled out before the entry is read. 45 differs from the 50 found, so it goes
  // on to the ranges, where 39 to 49 gives kReservedError.
  if (it != std::end(kTexts) && it->number == number) return it->text;
  for (const auto& range : kReserved)
    if (number >= range.first && number <= range.last) return kReservedError;
  // Reached for numbers in neither table, such as 95, 300 or a negative one.
  return kUnknownError;
}

}  // namespace harvelt
