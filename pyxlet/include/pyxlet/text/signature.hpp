#pragma once
// The signature: the user's signature file copied to the end of the reply,
// with its remarks dropped, its "DATESFILE=" lines switching the dates file,
// its "@BYE=" lines replaced by a closing line from a greeting file, and the
// signature macros expanded.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pyxlet/text/macros.hpp"

namespace pyxlet {

class Trace;

inline constexpr std::string_view kSignatureMissing = "Sorry, can't find|";
inline constexpr std::string_view kByeFileMissing = "Sorry, can't find Greeting File :|";
inline constexpr std::string_view kDefaultBye = "Regards,";

struct SignatureJob {
  bool signatureOn = false;  // SIGNATURE= of the section
  bool steal = false;        // steal mode writes no signature
  std::string sigFile;       // SIGFILE= of the section
  std::string& datesFile;    // DATESFILE= of the section; a signature line may switch it
  std::string_view programDirectory;  // ends in a separator
  SignatureContext& macros;           // values, date, start time, REALTIME24=, dates, LONGDATES=
  bool highAsciiAllowed = true;
  std::string_view highBit;
  std::string_view lineEnd = "\r\n";
  // The greeting chooser for "@BYE=": given the file and the default text,
  // it leaves the chosen line (unexpanded) or an empty text in the text.
  std::function<void(const std::string& file, std::string& text)> chooseGreeting;
  std::function<void(std::string_view text)> message;  // a message box, "|" breaks lines
  Trace* trace = nullptr;
};

// Appends the processed signature to the message file. 0, or the errno of a
// failed read or write (nothing is reported for a missing signature file
// beyond its message box).
int appendSignature(SignatureJob& job, std::string_view messageFile);

// One line of the signature file as it is written, or nothing when it is not
// copied (a remark line, a "DATESFILE=" directive).
std::optional<std::string> signatureLine(std::string line, SignatureJob& job);

}  // namespace pyxlet
