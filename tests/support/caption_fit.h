#pragma once
// Finds captions that a window cuts: every label, button, check box, option button and frame whose
// text needs more room than the control shows it in. Captions that the program sets at run time
// are tried with each text they can take (the window's layout adjusts to each first).
//
//   auto misfits = testenv::Caption_Misfits(window, "English", {{"lab_status", {a, b}}});
//   EXPECT_TRUE(misfits.empty()) << testenv::Describe(misfits);

#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class QGroupBox;
class QListWidget;
class QStyleOptionGroupBox;
class QWidget;

namespace testenv {

struct CaptionMisfit {
  std::string window;    // the window's object name
  std::string control;   // the control's object name
  std::string language;
  std::string text;
  QSize needed;  // the text's size
  QSize given;   // the room the control shows its text in
};

// Object name of a control -> the texts the program may give it at run time.
using RunTimeCaptions = std::map<QString, std::vector<std::string>>;

// The misfits of the window as it stands, and of the run-time captions with each of their texts
// (each control gets its own caption back afterwards). Controls hidden on purpose are skipped.
std::vector<CaptionMisfit> Caption_Misfits(QWidget* window, const std::string& language,
                                           const RunTimeCaptions& run_time = {});
// One line per misfit: window, control, language, text, needed and given size.
std::string Describe(const std::vector<CaptionMisfit>& misfits);

// Runs the layout requests of the window and all its controls, as the event loop would.
void Settle_Layouts(QWidget* window);
// Every line of a shown list of status lines reads whole, its window's layout settled first: no
// horizontal scroll bar, and each line shows all of its words inside the list, wrapped.
::testing::AssertionResult List_Lines_Read_Whole(QListWidget& list);
// The style option a frame draws itself with (its title, frame line and label rectangles).
void Init_Frame_Option(const QGroupBox* frame, QStyleOptionGroupBox& opt);

// A test per window of a table (each entry with a `name`) and language: the parameter is the
// window's index and the language (0 German, 1 English, 2 French).
using WindowLanguage = std::tuple<std::size_t, int>;
inline const char* const kCaptionLanguages[] = {"German", "English", "French"};
inline auto Every_Window_In_Every_Language(std::size_t windows) {
  return ::testing::Combine(::testing::Range<std::size_t>(0, windows), ::testing::Values(0, 1, 2));
}
// The test's name: "<window>_<language>".
template <class Case, std::size_t N>
auto Window_Language_Name(const Case (&windows)[N]) {
  return [&windows](const ::testing::TestParamInfo<WindowLanguage>& info) {
    return std::string(windows[std::get<0>(info.param)].name) + "_" + kCaptionLanguages[std::get<1>(info.param)];
  };
}

}  // namespace testenv
