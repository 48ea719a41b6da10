// What the loader reports on screen: cut names, a list cut at 75 names,
// characters left out, and a list file that is missing.
#pragma once

#include <string_view>

#include "names/list_loader.h"
#include "screens/ui.h"

namespace zelto {

// The warnings in the order they arose, at their rows 12 to 15, each with
// its bell when `bells`.
void show_list_warnings(Ui& ui, const ListLoad& load, bool bells = true);
// The loader writes its warnings before the title screen clears them: they
// are shown again on the title screen, until a key or a click.
void show_warnings_until_key(Ui& ui, const ListLoad& load);
// "  名前のファイルが見つかりません  " at 13, 24 with the bell, then two seconds.
void show_list_missing(Ui& ui);
// What stays on the user's own screen after a missing list ended the program.
inline constexpr std::string_view list_missing_message = "名前のファイル ZELTO.ZLT が見つかりません。";

}  // namespace zelto
