#pragma once
// The texts of the run-time error numbers that the fault report names.
#include <span>
#include <string_view>

namespace harvelt {

struct ErrorText {
  int number;
  std::string_view text;
};

// Every number with a text of its own, ascending.
std::span<const ErrorText> errorTexts();

// Numbers that the table reserves without a text of their own.
struct ErrorRange {
  int first;
  int last;
};
std::span<const ErrorRange> reservedErrorRanges();

inline constexpr std::string_view kReservedError = "Reserved";
inline constexpr std::string_view kUnknownError = "An unknown Runtime error has occured";

// The text for a number: its own, "Reserved", or the unknown-error text.
std::string_view errorText(int number);

}  // namespace harvelt
