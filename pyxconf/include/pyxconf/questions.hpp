#pragma once
// The general settings questions that are done, each drawing its screen,
// asking and writing its lines (see question.hpp).
#include "pyxconf/question.hpp"

namespace pyxconf {

// The personal data: YourName, YourTown, YourFido, YourInternet, YourHomePage.
void askPersonalData(Questionnaire& q);
// TagLast: the order of editing and adding the tag line.
void askTagLast(Questionnaire& q);
// RightMargin: 40 to 79.
void askRightMargin(Questionnaire& q);
// StuffKeyboard, BlindSupport and Color.
void askStuffKeyboard(Questionnaire& q);
void askBlindSupport(Questionnaire& q);
void askColor(Questionnaire& q);
// SortAddressBook and SortOnSurName, Sound, ShowQuoteRatio.
void askSortAddressBook(Questionnaire& q);
void askSound(Questionnaire& q);
void askShowQuoteRatio(Questionnaire& q);
// ReformatStyle: the careful re-wrap style or the classic one.
void askReformatStyle(Questionnaire& q);

// LoadOriginalMessage and, when it is Y, NormalOrder.
void askLoadOriginal(Questionnaire& q);
// RealTime24 and HighBit: what QV.CFG says, shown and written.
void showRealTime24(Questionnaire& q);
void showHighBit(Questionnaire& q);
// Printer; LogFile with MaxLogSizeKb and MinLogSizeKb.
void askPrinter(Questionnaire& q);
void askLogFile(Questionnaire& q);

// MsgEditor with EditorParam on one screen, then EditorCharset.
void askMsgEditor(Questionnaire& q);
// EditorForOtherFiles and, when one is named, EditorForOtherFilesParam.
void askOtherEditor(Questionnaire& q);
// PGPProgram and, when one is named, Sigvar.
void askPgp(Questionnaire& q);

// RunBeforePyxlet and RunAfterPyxlet (with SkipIfCancelled): up to ten
// programs each.
void askRunBefore(Questionnaire& q);
void askRunAfter(Questionnaire& q);

// The greeting offered for YourHomePage when the old file has none.
inline constexpr const char* kHomePageDefault = "Greetings from my point of the net";

}  // namespace pyxconf
