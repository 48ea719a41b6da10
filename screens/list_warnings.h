// What the loader reports on screen: each warning at its place as the list is
// read, then a page that names every one; and a list file that is missing.
#pragma once

#include <string_view>

#include "names/list_loader.h"
#include "screens/ui.h"

namespace zelto {

// The warnings in the order they arose, at their rows 12 to 16, each with
// its bell when `bells`.
void show_list_warnings(Ui& ui, const ListLoad& load, bool bells = true);
// The warnings on a page of their own, a line each in the order they arose,
// as many pages as they need, each until a key or a click; nothing when
// there are none. The screen is then the caller's to clear.
void show_warnings_until_key(Ui& ui, const ListLoad& load);
// One page of them on a cleared screen, from warning `first` (from 0), with
// the count of those after it and the hint; returns the first warning of the
// next page, `load.warning_count` after the last.
int show_warnings_page(Ui& ui, const ListLoad& load, int first);
// "  名前のファイルが見つかりません  " at 13, 24 with the bell, then two seconds.
void show_list_missing(Ui& ui);
// What stays on the user's own screen after a missing list ended the program.
inline constexpr std::string_view list_missing_message = "名前のファイル ZELTO.ZLT が見つかりません。";

}  // namespace zelto
